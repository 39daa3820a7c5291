// client rename/delete/list, odds, period clear/save/open/restore, trend add/import/show.
#include "Command.h"

#include "admin/Accounts.h"
#include "admin/Odds.h"
#include "app/Amount.h"
#include "app/Runtime.h"
#include "entry/BetOrder.h"
#include "settle/Trend.h"
#include "store/DataAccess.h"
#include "store/DefaultData.h"
#include "store/PeriodData.h"
#include "store/Refresh.h"

#include <QFile>
#include <QFileInfo>

namespace lhc::cli {

namespace {

QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

int runClientRename(CommandContext &ctx)
{
    if (ctx.args.size() != 2)
        return fail(ctx, QStringLiteral("usage: client rename OLD NEW"));
    QString message;
    if (!renameAccount(ctx.args[0], ctx.args[1], &message))
        return fail(ctx, message);
    SendRefresh();
    ctx.out << GetKhzlByName(ctx.args[1]).Grade << '\t' << ctx.args[1] << '\n';
    return 0;
}

int runClientDelete(CommandContext &ctx)
{
    if (ctx.args.size() != 1)
        return fail(ctx, QStringLiteral("usage: client delete NAME"));
    const QString level = GetKhzlByName(ctx.args[0]).Grade;
    QString message;
    if (!deleteAccount(ctx.args[0], &message))
        return fail(ctx, message);
    SendRefresh();
    ctx.out << level << '\t' << ctx.args[0] << '\n';
    return 0;
}

int runClientList(CommandContext &ctx)
{
    QStringList args = ctx.args;
    const bool dealers = takeFlag(args, QStringLiteral("--dealers"));
    if (!args.isEmpty())
        return fail(ctx, QStringLiteral("usage: client list [--dealers]"));
    QStringList names;
    GetKhList(dealers ? kLevelDealer : kLevelClient, names);
    for (const QString &name : names) {
        const Tkhzl k = GetKhzlByName(name);
        if (dealers)
            ctx.out << name << '\t' << flag(k.Network) << '\t' << k.IPad << '\t' << k.UserName << '\n';
        else
            ctx.out << name << '\t' << flag(k.Network) << '\t' << k.UserName << '\t' << flag(k.EdXz) << '\t' << k.Ed
                    << '\n';
    }
    return 0;
}

void printOdds(CommandContext &ctx, const OddsRow &r)
{
    ctx.out << r.playType << '\t' << formatAmount(r.odds) << '\t' << formatAmount(r.rebate) << '\t' << flag(r.available)
            << '\n';
}

int runOdds(CommandContext &ctx)
{
    const QStringList &args = ctx.args;
    if (args.size() != 1 && args.size() != 4)
        return fail(ctx, QStringLiteral("usage: odds NAME [PLAYTYPE ODDS REBATE]"));
    const QString name = args[0];
    if (name != kDefaultScheme && GetKhzlByName(name).ID <= 0)
        return fail(ctx, QStringLiteral("没有找到 ") + name + QStringLiteral("。"));
    if (name != kDefaultScheme)
        completeOdds(name);
    if (args.size() == 1) {
        for (const OddsRow &r : oddsRows(name))
            printOdds(ctx, r);
        return 0;
    }
    bool oddsOk = false, rebateOk = false;
    const double odds = args[2].toDouble(&oddsOk);
    const double rebate = args[3].toDouble(&rebateOk);
    if (!oddsOk || !rebateOk || odds < 0 || rebate < 0)
        return fail(ctx, QStringLiteral("赔率和回水必须是不小于0的数字。"));
    QString message;
    if (!setOdds(name, args[1], odds, rebate, &message))
        return fail(ctx, message);
    for (const OddsRow &r : oddsRows(name))
        if (r.playType == args[1])
            printOdds(ctx, r);
    return 0;
}

int runPeriodClear(CommandContext &ctx)
{
    if (!ctx.args.isEmpty())
        return fail(ctx, QStringLiteral("usage: period clear"));
    QList<int> counts;
    for (const QString &table : periodTables())
        counts << GetRecordCount(table, QStringLiteral("1 = 1"));
    QString message;
    if (!ClearPeriodData(&message))
        return fail(ctx, message);
    SendRefresh();
    for (int i = 0; i < counts.size(); ++i)
        ctx.out << periodTables().at(i) << '\t' << counts.at(i) << '\n';
    return 0;
}

int runPeriodSave(CommandContext &ctx)
{
    QStringList args = ctx.args;
    const bool replace = takeFlag(args, QStringLiteral("--replace"));
    if (args.size() != 1)
        return fail(ctx, QStringLiteral("usage: period save FILE [--replace]"));
    QString message;
    if (!SavePeriodFile(args[0], replace, &message))
        return fail(ctx, message);
    ctx.out << QFileInfo(args[0]).absoluteFilePath() << '\n';
    return 0;
}

// What a period file holds: its orders and stakes per level.
int runPeriodOpen(CommandContext &ctx)
{
    if (ctx.args.size() != 1)
        return fail(ctx, QStringLiteral("usage: period open FILE"));
    QString message;
    if (!OpenPeriodFile(ctx.args[0], &message))
        return fail(ctx, message);
    const QString levelTotal = QStringLiteral(" WHERE 级别 = ?");
    ctx.out << "file\t" << QFileInfo(ctx.args[0]).absoluteFilePath() << '\n';
    ctx.out << "accounts\t" << GetRecordCount(QStringLiteral("khlb"), QStringLiteral("1 = 1")) << '\n';
    ctx.out << "orders\t" << GetRecordCount(QStringLiteral("xzlb"), QStringLiteral("1 = 1")) << '\n';
    ctx.out << kLevelClient << '\t'
            << formatAmount(GetFieldSum(QStringLiteral("xzlb"), QStringLiteral("总额"), levelTotal, {kLevelClient})) << '\n';
    ctx.out << kLevelDealer << '\t'
            << formatAmount(GetFieldSum(QStringLiteral("xzlb"), QStringLiteral("总额"), levelTotal, {kLevelDealer})) << '\n';
    return 0;
}

int runPeriodRestore(CommandContext &ctx)
{
    if (!ctx.args.isEmpty())
        return fail(ctx, QStringLiteral("usage: period restore"));
    QString message;
    if (!RestoreMainData(&message))
        return fail(ctx, message);
    ctx.out << "database\t" << runtime().currentDbPath << '\n';
    return 0;
}

// The stored draw record of one period, tab-separated.
void printDraw(CommandContext &ctx, const QString &key)
{
    TrendRange range;
    range.kind = TrendRange::FromTo;
    range.from = range.to = key;
    for (const QStringList &row : loadTrendView(0, range).rows)
        ctx.out << row.join(QLatin1Char('\t')) << '\n';
}

int runTrendAdd(CommandContext &ctx)
{
    const QString usage = QStringLiteral("usage: trend add YEAR PERIOD N1,N2,N3,N4,N5,N6,SPECIAL");
    if (ctx.args.size() != 3)
        return fail(ctx, usage);
    bool yearOk = false, periodOk = false;
    const int year = ctx.args[0].toInt(&yearOk);
    const int period = ctx.args[1].toInt(&periodOk);
    const QStringList numbers = ctx.args[2].split(QLatin1Char(','));
    if (!yearOk || !periodOk || year < 1000 || year > 9999 || period < 0 || period > 999 || numbers.size() != 7)
        return fail(ctx, usage);
    TrendDraw draw;
    draw.key = periodKey(year, period);
    for (int i = 0; i < 7; ++i) {
        bool ok = false;
        const int n = numbers[i].trimmed().toInt(&ok);
        if (!ok)
            return fail(ctx, usage);
        if (i < 6)
            draw.regular[i] = n;
        else
            draw.special = n;
    }
    QString message;
    if (!addDraw(draw, &message))
        return fail(ctx, message);
    printDraw(ctx, draw.key);
    return 0;
}

int runTrendImport(CommandContext &ctx)
{
    if (ctx.args.size() > 1)
        return fail(ctx, QStringLiteral("usage: trend import [FILE|URL]"));
    const QString source = ctx.args.isEmpty() ? drawListUrl() : ctx.args[0];
    QString text, message;
    if (source.startsWith(QStringLiteral("http://")) || source.startsWith(QStringLiteral("https://")) || source.isEmpty()) {
        if (!fetchDrawList(source, &text, &message))
            return fail(ctx, QStringLiteral("更新失败：") + message);
    } else {
        QFile file(source);
        if (!file.open(QIODevice::ReadOnly))
            return fail(ctx, file.errorString());
        text = QString::fromUtf8(file.readAll());
    }
    const int applied = importDrawList(text, &message);
    ctx.out << "imported\t" << applied << '\n';
    if (!message.isEmpty())
        return fail(ctx, message);
    return 0;
}

int runTrendShow(CommandContext &ctx)
{
    QStringList args = ctx.args;
    const QString usage =
        QStringLiteral("usage: trend show VIEW [--last N | --year YYYY | --from KEY --to KEY] [--counts]");
    TrendRange range;
    const QString last = takeOption(args, QStringLiteral("--last"));
    const QString year = takeOption(args, QStringLiteral("--year"));
    const QString from = takeOption(args, QStringLiteral("--from"));
    const QString to = takeOption(args, QStringLiteral("--to"));
    const bool counts = takeFlag(args, QStringLiteral("--counts"));
    if (args.size() != 1)
        return fail(ctx, usage);
    const int view = trendViewIndex(args[0]);
    if (view < 0)
        return fail(ctx, QStringLiteral("没有这个分类：") + args[0] + QStringLiteral("（") +
                             trendViewNames().join(QLatin1Char(',')) + QStringLiteral("）"));
    if (!last.isEmpty()) {
        bool ok = false;
        range.kind = TrendRange::Last;
        range.last = last.toInt(&ok);
        if (!ok || range.last < 1)
            return fail(ctx, usage);
    } else if (!year.isEmpty()) {
        range.kind = TrendRange::Year;
        range.year = year;
    } else if (!from.isEmpty() || !to.isEmpty()) {
        range.kind = TrendRange::FromTo;
        range.from = from;
        range.to = to;
    }
    if (counts) {
        ctx.out << "项目\t次数\n";
        for (const HitCount &h : CxCs(view, range))
            ctx.out << h.item << '\t' << h.count << '\n';
        return 0;
    }
    const TrendTable table = loadTrendView(view, range);
    ctx.out << table.titles.join(QLatin1Char('\t')) << '\n';
    for (QStringList row : table.rows) {
        for (QString &cell : row)
            if (cell.endsWith(QLatin1Char('\t'))) // a hit of the number views: "*" and the number
                cell = QLatin1Char('*') + cell.chopped(1);
        ctx.out << row.join(QLatin1Char('\t')) << '\n';
    }
    return 0;
}

const bool registered = [] {
    registerCommand({QStringLiteral("client rename"),
                     QStringLiteral("client rename OLD NEW     rename a client or dealer everywhere"), runClientRename});
    registerCommand({QStringLiteral("client delete"),
                     QStringLiteral("client delete NAME        delete a client or dealer with its odds, orders and bills"),
                     runClientDelete});
    registerCommand({QStringLiteral("client list"),
                     QStringLiteral("client list [--dealers]   clients: name network user limit credit; "
                                    "dealers: name network ip user"),
                     runClientList});
    registerCommand({QStringLiteral("odds"),
                     QStringLiteral("odds NAME [PLAYTYPE ODDS REBATE]  list the odds (play type, odds, rebate, "
                                    "available) after completion, or set one"),
                     runOdds});
    registerCommand({QStringLiteral("period clear"),
                     QStringLiteral("period clear              empty the period's orders and the operation log"),
                     runPeriodClear});
    registerCommand({QStringLiteral("period save"),
                     QStringLiteral("period save FILE [--replace]  save the database as a period file"), runPeriodSave});
    registerCommand({QStringLiteral("period open"),
                     QStringLiteral("period open FILE          show a period file's orders and stakes (each command "
                                    "starts on the main database again)"),
                     runPeriodOpen, false});
    registerCommand({QStringLiteral("period restore"),
                     QStringLiteral("period restore            check that the main database opens"), runPeriodRestore,
                     false});
    registerCommand({QStringLiteral("trend add"),
                     QStringLiteral("trend add YEAR PERIOD N1,...,N6,SPECIAL  add or replace a draw (0 = not given)"),
                     runTrendAdd});
    registerCommand({QStringLiteral("trend import"),
                     QStringLiteral("trend import [FILE|URL]   apply a draw list (default: the DRAWLISTURL address)"),
                     runTrendImport});
    registerCommand({QStringLiteral("trend show"),
                     QStringLiteral("trend show VIEW [--last N|--year Y|--from K --to K] [--counts]  a trend view "
                                    "(hits print as *NN) or its hit counts"),
                     runTrendShow});
    return true;
}();

} // namespace

} // namespace lhc::cli
