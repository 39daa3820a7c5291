// settle, bills, pay, statement: settling a draw, the history bills and the client statements.
#include "Command.h"

#include "entry/BetOrder.h"
#include "settle/Bills.h"
#include "settle/Settlement.h"
#include "settle/SettlementExport.h"
#include "settle/Statement.h"
#include "store/DataAccess.h"

namespace lhc::cli {

namespace {

void printResultTable(CommandContext &ctx, const SettleResult &result)
{
    ctx.out << resultFieldNames().join(QLatin1Char('\t')) << '\n';
    for (const ResultRow &row : result.rows) {
        QStringList cells{row.name};
        for (double v : row.values)
            cells << resultCellText(v);
        ctx.out << cells.join(QLatin1Char('\t')) << '\n';
    }
}

int runSettle(CommandContext &ctx)
{
    QStringList args = ctx.args;
    const bool post = takeFlag(args, QStringLiteral("--post"));
    const QString xlsx = takeOption(args, QStringLiteral("--xlsx"));
    if (args.size() != 3)
        return fail(ctx, QStringLiteral("usage: settle YEAR PERIOD N1,N2,N3,N4,N5,N6,SPECIAL [--post] [--xlsx FILE]"));
    const QStringList numbers = args[2].split(QLatin1Char(','));
    if (numbers.size() != 7)
        return fail(ctx, QStringLiteral("开奖号码须为六个平码和一个特码，以逗号分隔。"));
    const DrawCheck check = CheckDraw(args[0], args[1], numbers.mid(0, 6), numbers[6]);
    if (!check.ok)
        return fail(ctx, check.message);

    const SettleResult result = Settle(check.draw);
    if (!result.ok)
        return fail(ctx, result.message);
    printResultTable(ctx, result);

    int code = 0;
    if (!xlsx.isEmpty()) {
        QString message;
        if (!ExportSettlementXlsx(result, xlsx, &message))
            code = fail(ctx, QStringLiteral("导出失败：") + message);
    }
    if (post) {
        const PostBillsResult posted = PostToBills(result, [](const QString &) { return true; });
        if (posted.ok)
            ctx.out << posted.message << '\n';
        else
            code = fail(ctx, posted.message);
    }
    return code;
}

QString levelOf(const QString &name)
{
    return GetFieldValue(QStringLiteral("khlb"), QStringLiteral("级别"), QStringLiteral("姓名 = ?"), {name});
}

void printBills(CommandContext &ctx, const BillView &view, bool withName, bool withLevel)
{
    QStringList header{QStringLiteral("ID")};
    if (withLevel)
        header << QStringLiteral("级别");
    if (withName)
        header << QStringLiteral("姓名");
    header << QStringLiteral("日期") << QStringLiteral("期号") << QStringLiteral("开奖号码") << QStringLiteral("操作摘要")
           << QStringLiteral("金额");
    ctx.out << header.join(QLatin1Char('\t')) << '\n';
    for (const BillRow &r : view.rows) {
        QStringList cells{QString::number(r.id)};
        if (withLevel)
            cells << r.level;
        if (withName)
            cells << r.name;
        cells << r.date << r.period << r.drawText << r.summary << billAmountText(r.amount);
        ctx.out << cells.join(QLatin1Char('\t')) << '\n';
    }
    ctx.out << view.label << billAmountText(view.balance) << '\n';
}

int runBills(CommandContext &ctx)
{
    QStringList args = ctx.args;
    const bool all = takeFlag(args, QStringLiteral("--all"));
    QString level = takeOption(args, QStringLiteral("--level"));
    if (args.size() > 1 || (!level.isEmpty() && level != kLevelClient && level != kLevelDealer))
        return fail(ctx, QStringLiteral("usage: bills [NAME] [--level 玩家|上庄] [--all]"));
    if (all) {
        printBills(ctx, AllBills(), true, true);
        return 0;
    }
    if (args.isEmpty()) {
        printBills(ctx, SideBills(level.isEmpty() ? kLevelClient : level), true, false);
        return 0;
    }
    if (level.isEmpty())
        level = levelOf(args[0]) == kLevelDealer ? kLevelDealer : kLevelClient;
    printBills(ctx, PersonBills(args[0], level), false, false);
    return 0;
}

int runPay(CommandContext &ctx)
{
    QStringList args = ctx.args;
    const bool receive = takeFlag(args, QStringLiteral("--receive"));
    const bool pay = takeFlag(args, QStringLiteral("--pay"));
    if (args.size() != 2 || receive == pay)
        return fail(ctx, QStringLiteral("usage: pay NAME AMOUNT --receive|--pay"));
    const QString level = levelOf(args[0]);
    if (level.isEmpty())
        return fail(ctx, QStringLiteral("请先选择要操作的玩家或上庄。"));
    const PaymentResult r =
        RecordPayment(level, args[0], receive ? PaymentKind::Receive : PaymentKind::Pay, args[1]);
    if (r.error)
        return fail(ctx, r.message);
    if (!r.message.isEmpty())
        ctx.out << r.message << '\n';
    const BillView view = PersonBills(args[0], level);
    ctx.out << view.label << billAmountText(view.balance) << '\n';
    return 0;
}

int runStatement(CommandContext &ctx)
{
    QStringList args = ctx.args;
    const bool byAmount = takeFlag(args, QStringLiteral("--by-amount"));
    if (args.size() != 1)
        return fail(ctx, QStringLiteral("usage: statement NAME [--by-amount]"));
    const QString level = levelOf(args[0]);
    if (level.isEmpty())
        return fail(ctx, QStringLiteral("没有这个玩家或上庄：") + args[0]);
    const QStringList lines = ClientStatement(args[0], level == kLevelDealer,
                                              byAmount ? StatementLayout::ByAmount : StatementLayout::ByZodiac);
    for (const QString &line : lines)
        ctx.out << line << '\n';
    return 0;
}

const bool registered = [] {
    registerCommand({QStringLiteral("settle"),
                     QStringLiteral("settle YEAR PERIOD N1,...,N6,SPECIAL [--post] [--xlsx FILE]  settle the period"),
                     runSettle});
    registerCommand({QStringLiteral("bills"),
                     QStringLiteral("bills [NAME] [--level 玩家|上庄] [--all]  the history bills and their balance"),
                     runBills});
    registerCommand({QStringLiteral("pay"),
                     QStringLiteral("pay NAME AMOUNT --receive|--pay  record a payment in the history bills"), runPay});
    registerCommand({QStringLiteral("statement"),
                     QStringLiteral("statement NAME [--by-amount]  the statement of one client or dealer"),
                     runStatement});
    return true;
}();

} // namespace

} // namespace lhc::cli
