#pragma once

#include "entry/Posting.h"
#include "net/LoginThrottle.h"
#include "net/NetOrderWriter.h"
#include "net/NetSession.h"
#include "net/NetWorkerPool.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QTime>
#include <QTimer>
#include <QWaitCondition>

#include <atomic>
#include <memory>
#include <vector>

class QTcpServer;

namespace lhc {

class NetSocketThread;
class NetStationSession;

// What the server allows its peers, so that no peer, logged in or not, can exhaust it.
struct NetLimits {
    int loginTimeoutMs = 30000; // to send the login, and the rest of a started order record
    int idleTimeoutMs = 300000; // a logged-in station that sends nothing this long is closed; 0: never
    int maxConnections = 256;
    int maxPerAddress = 32;     // connections from one peer address
    int reservedForLogins = 16; // slots logged-in stations never fill: the longest idle gives way;
                                // when the server is full, the oldest connection not logged in does
    int loginDelayMs = 1000;    // the delay after a wrong password (LoginThrottle)

    // The NETLOGINTIME, NETIDLETIME (seconds), NETMAXCONN, NETMAXPERIP, NETRESERVED and
    // NETLOGINDELAY (milliseconds) settings.
    static NetLimits fromSettings();
};

// What a login block may hold: two lines (user name, password) of modest length.
inline constexpr int kLoginLines = 2;
inline constexpr qsizetype kLoginLineBytes = 1024;

// The station's TCP server for remote client stations. A few socket threads (about one per core),
// each with its own event loop, serve every connection as a NetStationSession (login, odds, then
// orders); the first of them also listens. Login checks and, on PostgreSQL, bookings run on a small
// pool of database workers; on SQLite orders go to the group-commit writer. So a station costs a
// socket and a little memory, not a thread or a database connection. Runs inside the desktop
// program and headless alike; the owner's thread only needs an event loop for the signals and the
// automatic stop.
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
    // The database workers of the next start (login checks; bookings on PostgreSQL): the most
    // database connections the server opens besides the SQLite writer's. 0: NetWorkerPool's default.
    void setDatabaseWorkers(int count);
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
    friend class NetStationSession;
    void accept(qintptr descriptor);
    // Whether a new connection fits, asking the oldest one not logged in to close when the server is
    // full. Called with m_mutex held.
    bool makeRoom();
    void checkAutoStop();
    void stopSocketThreads();
    // A connection logged in; when logged-in stations would fill the reserved slots, the one idle
    // the longest is asked to close.
    void markLoggedIn(NetStationSession *session);
    qint64 nowMs() const { return m_clock.elapsed(); }

    // Database work of a session, answered on the session's thread.
    void checkLogin(NetStationSession *session, const QString &user, const QString &password);
    void bookOrder(NetStationSession *session, const NetOrderRequest &request);
    // A session stopped serving (it no longer counts), and later was deleted.
    void sessionClosed(NetStationSession *session);
    void sessionGone();

    NetOrderWriter m_orders;
    NetWorkerPool m_workers;
    int m_workerCount = 0;
    std::vector<std::unique_ptr<NetSocketThread>> m_threads;
    QTcpServer *m_listener = nullptr; // lives on the first socket thread
    size_t m_nextThread = 0;
    QList<NetStationSession *> m_connections; // serving, oldest first
    int m_sessions = 0;                       // not deleted yet
    QWaitCondition m_sessionsChanged;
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
