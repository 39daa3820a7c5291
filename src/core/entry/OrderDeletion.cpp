/*
 * Reads order headers from xzlb and removes orders or their lines. It can undo this station's last
 * order, withdraw one order by ID, clear one name's lines of one kind, or delete one linked line.
 * Every header query goes through selectHeaders, which puts the fixed column list in front so
 * readHeader can read values by position. Each removal runs inside a Transaction, appends what it
 * removed to the audit trail and notes a change of orders. A DbError is caught and turned into the
 * error text plus a false or empty result. The question and log-line helpers build the texts shown
 * before a removal and logged after it.
 */
#include "entry/OrderDeletion.h"

#include "app/Amount.h"
#include "domain/BetOrder.h"
#include "entry/OrderLines.h"
#include "entry/Posting.h"
#include "store/AuditTrail.h"
#include "store/ChangeNotice.h"
#include "store/Database.h"

#include <algorithm>

namespace lhc {

namespace {

// The order of these columns must match the indices 0–9 that readHeader reads.
const QString kHeaderColumns = QStringLiteral("序号, ID, 时间, 操作员, 级别, 类型, 姓名, 来源, 总额, 摘要");

OrderHeader readHeader(const QSqlQuery &q)
{
    OrderHeader h;
    h.serial = q.value(0).toInt();
    h.id = q.value(1).toString();
    h.time = q.value(2).toString();
    h.operatorName = q.value(3).toString();
    h.level = q.value(4).toString();
    h.type = q.value(5).toString();
    h.name = q.value(6).toString();
    h.source = q.value(7).toString();
    h.total = q.value(8).toDouble();
    h.summary = q.value(9).toString();
    return h;
}

// `tail` follows "FROM xzlb" directly, so it carries the WHERE and ORDER BY. Its placeholders are
// bound in the order of `params`.
QList<OrderHeader> selectHeaders(const QString &tail, const QVariantList &params)
{
    QSqlQuery q = Database::instance().exec(
        QStringLiteral("SELECT ") + kHeaderColumns + QStringLiteral(" FROM xzlb ") + tail, params);
    QList<OrderHeader> out;
    while (q.next())
        out << readHeader(q);
    return out;
}

std::optional<OrderHeader> first(const QList<OrderHeader> &list)
{
    if (list.isEmpty())
        return std::nullopt;
    return list.first();
}

// How the audit trail names a kind of lines.
QString lineKindWord(LineKind kind)
{
    switch (kind) {
    case LineKind::SingleNumber:
        return QStringLiteral("散码");
    case LineKind::Bundle:
        return QStringLiteral("包特");
    case LineKind::Linked:
        return QStringLiteral("平码/平特");
    }
    return {};
}

QString nine()
{
    return QString(9, QLatin1Char(' '));
}

// Each text line ends with nine blanks and breaks with "\r"; the question then follows after an
// empty line.
QString orderLines(const OrderHeader &o)
{
    return QStringLiteral("下注对象：") + o.name + nine() + QStringLiteral("\r下注摘要：") + o.summary + nine() +
        QStringLiteral("\r下注总额：") + formatAmount(o.total) + nine() + QStringLiteral("\r\r确定要撤销此操作吗？") +
        QString(8, QLatin1Char(' '));
}

} // namespace

QList<OrderHeader> ListOrders(const QString &name)
{
    if (name.isEmpty())
        return selectHeaders(QStringLiteral("ORDER BY 序号"), {});
    return selectHeaders(QStringLiteral("WHERE 姓名 = ? ORDER BY 序号"), {name});
}

// The query takes the newest rows, highest serial first, and the reverse restores entry order. For
// example, with since = 10, limit = 3 and serials 11–20, it reads 20, 19, 18 and returns 18, 19,
// 20. The parameters are pushed as since, name, limit to match the order of the placeholders.
QList<OrderHeader> LatestOrders(int since, int limit, const QString &name)
{
    const QString newest = QStringLiteral("WHERE 序号 > ?") +
        (name.isEmpty() ? QString() : QStringLiteral(" AND 姓名 = ?")) + QStringLiteral(" ORDER BY 序号 DESC LIMIT ?");
    QVariantList params{since};
    if (!name.isEmpty())
        params << name;
    params << limit;
    QList<OrderHeader> orders = selectHeaders(newest, params);
    std::reverse(orders.begin(), orders.end());
    return orders;
}

std::optional<OrderHeader> FindOrder(const QString &id)
{
    // An empty ID returns nothing without querying.
    if (id.isEmpty())
        return std::nullopt;
    return first(selectHeaders(QStringLiteral("WHERE ID = ? ORDER BY 序号"), {id}));
}

std::optional<OrderHeader> LastLocalOrder()
{
    // Rows with an empty ID are skipped, so only an order with an ID can become the one undone.
    return first(
        selectHeaders(QStringLiteral("WHERE ID <> '' AND 来源 = ? ORDER BY 序号 DESC LIMIT 1"), {kSourceLocal}));
}

std::optional<OrderHeader> UndoLastOrder(QString *error)
{
    try {
        // The lookup and the deletion share one transaction. When no order is found, the function
        // returns before commit.
        Transaction tx;
        const auto order = LastLocalOrder();
        if (!order)
            return std::nullopt;
        DeleteOrderRows(order->id, AuditAction::OrderUndone);
        // A failed commit returns nothing even though the rows were deleted inside the
        // transaction; `error` carries the reason.
        if (!tx.commit(error))
            return std::nullopt;
        return order;
    } catch (const DbError &e) {
        if (error)
            *error = e.message();
        return std::nullopt;
    }
}

QString UndoQuestion(const OrderHeader &order)
{
    return QStringLiteral("上一次操作：\r\r") + orderLines(order);
}

QString UndoLogLine(const OrderHeader &order)
{
    return QStringLiteral("撤消上一单[") + order.name + QStringLiteral("][") + formatAmount(order.total) +
        QStringLiteral("][") + order.summary + QLatin1Char(']');
}

bool WithdrawOrder(const QString &id, QString *message)
{
    // The order must exist before the refusal can be checked, because the refusal depends on its
    // level and source.
    const auto order = FindOrder(id);
    if (!order) {
        if (message)
            *message = QStringLiteral("没有找到要撤销的单据：") + id;
        return false;
    }
    if (const QString refusal = WithdrawRefusal(*order); !refusal.isEmpty()) {
        if (message)
            *message = refusal;
        return false;
    }
    return DeleteOrder(id, message);
}

QString WithdrawRefusal(const OrderHeader &order)
{
    // Both conditions must hold: a dealer order of local source, or a network order of another
    // level, can be withdrawn.
    if (order.level == kLevelDealer && order.source == kSourceNetwork)
        return QStringLiteral("不允许撤销在线上庄的单据！");
    return {};
}

QString WithdrawLogLine(const OrderHeader &order)
{
    return QStringLiteral("撤销单据[") + order.name + QStringLiteral("][") + formatAmount(order.total) +
        QStringLiteral("][") + order.summary + QLatin1Char(']');
}

QString WithdrawQuestion(const OrderHeader &order)
{
    return orderLines(order);
}

bool ClearOrdersOfKind(const QString &name, LineKind kind, QString *error)
{
    // Header conditions and line statements per kind; the line tables hold the name's rows only.
    QString headers;
    // Each kind removes matching headers plus its own line statements. For single numbers, the
    // SanMa rows marked 包特摊入 are kept and only the bundle kind deletes them, together with the
    // BaoTe rows.
    QStringList lines;
    switch (kind) {
    case LineKind::SingleNumber:
        headers = QStringLiteral("类型 <> '包特' AND 类型 NOT LIKE '特平%'");
        lines << QStringLiteral("DELETE FROM SanMa WHERE 姓名 = ? AND COALESCE(备注, '') <> '包特摊入'");
        break;
    case LineKind::Bundle:
        headers = QStringLiteral("类型 = '包特'");
        lines << QStringLiteral("DELETE FROM SanMa WHERE 姓名 = ? AND 备注 = '包特摊入'")
              << QStringLiteral("DELETE FROM BaoTe WHERE 姓名 = ?");
        break;
    case LineKind::Linked:
        headers = QStringLiteral("类型 LIKE '特平%'");
        lines << QStringLiteral("DELETE FROM Plm WHERE 姓名 = ?");
        break;
    }
    try {
        Database &db = Database::instance();
        Transaction tx;
        // The lines are read before the deletes so the audit entry can still list them.
        const OrderLines removed = storedLinesOfKind(name, kind);
        const int orders =
            db.exec(QStringLiteral("DELETE FROM xzlb WHERE 姓名 = ? AND ") + headers, {name}).numRowsAffected();
        for (const QString &sql : lines)
            db.exec(sql, {name});
        // The audit entry is written only when headers or lines were removed; the change notice is
        // sent either way.
        if (orders > 0 || !removed.isEmpty())
            appendAudit({AuditAction::LinesDeleted, name, lineKindWord(kind) + QStringLiteral("（%1 单）").arg(orders),
                         removed.strictText(), QString(), QString()});
        noteChange(ChangeKind::Orders, name);
        return tx.commit(error);
    } catch (const DbError &e) {
        if (error)
            *error = e.message();
        return false;
    }
}

QString ClearQuestion(LineKind kind)
{
    switch (kind) {
    case LineKind::SingleNumber:
        return QStringLiteral("确定要清空该玩家/上庄的所有散码记录吗？");
    case LineKind::Bundle:
        return QStringLiteral("确定要清空该玩家/上庄的所有包特记录吗？");
    case LineKind::Linked:
        return QStringLiteral("确定要清空该玩家/上庄的所有平码下注记录吗？");
    }
    return {};
}

QString ClearLogLine(LineKind kind, const QString &name)
{
    switch (kind) {
    case LineKind::SingleNumber:
        return QStringLiteral("清空 ") + name + QStringLiteral(" 的散码信息。");
    case LineKind::Bundle:
        return QStringLiteral("清空 ") + name + QStringLiteral(" 的包特信息。");
    case LineKind::Linked:
        return QStringLiteral("清空 ") + name + QStringLiteral(" 的平码信息。");
    }
    return {};
}

bool DeleteLinkedLine(const QString &id, const QString &method, const QString &item, double amount, QString *error)
{
    try {
        Database &db = Database::instance();
        Transaction tx;
        {
            // Finished before the commit: SQLite refuses to commit under a statement still open.
            QSqlQuery q = db.exec(QStringLiteral("DELETE FROM Plm WHERE ID = ? AND 方法 = ? AND 项目 = ? AND 金额 = ? "
                                                 "RETURNING 姓名"),
                                  {id, method, item, amount});
            // RETURNING yields one name per deleted row, so two identical rows give two names and
            // two equal lines in the audit text.
            QStringList names;
            while (q.next())
                names << q.value(0).toString();
            if (!names.isEmpty()) {
                OrderLines removed;
                for (qsizetype i = 0; i < names.size(); ++i)
                    removed.items << OrderRows::Line{method, item, QString(), amount};
                // The audit entry and the change notice take the first returned name.
                appendAudit({AuditAction::LinesDeleted, names.first(), id, removed.strictText(), QString(), QString()});
                noteChange(ChangeKind::Orders, names.first());
            }
        }
        // Commits even when nothing matched, and then returns true.
        return tx.commit(error);
    } catch (const DbError &e) {
        if (error)
            *error = e.message();
        return false;
    }
}

} // namespace lhc
