#pragma once

#include "entry/BetOrder.h"
#include "store/DataAccess.h"

#include <QAbstractSocket>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>

namespace lhc {

// What the retry dialog shows and what the operator corrects in it.
struct RetryRequest {
    QString caption;       // "连接到 " + dealer name
    QString text;          // why the connection failed, ending with "是否重试？"
    QString address;
    QString userName;
    QString password;      // shown masked, never logged
    bool focusAddress = true; // the address field first (unreachable), else the user name (refused login)
    QString reason;        // the cause: the address and port with the system's error, the time-out, or the
                           // dealer's reply to the login
};

// The fields the dialog requires before "重试(Enter)" closes it: the warning to show, or empty.
QString retryFieldsProblem(const RetryRequest &request);

// The connections of this station to its network dealers' stations: one per dealer, kept open
// between orders. Waits run a local event loop so that the window keeps painting (user input is
// held back until the reply is in). Every interaction with the operator goes through the hooks,
// so that the desktop program plugs in its windows and the command line runs without any.
class UpstreamClient {
public:
    static UpstreamClient &instance();

    // The retry dialog: true to retry with the (corrected) fields. Without one, the answer is cancel.
    void setRetryPrompt(std::function<bool(RetryRequest &)> prompt);
    // The small wait window: a text shows or changes it, an empty text closes it.
    void setWaitText(std::function<void(const QString &)> show);
    // The status pane of the selected account ("客户：" + name + four blanks + reply).
    void setStatusText(std::function<void(const QString &)> show);
    // How long a login or an order's reply may take (ms); the connect itself gets 3000 ms.
    void setReplyTimeout(int ms);

    // Makes sure the dealer's connection is open and logged in; asks the operator to retry on failure.
    void ConnectDealer(const Tkhzl &dealer);
    bool isConnected(int dealerId) const;
    // Sends an order to a network dealer and waits for its answer. True when the dealer accepted it
    // (XzLy is then "网络"); otherwise false with the message to show: empty after a retry the
    // operator cancelled, the cause of the failed connection when there is no retry prompt.
    bool SendOrder(TXzRec &order, const Tkhzl &dealer, QString *message);
    // Closes every connection.
    void closeAll();

private:
    struct Link;
    UpstreamClient();
    ~UpstreamClient();
    enum class Attempt { LoggedIn, Unreachable, Refused };
    Attempt attempt(const Tkhzl &dealer, Link &link, QString *reason);
    void applyOdds(const Tkhzl &dealer, const QStringList &odds);
    void showWait(const QString &text);
    void showStatus(const Tkhzl &dealer, const QString &reply);
    void discard(int dealerId);

    QHash<int, std::shared_ptr<Link>> m_links;
    QHash<int, QString> m_failures; // why the last connection to a dealer failed
    std::function<bool(RetryRequest &)> m_retry;
    std::function<void(const QString &)> m_wait;
    std::function<void(const QString &)> m_status;
    int m_replyTimeoutMs = 60000;
};

// Why a connection or a transfer failed: "ADDR:PORT" and the socket's error, or the time-out.
QString socketProblem(const QAbstractSocket &socket, const QString &address, quint16 port, bool timedOut, int ms);

// The message for a refused order, by the first two characters of the dealer's reply.
QString refusalMessage(const QString &reply, const TXzRec &order, const Tkhzl &dealer);

} // namespace lhc
