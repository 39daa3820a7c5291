/*
 * Readies a locally entered order in this sequence: rule check, account lookup, identity fill,
 * then routing by the account's level and network flag through two hooks installed at run time.
 * The hooks live in globals guarded by one mutex. PrepareOrder copies both under the lock and
 * calls them after releasing it, so a hook may block (waiting for the dealer) without holding the
 * lock.
 */
#include "entry/PrepareOrder.h"

#include "app/Runtime.h"
#include "entry/OrderRules.h"

#include <QDateTime>
#include <QMutex>

namespace lhc {

namespace {

QMutex g_hookMutex;
UpstreamSender g_sender;
NetworkClientConfirm g_confirm;

void setMessage(QString *message, const QString &text)
{
    if (message)
        *message = text;
}

} // namespace

void setUpstreamSender(UpstreamSender sender)
{
    QMutexLocker lock(&g_hookMutex);
    g_sender = std::move(sender);
}

void setNetworkClientConfirm(NetworkClientConfirm confirm)
{
    QMutexLocker lock(&g_hookMutex);
    g_confirm = std::move(confirm);
}

bool PrepareOrder(TXzRec &order, QString *message)
{
    // The message is cleared first, so a decline by the confirm hook returns false with an empty
    // message.
    setMessage(message, QString());
    // Before anything leaves this station or is written.
    if (const OrderRuleCheck rules = CheckOrderRules(order); !rules.ok) {
        setMessage(message, rules.ErrInfo);
        return false;
    }
    const Tkhzl account = GetKhzlByName(order.KhName);
    if (account.Name.isEmpty()) {
        setMessage(message, QStringLiteral("没有找到下注对象：") + order.KhName + QStringLiteral("，本次下注失败！"));
        return false;
    }
    order.XzGuid = NewGuidStr();
    order.XzTime = QDateTime::currentDateTime();
    order.XzOperator = runtime().operatorName;
    order.KhGrad = account.Grade;
    // The account's own name replaces the one entered, so the order carries the name as the
    // account stores it.
    order.KhName = account.Name;
    order.XzLy = kSourceLocal;

    UpstreamSender sender;
    NetworkClientConfirm confirm;
    {
        QMutexLocker lock(&g_hookMutex);
        sender = g_sender;
        confirm = g_confirm;
    }

    // Only a network dealer goes upstream. A network client asks the confirm hook, and passes when
    // none is installed. Every other account passes.
    if (!account.Network || account.Grade != kLevelDealer) {
        if (account.Grade == kLevelClient && account.Network)
            return !confirm || confirm(order);
        return true;
    }
    if (!sender) {
        setMessage(message,
                   QStringLiteral("无法连接上庄 ") + account.Name +
                       QStringLiteral(" 的服务器：网络上报未启用，本次下注失败！"));
        return false;
    }
    // The source is marked before the sender runs, so the sender already sees the order as a
    // network order.
    order.XzLy = kSourceNetwork;
    return sender(order, account, message);
}

} // namespace lhc
