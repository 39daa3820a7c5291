#pragma once

#include "entry/Posting.h"
#include "net/LoginThrottle.h"
#include "net/NetOrderWriter.h"
#include "net/NetSession.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QTime>
#include <QTimer>

#include <atomic>
#include <memory>

namespace lhc {

class NetConnectionThread;
class NetListenerThread;

// What the server allows its peers, so that no peer, logged in or not, can exhaust it.
struct NetLimits {
    int loginTimeoutMs = 30000;  // to send the login, and the rest of a started order record
    int idleTimeoutMs = 300000;  // a logged-in station that sends nothing this long is closed; 0: never
    int maxConnections = 256;
    int maxPerAddress = 32;      // connections from one peer address
    int reservedForLogins = 16;  // slots logged-in stations never fill: the longest idle gives way;
                                 // when the server is full, the oldest connection not logged in does
    int loginDelayMs = 1000;     // the delay after a wrong password (LoginThrottle)

    // The NETLOGINTIME, NETIDLETIME (seconds), NETMAXCONN, NETMAXPERIP, NETRESERVED and
    // NETLOGINDELAY (milliseconds) settings.
    static NetLimits fromSettings();
};

// What a login block may hold: two lines (user name, password) of modest length.
inline constexpr int kLoginLines = 2;
inline constexpr qsizetype kLoginLineBytes = 1024;

// The station's TCP server for remote client stations: one thread listens, one thread serves each
// connection (login, odds, then orders). Runs inside the desktop program and headless alike; the
// owner's thread only needs an event loop for the signals and the automatic stop.
class NetServer : public QObject {
    Q_OBJECT
public:
    explicit NetServer(BookingFn book = BookOrder, QObject *parent = nullptr);
    ~NetServer() override;

    // Listens on `port` (0: any free port). False with the system's error text when it cannot.
    bool start(quint16 port, QString *error = nullptr, const QHostAddress &address = QHostAddress::Any);
    // Closes the listener and every connection. An order being handled is finished first, so nothing
    // is left half booked.
    void stop();
    bool isRunning() const;
    quint16 port() const;

    // Applies to connections made from then on.
    void setLimits(const NetLimits &limits);
    NetLimits limits() const;
    // The time of day at which a running server stops itself (DISTIME); an invalid time turns it off.
    void setAutoStopTime(const QTime &time);

    // Whether the stop time was passed between two checks (a 1-second timer may skip a second).
    static bool autoStopDue(const QTime &previous, const QTime &now, const QTime &at);

Q_SIGNALS:
    // Log lines of logins and of the automatic stop (queued from the connection threads).
    void logLine(const QString &line);
    // A remote station's order was booked for this client; emitted after its transaction ended.
    void orderBooked(const QString &clientName);
    // The server stopped by itself at the stop time.
    void stoppedAutomatically();

private:
    friend class NetConnectionThread;
    friend class NetListenerThread;
    void accept(qintptr descriptor);
    // Whether a new connection fits, asking the oldest one not logged in to close when the server is
    // full. Called with m_mutex held.
    bool makeRoom();
    void reapFinished();
    void checkAutoStop();
    // A connection logged in; when logged-in stations would fill the reserved slots, the one idle
    // the longest is asked to close.
    void markLoggedIn(NetConnectionThread *connection);
    qint64 nowMs() const { return m_clock.elapsed(); }

    NetOrderWriter m_orders;
    std::unique_ptr<NetListenerThread> m_listener;
    QList<NetConnectionThread *> m_connections;
    mutable QMutex m_mutex;
    std::atomic<bool> m_stopping{false};
    NetLimits m_limits;
    LoginThrottle m_throttle;
    QElapsedTimer m_clock;
    quint16 m_port = 0;
    QTimer m_autoStopTimer;
    QTime m_autoStopAt;
    QTime m_lastCheck;
};

} // namespace lhc
