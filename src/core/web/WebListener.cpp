#include "web/WebListener.h"

#include "app/ProgramLog.h"

#include <QSslSocket>
#include <QTimer>

namespace lhc {

namespace {

// What the listener keeps on each connection.
const char kUnread[] = "lhcUnread";   // bytes received since the last whole request
const char kReading[] = "lhcReading"; // a request has begun and is not complete
const char kStream[] = "lhcStream";

QTimer *timerOf(QTcpSocket *socket)
{
    return socket->findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
}

QString peerText(const QTcpSocket *socket)
{
    return socket->peerAddress().toString();
}

} // namespace

WebListener::WebListener(const WebLimits &limits, std::optional<QSslConfiguration> tls, QObject *parent)
    : QTcpServer(parent), m_limits(limits), m_tls(std::move(tls))
{}

void WebListener::incomingConnection(qintptr descriptor)
{
    QTcpSocket *socket = m_tls ? new QSslSocket(this) : new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    const QHostAddress peer = socket->peerAddress();
    QString refusal;
    if (m_connections >= m_limits.maxConnections)
        refusal = QStringLiteral("网页连接已满（") + QString::number(m_limits.maxConnections) +
            QStringLiteral("），拒绝 ");
    else if (m_perAddress.value(peer) >= m_limits.maxPerAddress)
        refusal = QStringLiteral("同一地址的网页连接过多（") + QString::number(m_limits.maxPerAddress) +
            QStringLiteral("），拒绝 ");
    if (!refusal.isEmpty()) {
        programLog(LogLevel::Warning, refusal + peer.toString());
        socket->abort();
        socket->deleteLater();
        return;
    }
    ++m_connections;
    ++m_perAddress[peer];
    connect(socket, &QObject::destroyed, this, [this, peer] {
        --m_connections;
        if (--m_perAddress[peer] <= 0)
            m_perAddress.remove(peer);
    });

    // A connection that sends nothing (browsers open some ahead) is closed quietly after the
    // request time; one whose request has begun must finish it within that time.
    auto *timer = new QTimer(socket);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, socket] { timedOut(socket); });
    timer->start(m_limits.requestTimeoutMs);
    socket->setProperty(kUnread, qint64(0));
    socket->setProperty(kReading, false);
    // Connected before the library connects its own reader, so this one sees the bytes first.
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readSome(socket); });

    if (!m_tls) {
        addPendingConnection(socket);
        return;
    }
    auto *tls = static_cast<QSslSocket *>(socket);
    tls->setSslConfiguration(*m_tls);
    // Until the handshake is done the connection is ours to close and delete; a failed handshake
    // (a plain request, say) ends it.
    connect(tls, &QSslSocket::disconnected, tls, &QObject::deleteLater);
    connect(tls, &QSslSocket::errorOccurred, tls, &QSslSocket::abort);
    connect(tls, &QSslSocket::encrypted, this, [this, tls] {
        disconnect(tls, &QSslSocket::disconnected, tls, &QObject::deleteLater);
        disconnect(tls, &QSslSocket::errorOccurred, tls, &QSslSocket::abort);
        addPendingConnection(tls);
    });
    tls->startServerEncryption();
}

void WebListener::readSome(QTcpSocket *socket)
{
    if (socket->property(kStream).toBool()) {
        // A stream's browser has nothing more to send; whatever comes is dropped unread.
        socket->readAll();
        return;
    }
    if (!socket->property(kReading).toBool()) {
        socket->setProperty(kReading, true);
        if (QTimer *timer = timerOf(socket))
            timer->start(m_limits.requestTimeoutMs);
    }
    const qint64 unread = socket->property(kUnread).toLongLong() + socket->bytesAvailable();
    socket->setProperty(kUnread, unread);
    if (unread > m_limits.maxRequestBytes) {
        // The library must not read what comes after: it would keep it all.
        disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
        close(socket,
              QStringLiteral("网页请求超过 ") + QString::number(m_limits.maxRequestBytes / 1024) +
                  QStringLiteral(" KB，连接已关闭："));
    }
}

void WebListener::requestRead(QTcpSocket *socket)
{
    socket->setProperty(kUnread, qint64(0));
    socket->setProperty(kReading, false);
    if (QTimer *timer = timerOf(socket))
        timer->start(m_limits.idleTimeoutMs);
}

void WebListener::streaming(QTcpSocket *socket)
{
    socket->setProperty(kStream, true);
    if (QTimer *timer = timerOf(socket))
        timer->stop();
}

void WebListener::timedOut(QTcpSocket *socket)
{
    if (socket->property(kReading).toBool())
        close(socket,
              QStringLiteral("网页请求未在 ") + QString::number(m_limits.requestTimeoutMs / 1000.0) +
                  QStringLiteral(" 秒内发完，连接已关闭："));
    else
        socket->disconnectFromHost(); // an idle connection: nothing to report
}

void WebListener::close(QTcpSocket *socket, const QString &reason)
{
    programLog(LogLevel::Warning, reason + peerText(socket));
    socket->abort();
}

} // namespace lhc
