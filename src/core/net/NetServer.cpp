#include "net/NetServer.h"

#include "app/ProgramLog.h"
#include "app/Settings.h"
#include "net/FrameReader.h"
#include "store/Database.h"

#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>

#include <sys/socket.h>

namespace lhc {

namespace {

constexpr int kAutoStopCheckMs = 1000;
constexpr qint64 kSocketBufferBytes = 64 * 1024;
// How often a login waiting for its turn looks again.
constexpr qint64 kTurnPollMs = 10;

class AcceptingServer : public QTcpServer {
public:
    explicit AcceptingServer(std::function<void(qintptr)> accept) : m_accept(std::move(accept)) {}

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

// A name the peer sent, as it may go into the log: one line, not too long.
QString peerWord(const QString &text)
{
    QString word = text.simplified();
    if (word.size() > 40)
        word = word.left(40) + QStringLiteral("…");
    return word;
}

// A user name that no account has proved to be its own, as it may go into the log: only its length,
// since it may be a password typed into the wrong field.
QString unverifiedUserName(const QString &text)
{
    return QStringLiteral("用户名 ") + QString::number(text.size()) + QStringLiteral(" 个字符");
}

// The peer's address as soon as its connection is accepted, so that connections are counted per
// address in the order they arrived. Empty when the connection is already gone.
QString peerAddressOf(qintptr descriptor)
{
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (::getpeername(static_cast<int>(descriptor), reinterpret_cast<sockaddr *>(&storage), &length) != 0)
        return {};
    return peerText(QHostAddress(reinterpret_cast<const sockaddr *>(&storage)));
}

int secondsOf(const QTime &t)
{
    return t.hour() * 3600 + t.minute() * 60 + t.second();
}

} // namespace

class NetListenerThread : public QThread {
public:
    NetListenerThread(NetServer *owner, QHostAddress address, quint16 port)
        : m_owner(owner), m_address(std::move(address)), m_port(port)
    {
    }

    QSemaphore ready;
    QString error;
    quint16 boundPort = 0;

protected:
    void run() override
    {
        AcceptingServer server([this](qintptr d) { m_owner->accept(d); });
        const bool ok = server.listen(m_address, m_port);
        if (ok)
            boundPort = server.serverPort();
        else
            error = server.errorString();
        ready.release();
        if (!ok)
            return;
        while (!m_owner->m_stopping)
            server.waitForNewConnection(100);
    }

private:
    NetServer *m_owner;
    QHostAddress m_address;
    quint16 m_port;
};

class NetConnectionThread : public QThread {
public:
    NetConnectionThread(NetServer *owner, qintptr descriptor, QString address)
        : address(std::move(address)), m_owner(owner), m_descriptor(descriptor)
    {
    }

    const QString address;
    std::atomic<bool> loggedIn{false};
    std::atomic<bool> closeRequested{false};
    std::atomic<qint64> lastActive{0};

protected:
    void run() override
    {
        QTcpSocket socket;
        if (!socket.setSocketDescriptor(m_descriptor))
            return;
        socket.setReadBufferSize(kSocketBufferBytes);
        // A reply is one short line that the peer waits for: send it at once.
        socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        lastActive = m_owner->nowMs();
        m_peer = address + QLatin1Char(':') + QString::number(socket.peerPort());
        programLog(LogLevel::Info, m_peer + QStringLiteral(" 已连接"));
        serve(socket);
        if (closeRequested && !m_owner->m_stopping)
            programLog(LogLevel::Info, m_peer + (loggedIn ? QStringLiteral(" 让出位置：连接已满，空闲最久的已登录站点被断开")
                                                          : QStringLiteral(" 让出位置：连接已满，最早一个未登录的连接被断开")));
        programLog(LogLevel::Info, m_peer + QStringLiteral(" 断开连接"));
        // Closing, not aborting, so that a last reply ("Eb", "Ea") still reaches the peer.
        socket.disconnectFromHost();
        if (socket.state() != QAbstractSocket::UnconnectedState)
            socket.waitForDisconnected(500);
    }

private:
    bool leaving() const { return m_owner->m_stopping || closeRequested; }

    // Sleeps until the moment `atMs` of the owner's clock; false when the connection is to end first.
    bool sleepUntil(qint64 atMs)
    {
        while (m_owner->nowMs() < atMs) {
            if (leaving())
                return false;
            QThread::msleep(static_cast<unsigned long>(std::min<qint64>(atMs - m_owner->nowMs(), 100)));
        }
        return !leaving();
    }

    void serve(QTcpSocket &socket)
    {
        const NetLimits limits = m_owner->limits();
        const int timeout = limits.loginTimeoutMs;
        FrameReader reader(socket, [&](int ms) {
            if (leaving())
                return FrameReader::Wait::Gone;
            if (socket.waitForReadyRead(ms))
                return FrameReader::Wait::More;
            return socket.state() == QAbstractSocket::ConnectedState ? FrameReader::Wait::Quiet
                                                                     : FrameReader::Wait::Gone;
        });
        auto send = [&](const QByteArray &bytes) {
            if (socket.write(bytes) != bytes.size())
                return false;
            socket.flush(); // a short reply leaves at once; waiting is for what the network did not take
            while (socket.bytesToWrite() > 0)
                if (!socket.waitForBytesWritten(timeout))
                    return false;
            return true;
        };

        QStringList login;
        if (const auto r = reader.readLineBlock(&login, timeout, kLoginLines, kLoginLineBytes);
            r != FrameReader::Result::Ok || login.size() != kLoginLines) {
            if (r != FrameReader::Result::Closed)
                programLog(LogLevel::Warning, m_peer + QStringLiteral(" 的登录信息") +
                                                  (r == FrameReader::Result::Timeout ? QStringLiteral("超时")
                                                                                     : QStringLiteral("无效")) +
                                                  QStringLiteral("，连接关闭"));
            return;
        }
        // Attempts take turns, later after wrong passwords; a wait beyond the login time-out is not served.
        LoginThrottle &throttle = m_owner->m_throttle;
        const qint64 deadline = m_owner->nowMs() + timeout;
        const QString &user = login[0];
        bool turn = throttle.earliestTurn(user, address, m_owner->nowMs()) <= deadline;
        while (turn && !throttle.takeTurn(user, address, m_owner->nowMs()))
            turn = m_owner->nowMs() < deadline && sleepUntil(m_owner->nowMs() + kTurnPollMs);
        if (!turn) {
            if (!leaving()) {
                const QString why = QStringLiteral("登录被拒绝：密码错误次数过多，请稍后再试");
                programLogRepeating(LogLevel::Warning, why, m_peer + QLatin1Char(' ') + why + QStringLiteral("（") +
                                                                unverifiedUserName(user) + QStringLiteral("）"));
            }
            return;
        }
        NetLogin result;
        try {
            result = checkNetLogin(user, login[1], address);
        } catch (const DbError &e) {
            throttle.abandoned(user, address);
            const QString why = QStringLiteral("登录时数据库出错：") + e.message();
            programLogRepeating(LogLevel::Error, why, m_peer + QLatin1Char(' ') + why);
            return;
        }
        // Never the password; the user name only when it is an account's (a password typed into the
        // user name field is not).
        if (result.accepted) {
            throttle.succeeded(user, address);
            // Counted as logged in before the station hears so, so that no newcomer takes it for a
            // connection that never logged in.
            m_owner->markLoggedIn(this);
            programLog(LogLevel::Info, m_peer + QStringLiteral(" 登录成功：") + result.clientName +
                                           QStringLiteral("（用户名 ") + peerWord(user) + QStringLiteral("）"));
        } else {
            throttle.failed(user, address, m_owner->nowMs());
            // "Ea": the user name is an account's, only the password was wrong.
            const QString who = result.reply == QStringLiteral("Ea") ? QStringLiteral("用户名 ") + peerWord(user)
                                                                      : unverifiedUserName(user);
            const QString why = QStringLiteral("登录被拒绝：") + loginRefusalText(result.reply) + QStringLiteral("，") + who;
            programLogRepeating(LogLevel::Warning, why, m_peer + QLatin1Char(' ') + why);
        }
        if (!result.logLine.isEmpty())
            Q_EMIT m_owner->logLine(result.logLine);
        if (!send(encodeLine(result.reply)) || !result.accepted)
            return;
        if (!send(encodeLineBlock(result.odds)))
            return;

        const int idle = limits.idleTimeoutMs > 0 ? limits.idleTimeoutMs : -1;
        for (;;) {
            QByteArray raw;
            if (const auto r = reader.readBytes(kNetOrderSize, &raw, idle, timeout); r != FrameReader::Result::Ok) {
                if (r == FrameReader::Result::Timeout)
                    programLog(LogLevel::Info, m_peer + QStringLiteral("（") + result.clientName +
                                                   QStringLiteral("）超时没有发来完整的注单，连接关闭"));
                return;
            }
            lastActive = m_owner->nowMs();
            NetOrder record;
            decodeNetOrder(raw.constData(), raw.size(), &record);
            NetOrderResult handled;
            try {
                // Checked here, booked by the order writer: the reply waits for the commit.
                handled = m_owner->m_orders.book(checkNetOrder(record, result.userName));
            } catch (const DbError &e) {
                handled.reply = kReplyNotBooked;
                handled.booked = false;
                handled.failure = e.message();
            }
            const QString who = m_peer + QStringLiteral("（") + result.clientName + QStringLiteral("）");
            if (handled.booked) {
                programLog(LogLevel::Info, who + QStringLiteral("的注单已接受：") + peerWord(handled.reply));
            } else if (!handled.failure.isEmpty()) {
                // The database's own words, once a minute while it keeps failing the same way.
                const QString why = QStringLiteral("注单记账失败：") + handled.failure;
                programLogRepeating(LogLevel::Error, why,
                                    who + QStringLiteral("的") + why + QStringLiteral("；答复 ") + handled.reply);
            } else {
                const QString why = QStringLiteral("注单被拒绝：") + peerWord(handled.reply);
                programLogRepeating(LogLevel::Warning, why, who + QStringLiteral("的") + why);
            }
            if (handled.booked)
                Q_EMIT m_owner->orderBooked(handled.clientName);
            if (!send(encodeLine(handled.reply)))
                return;
            lastActive = m_owner->nowMs();
        }
    }

    NetServer *m_owner;
    qintptr m_descriptor;
    QString m_peer; // "address:port" in the log
};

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

bool NetServer::start(quint16 port, QString *error, const QHostAddress &address)
{
    stop();
    m_stopping = false;
    m_orders.setGivingUp(false);
    auto listener = std::make_unique<NetListenerThread>(this, address, port);
    listener->start();
    listener->ready.acquire();
    const QString where = (address == QHostAddress::Any ? QStringLiteral("*") : address.toString()) + QLatin1Char(':');
    if (!listener->error.isEmpty()) {
        listener->wait();
        programLog(LogLevel::Error, QStringLiteral("无法在 ") + where + QString::number(port) +
                                        QStringLiteral(" 开启网络接收服务：") + listener->error);
        if (error)
            *error = listener->error;
        return false;
    }
    m_port = listener->boundPort;
    programLog(LogLevel::Info, QStringLiteral("网络接收服务已开启：") + where + QString::number(m_port));
    m_listener = std::move(listener);
    m_lastCheck = QTime::currentTime();
    if (m_autoStopAt.isValid())
        m_autoStopTimer.start();
    return true;
}

void NetServer::stop()
{
    m_autoStopTimer.stop();
    if (!m_listener)
        return;
    m_stopping = true;
    m_orders.setGivingUp(true); // an order waiting for a lost database is answered "resend"
    m_listener->wait();
    m_listener.reset();
    QList<NetConnectionThread *> connections;
    {
        QMutexLocker lock(&m_mutex);
        connections.swap(m_connections);
    }
    for (NetConnectionThread *c : connections) {
        c->wait();
        delete c;
    }
    // Every connection has its answer by now; the writer has nothing left to book.
    m_orders.stop();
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
    if (p <= n)
        return p < a && a <= n;
    return a > p || a <= n; // midnight passed between the checks
}

void NetServer::checkAutoStop()
{
    const QTime now = QTime::currentTime();
    const bool due = autoStopDue(m_lastCheck, now, m_autoStopAt);
    m_lastCheck = now;
    if (!due)
        return;
    stop();
    programLog(LogLevel::Info, QStringLiteral("时间到，系统自动断开网络接收服务。"));
    Q_EMIT logLine(QLatin1Char('[') + now.toString(QStringLiteral("HH:mm:ss")) +
                   QStringLiteral("]时间到，系统自动断开网络接收服务。"));
    Q_EMIT stoppedAutomatically();
}

void NetServer::accept(qintptr descriptor)
{
    const QString address = peerAddressOf(descriptor);
    QString refusal; // why the connection is turned away; empty when it is taken
    {
        QMutexLocker lock(&m_mutex);
        reapFinished();
        const auto sameAddress = std::count_if(m_connections.cbegin(), m_connections.cend(),
                                               [&](NetConnectionThread *c) { return c->address == address; });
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
            auto *connection = new NetConnectionThread(this, descriptor, address);
            m_connections << connection;
            connection->start();
            return;
        }
    }
    // Logged outside the lock, so that writing the log never holds up other connections.
    QTcpSocket refused;
    if (refused.setSocketDescriptor(descriptor)) {
        if (!address.isEmpty())
            programLog(LogLevel::Warning, address + QLatin1Char(':') + QString::number(refused.peerPort()) +
                                              QStringLiteral(" 被拒绝：") + refusal);
        refused.abort();
    }
}

bool NetServer::makeRoom()
{
    QList<NetConnectionThread *> live, waiting;
    for (NetConnectionThread *c : std::as_const(m_connections)) {
        if (c->closeRequested || c->isFinished())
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
    waiting.first()->closeRequested = true;
    return true;
}

void NetServer::markLoggedIn(NetConnectionThread *connection)
{
    QMutexLocker lock(&m_mutex);
    const qsizetype room = std::max(1, m_limits.maxConnections - m_limits.reservedForLogins);
    QList<NetConnectionThread *> others;
    for (NetConnectionThread *c : std::as_const(m_connections))
        if (c != connection && c->loggedIn && !c->closeRequested && !c->isFinished())
            others << c;
    if (others.size() >= room) {
        const auto idlest = std::min_element(others.cbegin(), others.cend(), [](auto *a, auto *b) {
            return a->lastActive < b->lastActive;
        });
        (*idlest)->closeRequested = true;
    }
    connection->loggedIn = true;
    connection->lastActive = nowMs();
}

void NetServer::reapFinished()
{
    for (qsizetype i = m_connections.size() - 1; i >= 0; --i) {
        if (m_connections[i]->isFinished()) {
            m_connections[i]->wait();
            delete m_connections.takeAt(i);
        }
    }
}

} // namespace lhc
