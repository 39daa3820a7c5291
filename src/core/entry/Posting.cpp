/*
 * Turns an order into the rows it books, and writes or deletes those rows. BuildOrderRows picks
 * the row shape from the type: a single-number spread (SpreadEven or SpreadList), one bundle line,
 * or one Plm line per item. WriteOrderRows checks the entry limit, writes the xzlb header and then
 * the SanMa, BaoTe and Plm rows, followed by the audit record, the log line and the change notice.
 * PostOrder wraps it in its own Transaction, while BookOrder runs inside the caller's transaction.
 * DeleteOrderRows removes line rows before the header and records the deletion. SanMa inserts name
 * only the columns of non-zero numbers, and their statement texts are cached per thread.
 */
#include "entry/Posting.h"

#include "app/Amount.h"
#include "app/Settings.h"
#include "domain/PlayKinds.h"
#include "entry/Baote.h"
#include "entry/EntryLimit.h"
#include "entry/OrderLines.h"
#include "entry/PlmRows.h"
#include "numbers/Groups.h"
#include "store/AuditTrail.h"
#include "store/ChangeNotice.h"
#include "store/DataAccess.h"
#include "store/Database.h"

#include <array>

namespace lhc {

namespace {

constexpr qsizetype kLongestSummaryItems = 120;

QString placeholders(qsizetype count)
{
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

const QString kHeadColumns = QStringLiteral("ID,上报单号,时间,操作员,级别,姓名");

// The INSERT of a single-number row with the number columns of `numbers` (bit n-1 for number n),
// made once per set of numbers on each thread.
const QString &sanmaInsert(quint64 numbers, bool spread)
{
    // There are two caches because the same number set yields different statements with and
    // without the 备注 column. Each cache is capped at 1024 texts and is emptied whole once it
    // reaches that size.
    thread_local QHash<quint64, QString> texts[2];
    QHash<quint64, QString> &cache = texts[spread ? 1 : 0];
    auto it = cache.constFind(numbers);
    if (it != cache.constEnd())
        return *it;
    if (cache.size() >= 1024)
        cache.clear();
    QString sql = QStringLiteral("INSERT INTO SanMa (") + kHeadColumns + (spread ? QStringLiteral(",备注") : QString());
    // The count is six head placeholders, plus 备注 when spread, plus one per set bit. For example,
    // numbers {1,3} without a note give 8 placeholders and two number columns.
    int count = 6 + (spread ? 1 : 0);
    for (int n = 1; n <= 49; ++n) {
        if (numbers & (quint64(1) << (n - 1))) {
            sql += QStringLiteral(",t") + numberText(n);
            ++count;
        }
    }
    sql += QStringLiteral(") VALUES (") + placeholders(count) + QLatin1Char(')');
    return *cache.insert(numbers, sql);
}

// The single-number row with the columns of its non-zero amounts only, in number order: few values
// to bind, and one statement text (kept prepared) per set of numbers.
void insertSanMa(const QVariantList &head, const QString &note, const std::array<double, 49> &values)
{
    QVariantList params = head;
    if (!note.isEmpty())
        params << note;
    // The bit set built here is the cache key. Values are appended in number order 1..49, the same
    // order sanmaInsert emits columns, so each value lands in its own column. An all-zero row
    // still inserts the head, and the note if there is one.
    quint64 numbers = 0;
    for (int n = 1; n <= 49; ++n) {
        if (values[n - 1] == 0)
            continue;
        numbers |= quint64(1) << (n - 1);
        params << values[n - 1];
    }
    Database::instance().execCached(sanmaInsert(numbers, !note.isEmpty()), params);
}

QString lineInsert(const QString &table)
{
    return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + kHeadColumns +
        QStringLiteral(",方法,项目,号码,金额) VALUES (?,?,?,?,?,?,?,?,?,?)");
}

// Distinct numbers of a list in order of first appearance, with their occurrence counts.
struct Occurrences {
    QList<int> numbers;
    QList<int> counts;
    int total = 0;
};

Occurrences countNumbers(const QString &expanded)
{
    Occurrences o;
    for (const QString &element : SplitList(expanded)) {
        const int n = numberOf(element);
        // numberOf returning 0 marks an element that is not a number; such elements are skipped
        // and add nothing to total.
        if (n == 0)
            continue;
        ++o.total;
        // A linear search keeps first-appearance order; there are at most 49 distinct numbers, so
        // the list stays short.
        const qsizetype i = o.numbers.indexOf(n);
        if (i < 0) {
            o.numbers << n;
            o.counts << 1;
        } else {
            ++o.counts[i];
        }
    }
    return o;
}

// The single-number row of a "散码", "分组" or "特段" order.
NumberSpread singleNumberSpread(const TXzRec &order, QString *error)
{
    // Entries-method items carry their own amount per key. Every other method spreads the order's
    // single amount.
    if (order.XzMethod == kMethodEntries)
        return SpreadList(order.XzItem, error);
    if (order.XzType == kTypeRange) {
        // A range item is expanded to its numbers joined by commas, so SpreadEven reads it like a
        // plain list.
        QStringList numbers;
        for (int n : RangeNumbers(order.XzItem))
            numbers << numberText(n);
        return SpreadEven(numbers.join(QLatin1Char(',')), order.XzMethod, order.XzJe);
    }
    return SpreadEven(order.XzItem, order.XzMethod, order.XzJe);
}

} // namespace

NumberSpread SpreadEven(const QString &numbers, const QString &method, double amount)
{
    const Occurrences o = countNumbers(GroupNumbers(numbers));
    NumberSpread s;
    if (o.total == 0)
        return s;
    // The share is rounded before it is multiplied. For example, 平摊 100 over "01,02,02" gives
    // total 3 and share RoundAmount(100/3): 01 gets one share and 02 gets two, so the row's sum
    // can differ slightly from 100. With 每注 the share is the whole amount, so 02 gets 200.
    const double share = method == kMethodEach ? amount : RoundAmount(amount / o.total);
    for (qsizetype i = 0; i < o.numbers.size(); ++i) {
        s.columns << QStringLiteral("t") + numberText(o.numbers[i]);
        s.amounts << RoundAmount(share * o.counts[i]);
    }
    return s;
}

NumberSpread SpreadList(const QString &entries, QString *error)
{
    NumberSpread s;
    QList<int> numbers;
    for (const QString &entry : SplitList(entries)) {
        if (entry.isEmpty())
            continue;
        const QString key = entry.section(QLatin1Char('='), 0, 0);
        const QString amountText = entry.section(QLatin1Char('='), 1).trimmed();
        bool ok = false;
        const double amount = amountText.toDouble(&ok);
        if (!ok) {
            if (error)
                *error = QStringLiteral("无效的金额：") + entry;
            // One bad amount discards the whole spread, including entries already read.
            return {};
        }
        for (const QString &element : SplitList(GroupNumbers(key))) {
            const int n = numberOf(element);
            if (n == 0)
                continue;
            const qsizetype i = numbers.indexOf(n);
            if (i < 0) {
                numbers << n;
                s.columns << QStringLiteral("t") + numberText(n);
                s.amounts << amount;
            } else {
                // A number named again adds to its earlier amount: "01=10,01=5" gives t01 15.
                s.amounts[i] = RoundAmount(s.amounts[i] + amount);
            }
        }
    }
    return s;
}

QString OrderSummary(const TXzRec &order)
{
    const QString a = formatAmount(order.XzJe);
    const QString &type = order.XzType;
    if (isSingleNumberType(type)) {
        if (order.XzMethod == kMethodEntries)
            return order.XzItem;
        if (order.XzMethod == kMethodEach)
            return order.XzItem + QLatin1Char('=') + a;
        return order.XzItem + QLatin1Char('/') + a;
    }
    if (type == kTypeBundle)
        return QStringLiteral("包特 ") + order.XzMethod + QLatin1Char(' ') + order.XzItem + QLatin1Char('=') + a;
    const QString kind = GetListItem(type, 2, QLatin1Char('|'));
    // A total kind with 每注 has no items worth showing, so its summary is just kind=amount.
    if (order.XzMethod == kMethodEach && IsTotalKind(kind))
        return kind + QLatin1Char('=') + a;
    // Only list fields 1 and 2 of the item enter the summary.
    QString items = GetListItem(order.XzItem, 1, QLatin1Char('|')) + QLatin1Char('|') +
        GetListItem(order.XzItem, 2, QLatin1Char('|'));
    // An order of many combinations would carry them all into the summary, the log and the undo
    // question: the summary names the first ones.
    if (items.size() > kLongestSummaryItems)
        items = items.left(kLongestSummaryItems) + QStringLiteral("…");
    // '=' marks 每注 and '/' marks any other method, as in the single-number branch.
    return kind + QLatin1Char(' ') + items + (order.XzMethod == kMethodEach ? QLatin1Char('=') : QLatin1Char('/')) + a;
}

QString OrderLogLine(const TXzRec &order)
{
    QString line;
    // Each bracketed prefix is added only when its setting is on; with both settings off, the line
    // is the name and the summary.
    if (Settings::instance().flag(Key::DISPLAYTIME))
        line += QLatin1Char('[') + order.XzTime.toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(']');
    if (Settings::instance().flag(Key::DISPLAYZE))
        line += QLatin1Char('[') + formatAmount(order.XzZe) + QLatin1Char(']');
    return line + order.KhName + QLatin1Char(' ') + OrderSummary(order);
}

bool IsTotalKind(const QString &kind)
{
    return kind == QStringLiteral("总大") || kind == QStringLiteral("总小") || kind == QStringLiteral("总单") ||
        kind == QStringLiteral("总双");
}

QList<double> OrderRows::stakes() const
{
    // Single-number amounts come first, then the bundle, then each Plm line.
    QList<double> out = single.amounts;
    if (bundle)
        out << bundle->amount;
    for (const Line &line : items)
        out << line.amount;
    return out;
}

OrderRows BuildOrderRows(const TXzRec &order)
{
    OrderRows rows;
    const QString &type = order.XzType;
    if (isSingleNumberType(type)) {
        rows.single = singleNumberSpread(order, &rows.error);
    } else if (type == kTypeBundle) {
        // The bundle amount is rounded here, and WriteOrderRows spreads this rounded amount into
        // the 包特摊入 row.
        rows.bundle = OrderRows::Line{order.XzMethod, order.XzItem, BaoteNumbers(order.XzMethod, order.XzItem),
                                      RoundAmount(order.XzJe)};
    } else if (type.startsWith(kTypeLinkedPrefix)) {
        const QString kind = GetListItem(type, 2, QLatin1Char('|'));
        // Every line holds the order's amount at the kept decimals.
        const double amount = RoundAmount(order.XzJe);
        if (IsTotalKind(kind)) {
            // A total kind writes exactly one line with an empty item and empty numbers, whatever
            // the item text is.
            rows.items << OrderRows::Line{kind, QString(), QString(), amount};
        } else {
            // Otherwise there is one line per listed item, each at the full order amount rather
            // than a share of it.
            for (const QString &item : SplitList(order.XzItem))
                rows.items << OrderRows::Line{kind, item, ItemNumbers(item), amount};
        }
    }
    // A type matching no branch leaves every part empty, so only the xzlb header is written for
    // it.
    return rows;
}

namespace {

// The 49 number columns of a SanMa row, 0 where the spread names no number.
std::array<double, 49> numberColumns(const NumberSpread &s)
{
    std::array<double, 49> values{};
    // Each column must be "t" followed by a number 1–49; mid(1) drops the "t", and numberOf gives
    // the array index plus one.
    for (qsizetype i = 0; i < s.columns.size(); ++i)
        values[numberOf(s.columns[i].mid(1)) - 1] = s.amounts[i];
    return values;
}

} // namespace

void WriteOrderRows(const TXzRec &order)
{
    const OrderRows rows = BuildOrderRows(order);
    // A spread error throws before any statement runs, so nothing of this order reaches the
    // caller's transaction.
    if (!rows.error.isEmpty())
        throw DbError(rows.error);
    // Whatever path an order took, nothing beyond the entry limit is written.
    if (const QString refusal = EntryLimitRefusal(order, rows); !refusal.isEmpty())
        throw DbError(refusal);
    Database &db = Database::instance();
    const QString time = dbTimeText(order.XzTime);
    const QVariantList head = {order.XzGuid, order.Sbdh, time, order.XzOperator, order.KhGrad, order.KhName};
    db.execCached(QStringLiteral("INSERT INTO xzlb (ID,上报单号,时间,操作员,级别,类型,姓名,来源,总额,摘要) "
                                 "VALUES (?,?,?,?,?,?,?,?,?,?)"),
                  {order.XzGuid, order.Sbdh, time, order.XzOperator, order.KhGrad, order.XzType, order.KhName,
                   order.XzLy, RoundAmount(order.XzZe), OrderSummary(order)});
    if (!rows.single.isEmpty())
        insertSanMa(head, QString(), numberColumns(rows.single));
    if (rows.bundle) {
        // When SpreadBaote does not succeed, no 包特摊入 row is written, but the BaoTe row below still
        // is.
        const BaoteSpread s = SpreadBaote(order.XzMethod, order.XzItem, rows.bundle->amount);
        if (s.success) {
            std::array<double, 49> values{};
            for (qsizetype i = 0; i < s.numbers.size(); ++i)
                values[s.numbers[i] - 1] = s.values[i];
            insertSanMa(head, QStringLiteral("包特摊入"), values);
        }
        db.execCached(
            lineInsert(QStringLiteral("BaoTe")),
            head + QVariantList{rows.bundle->method, rows.bundle->item, rows.bundle->numbers, rows.bundle->amount});
    }
    // This call is also made with no items; with zero rows, InsertPlmRows's flush issues no
    // statement.
    InsertPlmRows(head, rows.items);
    // Last, so that the chain's lock is held only from here to the commit.
    appendAudit({AuditAction::OrderPosted, order.KhName, orderAuditObject(order.XzGuid, order.XzLy), QString(),
                 orderLines(rows).strictText(), order.XzOperator});
    NoteOrderWritten(order);
}

void NoteOrderWritten(const TXzRec &order)
{
    // A line or a notice for an order that is rolled back later would lie.
    LogOperation(OrderLogLine(order));
    noteChange(ChangeKind::Orders, order.KhName);
}

TXzInfo BookOrder(const TXzRec &order)
{
    TXzInfo info;
    try {
        // No transaction is opened here; undoing rows already written before a throw is left to
        // the caller's transaction.
        WriteOrderRows(order);
        info.Success = true;
    } catch (const DbError &e) {
        info.ErrInfo = e.message();
    }
    return info;
}

TXzInfo PostOrder(const TXzRec &order)
{
    TXzInfo info;
    try {
        Transaction tx;
        WriteOrderRows(order);
        // The commit is what makes the rows count. A failed commit leaves Success false, with
        // ErrInfo filled by commit.
        if (!tx.commit(&info.ErrInfo))
            return info;
    } catch (const DbError &e) {
        info.ErrInfo = e.message();
        return info;
    }
    info.Success = true;
    return info;
}

bool DeleteOrder(const QString &id, QString *error)
{
    if (id.isEmpty()) {
        if (error)
            *error = QStringLiteral("单据编号为空。");
        return false;
    }
    try {
        Transaction tx;
        // An unknown identifier deletes nothing and throws nothing, so the commit's result decides
        // the return value.
        DeleteOrderRows(id);
        return tx.commit(error);
    } catch (const DbError &e) {
        if (error)
            *error = e.message();
        return false;
    }
}

void DeleteOrderRows(const QString &id, AuditAction action)
{
    // The lines are read before any delete, so the audit record can show what the order held.
    const OrderLines lines = storedOrderLines(id);
    // Line rows first, the header last.
    Database &db = Database::instance();
    for (const char *table : {"Plm", "SanMa", "BaoTe"})
        db.execCached(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table) + QStringLiteral(" WHERE ID = ?"),
                      {id});
    QString name, source;
    {
        CachedQuery header = db.cached(QStringLiteral("DELETE FROM xzlb WHERE ID = ? RETURNING 姓名, 来源"), {id});
        // With no header row, the line deletes have already run, but no audit record or notice is
        // written.
        if (!header.next())
            return;
        name = header.value(0).toString();
        source = header.value(1).toString();
    }
    appendAudit({action, name, orderAuditObject(id, source), lines.strictText(), QString(), QString()});
    noteChange(ChangeKind::Orders, name);
}

QString orderAuditObject(const QString &id, const QString &source)
{
    return source == kSourceNetwork ? id + QStringLiteral("（网络）") : id;
}

} // namespace lhc
