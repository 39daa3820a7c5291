#include "net/NetServer.h"

#include "net/FrameReader.h"
#include "store/Database.h"

#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace lhc {

namespace {

constexpr int kAutoStopCheckMs = 1000;
constexpr qint64 kSocketBufferBytes = 64 * 1024;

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
    NetConnectionThread(NetServer *owner, qintptr descriptor) : m_owner(owner), m_descriptor(descriptor) {}

protected:
    void run() override
    {
        QTcpSocket socket;
        if (!socket.setSocketDescriptor(m_descriptor))
            return;
        socket.setReadBufferSize(kSocketBufferBytes);
        serve(socket);
        // Closing, not aborting, so that a last reply ("Eb", "Ea") still reaches the peer.
        socket.disconnectFromHost();
        if (socket.state() != QAbstractSocket::UnconnectedState)
            socket.waitForDisconnected(500);
    }

private:
    void serve(QTcpSocket &socket)
    {
        const int timeout = m_owner->readTimeout();
        FrameReader reader(socket, [&](int ms) {
            if (m_owner->m_stopping)
                return FrameReader::Wait::Gone;
            if (socket.waitForReadyRead(ms))
                return FrameReader::Wait::More;
            return socket.state() == QAbstractSocket::ConnectedState ? FrameReader::Wait::Quiet
                                                                     : FrameReader::Wait::Gone;
        });
        auto send = [&](const QByteArray &bytes) {
            if (socket.write(bytes) != bytes.size())
                return false;
            while (socket.bytesToWrite() > 0)
                if (!socket.waitForBytesWritten(timeout))
                    return false;
            return true;
        };

        QStringList login;
        if (reader.readLineBlock(&login, timeout) != FrameReader::Result::Ok || login.size() != 2)
            return;
        NetLogin result;
        try {
            result = checkNetLogin(login[0], login[1], peerText(socket.peerAddress()));
        } catch (const DbError &) {
            return;
        }
        if (!result.logLine.isEmpty())
            Q_EMIT m_owner->logLine(result.logLine);
        if (!send(encodeLine(result.reply)) || !result.accepted)
            return;
        if (!send(encodeLineBlock(result.odds)))
            return;

        for (;;) {
            QByteArray raw;
            if (reader.readBytes(kNetOrderSize, &raw, -1, timeout) != FrameReader::Result::Ok)
                return;
            NetOrder record;
            decodeNetOrder(raw.constData(), raw.size(), &record);
            const NetOrderResult handled = handleNetOrder(record, result.userName, m_owner->m_book);
            if (handled.booked)
                Q_EMIT m_owner->orderBooked(handled.clientName);
            if (!send(encodeLine(handled.reply)))
                return;
        }
    }

    NetServer *m_owner;
    qintptr m_descriptor;
};

NetServer::NetServer(BookingFn book, QObject *parent) : QObject(parent), m_book(std::move(book))
{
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
    auto listener = std::make_unique<NetListenerThread>(this, address, port);
    listener->start();
    listener->ready.acquire();
    if (!listener->error.isEmpty()) {
        listener->wait();
        if (error)
            *error = listener->error;
        return false;
    }
    m_port = listener->boundPort;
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
    m_stopping = false;
}

bool NetServer::isRunning() const
{
    return m_listener != nullptr;
}

quint16 NetServer::port() const
{
    return m_port;
}

void NetServer::setReadTimeout(int ms)
{
    m_readTimeoutMs = ms;
}

int NetServer::readTimeout() const
{
    return m_readTimeoutMs;
}

void NetServer::setMaxConnections(int count)
{
    QMutexLocker lock(&m_mutex);
    m_maxConnections = count;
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
    Q_EMIT logLine(QLatin1Char('[') + now.toString(QStringLiteral("HH:mm:ss")) +
                   QStringLiteral("]时间到，系统自动断开网络接收服务。"));
    Q_EMIT stoppedAutomatically();
}

void NetServer::accept(qintptr descriptor)
{
    QMutexLocker lock(&m_mutex);
    reapFinished();
    if (m_stopping || m_connections.size() >= m_maxConnections) {
        QTcpSocket refused;
        if (refused.setSocketDescriptor(descriptor))
            refused.abort();
        return;
    }
    auto *connection = new NetConnectionThread(this, descriptor);
    m_connections << connection;
    connection->start();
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
