/*
 * Settles a draw and posts its results to the bills. Settle reads every person's odds and the tie
 * numbers, then streams the BaoTe and Plm rows through SettleBaoteRow and SettlePlmRow. It adds
 * each outcome to per-person sums and writes back only changed outcomes, all in one transaction.
 * After commit it stores the draw as KJHM and builds the person rows, the side totals and the own
 * row. PostToBills takes that result, asks before replacing bills already posted for the period,
 * and writes lszd rows in a second transaction. CheckDraw turns typed fields into the DrawNumbers
 * that Settle needs.
 */
#include "settle/Settlement.h"

#include "app/Amount.h"
#include "app/Settings.h"
#include "domain/BetOrder.h"
#include "numbers/Groups.h"
#include "settle/SettleRules.h"
#include "store/AuditTrail.h"
#include "store/BulkRows.h"
#include "store/ChangeNotice.h"
#include "store/DataAccess.h"
#include "store/Database.h"

#include <QDateTime>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace lhc {

namespace {

// These are the names of the summary rows in a settlement result.
const QString kClientTotal = QStringLiteral("玩家统计");
const QString kDealerTotal = QStringLiteral("上庄统计");
const QString kOwnResult = QStringLiteral("自己输赢");

// With width 2, "7" becomes "07". Text that is already that wide or wider is returned unchanged.
QString padded(const QString &text, int width)
{
    return text.size() >= width ? text : QString(width - text.size(), QLatin1Char('0')) + text;
}

// The typed text as an integer; false for empty or non-numeric text.
bool toInteger(const QString &text, int *value)
{
    // Reads the trimmed text with toInt, so " 12 " reads 12 while "1.5" and "" fail.
    bool ok = false;
    *value = text.trimmed().toInt(&ok);
    return ok;
}

bool isDigits(const QString &text)
{
    // Accepts only ASCII 0 to 9. Empty text, signs, spaces and full-width digits all fail.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString notANumber(const QString &text)
{
    return QStringLiteral("\"") + text + QStringLiteral("\" 不是有效的数字。");
}

// Per-person sums over the settled rows of one table.
struct RowSums {
    // Per-row rebate and result are added without further rounding here; personRow rounds the
    // sums. wonStake collects the stake of won rows only.
    double stake = 0, wonStake = 0, rebate = 0, result = 0;
    void add(double amount, const RowOutcome &o)
    {
        stake += amount;
        if (o.won)
            wonStake += amount;
        rebate += o.rebate;
        result += o.result;
    }
};

struct PersonSums {
    RowSums baote, plm;
};

QHash<QString, PersonOdds> readOdds()
{
    QHash<QString, PersonOdds> odds;
    // ORDER BY ID, together with PersonOdds::add keeping the first row per play type, makes the
    // lowest-ID pl row count when a person has duplicates.
    CachedQuery q = Database::instance().cached(QStringLiteral("SELECT 姓名, 玩法, 赔率, 回水 FROM pl ORDER BY ID"));
    while (q.next())
        odds[q.value(0).toString()].add(q.value(1).toString(), q.value(2), q.value(3));
    return odds;
}

// Bundle type -> tie number, for the types that can tie.
QHash<QString, QString> readTieNumbers()
{
    QHash<QString, QString> ties;
    // A type is marked seen even when it cannot tie. So only the first btdh row of a type decides,
    // and a later tying row for the same type is ignored.
    QSet<QString> seen;
    QSqlQuery q = Database::instance().exec(QStringLiteral("SELECT 包特类型, 打和, 打和码 FROM btdh"));
    while (q.next()) {
        const QString type = q.value(0).toString();
        if (seen.contains(type))
            continue;
        seen.insert(type);
        // A nonzero 打和 makes the type able to tie. Its trimmed 打和码 becomes tieNumber, which is
        // compared as text with the two-digit special.
        if (q.value(1).toInt() != 0)
            ties.insert(type, q.value(2).toString().trimmed());
    }
    return ties;
}

// The inputs of one settled row.
struct RowKey {
    QString name, method, item, numbers;
    double amount = 0;
};

// Counts settled rows for the progress report; the callback can stop the settlement.
struct Cancelled {};
// Reports at every 1000th row and at the last one. m_report is held by reference, so the
// SettleProgress must outlive this object; in Settle it is the caller's argument.
class RowProgress {
public:
    RowProgress(const SettleProgress &report, qint64 total) : m_report(report), m_total(total) {}
    void step()
    {
        ++m_done;
        // With 2500 rows, the callback sees 1000, 2000 and 2500. Its false answer throws
        // Cancelled, which leaves Settle before the commit.
        if (m_report && (m_done % 1000 == 0 || m_done == m_total) && !m_report(m_done, m_total))
            throw Cancelled{};
    }

private:
    const SettleProgress &m_report;
    qint64 m_total;
    qint64 m_done = 0;
};

qint64 rowCount(const QString &table)
{
    QSqlQuery q = Database::instance().exec(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    return q.next() ? q.value(0).toLongLong() : 0;
}

bool sameAmount(double a, double b)
{
    // The tolerance is relative. At 3900, differences up to 3.9e-6 count as equal; below 1 the
    // limit is 1e-9. This keeps values read back from DOUBLE PRECISION columns from being
    // rewritten each run.
    return std::abs(a - b) <= 1e-9 * std::max({1.0, std::abs(a), std::abs(b)});
}

// Whether the settlement columns of a row (read from column `first` on) already hold the outcome.
bool storedOutcomeIs(const RowStream &rows, int first, bool baote, const RowOutcome &o)
{
    // Offsets follow the SELECT in settleTable, starting at 是否中奖: then the flag, 回水点数, 应付回水, 赔率,
    // 应付赔金 and 输赢. BaoTe compares the tie flag as an integer, while Plm compares the win-type
    // text.
    const bool flagSame = baote ? (rows.value(first + 1).toInt() != 0) == o.tied
                                : rows.value(first + 1).toString() == o.winType;
    return (rows.value(first).toInt() != 0) == o.won && flagSame &&
        sameAmount(rows.value(first + 2).toDouble(), o.rebatePercent) &&
        sameAmount(rows.value(first + 3).toDouble(), o.rebate) &&
        sameAmount(rows.value(first + 4).toDouble(), o.odds) &&
        sameAmount(rows.value(first + 5).toDouble(), o.payout) &&
        sameAmount(rows.value(first + 6).toDouble(), o.result);
}

// Settles every row of BaoTe or Plm as it is read, adds it to its person's sums, and writes back
// only the rows whose stored outcome differs, set-wise at the end. Memory stays flat whatever
// the number of rows.
template <typename SettleFn>
void settleTable(const QString &table, bool baote, QHash<QString, PersonSums> &sums, RowProgress &progress,
                 SettleFn settle)
{
    const QString flagColumn = baote ? QStringLiteral("是否打和") : QStringLiteral("中奖类型");
    // These columns and types must stay in the same order as the values passed to changed.add and
    // the offsets read in storedOutcomeIs.
    BulkUpdate changed(table,
                       {QStringLiteral("是否中奖"), flagColumn, QStringLiteral("回水点数"), QStringLiteral("应付回水"),
                        QStringLiteral("赔率"), QStringLiteral("应付赔金"), QStringLiteral("输赢")},
                       {QStringLiteral("INTEGER"), baote ? QStringLiteral("INTEGER") : QStringLiteral("TEXT"),
                        QStringLiteral("DOUBLE PRECISION"), QStringLiteral("DOUBLE PRECISION"),
                        QStringLiteral("DOUBLE PRECISION"), QStringLiteral("DOUBLE PRECISION"),
                        QStringLiteral("DOUBLE PRECISION")});
    RowKey row;
    QString lastName;
    // Re-looked up only when the name changes. No insertion into sums happens between lookups, so
    // the pointer stays valid. A name that comes back later reaches its same entry.
    PersonSums *person = nullptr;
    {
        // Column 0 is the row key passed to changed.add; the stored outcome starts at column 6.
        RowStream rows(QStringLiteral("SELECT ") + rowIdColumn() +
                       QStringLiteral(", 姓名, 方法, 项目, 号码, 金额, 是否中奖, ") + flagColumn +
                       QStringLiteral(", 回水点数, 应付回水, 赔率, 应付赔金, 输赢 FROM ") + table);
        while (rows.next()) {
            row.name = rows.value(1).toString();
            row.method = rows.value(2).toString();
            row.item = rows.value(3).toString();
            row.numbers = rows.value(4).toString();
            row.amount = rows.value(5).toDouble();
            const RowOutcome o = settle(row);
            if (!person || row.name != lastName) {
                person = &sums[row.name];
                lastName = row.name;
            }
            (baote ? person->baote : person->plm).add(row.amount, o);
            if (!storedOutcomeIs(rows, 6, baote, o))
                changed.add(rows.value(0),
                            {yesNo(o.won), baote ? QVariant(yesNo(o.tied)) : QVariant(o.winType), o.rebatePercent,
                             o.rebate, o.odds, o.payout, o.result});
            progress.step();
        }
    }
    // The stream's block has ended by now, so the updates run only after reading the table is
    // finished.
    changed.apply();
}

// Single-number totals per person, leaving out the rows spread from bundle-special bets.
QHash<QString, QList<double>> readSingleNumberTotals()
{
    QStringList cols;
    // Builds SUM(t01) to SUM(t49) through zero-filled two-digit arguments.
    for (int i = 1; i <= 49; ++i)
        cols << QStringLiteral("SUM(t%1)").arg(i, 2, 10, QLatin1Char('0'));
    QHash<QString, QList<double>> totals;
    // COALESCE keeps rows with a null 备注. Only rows marked 包特摊入 are left out.
    QSqlQuery q = Database::instance().exec(QStringLiteral("SELECT 姓名, ") + cols.join(QLatin1Char(',')) +
                                            QStringLiteral(" FROM SanMa WHERE COALESCE(备注, '') <> '包特摊入' "
                                                           "GROUP BY 姓名"));
    while (q.next()) {
        QList<double> values;
        values.reserve(49);
        for (int i = 1; i <= 49; ++i)
            values << RoundAmount(q.value(i).toDouble());
        totals.insert(q.value(0).toString(), values);
    }
    return totals;
}

ResultRow personRow(ResultRow::Kind kind, const QString &name, const DrawNumbers &draw, const PersonOdds &odds,
                    const QList<double> &single, const PersonSums &sums)
{
    ResultRow row;
    row.kind = kind;
    row.name = name;
    auto &v = row.values;
    double s = 0;
    // The running sum is rounded at every step, the same way for every person.
    for (double value : single)
        s = RoundAmount(s + value);
    const int special = draw.special.toInt();
    // w is the stake on the drawn special number. It is 0 for a person without single rows (an
    // empty list) or for a special outside 1 to 49.
    const double w = single.size() == 49 && special >= 1 && special <= 49 ? single.at(special - 1) : 0.0;
    v[SmTotal] = s;
    v[SmHit] = w;
    v[SmRebate] = RoundAmount(s * odds.rebate(QStringLiteral("特码")) / 100);
    // Total 1000 with 20 on the special, odds 40 and a 10% rebate: the rebate is 100 and the
    // result is 1000 - 800 - 100 = 100.
    v[SmResult] = RoundAmount(s - w * odds.specialOdds() - v[SmRebate]);
    v[BtTotal] = RoundAmount(sums.baote.stake);
    v[BtHit] = RoundAmount(sums.baote.wonStake);
    v[BtRebate] = RoundAmount(sums.baote.rebate);
    v[BtResult] = RoundAmount(sums.baote.result);
    v[PmTotal] = RoundAmount(sums.plm.stake);
    v[PmHit] = RoundAmount(sums.plm.wonStake);
    v[PmRebate] = RoundAmount(sums.plm.rebate);
    v[PmResult] = RoundAmount(sums.plm.result);
    v[AllStake] = RoundAmount(v[SmTotal] + v[BtTotal] + v[PmTotal]);
    // The whole-number total comes from the unrounded sum, not the rounded parts: 100.4 + 0.3 =
    // 100.7, which rounds to 101.
    row.unroundedResult = v[SmResult] + v[BtResult] + v[PmResult];
    v[AllResult] = roundWhole(row.unroundedResult);
    return row;
}

// Every field before AllResult is summed and then rounded. AllResult comes from the summed
// unrounded results, so two persons at 0.4 each show 0, yet the total shows 1.
ResultRow totalRow(ResultRow::Kind kind, const QString &name, const QList<ResultRow> &rows)
{
    ResultRow total;
    total.kind = kind;
    total.name = name;
    for (const ResultRow &r : rows) {
        for (int f = 0; f < AllResult; ++f)
            total.values[f] += r.values[f];
        total.unroundedResult += r.unroundedResult;
    }
    for (int f = 0; f < AllResult; ++f)
        total.values[f] = RoundAmount(total.values[f]);
    total.values[AllResult] = roundWhole(total.unroundedResult);
    return total;
}

// Only the three result fields and AllResult are set, each as clients less dealers. Clients at 500
// and dealers at 200 give 300.
ResultRow ownRow(const ResultRow &clients, const ResultRow &dealers)
{
    ResultRow own;
    own.kind = ResultRow::Kind::Own;
    own.name = kOwnResult;
    for (int f : {SmResult, BtResult, PmResult})
        own.values[f] = roundWhole(clients.values[f] - dealers.values[f]);
    own.unroundedResult = clients.unroundedResult - dealers.unroundedResult;
    own.values[AllResult] = roundWhole(own.unroundedResult);
    return own;
}

QList<DetailRow> details(const QString &table, bool baote, const QString &name)
{
    // Column 8 holds the tie flag for BaoTe and the win type for Plm.
    const QString extra = baote ? QStringLiteral("是否打和") : QStringLiteral("中奖类型");
    // Everybody's rows come person by person.
    QSqlQuery q = Database::instance().exec(QStringLiteral(
                                                "SELECT b.方法, b.项目, b.金额, b.回水点数, b.应付回水, b.赔率, "
                                                "b.应付赔金, b.是否中奖, b.") +
                                                extra + QStringLiteral(", b.输赢, b.姓名 FROM ") + table +
                                                (name.isEmpty() ? QStringLiteral(" b ORDER BY b.姓名, ")
                                                                : QStringLiteral(" b WHERE b.姓名 = ? ORDER BY ")) +
                                                betEntryOrder(QStringLiteral("b")),
                                            name.isEmpty() ? QVariantList{} : QVariantList{name});
    QList<DetailRow> rows;
    while (q.next()) {
        DetailRow r;
        r.name = q.value(10).toString();
        r.method = q.value(0).toString();
        r.item = q.value(1).toString();
        r.amount = q.value(2).toDouble();
        r.rebatePercent = q.value(3).toDouble();
        r.rebate = q.value(4).toDouble();
        r.odds = q.value(5).toDouble();
        r.payout = q.value(6).toDouble();
        r.won = q.value(7).toInt() != 0;
        if (baote)
            r.tied = q.value(8).toInt() != 0;
        else
            r.winType = q.value(8).toString();
        r.result = q.value(9).toDouble();
        rows << r;
    }
    return rows;
}

// The names that have a bill of the period.
QSet<QString> billNamesOfPeriod(const QString &periodKey)
{
    QSqlQuery q = Database::instance().exec(QStringLiteral("SELECT 姓名 FROM lszd WHERE 期号 = ?"), {periodKey});
    QSet<QString> names;
    while (q.next())
        names.insert(q.value(0).toString());
    return names;
}

QString replaceQuestion(const QString &name, const QString &periodKey)
{
    return name + QStringLiteral(" 已经存在第 ") + periodKey + QStringLiteral(" 期的帐单，替换后将不可恢复，替换吗？");
}

} // namespace

// Orders rows by the lowest 序号 among xzlb rows with the same ID, with 0 when there are none, so
// such rows come first. Ties are broken by time, ID and item.
QString betEntryOrder(const QString &alias)
{
    const QString a = alias + QLatin1Char('.');
    return QStringLiteral("COALESCE((SELECT MIN(x.序号) FROM xzlb x WHERE x.ID = ") + a + QStringLiteral("ID), 0), ") +
        a + QStringLiteral("时间, ") + a + QStringLiteral("ID, ") + a + QStringLiteral("项目");
}

QString DrawNumbers::billText() const
{
    // Six regular numbers 01 to 06 with special 07 give "01-02-03-04-05-06 特:07".
    return regular.join(QLatin1Char('-')) + QStringLiteral(" 特:") + special;
}

QString DrawNumbers::kjhmText() const
{
    // The layout is year, period, six regular numbers and the special, joined by commas. LastDraw
    // splits this same layout.
    return (QStringList{year, period} + regular + QStringList{special}).join(QLatin1Char(','));
}

// Checks run in order: year, period, special, then the six regular numbers. The first failure
// returns its message. field is 0 for the special, 1 to 6 for a regular number and -1 on success;
// year and period failures leave it at its default.
DrawCheck CheckDraw(const QString &year, const QString &period, const QStringList &regular, const QString &special)
{
    DrawCheck check;
    int value = 0;
    if (!toInteger(year, &value) || value < 0) {
        check.message = notANumber(year);
        return check;
    }
    // The period key is the four-digit year and the period of at most three digits: anything
    // longer would make another key (2026 and 1234 would read as period 20261234).
    if (year.trimmed().size() != 4 || !isDigits(year.trimmed())) {
        check.message = QStringLiteral("无效的年份，请重输。");
        return check;
    }
    if (!toInteger(period, &value) || value < 0) {
        check.message = notANumber(period);
        return check;
    }
    // Besides 1 to 999, the text may have at most three digits, so "0012" is refused even though
    // it reads as 12.
    if (value < 1 || value > 999 || period.trimmed().size() > 3 || !isDigits(period.trimmed())) {
        check.message = QStringLiteral("无效的期号，请重输。");
        return check;
    }
    check.field = 0;
    if (!toInteger(special, &value)) {
        check.message = notANumber(special);
        return check;
    }
    if (value < 1 || value > 49) {
        check.message = QStringLiteral("无效的特码，请重输。");
        return check;
    }
    for (int i = 0; i < 6; ++i) {
        check.field = i + 1;
        // A missing regular entry is empty and fails toInteger. So reaching ok implies six
        // entries, and regular.at(i) below stays in range.
        const QString text = i < regular.size() ? regular.at(i) : QString();
        if (!toInteger(text, &value)) {
            check.message = notANumber(text);
            return check;
        }
        // The entry boxes take digits only; a sign typed elsewhere is refused as well.
        if (value >= 50 || value < 0) {
            check.message = QStringLiteral("无效的平码%1，请重输。").arg(i + 1);
            return check;
        }
    }
    check.ok = true;
    check.field = -1;
    check.draw.year = year.trimmed();
    // Period "5" is stored as "005", and the numbers are padded to two digits.
    check.draw.period = padded(period.trimmed(), 3);
    for (int i = 0; i < 6; ++i)
        check.draw.regular << padded(regular.at(i).trimmed(), 2);
    check.draw.special = padded(special.trimmed(), 2);
    return check;
}

DrawNumbers LastDraw()
{
    // Missing fields read as empty strings through value(), so an empty setting gives an all-empty
    // draw.
    const QStringList f = Settings::instance().text(Key::KJHM).split(QLatin1Char(','));
    DrawNumbers d;
    d.year = f.value(0);
    d.period = f.value(1);
    for (int i = 2; i < 8; ++i)
        d.regular << f.value(i);
    d.special = f.value(8);
    return d;
}

const QStringList &resultFieldNames()
{
    static const QStringList names = {
        QStringLiteral("姓名"),     QStringLiteral("散码总数"), QStringLiteral("已中特码"), QStringLiteral("散码回水"),
        QStringLiteral("散码输赢"), QStringLiteral("包特总数"), QStringLiteral("已中包特"), QStringLiteral("包特回水"),
        QStringLiteral("包特输赢"), QStringLiteral("平码总数"), QStringLiteral("已中平码"), QStringLiteral("平码回水"),
        QStringLiteral("平码输赢"), QStringLiteral("总下注数"), QStringLiteral("总输赢")};
    return names;
}

QString ResultRow::level() const
{
    if (kind == Kind::Client)
        return kLevelClient;
    if (kind == Kind::Dealer)
        return kLevelDealer;
    return {};
}

QString resultCellText(double value)
{
    // Zero values show as an empty cell.
    return value == 0 ? QString() : formatAmount(value);
}

SettleResult Settle(const DrawNumbers &draw, const SettleProgress &progress)
{
    SettleResult result;
    result.draw = draw;
    const bool noRebateOnTie = Settings::instance().flag(Key::DHHS);
    QList<QPair<QString, QString>> people; // name, level in table order
    QHash<QString, PersonOdds> odds;
    QHash<QString, QList<double>> single;
    QHash<QString, PersonSums> sums;
    try {
        // Reading and writing in one transaction: an order posted meanwhile is either settled or untouched.
        Transaction tx;
        odds = readOdds();
        const QHash<QString, QString> ties = readTieNumbers();
        // The two counting queries run only when there is a callback to report to.
        RowProgress rows(progress, progress ? rowCount(QStringLiteral("BaoTe")) + rowCount(QStringLiteral("Plm")) : 0);
        settleTable(QStringLiteral("BaoTe"), true, sums, rows, [&](const RowKey &row) {
            // odds[row.name] inserts an empty PersonOdds for a name without pl rows, whose odds
            // and rebates read 0. ties.value gives empty for a type that cannot tie.
            return SettleBaoteRow(draw, row.method, row.item, row.numbers, row.amount, odds[row.name],
                                  ties.value(row.method), noRebateOnTie);
        });
        settleTable(QStringLiteral("Plm"), false, sums, rows, [&](const RowKey &row) {
            return SettlePlmRow(draw, row.method, row.item, row.amount, odds[row.name]);
        });
        // The audit entry and change notice come after both tables are settled and before the
        // commit.
        appendAudit({AuditAction::SettlementRun, QString(), draw.periodKey(), QString(),
                     QStringLiteral("开奖号码 ") + draw.billText(), QString()});
        noteChange(ChangeKind::Settlement);
        single = readSingleNumberTotals();
        QSqlQuery q = Database::instance().exec(QStringLiteral("SELECT 姓名, 级别 FROM khlb ORDER BY ID"));
        while (q.next())
            people.append({q.value(0).toString(), q.value(1).toString()});
        QString error;
        if (!tx.commit(&error))
            throw DbError(error);
    } catch (const DbError &e) {
        result.message = QStringLiteral("对奖失败：") + e.message();
        return result;
    } catch (const Cancelled &) {
        result.cancelled = true;
        result.message = QStringLiteral("对奖已取消，没有改动任何数据。");
        return result;
    }
    // KJHM is saved only after a successful commit, so LastDraw returns the last draw actually
    // settled.
    Settings::instance().set(Key::KJHM, draw.kjhmText());

    QList<ResultRow> clients, dealers;
    // People come in khlb ID order. Levels other than client and dealer get no row, and a person
    // without bets gets a row of zeros.
    for (const auto &[name, level] : people) {
        if (level == kLevelClient)
            clients << personRow(ResultRow::Kind::Client, name, draw, odds[name], single.value(name), sums[name]);
        else if (level == kLevelDealer)
            dealers << personRow(ResultRow::Kind::Dealer, name, draw, odds[name], single.value(name), sums[name]);
    }
    const ResultRow clientTotal = totalRow(ResultRow::Kind::ClientTotal, kClientTotal, clients);
    const ResultRow dealerTotal = totalRow(ResultRow::Kind::DealerTotal, kDealerTotal, dealers);
    result.rows << clients;
    // A side's total row appears only when that side has people. The own row is always added,
    // computed from zero totals when a side is empty.
    if (!clients.isEmpty())
        result.rows << clientTotal;
    result.rows << dealers;
    if (!dealers.isEmpty())
        result.rows << dealerTotal;
    result.rows << ownRow(clientTotal, dealerTotal);
    result.ok = true;
    return result;
}

namespace {

// The bill of a person and period as the trail shows it before it is replaced: "应付 300".
QString periodBillText(const QString &name, const QString &periodKey)
{
    QStringList texts;
    QSqlQuery q = Database::instance().exec(QStringLiteral(
                                                "SELECT 操作摘要, 金额 FROM lszd WHERE 姓名 = ? AND 期号 = ? "
                                                "ORDER BY ID"),
                                            {name, periodKey});
    while (q.next())
        texts << q.value(0).toString() + QLatin1Char(' ') + formatAmount(q.value(1).toDouble());
    // A period with several bill rows for the name gives one line per row.
    return texts.join(QLatin1Char('\n'));
}

} // namespace

PostBillsResult PostToBills(const SettleResult &result, const ReplaceQuestion &askReplace)
{
    PostBillsResult post;
    // Needs a successful Settle result; a failed or empty one posts nothing.
    if (!result.ok || result.rows.isEmpty()) {
        post.message = QStringLiteral("请先计算盈亏。");
        return post;
    }
    const QString periodKey = result.draw.periodKey();
    const QString drawText = result.draw.billText();
    QSet<QString> existing;
    try {
        // If the existing bills cannot be read, nothing is posted.
        existing = billNamesOfPeriod(periodKey);
    } catch (const DbError &) {
        post.message = QStringLiteral("部份或全部过帐失败。");
        return post;
    }

    // The questions are asked before anything is written, so no dialog waits inside the transaction.
    enum class Action { Insert, Replace, Remove };
    struct Write {
        Action action;
        QString level, name, summary;
        double amount;
    };
    QList<Write> writes;
    bool replaceAll = false;
    for (const ResultRow &row : result.rows) {
        // Summary rows are told apart by their kind, so a person with a summary row's name still posts.
        if (!row.isPerson())
            continue;
        const double total = row.values[AllResult];
        const bool posted = existing.contains(row.name);
        // A result of 0 posts nothing, but it must not leave the bill of an earlier settlement of
        // this period standing: that bill is removed like any other is replaced.
        if (total == 0 && !posted)
            continue;
        const bool client = row.kind == ResultRow::Kind::Client;
        // A client at -300 posts 应付 300 and a client at 300 posts 应收 300. A dealer at 300 posts 应付
        // 300.
        const QString summary = (total < 0) == client ? QStringLiteral("应付") : QStringLiteral("应收");
        Write w{Action::Insert, row.level(), row.name, summary, std::abs(total)};
        if (posted) {
            // The first accepted replacement sets replaceAll, so later posted names are replaced
            // without asking. A decline does not, so the next one is asked again. An empty
            // askReplace declines every one.
            if (!replaceAll) {
                if (!askReplace || !askReplace(replaceQuestion(row.name, periodKey))) {
                    ++post.declined;
                    continue;
                }
                replaceAll = true;
            }
            // A zero result with an earlier bill removes that bill instead of writing a zero
            // amount.
            w.action = total == 0 ? Action::Remove : Action::Replace;
        }
        writes << w;
    }

    // All rows of this post share one timestamp.
    const QString now = dbTimeText(QDateTime::currentDateTime());
    try {
        Transaction tx;
        // A bill another station wrote since the questions were asked is never doubled.
        if (billNamesOfPeriod(periodKey) != existing)
            throw DbError(QStringLiteral("帐单已被修改"));
        for (const Write &w : writes) {
            const QString after = w.summary + QLatin1Char(' ') + formatAmount(w.amount);
            switch (w.action) {
            case Action::Replace:
                // The old bill text is read before the UPDATE, so the audit holds both before and
                // after.
                appendAudit({AuditAction::BillReplaced, w.name, periodKey, periodBillText(w.name, periodKey), after,
                             QString()});
                Database::instance().exec(QStringLiteral(
                                              "UPDATE lszd SET 日期 = ?, 开奖号码 = ?, 操作摘要 = ?, 金额 = ? "
                                              "WHERE 姓名 = ? AND 期号 = ?"),
                                          {now, drawText, w.summary, w.amount, w.name, periodKey});
                ++post.replaced;
                break;
            case Action::Remove:
                appendAudit({AuditAction::BillReplaced, w.name, periodKey, periodBillText(w.name, periodKey), QString(),
                             QString()});
                Database::instance().exec(QStringLiteral("DELETE FROM lszd WHERE 姓名 = ? AND 期号 = ?"),
                                          {w.name, periodKey});
                ++post.removed;
                break;
            case Action::Insert:
                Database::instance().exec(QStringLiteral(
                                              "INSERT INTO lszd (级别, 姓名, 日期, 期号, 开奖号码, 操作摘要, 金额) "
                                              "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                          {w.level, w.name, now, periodKey, drawText, w.summary, w.amount});
                appendAudit({AuditAction::BillPosted, w.name, periodKey, QString(), after, QString()});
                ++post.inserted;
                break;
            }
        }
        if (!writes.isEmpty())
            noteChange(ChangeKind::Settlement);
        QString error;
        if (!tx.commit(&error))
            throw DbError(error);
    } catch (const DbError &) {
        // Nothing was committed, so every counter is reset to match.
        post.inserted = post.replaced = post.removed = 0;
        post.message = QStringLiteral("部份或全部过帐失败。");
        return post;
    }
    post.ok = true;
    // Reaching here with declines but no writes means every posted person was declined.
    if (post.declined > 0 && writes.isEmpty())
        post.message = QStringLiteral("没有过帐：已有的帐单都没有替换。");
    else if (post.declined > 0)
        post.message = QStringLiteral("过帐成功。") + QString::number(post.declined) +
            QStringLiteral(" 人已有的帐单没有替换。");
    else
        post.message = QStringLiteral("过帐成功。");
    return post;
}

QStringList BillsToReplace(const SettleResult &result)
{
    // A DbError from this read is not caught here and passes to the caller.
    const QSet<QString> existing = billNamesOfPeriod(result.draw.periodKey());
    QStringList names;
    for (const ResultRow &row : result.rows)
        if (row.isPerson() && existing.contains(row.name))
            names << row.name;
    return names;
}

QList<DetailRow> BaoteDetails(const QString &name)
{
    return details(QStringLiteral("BaoTe"), true, name);
}

QList<DetailRow> PlmDetails(const QString &name)
{
    return details(QStringLiteral("Plm"), false, name);
}

} // namespace lhc
