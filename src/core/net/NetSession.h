#pragma once

#include "domain/BetOrder.h"
#include "net/OrderCheck.h"
#include "net/WireCodec.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace lhc {

// The rules the network server applies to one remote station: its login and each order it sends.
// Socket-free, so they can be checked directly against a database.

// Books an accepted order (the program's posting, BookOrder) inside the server's transaction.
using BookingFn = std::function<TXzInfo(const TXzRec &)>;

struct NetLogin {
    bool accepted = false;
    QString reply;    // "Eb", "Ea", "可用余额：" + credit, or "可用额：无限制"
    QStringList odds; // "玩法|赔率|回水" per pl row of the client, when accepted
    QString logLine;
    QString userName; // the user name that logged in
    QString clientName;
};

// Checks a login of a remote station. Refuses ("Eb") an empty user name and a client that does
// not accept network orders (网络 off), since those are no account at this server.
NetLogin checkNetLogin(const QString &userName, const QString &password, const QString &peerIp);
// What a refused login's reply means, for logs and messages: "密码验证错误（Ea）", "用户名验证错误（Eb）",
// or the reply itself.
QString loginRefusalText(const QString &reply);

struct NetOrderResult {
    QString reply;
    bool booked = false; // a new order was written (the owner reloads its figures)
    QString clientName;
    TXzRec order;               // the order booked
    QString failure;            // why booking failed: the database's own message
    bool commitUnknown = false; // the commit was sent but not answered: it may have been written
};

// A received order checked on its own, before any database work (the record's user against the
// login, and CheckNetworkOrder): what the connection thread does before the order is booked.
struct NetOrderRequest {
    QString loginUser;
    NetOrder record;
    TXzRec order; // the record as an order; the booking fills in who, when and the stake
    OrderCheck check;
    QString refusal; // the reply when the order is refused already
};
NetOrderRequest checkNetOrder(const NetOrder &record, const QString &loginUser);

// Decides one checked order inside the caller's transaction: permission, duplicate and credit
// checks, lowering the credit and booking the stake of its lines. Throws DbError when the database
// or the booking fails; the caller then rolls back.
// `afterLostConnection`: an earlier try of this very request lost its connection, perhaps during
// COMMIT, so an order found under its identifier is that try's booking: reported booked (its log
// line is handed on now), not as a resend.
NetOrderResult decideNetOrder(const NetOrderRequest &request, const BookingFn &book, bool afterLostConnection = false);

// The same in a transaction of its own; a failure answers kReplyNotBooked, with the database's
// message in `failure`, and writes nothing. The booking's log line and change notice go out after
// the commit.
NetOrderResult handleNetOrder(const NetOrderRequest &request, const BookingFn &book, bool afterLostConnection = false);
// Checks and handles one received order of the station logged in as `loginUser`.
NetOrderResult handleNetOrder(const NetOrder &record, const QString &loginUser, const BookingFn &book);

// Refusal replies beyond the protocol's three: the record names another user than the login, the
// order itself is unsound (invalidOrderReply) or has no usable identifier, or booking failed. Peers show them as an
// unexplained refusal.
inline const QString kReplyWrongUser = QStringLiteral("Ed:用户名与登录不符");
inline const QString kReplyNotBooked = QStringLiteral("Ed:服务端记账失败");
inline const QString kReplyBadOrderId = QStringLiteral("Ed:注单编号无效");
// The database could not be reached to learn whether the order was booked: the station sends the
// same record again, which is then answered as the duplicate it is or booked once.
inline const QString kReplyResend = QStringLiteral("Ed:服务端数据库暂时无法访问，请稍后重发此单");

// "[" + time + "]" when DISPLAYTIME is on, else empty.
QString serverLogPrefix();

} // namespace lhc
