#include "net/NetStationSession.h"

#include "app/ProgramLog.h"
#include "net/NetServer.h"
#include "store/Database.h"

#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace lhc {

namespace {

constexpr qint64 kSocketBufferBytes = 64 * 1024;
// Replies a peer has not taken yet; a peer that sends orders but never reads is closed past this.
constexpr qint64 kMaxUnsentBytes = 256 * 1024;
// How soon a login waiting for its turn looks again.
constexpr int kTurnPollMs = 10;
// How long a closing connection may take to hand its last reply to the network.
constexpr int kCloseGraceMs = 500;
// What a login block may take from the socket before it is refused.
constexpr qsizetype kLoginBlockBytes = 4 + static_cast<qsizetype>(kLoginLines) * (kLoginLineBytes + 2);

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

} // namespace

NetStationSession::NetStationSession(NetServer *server, qintptr descriptor, QString address)
    : address(std::move(address)), m_server(server), m_descriptor(descriptor),
      m_loginScanner(kLoginLines, kLoginLineBytes)
{}

NetStationSession::~NetStationSession()
{
    m_server->sessionGone();
}

bool NetStationSession::leaving() const
{
    return m_server->m_stopping || closeRequested;
}

void NetStationSession::begin(QObject *home)
{
    setParent(home);
    m_socket = new QTcpSocket(this);
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &NetStationSession::timedOut);
    if (!m_socket->setSocketDescriptor(m_descriptor)) {
        m_state = State::Closing;
        m_server->sessionClosed(this);
        deleteLater();
        return;
    }
    m_socket->setReadBufferSize(kSocketBufferBytes);
    // A reply is one short line that the peer waits for: send it at once.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(m_socket, &QTcpSocket::readyRead, this, &NetStationSession::readable);
    connect(m_socket, &QTcpSocket::disconnected, this, &NetStationSession::readable);
    const NetLimits limits = m_server->limits();
    m_loginTimeoutMs = limits.loginTimeoutMs;
    m_idleTimeoutMs = limits.idleTimeoutMs;
    lastActive = m_server->nowMs();
    m_peer = address + QLatin1Char(':') + QString::number(m_socket->peerPort());
    programLog(LogLevel::Info, m_peer + QStringLiteral(" 已连接"));
    if (closeRequested) {
        finish();
        return;
    }
    m_timer->start(m_loginTimeoutMs);
    readLogin();
}

void NetStationSession::askToClose()
{
    closeRequested = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // An answer still out is sent first; the connection closes after it.
            if (m_state == State::Login || m_state == State::WaitingTurn || m_state == State::Orders)
                finish();
        },
        Qt::QueuedConnection);
}

void NetStationSession::readable()
{
    if (m_state == State::Login)
        readLogin();
    else if (m_state == State::Orders)
        readOrder();
}

void NetStationSession::timedOut()
{
    switch (m_state) {
    case State::Login:
        programLog(LogLevel::Warning, m_peer + QStringLiteral(" 的登录信息超时，连接关闭"));
        finish();
        break;
    case State::WaitingTurn:
        tryTurn();
        break;
    case State::Orders:
        programLog(LogLevel::Info,
                   m_peer + QStringLiteral("（") + m_clientName + QStringLiteral("）超时没有发来完整的注单，连接关闭"));
        finish();
        break;
    case State::Closing:
        m_socket->abort();
        closed();
        break;
    case State::CheckingLogin:
    case State::Booking:
        break;
    }
}

// Takes from the socket only what the frame being read can need, so that a peer cannot make the
// buffer grow without bound; the rest waits in the socket (whose buffer is bounded too).
void NetStationSession::pull(qsizetype limit)
{
    if (m_buffer.size() < limit)
        m_buffer += m_socket->read(limit - m_buffer.size());
}

bool NetStationSession::send(const QByteArray &bytes)
{
    if (m_socket->state() != QAbstractSocket::ConnectedState || m_socket->write(bytes) != bytes.size())
        return false;
    m_socket->flush(); // a short reply leaves at once
    return m_socket->bytesToWrite() <= kMaxUnsentBytes;
}

void NetStationSession::readLogin()
{
    pull(kLoginBlockBytes);
    const ParseStatus status = m_loginScanner.take(m_buffer, &m_login);
    if (status == ParseStatus::Incomplete) {
        // Gone before its login was whole: closed, not worth a line.
        if (m_socket->state() != QAbstractSocket::ConnectedState && m_socket->bytesAvailable() == 0)
            finish();
        return;
    }
    if (status == ParseStatus::Invalid || m_login.size() != kLoginLines) {
        programLog(LogLevel::Warning, m_peer + QStringLiteral(" 的登录信息无效，连接关闭"));
        finish();
        return;
    }
    // Attempts take turns, later after wrong passwords; a wait beyond the login time-out is not served.
    m_state = State::WaitingTurn;
    m_timer->stop();
    m_turnDeadline = m_server->nowMs() + m_loginTimeoutMs;
    if (m_server->m_throttle.earliestTurn(m_login[0], address, m_server->nowMs()) > m_turnDeadline) {
        m_turnDeadline = -1; // refused at once
    }
    tryTurn();
}

void NetStationSession::tryTurn()
{
    LoginThrottle &throttle = m_server->m_throttle;
    const QString user = m_login.value(0);
    const qint64 now = m_server->nowMs();
    if (m_turnDeadline >= 0 && !leaving() && throttle.takeTurn(user, address, now)) {
        m_state = State::CheckingLogin;
        m_userName = user;
        m_server->checkLogin(this, user, m_login.value(1));
        m_login.clear();
        return;
    }
    if (m_turnDeadline >= 0 && now < m_turnDeadline && !leaving()) {
        const qint64 earliest = throttle.earliestTurn(user, address, now);
        const qint64 wait = std::clamp<qint64>(earliest - now, kTurnPollMs, std::max<qint64>(m_turnDeadline - now, 1));
        m_timer->start(static_cast<int>(wait));
        return;
    }
    if (!leaving()) {
        const QString why = QStringLiteral("登录被拒绝：密码错误次数过多，请稍后再试");
        programLogRepeating(LogLevel::Warning, why,
                            m_peer + QLatin1Char(' ') + why + QStringLiteral("（") + unverifiedUserName(user) +
                                QStringLiteral("）"));
    }
    finish();
}

void NetStationSession::loginChecked(const NetLogin &result, const QString &failure)
{
    const QString user = m_userName;
    if (!failure.isEmpty()) {
        const QString why = QStringLiteral("登录时数据库出错：") + failure;
        programLogRepeating(LogLevel::Error, why, m_peer + QLatin1Char(' ') + why);
        finish();
        return;
    }
    // Never the password; the user name only when it is an account's (a password typed into the
    // user name field is not).
    if (result.accepted) {
        // Counted as logged in before the station hears so, so that no newcomer takes it for a
        // connection that never logged in.
        m_server->markLoggedIn(this);
        programLog(LogLevel::Info,
                   m_peer + QStringLiteral(" 登录成功：") + result.clientName + QStringLiteral("（用户名 ") +
                       peerWord(user) + QStringLiteral("）"));
    } else {
        // "Ea": the user name is an account's, only the password was wrong.
        const QString who = result.reply == QStringLiteral("Ea") ? QStringLiteral("用户名 ") + peerWord(user)
                                                                 : unverifiedUserName(user);
        const QString why = QStringLiteral("登录被拒绝：") + loginRefusalText(result.reply) + QStringLiteral("，") +
            who;
        programLogRepeating(LogLevel::Warning, why, m_peer + QLatin1Char(' ') + why);
    }
    if (!result.logLine.isEmpty())
        Q_EMIT m_server->logLine(result.logLine);
    if (!send(encodeLine(result.reply)) || !result.accepted || !send(encodeLineBlock(result.odds))) {
        finish();
        return;
    }
    m_clientName = result.clientName;
    armReading();
}

// Waits for the next order: the first byte may take the idle time, the rest of it the login time.
void NetStationSession::armReading()
{
    m_state = State::Orders;
    m_orderStarted = false;
    if (leaving()) {
        finish();
        return;
    }
    if (m_idleTimeoutMs > 0)
        m_timer->start(m_idleTimeoutMs);
    else
        m_timer->stop();
    readOrder();
}

void NetStationSession::readOrder()
{
    pull(kNetOrderSize);
    if (m_buffer.size() < kNetOrderSize) {
        if (!m_buffer.isEmpty() && !m_orderStarted) {
            m_orderStarted = true;
            m_timer->start(m_loginTimeoutMs);
        }
        if (m_socket->state() != QAbstractSocket::ConnectedState && m_socket->bytesAvailable() == 0)
            finish();
        return;
    }
    m_timer->stop();
    lastActive = m_server->nowMs();
    NetOrder record;
    decodeNetOrder(m_buffer.constData(), kNetOrderSize, &record);
    m_buffer.remove(0, kNetOrderSize);
    m_state = State::Booking;
    // Checked here, booked by a worker or the SQLite writer: the reply waits for the commit.
    m_server->bookOrder(this, checkNetOrder(record, m_userName));
}

void NetStationSession::orderAnswered(const NetOrderResult &handled)
{
    const QString who = m_peer + QStringLiteral("（") + m_clientName + QStringLiteral("）");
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
        Q_EMIT m_server->orderBooked(handled.clientName);
    if (!send(encodeLine(handled.reply))) {
        finish();
        return;
    }
    lastActive = m_server->nowMs();
    armReading();
}

void NetStationSession::finish()
{
    if (m_state == State::Closing)
        return;
    m_state = State::Closing;
    m_timer->stop();
    if (closeRequested && !m_server->m_stopping)
        programLog(LogLevel::Info,
                   m_peer +
                       (loggedIn ? QStringLiteral(" 让出位置：连接已满，空闲最久的已登录站点被断开")
                                 : QStringLiteral(" 让出位置：连接已满，最早一个未登录的连接被断开")));
    programLog(LogLevel::Info, m_peer + QStringLiteral(" 断开连接"));
    m_server->sessionClosed(this);
    // Closing, not aborting, so that a last reply ("Eb", "Ea") still reaches the peer.
    disconnect(m_socket, nullptr, this, nullptr);
    connect(m_socket, &QTcpSocket::disconnected, this, &NetStationSession::closed);
    m_socket->disconnectFromHost();
    if (m_socket->state() == QAbstractSocket::UnconnectedState)
        closed();
    else
        m_timer->start(kCloseGraceMs);
}

void NetStationSession::closed()
{
    if (m_ended)
        return;
    m_ended = true;
    m_timer->stop();
    deleteLater();
}

} // namespace lhc
