#pragma once

#include "domain/BetOrder.h"
#include "store/DataAccess.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

namespace lhc {

// Why a connection to a dealer's station failed.
enum class UpstreamFailure {
    None,
    Unreachable, // no connection to the address and port (refused, unknown host, dropped)
    TimedOut,    // no answer in time, to the connect or to the login
    Refused,     // the dealer's station answered and refused the login
};

// The outcome of connecting to a dealer: the failure and what to tell the operator about it.
struct UpstreamResult {
    UpstreamFailure failure = UpstreamFailure::None;
    QString text; // for example "无法连接上庄 上家 的服务器 192.0.2.7:2892：对方拒绝连接"
    bool ok() const { return failure == UpstreamFailure::None; }
};

// What the retry dialog shows and what the operator corrects in it.
struct RetryRequest {
    int dealerId = 0;
    QString caption; // "连接到 " + dealer name
    QString text;    // why the connection failed, ending with "是否重试？"
    QString address;
    QString userName;
    QString password;         // shown masked, never logged
    bool focusAddress = true; // the address field first (network failure), else the user name (refused login)
    UpstreamResult result;
};

// How a failed connection involves the operator.
enum class RetryStyle {
    Wait,  // the retry prompt answers before the call returns (an order waits for the connection)
    Offer, // the retry offer shows the request and the call returns; a retry comes later through retryWith
};

// The fields the dialog requires before "重试(Enter)" closes it: the warning to show, or empty.
QString retryFieldsProblem(const RetryRequest &request);

// The connections of this station to its network dealers' stations: one per dealer, kept open
// between orders. Waits run a local event loop so that the window keeps painting (user input is
// held back until the reply is in). Every interaction with the operator goes through the hooks,
// so that the desktop program plugs in its windows and the command line runs without any.
// Corrected connection fields are stored only once a connection with them has logged in.
class UpstreamClient {
public:
    static UpstreamClient &instance();

    // The retry dialog: true to retry with the (corrected) fields. Without one, the answer is cancel.
    void setRetryPrompt(std::function<bool(RetryRequest &)> prompt);
    // The retry dialog that does not wait for the operator (RetryStyle::Offer).
    void setRetryOffer(std::function<void(const RetryRequest &)> offer);
    // The small wait window: a text shows or changes it, an empty text closes it.
    void setWaitText(std::function<void(const QString &)> show);
    // The status pane of the selected account ("客户：" + name + four blanks + reply).
    void setStatusText(std::function<void(const QString &)> show);
    // How long a login or an order's reply may take (ms); the connect itself gets 3000 ms.
    void setReplyTimeout(int ms);

    // Makes sure the dealer's connection is open and logged in; involves the operator on failure.
    UpstreamResult ConnectDealer(const Tkhzl &dealer, RetryStyle style = RetryStyle::Wait);
    // Connects the request's dealer with the request's (corrected) fields, as after an offer.
    UpstreamResult retryWith(const RetryRequest &request);
    bool isConnected(int dealerId) const;
    // Sends an order to a network dealer and waits for its answer. True when the dealer accepted it
    // (XzLy is then "网络"); otherwise false with the message to show (empty after a cancelled retry
    // dialog; without a dialog, why the connection failed).
    bool SendOrder(TXzRec &order, const Tkhzl &dealer, QString *message);
    // Closes every connection.
    void closeAll();

private:
    struct Link;
    UpstreamClient();
    ~UpstreamClient();
    UpstreamResult attempt(const Tkhzl &dealer, Link &link);
    UpstreamResult connectAs(Tkhzl dealer, RetryStyle style);
    void applyOdds(const Tkhzl &dealer, const QStringList &odds);
    // Keeps the fields a connection has just logged in with.
    void storeLogin(const Tkhzl &dealer);
    void showWait(const QString &text);
    void showStatus(const Tkhzl &dealer, const QString &reply);
    void discard(int dealerId);

    QHash<int, std::shared_ptr<Link>> m_links;
    std::function<bool(RetryRequest &)> m_retry;
    std::function<void(const RetryRequest &)> m_offer;
    std::function<void(const QString &)> m_wait;
    std::function<void(const QString &)> m_status;
    int m_replyTimeoutMs = 60000;
};

// The retry dialog's request after a failed connection to `dealer`.
RetryRequest retryRequest(const Tkhzl &dealer, const UpstreamResult &result);

// The message for a refused order, by the first two characters of the dealer's reply.
QString refusalMessage(const QString &reply, const TXzRec &order, const Tkhzl &dealer);

} // namespace lhc
