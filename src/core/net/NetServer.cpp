/*
 * Runs the TCP service for remote stations. start launches a few socket threads, each with its own
 * event loop, and has the first one listen. Each accepted descriptor is checked against the limits
 * under m_mutex and handed to a session that is moved onto a socket thread in turn. Sessions call
 * checkLogin and bookOrder, which run database work on the worker pool or the order writer and
 * post the answer back to the session's thread. stop keeps a strict order: drop the listener, ask
 * sessions to close, wait until m_sessions is zero, then end the socket threads, the workers and
 * the writer.
 */
#include "net/NetServer.h"

#include "app/ProgramLog.h"
#include "app/Settings.h"
#include "net/NetStationSession.h"
#include "store/Database.h"

#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>

#include <sys/socket.h>

namespace lhc {

namespace {

// A one-second check can skip a second, which autoStopDue allows for by comparing against the
// previous check.
constexpr int kAutoStopCheckMs = 1000;
// start clamps idealThreadCount to 1..8, so a 16-core machine gets 8 socket threads and a
// single-core one gets 1.
constexpr int kMaxSocketThreads = 8;

// Hands the raw descriptor to a callback instead of queueing a QTcpSocket, so limits are checked
// and a socket thread chosen before any socket object exists.
class AcceptingServer : public QTcpServer {
public:
    AcceptingServer(std::function<void(qintptr)> accept, QObject *parent)
        : QTcpServer(parent), m_accept(std::move(accept))
    {}

protected:
    void incomingConnection(qintptr descriptor) override { m_accept(descriptor); }

private:
    std::function<void(qintptr)> m_accept;
};

QString peerText(const QHostAddress &address)
{
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    return mapped ? QHostAddress(v4).toString() : address.toString();
}

// The peer's address as soon as its connection is accepted, so that connections are counted per
// address in the order they arrived. Empty when the connection is already gone.
QString peerAddressOf(qintptr descriptor)
{
    // sockaddr_storage holds either an IPv4 or an IPv6 peer.
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (::getpeername(static_cast<int>(descriptor), reinterpret_cast<sockaddr *>(&storage), &length) != 0)
        return {};
    return peerText(QHostAddress(reinterpret_cast<const sockaddr *>(&storage)));
}

// Seconds since midnight, e.g. 23:59:30 gives 86370; milliseconds are dropped so the comparisons
// work in whole seconds.
int secondsOf(const QTime &t)
{
    return t.hour() * 3600 + t.minute() * 60 + t.second();
}

} // namespace

// A socket thread: an event loop serving many sessions, which live under `home` and are deleted
// with it when the loop ends.
class NetSocketThread : public QThread {
public:
    // Released only after home is set, so start never hands a null home to the listener or a
    // session.
    QSemaphore ready;
    QObject *home = nullptr;

protected:
    void run() override
    {
        // Lives on the thread's stack: the sessions parented to it are destroyed on this thread
        // when exec returns.
        QObject sessions;
        home = &sessions;
        ready.release();
        exec();
        home = nullptr;
    }
};

// The timeouts are set in seconds and kept in ms. reservedForLogins is capped at maxConnections -
// 1, e.g. NETMAXCONN 10 with NETRESERVED 20 gives 9, leaving at least one slot for logged-in
// stations.
NetLimits NetLimits::fromSettings()
{
    const Settings &s = Settings::instance();
    NetLimits l;
    l.loginTimeoutMs = s.integer(Key::NETLOGINTIME) * 1000;
    l.idleTimeoutMs = s.integer(Key::NETIDLETIME) * 1000;
    l.maxConnections = s.integer(Key::NETMAXCONN);
    l.maxPerAddress = s.integer(Key::NETMAXPERIP);
    l.reservedForLogins = std::min(s.integer(Key::NETRESERVED), l.maxConnections - 1);
    l.loginDelayMs = s.integer(Key::NETLOGINDELAY);
    return l;
}

NetServer::NetServer(BookingFn book, QObject *parent) : QObject(parent), m_orders(std::move(book))
{
    m_clock.start();
    m_throttle.setFirstDelay(m_limits.loginDelayMs);
    m_autoStopTimer.setInterval(kAutoStopCheckMs);
    connect(&m_autoStopTimer, &QTimer::timeout, this, &NetServer::checkAutoStop);
}

NetServer::~NetServer()
{
    stop();
}

void NetServer::setDatabaseWorkers(int count)
{
    m_workerCount = count;
}

bool NetServer::start(quint16 port, QString *error, const QHostAddress &address)
{
    // A restart first tears down any running instance. Orders waiting on a lost database must wait
    // again, so giving up is turned off.
    stop();
    m_stopping = false;
    m_orders.setGivingUp(false);
    const int socketThreads = std::clamp(QThread::idealThreadCount(), 1, kMaxSocketThreads);
    for (int i = 0; i < socketThreads; ++i) {
        m_threads.push_back(std::make_unique<NetSocketThread>());
        m_threads.back()->start();
        // Waits for run() to publish home before the next thread starts.
        m_threads.back()->ready.acquire();
    }
    QString failure;
    // The listener must be created on the thread whose loop serves it. Capturing failure by
    // reference holds because the blocking call waits for the lambda.
    QMetaObject::invokeMethod(
        m_threads.front()->home,
        [&] {
            auto *server = new AcceptingServer([this](qintptr d) { accept(d); }, m_threads.front()->home);
            if (server->listen(address, port)) {
                m_listener = server;
                // When port 0 was asked for, serverPort gives the port actually chosen.
                m_port = server->serverPort();
            } else {
                failure = server->errorString();
                delete server;
            }
        },
        Qt::BlockingQueuedConnection);
    const QString where = (address == QHostAddress::Any ? QStringLiteral("*") : address.toString()) + QLatin1Char(':');
    if (!m_listener) {
        // The socket threads already started are ended, so a failed start leaves nothing running.
        stopSocketThreads();
        programLog(LogLevel::Error,
                   QStringLiteral("无法在 ") + where + QString::number(port) + QStringLiteral(" 开启网络接收服务：") +
                       failure);
        if (error)
            *error = failure;
        return false;
    }
    // The database workers are started only once listening succeeded.
    m_workers.start(m_workerCount > 0 ? m_workerCount : NetWorkerPool::defaultSize());
    programLog(LogLevel::Info, QStringLiteral("网络接收服务已开启：") + where + QString::number(m_port));
    // Seeds the previous time for the first checkAutoStop.
    m_lastCheck = QTime::currentTime();
    if (m_autoStopAt.isValid())
        m_autoStopTimer.start();
    return true;
}

void NetServer::stopSocketThreads()
{
    for (auto &t : m_threads) {
        t->quit();
        t->wait();
    }
    m_threads.clear();
}

void NetServer::stop()
{
    m_autoStopTimer.stop();
    if (!m_listener)
        return;
    // Set before the listener goes, so an accept still running refuses instead of adding a
    // session.
    m_stopping = true;
    m_orders.setGivingUp(true); // an order waiting for a lost database is answered "resend"
    QMetaObject::invokeMethod(
        m_threads.front()->home, [this] { delete m_listener; }, Qt::BlockingQueuedConnection);
    {
        // Every connection ends, an answer that is out first; then the sessions are gone.
        QMutexLocker lock(&m_mutex);
        for (NetStationSession *s : std::as_const(m_connections))
            s->askToClose();
        // wait releases m_mutex, letting sessions call sessionClosed and sessionGone; sessionGone
        // wakes this loop.
        while (m_sessions > 0)
            m_sessionsChanged.wait(&m_mutex);
    }
    m_listener = nullptr;
    stopSocketThreads();
    m_workers.stop();
    // Every connection has its answer by now; the writer has nothing left to book.
    m_orders.stop();
    // Cleared so a later start accepts connections again.
    m_stopping = false;
    flushProgramLog();
    programLog(LogLevel::Info, QStringLiteral("网络接收服务已关闭。"));
}

bool NetServer::isRunning() const
{
    return m_listener != nullptr;
}

quint16 NetServer::port() const
{
    return m_port;
}

void NetServer::setLimits(const NetLimits &limits)
{
    QMutexLocker lock(&m_mutex);
    m_limits = limits;
    m_throttle.setFirstDelay(limits.loginDelayMs);
}

NetLimits NetServer::limits() const
{
    QMutexLocker lock(&m_mutex);
    return m_limits;
}

void NetServer::setAutoStopTime(const QTime &time)
{
    m_autoStopAt = time;
    if (!time.isValid())
        m_autoStopTimer.stop();
    else if (isRunning())
        m_autoStopTimer.start();
}

bool NetServer::autoStopDue(const QTime &previous, const QTime &now, const QTime &at)
{
    if (!previous.isValid() || !now.isValid() || !at.isValid())
        return false;
    const int p = secondsOf(previous), n = secondsOf(now), a = secondsOf(at);
    // Same day, e.g. p=10, n=11: at 11 is due; at 10 is not, because the earlier check covered it.
    if (p <= n)
        return p < a && a <= n;
    // E.g. p=86399 (23:59:59), n=0: at 0 is due through a <= n, and at 86399 is not, since a > p
    // fails.
    return a > p || a <= n; // midnight passed between the checks
}

void NetServer::checkAutoStop()
{
    const QTime now = QTime::currentTime();
    const bool due = autoStopDue(m_lastCheck, now, m_autoStopAt);
    // Updated even when not due, so each interval between checks is judged once.
    m_lastCheck = now;
    if (!due)
        return;
    stop();
    programLog(LogLevel::Info, QStringLiteral("时间到，系统自动断开网络接收服务。"));
    Q_EMIT logLine(QLatin1Char('[') + now.toString(QStringLiteral("HH:mm:ss")) +
                   QStringLiteral("]时间到，系统自动断开网络接收服务。"));
    Q_EMIT stoppedAutomatically();
}

// On the listening thread.
void NetServer::accept(qintptr descriptor)
{
    // getpeername runs before the lock, so the system call holds no other connection up.
    const QString address = peerAddressOf(descriptor);
    QString refusal; // why the connection is turned away; empty when it is taken
    {
        QMutexLocker lock(&m_mutex);
        // Counts connections already asked to close too; they stay in m_connections until
        // sessionClosed.
        const auto sameAddress = std::count_if(m_connections.cbegin(), m_connections.cend(),
                                               [&](NetStationSession *c) { return c->address == address; });
        if (m_stopping)
            refusal = QStringLiteral("服务正在停止");
        else if (address.isEmpty())
            refusal = QStringLiteral("连接已断开"); // gone before it was taken: closed, not logged
        else if (sameAddress >= m_limits.maxPerAddress)
            refusal = QStringLiteral("这个地址的连接数已达上限（NETMAXPERIP）");
        else if (!makeRoom())
            refusal = QStringLiteral("已有 ") + QString::number(m_connections.size()) +
                QStringLiteral(" 个连接，达到上限（NETMAXCONN）");
        if (refusal.isEmpty()) {
            // Round robin over the socket threads.
            NetSocketThread *thread = m_threads[m_nextThread++ % m_threads.size()].get();
            auto *session = new NetStationSession(this, descriptor, address);
            m_connections << session;
            ++m_sessions;
            // Moved before the queued call, so begin runs on the socket thread and can parent the
            // session to that thread's home.
            session->moveToThread(thread);
            QObject *home = thread->home;
            QMetaObject::invokeMethod(
                session, [session, home] { session->begin(home); }, Qt::QueuedConnection);
            return;
        }
    }
    // Logged outside the lock, so that writing the log never holds up other connections.
    QTcpSocket refused;
    // The temporary socket adopts the descriptor, so abort closes it. An empty address is closed
    // without a log line.
    if (refused.setSocketDescriptor(descriptor)) {
        if (!address.isEmpty())
            programLog(LogLevel::Warning,
                       address + QLatin1Char(':') + QString::number(refused.peerPort()) + QStringLiteral(" 被拒绝：") +
                           refusal);
        refused.abort();
    }
}

bool NetServer::makeRoom()
{
    QList<NetStationSession *> live, waiting;
    for (NetStationSession *c : std::as_const(m_connections)) {
        // Connections asked to close no longer take a slot, though they are still listed.
        if (c->closeRequested)
            continue;
        live << c;
        if (!c->loggedIn)
            waiting << c;
    }
    if (live.size() < m_limits.maxConnections)
        return true;
    // Full: a connection that has not logged in gives way to the newcomer, the oldest first, so that
    // peers holding connections open without logging in cannot keep stations out. Logged-in
    // stations never fill the reserved slots (markLoggedIn), so there is one whenever the server is full.
    if (waiting.isEmpty())
        return false;
    // The newcomer is taken at once, so m_connections can briefly hold one more than
    // maxConnections until the old connection closes.
    waiting.first()->askToClose();
    return true;
}

void NetServer::markLoggedIn(NetStationSession *session)
{
    QMutexLocker lock(&m_mutex);
    // E.g. max 256 with 16 reserved gives room 240: when 240 other stations are logged in, the
    // idlest is asked to close. max keeps room at least 1.
    const qsizetype room = std::max(1, m_limits.maxConnections - m_limits.reservedForLogins);
    QList<NetStationSession *> others;
    for (NetStationSession *c : std::as_const(m_connections))
        if (c != session && c->loggedIn && !c->closeRequested)
            others << c;
    if (others.size() >= room) {
        const auto idlest = std::min_element(others.cbegin(), others.cend(),
                                             [](auto *a, auto *b) { return a->lastActive < b->lastActive; });
        (*idlest)->askToClose();
    }
    session->loggedIn = true;
    session->lastActive = nowMs();
}

void NetServer::checkLogin(NetStationSession *session, const QString &user, const QString &password)
{
    // The session waits for this answer before it may be deleted.
    m_workers.post([this, session, user, password] {
        NetLogin result;
        QString failure;
        try {
            // Runs on a worker thread; the result goes back by a queued call, so loginChecked runs
            // on the session's thread.
            result = checkNetLogin(user, password, session->address);
            if (result.accepted)
                m_throttle.succeeded(user, session->address);
            else
                m_throttle.failed(user, session->address, nowMs());
        } catch (const DbError &e) {
            // A database error is reported to the throttle as abandoned, not as a wrong password.
            m_throttle.abandoned(user, session->address);
            failure = e.message();
            if (failure.isEmpty())
                failure = QStringLiteral("未知错误");
        }
        QMetaObject::invokeMethod(
            session, [session, result, failure] { session->loginChecked(result, failure); }, Qt::QueuedConnection);
    });
}

void NetServer::bookOrder(NetStationSession *session, const NetOrderRequest &request)
{
    // Whichever thread books, orderAnswered runs on the session's thread.
    const auto answer = [session](const NetOrderResult &r) {
        QMetaObject::invokeMethod(
            session, [session, r] { session->orderAnswered(r); }, Qt::QueuedConnection);
    };
    // Refused orders and all SQLite orders go to the writer. On PostgreSQL a worker books on its
    // own connection and blocks until the commit.
    if (!request.refusal.isEmpty() || Database::instance().engine() == Engine::Sqlite) {
        m_orders.enqueue(request, answer);
        return;
    }
    m_workers.post([this, request, answer] {
        NetOrderResult handled;
        try {
            handled = m_orders.book(request);
        } catch (const DbError &e) {
            handled.reply = kReplyNotBooked;
            handled.failure = e.message();
        }
        answer(handled);
    });
}

void NetServer::sessionClosed(NetStationSession *session)
{
    QMutexLocker lock(&m_mutex);
    // The session stops counting towards the limits here; m_sessions drops only in sessionGone.
    m_connections.removeOne(session);
}

void NetServer::sessionGone()
{
    QMutexLocker lock(&m_mutex);
    --m_sessions;
    m_sessionsChanged.wakeAll();
}

} // namespace lhc
