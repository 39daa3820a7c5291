#pragma once

#include "entry/BetOrder.h"
#include "net/WireCodec.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace lhc {

// The rules the network server applies to one remote station: its login and each order it sends.
// Socket-free, so they can be checked directly against a database.

// Books an accepted order (the program's posting). Called inside the server's transaction.
using BookingFn = std::function<TXzInfo(const TXzRec &)>;

struct NetLogin {
    bool accepted = false;
    QString reply;        // "Eb", "Ea", "可用余额：" + credit, or "可用额：无限制"
    QStringList odds;     // "玩法|赔率|回水" per pl row of the client, when accepted
    QString logLine;
    QString userName;     // the user name that logged in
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
    bool booked = false;   // a new order was written (the owner reloads its figures)
    QString clientName;
};

// Handles one received order of the station logged in as `loginUser`: the order's own check
// (CheckNetworkOrder), then permission, duplicate and credit checks, lowering the credit and
// booking all in one transaction. The stake of the order's lines is what is charged and booked.
NetOrderResult handleNetOrder(const NetOrder &record, const QString &loginUser, const BookingFn &book);

// Refusal replies beyond the protocol's three: the record names another user than the login, the
// order itself is unsound (invalidOrderReply), or booking failed. Peers show them as an unexplained refusal.
inline const QString kReplyWrongUser = QStringLiteral("Ed:用户名与登录不符");
inline const QString kReplyNotBooked = QStringLiteral("Ed:服务端记账失败");

// "[" + time + "]" when DISPLAYTIME is on, else empty.
QString serverLogPrefix();

} // namespace lhc
