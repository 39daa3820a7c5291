#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace lhc {

// One xzlb row as read back.
struct OrderHeader {
    int serial = 0; // 序号
    QString id;
    QString time;
    QString operatorName;
    QString level;
    QString type;
    QString name;
    QString source;
    double total = 0;
    QString summary;
};

// The orders of the period in entry order; of one name when `name` is not empty.
QList<OrderHeader> ListOrders(const QString &name = {});
// The newest `limit` orders whose 序号 is above `since` (of one name when `name` is not empty), in
// entry order.
QList<OrderHeader> LatestOrders(int since, int limit, const QString &name = {});
std::optional<OrderHeader> FindOrder(const QString &id);

// The newest order entered at this station (highest 序号 with an ID and 来源 "本机").
std::optional<OrderHeader> LastLocalOrder();
// Finds and removes that order in one transaction; nothing when there is none or on a database
// error (then `error` is set).
std::optional<OrderHeader> UndoLastOrder(QString *error = nullptr);
// The question before undoing, and the log line after it.
QString UndoQuestion(const OrderHeader &order);
QString UndoLogLine(const OrderHeader &order);

// Withdrawing one order from the order history: orders reported online to a network dealer
// stay; any other order is removed whole.
bool WithdrawOrder(const QString &id, QString *message);
// Why an order cannot be withdrawn ("不允许撤销在线上庄的单据！"), asked before the question;
// empty when it can.
QString WithdrawRefusal(const OrderHeader &order);
QString WithdrawQuestion(const OrderHeader &order);
QString WithdrawLogLine(const OrderHeader &order);

// The stored lines of one name, by kind, as the entry screen clears them.
enum class LineKind {
    SingleNumber, // single-number and group orders ("散码", "分组", "特段")
    Bundle,       // bundle-special orders ("包特")
    Linked        // any-position and linked-number orders ("特平|…")
};
// Removes the name's orders of that kind and their lines in one transaction.
bool ClearOrdersOfKind(const QString &name, LineKind kind, QString *error = nullptr);
QString ClearQuestion(LineKind kind);
QString ClearLogLine(LineKind kind, const QString &name);

// One line of the bundle-special grid is its whole order: DeleteOrder (Posting.h) removes it.
// Removes one any-position/linked-number line of an order (lines of that order with the same kind,
// item and amount cannot be told apart and go together); the order's header stays.
bool DeleteLinkedLine(const QString &id, const QString &method, const QString &item, double amount,
                      QString *error = nullptr);

} // namespace lhc
