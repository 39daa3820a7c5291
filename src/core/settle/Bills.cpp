/*
 * Reads and writes the bill rows of table lszd and derives balances from them. Each row's amount
 * counts as positive or negative in the client reading according to its summary word, both in SQL
 * (kClientReading) and in memory (billsSum); the dealer reading is the negation. Each write
 * (recording a payment, deleting one row, clearing a person's rows) runs inside runTransaction
 * together with an audit entry and a ChangeKind::Bills notice. The remaining functions build the
 * views, labels and confirmation texts that the bill screens show.
 */
#include "settle/Bills.h"

#include "app/Amount.h"
#include "domain/BetOrder.h"
#include "entry/EntryLimit.h"
#include "settle/Settlement.h"
#include "store/AuditTrail.h"
#include "store/ChangeNotice.h"
#include "store/DataAccess.h"
#include "store/Database.h"

#include <QDateTime>
#include <QSqlQuery>

#include <cmath>

namespace lhc {

namespace {

// The client reading of a row; the dealer reading is its negation. "输" is the older word for "应付"
// that bills of earlier databases may still hold.
const QString kClientReading = QStringLiteral("CASE WHEN 操作摘要 IN ('应付', '收款', '输') THEN 金额 ELSE -金额 END");
const QString kNoSelection = QStringLiteral("请先选择要操作的玩家或上庄。");

QString paymentWord(PaymentKind kind)
{
    return kind == PaymentKind::Receive ? QStringLiteral("收款") : QStringLiteral("付款");
}

QList<BillRow> readRows(const QString &condition, const QVariantList &params)
{
    // condition is appended verbatim after FROM lszd, so when it is not empty it must start with a
    // blank. Rows come in ID order.
    QSqlQuery q = Database::instance().exec(
        QStringLiteral("SELECT ID, 级别, 姓名, 日期, 期号, 开奖号码, 操作摘要, 金额 FROM lszd") + condition +
            QStringLiteral(" ORDER BY ID"),
        params);
    QList<BillRow> rows;
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                     q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), q.value(7).toDouble()});
    return rows;
}

// A bill row as the audit trail shows what was deleted: "2026005 应收 500", or "收款 500".
QString billText(const BillRow &row)
{
    QString text = row.summary + QLatin1Char(' ') + formatAmount(row.amount);
    // Payment rows have no period, so they show as summary and amount alone.
    if (!row.period.isEmpty())
        text = row.period + QLatin1Char(' ') + text;
    return text;
}

double reading(bool client, const QString &level, const QString &name)
{
    // With no name, the balance covers every row of the level.
    QString tail = QStringLiteral(" WHERE 级别 = ?");
    QVariantList params{level};
    if (!name.isEmpty()) {
        // A person's balance is read over the rows of the name alone.
        tail = QStringLiteral(" WHERE 姓名 = ?");
        params = {name};
    }
    const double sum = GetFieldSum(QStringLiteral("lszd"), kClientReading, tail, params);
    // The zero check keeps an empty or balanced dealer reading from turning into negative zero.
    return client ? sum : (sum == 0 ? 0.0 : -sum);
}

} // namespace

double ClientBalance(const QString &name)
{
    return reading(true, kLevelClient, name);
}

double DealerBalance(const QString &name)
{
    return reading(false, kLevelDealer, name);
}

QList<BillRow> filterBills(const QList<BillRow> &rows, const BillFilter &filter)
{
    QList<BillRow> out;
    for (const BillRow &r : rows) {
        if (!filter.period.isEmpty() && r.period != filter.period)
            continue;
        // Bounds are inclusive days taken from the first ten characters of 日期. Once a bound is
        // set, rows whose date does not parse as yyyy-MM-dd are left out.
        if (filter.from.isValid() || filter.to.isValid()) {
            const QDate day = QDate::fromString(r.date.left(10), QStringLiteral("yyyy-MM-dd"));
            if (!day.isValid() || (filter.from.isValid() && day < filter.from) ||
                (filter.to.isValid() && day > filter.to))
                continue;
        }
        out << r;
    }
    return out;
}

QStringList billPeriods()
{
    QStringList periods;
    // Periods come in descending order, and the empty period of payment rows is left out.
    GetFirstColumn(QStringLiteral("SELECT DISTINCT 期号 FROM lszd WHERE 期号 <> '' ORDER BY 期号 DESC"), periods);
    return periods;
}

double billsSum(const QList<BillRow> &rows, const QString &level)
{
    static const QStringList clientPlus = {QStringLiteral("应付"), QStringLiteral("收款"), QStringLiteral("输")};
    double sum = 0;
    for (const BillRow &r : rows) {
        // Uses the same sign rule as kClientReading: 应付, 收款 and 输 count up in the client reading,
        // and every other summary counts down.
        const double client = clientPlus.contains(r.summary) ? r.amount : -r.amount;
        // For any level other than the two sides, rows of both sides are subtracted and rows of
        // other levels are ignored. This mirrors AllBills, whose balance is DealerBalance minus
        // ClientBalance.
        if (level == kLevelClient)
            sum += client;
        else if (level == kLevelDealer || r.level == kLevelDealer || r.level == kLevelClient)
            sum -= client; // the dealer reading, and in the all view less the client reading
    }
    return RoundAmount(sum);
}

QString billAmountText(double value)
{
    return formatAmount(value);
}

QStringList SidePeople(const QString &level)
{
    QStringList names;
    GetFirstColumn(QStringLiteral("SELECT 姓名 FROM khlb WHERE 级别 = ? ORDER BY ID"), names, {level});
    return names;
}

BillView SideBills(const QString &level)
{
    BillView view;
    view.rows = readRows(QStringLiteral(" WHERE 级别 = ?"), {level});
    if (level == kLevelClient) {
        view.label = QStringLiteral("所有玩家在我们这的余额:");
        view.balance = ClientBalance();
    } else {
        view.label = QStringLiteral("我们在所有上庄那的余额:");
        view.balance = DealerBalance();
    }
    return view;
}

BillView PersonBills(const QString &name, const QString &level)
{
    BillView view;
    view.rows = readRows(QStringLiteral(" WHERE 姓名 = ?"), {name});
    if (level == kLevelClient) {
        view.label = name + QStringLiteral(" 在我们这的余额:");
        view.balance = ClientBalance(name);
    } else {
        view.label = QStringLiteral("我们在 ") + name + QStringLiteral(" 那的余额:");
        view.balance = DealerBalance(name);
    }
    return view;
}

BillView AllBills()
{
    BillView view;
    view.rows = readRows({}, {});
    view.label = QStringLiteral("我们的总余额:");
    view.balance = RoundAmount(DealerBalance() - ClientBalance());
    return view;
}

QString PaymentBeyondBalanceQuestion(const QString &level, const QString &name, PaymentKind kind, double amount)
{
    const bool client = level == kLevelClient;
    const double before = client ? ClientBalance(name) : DealerBalance(name);
    // A client's reading counts a receipt up and a payment down; a dealer's the other way round.
    const double change = (kind == PaymentKind::Receive) == client ? amount : -amount;
    const double after = RoundAmount(before + change);
    // No question is asked while the balance keeps its sign (or reaches zero) and shrinks or stays
    // the same. A client at 200 paid 100 ends at 100 silently, but one at 200 paid 500 ends at
    // -300 and is asked about, as is any move away from a zero balance.
    if (after * before >= 0 && std::fabs(after) <= std::fabs(before))
        return {};
    const QString word = paymentWord(kind);
    return name + QStringLiteral(" 的余额是 ") + billAmountText(before) + QStringLiteral("，") + word +
        QLatin1Char(' ') + billAmountText(amount) + QStringLiteral(" 后余额将是 ") + billAmountText(after) +
        QStringLiteral("，超出了现有余额。确定要") + word + QStringLiteral("吗？");
}

PaymentResult RecordPayment(const QString &level, const QString &name, PaymentKind kind, const QString &amountText,
                            const PaymentConfirm &confirmBeyond)
{
    PaymentResult result;
    if (name.isEmpty()) {
        result.message = kNoSelection;
        return result;
    }
    const QString text = amountText.trimmed();
    // Blank text or an amount of 0 returns before anything is written. Only text that is not an
    // integer, or a negative integer, reports an input error.
    if (text.isEmpty())
        return result;
    bool ok = false;
    const qlonglong amount = text.toLongLong(&ok);
    if (ok && amount == 0)
        return result;
    if (!ok || amount < 0) {
        result.error = true;
        result.caption = QStringLiteral("输入错误");
        result.message = QStringLiteral("请输入一个大于0的整数！");
        return result;
    }
    if (!WithinEntryLimit(static_cast<double>(amount))) {
        result.error = true;
        result.caption = QStringLiteral("输入错误");
        result.message = EntryLimitMessage();
        return result;
    }
    // A payment past the balance goes ahead only if confirmBeyond is set and returns true; a
    // declined or missing confirmation returns before anything is written.
    if (const QString question = PaymentBeyondBalanceQuestion(level, name, kind, static_cast<double>(amount));
        !question.isEmpty() && !(confirmBeyond && confirmBeyond(question)))
        return result;
    const QString word = paymentWord(kind);
    // The row, its audit entry and the change notice are issued inside one runTransaction call,
    // whose result becomes written. The row gets the current time and empty period and draw
    // fields.
    result.written = runTransaction([&] {
        Database::instance().exec(QStringLiteral("INSERT INTO lszd (级别, 姓名, 日期, 期号, 开奖号码, 操作摘要, 金额) "
                                                 "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                  {level, name, dbTimeText(QDateTime::currentDateTime()), QString(), QString(), word,
                                   static_cast<double>(amount)});
        appendAudit({kind == PaymentKind::Receive ? AuditAction::PaymentReceived : AuditAction::PaymentMade, name,
                     level, QString(), word + QLatin1Char(' ') + QString::number(amount), QString()});
        noteChange(ChangeKind::Bills, name);
    });
    result.error = !result.written;
    result.message = word + (result.written ? QStringLiteral("成功！") : QStringLiteral("失败！"));
    return result;
}

QString PostedBillWarning(const QString &name, const QString &orderTime)
{
    // Warns only when the last draw has a period and the person has a row of that period whose 日期
    // is not earlier than orderTime; an empty period or an empty name gives no warning.
    const QString period = LastDraw().periodKey();
    if (period.isEmpty() || name.isEmpty())
        return {};
    if (GetRecordCount(QStringLiteral("lszd"), QStringLiteral("姓名 = ? AND 期号 = ? AND 日期 >= ?"),
                       {name, period, orderTime}) == 0)
        return {};
    return QStringLiteral("注意：") + name + QStringLiteral(" 第 ") + period +
        QStringLiteral(" 期的帐单已经过帐，撤销此单不会改变帐单，撤销后请重新对奖并过帐。");
}

QString WithBillWarning(const QString &question, const QString &name, const QString &orderTime)
{
    const QString warning = PostedBillWarning(name, orderTime);
    // The warning, when present, comes before the question, separated by a blank line.
    return warning.isEmpty() ? question : warning + QStringLiteral("\r\r") + question;
}

std::optional<BillRow> FindBill(int id)
{
    const QList<BillRow> rows = readRows(QStringLiteral(" WHERE ID = ?"), {id});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

QString deleteBillQuestion()
{
    return QStringLiteral("确实要删除此记录吗？");
}

bool DeleteBillRow(int id)
{
    return runTransaction([id] {
        // The row is read inside the transaction before it is deleted, so the audit entry can
        // record its text. An unknown ID deletes nothing and writes no audit entry.
        const QList<BillRow> rows = readRows(QStringLiteral(" WHERE ID = ?"), {id});
        if (rows.isEmpty())
            return;
        Database::instance().exec(QStringLiteral("DELETE FROM lszd WHERE ID = ?"), {id});
        appendAudit({AuditAction::BillDeleted, rows.first().name, QString::number(id), billText(rows.first()),
                     QString(), QString()});
        noteChange(ChangeKind::Bills, rows.first().name);
    });
}

QString clearBillsQuestion(const QString &name)
{
    return QStringLiteral("确定要清空 ") + name + QStringLiteral(" 的所有帐单吗？");
}

int billCount(const QString &name)
{
    return GetRecordCount(QStringLiteral("lszd"), QStringLiteral("姓名 = ?"), {name});
}

bool ClearBills(const QString &name, QString *message)
{
    if (name.isEmpty()) {
        if (message)
            *message = kNoSelection;
        return false;
    }
    const bool ok = runTransaction([&name] {
        QStringList removed;
        // The texts of the rows are taken before the DELETE for the audit entry, which is written
        // only when rows existed; the change notice is sent either way.
        for (const BillRow &row : readRows(QStringLiteral(" WHERE 姓名 = ?"), {name}))
            removed << billText(row);
        Database::instance().exec(QStringLiteral("DELETE FROM lszd WHERE 姓名 = ?"), {name});
        if (!removed.isEmpty())
            appendAudit({AuditAction::BillsCleared, name, QStringLiteral("%1 笔").arg(removed.size()),
                         removed.join(QLatin1Char('\n')), QString(), QString()});
        noteChange(ChangeKind::Bills, name);
    });
    // message may be null. When it is given, it gets a success or failure text, or kNoSelection
    // above for an empty name.
    if (message)
        *message = ok ? QStringLiteral("已成功清空 ") + name + QStringLiteral(" 的所有帐单。")
                      : QStringLiteral("清空帐单失败！");
    return ok;
}

} // namespace lhc
