/*
 * Builds the report texts of client bets not yet reported, copies them to the clipboard and posts
 * one batch of them to a dealer. loadMemoData gathers four ReportText values: the single-number
 * text comes from the allocation rows, and the others come from summed BaoTe and Plm client rows
 * whose 上报单号 is still empty. postReportBatch keeps the kinds the caller chose and parses that text
 * back into lists. It turns those lists into orders with ordersFromParsedReport and runs each
 * order through the channel's check before any lock is taken. Inside one transaction it then
 * writes the Ysbsj row, posts the accepted orders, stamps the reported client rows with the batch
 * number and appends the audit line.
 */
#include "exposure/ReportBatch.h"

#include "app/Amount.h"
#include "app/Runtime.h"
#include "app/Settings.h"
#include "entry/BetParser.h"
#include "entry/OrderLines.h"
#include "entry/Posting.h"
#include "entry/PrepareOrder.h"
#include "numbers/Groups.h"
#include "store/AuditTrail.h"
#include "store/ChangeNotice.h"
#include "store/DataAccess.h"
#include "store/Database.h"

#include <QDateTime>
#include <QHash>
#include <QMutexLocker>

namespace lhc {

namespace {

const QString kSeparatorLine = QStringLiteral("------------------------");
const QString kCrLf = QStringLiteral("\r\n");
// Linked-number kinds that carry only an amount ("总大|50"); for these the order's item is the kind
// itself.
const QString kTotals = QStringLiteral("总大,总小,总单,总双");

// Client rows not yet reported, per kind. Constant SQL only.
const QString kOpenBundle = QStringLiteral("级别 = '玩家' AND 是否摊入 = 0 AND COALESCE(上报单号, '') = ''");
// Bundle-special client rows spread into single numbers (是否摊入 = -1). postReportBatch stamps them
// in every batch it writes, whatever kinds were chosen.
const QString kOpenSpreadBundle = QStringLiteral("级别 = '玩家' AND 是否摊入 = -1 AND COALESCE(上报单号, '') = ''");
// This condition and the next split the unreported Plm client rows by whether 方法 starts with 平特,
// so each row falls into exactly one of them.
const QString kOpenRegular = QStringLiteral("级别 = '玩家' AND 方法 NOT LIKE '平特%' AND COALESCE(上报单号, '') = ''");
const QString kOpenAnyPosition = QStringLiteral("级别 = '玩家' AND 方法 LIKE '平特%' AND COALESCE(上报单号, '') = ''");

// One (method, item) pair with the sum of its rows' amounts.
struct Group {
    QString method;
    QString item;
    double amount;
};

// Sums the amounts per method and item over the rows that match `condition`, rounding each sum
// with RoundAmount. Groups come in order of their earliest row's time, so a text lists items in
// the order they were first booked. `table` and `condition` are pasted into the SQL.
QList<Group> groupedRows(const QString &table, const QString &condition)
{
    QList<Group> groups;
    Database &db = Database::instance();
    QSqlQuery q = db.exec(QStringLiteral("SELECT 方法, 项目, SUM(金额) FROM ") + table + QStringLiteral(" WHERE ") +
                          condition + QStringLiteral(" GROUP BY 方法, 项目 ORDER BY MIN(时间), 方法, 项目"));
    while (q.next())
        groups.append({q.value(0).toString(), q.value(1).toString(), RoundAmount(q.value(2).toDouble())});
    return groups;
}

// The distinct IDs of the matching rows, sorted. They are the rows that stamp() marks once the
// batch is posted.
QStringList orderIds(const QString &table, const QString &condition)
{
    QStringList ids;
    GetFirstColumn(QStringLiteral("SELECT DISTINCT ID FROM ") + table + QStringLiteral(" WHERE ") + condition +
                       QStringLiteral(" ORDER BY ID"),
                   ids);
    return ids;
}

// Wraps the text in double quotes; used for the item of any-position and most linked-number
// orders.
QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Builds the order through makeOrder, passing an empty first argument and `amount` twice, then
// sets Sbdh so the order carries the batch number.
TXzRec reportOrder(const QString &type, const QString &method, const QString &item, double amount, const QString &sbdh)
{
    TXzRec order = makeOrder(QString(), type, method, item, amount, amount);
    order.Sbdh = sbdh;
    return order;
}

// One UPDATE per ID. It repeats `condition`, which requires an empty 上报单号, so a row already
// stamped by another batch keeps its number. An empty `ids` writes nothing.
void stamp(const QString &table, const QString &condition, const QStringList &ids, const QString &sbdh)
{
    for (const QString &id : ids)
        Database::instance().exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET 上报单号 = ? WHERE ") +
                                      condition + QStringLiteral(" AND ID = ?"),
                                  {sbdh, id});
}

} // namespace

QString ReportText::heading() const
{
    return betSectionHeading(kind);
}

// Rounds once, after adding all entries, rather than per entry.
double ReportText::sum() const
{
    double total = 0;
    for (const ReportEntry &e : entries)
        total += e.amount;
    return RoundAmount(total);
}

QString ReportText::items(QChar separator) const
{
    QStringList texts;
    for (const ReportEntry &e : entries)
        texts << e.text;
    return texts.join(separator);
}

// Empty when there are no entries, so callers can skip the text without looking at its heading.
QString ReportText::text(QChar separator) const
{
    if (entries.isEmpty())
        return {};
    return heading() + kCrLf + items(separator);
}

// Counts entries rather than amount units. For example, three entries of 100 give the label, "3",
// "   金额:" and formatAmount(300).
QString ReportText::summary() const
{
    if (entries.isEmpty())
        return {};
    QString label;
    switch (kind) {
    case PlayKind::Single:
        label = QStringLiteral("散码个数:");
        break;
    case PlayKind::Bundle:
        label = QStringLiteral("包特注数:");
        break;
    case PlayKind::Regular:
        label = QStringLiteral("平码注数:");
        break;
    case PlayKind::AnyPosition:
        label = QStringLiteral("平特注数:");
        break;
    }
    return label + QString::number(entries.size()) + QStringLiteral("   金额:") + formatAmount(sum());
}

// postReportBatch uses an empty memo to tell that no kind has anything open at all.
QString ReportTexts::memo() const
{
    QStringList parts;
    for (const ReportText *t : all())
        if (!t->isEmpty())
            parts << t->text().trimmed();
    return parts.join(kCrLf);
}

// A kind outside the four cases counts as not included.
bool ReportKinds::includes(PlayKind kind) const
{
    switch (kind) {
    case PlayKind::Single:
        return single;
    case PlayKind::Bundle:
        return bundle;
    case PlayKind::Regular:
        return regular;
    case PlayKind::AnyPosition:
        return anyPosition;
    }
    return false;
}

// Starts from all false rather than from the defaults, which include single numbers, so only the
// named kinds end up set. Empty words are skipped: "" or "," gives all four false and still
// returns true. On an unknown word it returns false and leaves `*kinds` as it was.
bool ReportKinds::parse(const QString &text, ReportKinds *kinds)
{
    ReportKinds k{false, false, false, false};
    for (const QString &word : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const std::optional<PlayKind> kind = playKindNamed(word.trimmed());
        if (!kind)
            return false;
        switch (*kind) {
        case PlayKind::Single:
            k.single = true;
            break;
        case PlayKind::Bundle:
            k.bundle = true;
            break;
        case PlayKind::Regular:
            k.regular = true;
            break;
        case PlayKind::AnyPosition:
            k.anyPosition = true;
            break;
        }
    }
    *kinds = k;
    return true;
}

// Takes only the allocation rows with a non-zero report, in the order given. The row's number text
// becomes the item and the method stays empty. rowIds stays empty because single-number rows are
// never stamped.
ReportText LoadSmsj(const QList<AllocRow> &rowsInOrder)
{
    ReportText t{PlayKind::Single, {}, {}};
    for (const AllocRow &r : rowsInOrder)
        if (r.report != 0)
            t.entries.append({singleLineText(r.numberText().toInt(), static_cast<double>(r.report)), QString(),
                              r.numberText(), static_cast<double>(r.report)});
    return t;
}

// The bundle method is stored trimmed, unlike the raw 方法 passed to bundleLineText.
ReportText LoadBtsj(bool withRowIds)
{
    ReportText t{PlayKind::Bundle, {}, withRowIds ? orderIds(QStringLiteral("BaoTe"), kOpenBundle) : QStringList()};
    for (const Group &g : groupedRows(QStringLiteral("BaoTe"), kOpenBundle))
        t.entries.append({bundleLineText(g.method, g.item, g.amount), g.method.trimmed(), g.item, g.amount});
    return t;
}

ReportText LoadPmsj(bool withRowIds)
{
    ReportText t{PlayKind::Regular, {}, withRowIds ? orderIds(QStringLiteral("Plm"), kOpenRegular) : QStringList()};
    for (const Group &g : groupedRows(QStringLiteral("Plm"), kOpenRegular))
        t.entries.append({regularLineText(g.method, g.item, g.amount), g.method, g.item, g.amount});
    return t;
}

// For any-position rows the entry's method is the last two characters of 方法, for example "平特一肖"
// gives "一肖".
ReportText LoadPtsj(bool withRowIds)
{
    ReportText t{PlayKind::AnyPosition,
                 {},
                 withRowIds ? orderIds(QStringLiteral("Plm"), kOpenAnyPosition) : QStringList()};
    for (const Group &g : groupedRows(QStringLiteral("Plm"), kOpenAnyPosition))
        t.entries.append({anyPositionLineText(g.method, g.item, g.amount), g.method.right(2), g.item, g.amount});
    return t;
}

// Holds a ReadSnapshot while all four texts and their IDs are read. The spread bundle-special IDs
// are read only for a posting.
ReportTexts loadMemoData(const QList<AllocRow> &rowsInOrder, bool withRowIds)
{
    ReadSnapshot snapshot;
    ReportTexts texts;
    texts.single = LoadSmsj(rowsInOrder);
    texts.bundle = LoadBtsj(withRowIds);
    texts.regular = LoadPmsj(withRowIds);
    texts.anyPosition = LoadPtsj(withRowIds);
    if (withRowIds)
        texts.spreadBundleIds = orderIds(QStringLiteral("BaoTe"), kOpenSpreadBundle);
    return texts;
}

QChar reportCopySeparator()
{
    // A JSF of 1 gives a blank; any other value, including an unreadable one, gives a comma.
    return Settings::instance().integer(Key::JSF) == 1 ? QLatin1Char(' ') : QLatin1Char(',');
}

// The clipboard gets the text, CR LF, the dashed line, CR LF and the summary. An empty text copies
// nothing and only sets the message.
CopyOutcome copyReportText(const ReportText &text, QChar separator)
{
    const QString name = playKindName(text.kind);
    CopyOutcome out;
    if (text.isEmpty()) {
        out.message = QStringLiteral("没有") + name + QStringLiteral("数据可复制。");
        return out;
    }
    out.copied = true;
    out.clipboard = text.text(separator) + kCrLf + kSeparatorLine + kCrLf + text.summary();
    out.message = QStringLiteral("已将") + name + QStringLiteral("数据复制到剪贴板。");
    return out;
}

// The bodies are joined by CR LF with one dashed line after them. Each summary starts with CR LF,
// so every summary sits on its own line below the dashes. The result is trimmed.
CopyOutcome copyAllReportTexts(const ReportTexts &texts, QChar separator)
{
    QStringList bodies;
    QString summaries;
    for (const ReportText *t : texts.all()) {
        if (t->isEmpty())
            continue;
        bodies << t->text(separator);
        summaries += kCrLf + t->summary();
    }
    CopyOutcome out;
    if (bodies.isEmpty()) {
        out.message = QStringLiteral("没有数据可复制。");
        return out;
    }
    out.copied = true;
    out.clipboard = QString(bodies.join(kCrLf) + kCrLf + kSeparatorLine + summaries).trimmed();
    out.message = QStringLiteral("已将所有数据复制到剪贴板。");
    return out;
}

// Copies the allocation's keep items joined by the separator; nothing is copied when there are
// none.
CopyOutcome copyKeepText(const Allocation &allocation, QChar separator)
{
    const QStringList items = allocation.keepItems();
    CopyOutcome out;
    if (items.isEmpty()) {
        out.message = QStringLiteral("没有吃码数据可复制。");
        return out;
    }
    out.copied = true;
    out.clipboard = items.join(separator);
    out.message = QStringLiteral("已将散码数据复制到剪贴板。");
    return out;
}

// Uses the default blank separator and drops everything up to the first CR LF, which is the
// heading. An empty text gives an empty result.
QString webReportItems(const ReportText &single)
{
    return single.text().section(kCrLf, 1);
}

// Routes the check to PrepareOrder and the posting to PostOrder; postReportBatch accepts any
// OrderChannel.
OrderChannel postingOrderChannel()
{
    return {[](TXzRec &order, QString *message) { return PrepareOrder(order, message); },
            [](const TXzRec &order) { return PostOrder(order); }};
}

QString reportConfirmQuestion(const QString &dealer)
{
    return QStringLiteral("确定要把该批数据上报给系统内置上庄 ") + dealer + QStringLiteral(" 吗？");
}

// Each single entry is "key=amount". A whole-number key above zero adds the rounded amount, and a
// key of zero or below adds nothing. Any other key is a group name, and its amount counts once per
// number GroupNumbers yields. For example, "07=200" adds 200, and a group giving 12 numbers at 10
// adds 120. The single order is always first, even with no entries. It is built with amount 0 and
// then gets the total as XzZe.
QList<TXzRec> ordersFromParsedReport(const ParsedReport &parsed, const QString &sbdh)
{
    QList<TXzRec> orders;

    double total = 0;
    for (const QString &entry : parsed.single) {
        const QString key = entry.section(QLatin1Char('='), 0, 0).trimmed();
        const double amount = entry.section(QLatin1Char('='), 1).toDouble();
        bool whole = false;
        const int number = key.toInt(&whole);
        if (whole)
            total += number > 0 ? RoundAmount(amount) : 0;
        else
            total += RoundAmount(amount * GetListCount(GroupNumbers(key)));
    }
    TXzRec single = reportOrder(kTypeSingle, kMethodEntries, parsed.single.join(QLatin1Char(',')), 0, sbdh);
    single.XzZe = RoundAmount(total);
    orders << single;

    // The i-th field of an entry whose fields are separated by '|'.
    auto field = [](const QString &entry, int i) { return entry.section(QLatin1Char('|'), i, i); };
    for (const QString &e : parsed.bundle)
        orders << reportOrder(kTypeBundle, field(e, 0), field(e, 1), RoundAmount(field(e, 2).toDouble()), sbdh);
    // Any-position entries: the type comes from linkedType of the entry's kind, the item is the
    // quoted number list and the amount is field 2.
    for (const QString &e : parsed.anyPosition)
        orders << reportOrder(linkedType(anyPositionKind(field(e, 0))), kMethodEach, quoted(field(e, 1)),
                              RoundAmount(field(e, 2).toDouble()), sbdh);
    // Totals kinds ("总大|50") use the kind as the item and field 1 as the amount. Other kinds
    // ("五不中|03,04,05,06,07|100") use the quoted list and field 2.
    for (const QString &e : parsed.linked) {
        const QString kind = field(e, 0);
        if (kTotals.split(QLatin1Char(',')).contains(kind))
            orders << reportOrder(linkedType(kind), kMethodEach, kind, RoundAmount(field(e, 1).toDouble()), sbdh);
        else
            orders << reportOrder(linkedType(kind), kMethodEach, quoted(field(e, 1)),
                                  RoundAmount(field(e, 2).toDouble()), sbdh);
    }
    return orders;
}

// Returns status Nothing when nothing is open of any kind, and NoData when the chosen kinds have
// nothing. Failed means parsing, posting or the commit failed. Posted means all of it committed.
ReportBatchOutcome postReportBatch(const QList<AllocRow> &rowsInOrder, const QString &dealer, const ReportKinds &kinds,
                                   const OrderChannel &channel)
{
    ReportBatchOutcome out;
    const ReportTexts texts = loadMemoData(rowsInOrder, true);
    if (texts.memo().trimmed().isEmpty())
        return out;

    // Texts are joined with the default blank separator. ParseBetText is then told to split on
    // that blank and on '='.
    QStringList parts;
    for (const ReportText *t : texts.all())
        if (kinds.includes(t->kind) && !t->isEmpty())
            parts << t->text().trimmed();
    out.text = parts.join(kCrLf);
    if (out.text.isEmpty()) {
        out.status = ReportBatchOutcome::NoData;
        out.caption = QStringLiteral("上报失败");
        out.message = QStringLiteral("您所选中的上报类型中没有可上报数据，或您没有选中上报数据类型。");
        return out;
    }

    // A fresh batch number. Every order, stamp, Ysbsj row and audit line of this batch shares it.
    const QString sbdh = NewGuidStr();
    ParsedReport parsed;
    ParseMessage parseMessage;
    // The orders come from the text as parsed, not from the entries, so they match exactly what
    // the Ysbsj row records.
    if (!ParseBetText(out.text, parsed.single, parsed.bundle, QLatin1Char(' '), QLatin1Char('='), false, parsed.linked,
                      parsed.anyPosition, &parseMessage)) {
        out.status = ReportBatchOutcome::Failed;
        out.caption = QStringLiteral("提示");
        out.message = parseMessage.text;
        return out;
    }

    // The dealer's check may talk to the dealer's station: done before the database is locked.
    QList<TXzRec> accepted;
    // prepare takes the order by reference and may change it. A refused order only leaves out that
    // order; a refusal without a message is dropped silently.
    for (TXzRec order : ordersFromParsedReport(parsed, sbdh)) {
        order.KhName = dealer;
        QString message;
        if (channel.prepare(order, &message))
            accepted << order;
        else if (!message.isEmpty())
            out.refusals << message;
    }

    // Everything the batch writes commits together: a failure leaves no half batch behind.
    Transaction tx;
    // Every write from here on is inside `tx`, and each early return leaves without calling
    // commit.
    try {
        Database::instance().exec(QStringLiteral(
                                      "INSERT INTO Ysbsj (上报单号, 上报时间, 上庄姓名, 上报明细) VALUES (?, ?, ?, ?)"),
                                  {sbdh, dbTimeText(QDateTime::currentDateTime()), dealer, out.text});
        noteChange(ChangeKind::Reports, dealer);
        // Spread bundle-special rows are stamped first and whatever kinds were chosen, since their
        // amounts already sit in the single numbers.
        stamp(QStringLiteral("BaoTe"), kOpenSpreadBundle, texts.spreadBundleIds, sbdh);
        for (const TXzRec &order : accepted) {
            const TXzInfo info = channel.post(order);
            // The first failed posting ends the whole batch. The orders posted before it are in
            // the same uncommitted transaction.
            if (!info.Success) {
                out.status = ReportBatchOutcome::Failed;
                out.caption = QStringLiteral("下注失败");
                out.message = info.ErrInfo;
                return out;
            }
            ++out.postedOrders;
        }
        // A kind's client rows are stamped only if it was chosen and had items. Single numbers
        // have no rows to stamp.
        if (kinds.bundle && !texts.bundle.isEmpty())
            stamp(QStringLiteral("BaoTe"), kOpenBundle, texts.bundle.rowIds, sbdh);
        if (kinds.regular && !texts.regular.isEmpty())
            stamp(QStringLiteral("Plm"), kOpenRegular, texts.regular.rowIds, sbdh);
        if (kinds.anyPosition && !texts.anyPosition.isEmpty())
            stamp(QStringLiteral("Plm"), kOpenAnyPosition, texts.anyPosition.rowIds, sbdh);
        appendAudit({AuditAction::ReportPosted, dealer, sbdh, QString(), out.text, QString()});
    } catch (const DbError &e) {
        out.status = ReportBatchOutcome::Failed;
        out.caption = QStringLiteral("上报失败");
        out.message = e.message();
        // Reset because the orders already posted belong to the transaction that is not committed.
        out.postedOrders = 0;
        return out;
    }
    QString error;
    // A failed commit is reported like a database error, with no orders counted.
    if (!tx.commit(&error)) {
        out.status = ReportBatchOutcome::Failed;
        out.caption = QStringLiteral("上报失败");
        out.message = error;
        out.postedOrders = 0;
        return out;
    }
    out.status = ReportBatchOutcome::Posted;
    // sbdh is filled only for a posted batch.
    out.sbdh = sbdh;
    return out;
}

} // namespace lhc
