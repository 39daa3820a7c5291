/*
 * Keeps open server-sent-event responses, one Stream per connection, each holding its responder,
 * socket, session key and view. add sends a first event, publish sends each stream the event built
 * for its view, and heartbeat sends a comment line. A stream leaves the list when its socket
 * disconnects, when its session is closed, or in closeAll. A socket that has more unsent bytes
 * than the limit is aborted. Loops look streams up by socket, because a send can remove entries
 * while they run.
 */
#include "web/EventStreams.h"

#include "app/ProgramLog.h"

#include <QHttpServerResponder>
#include <QTcpSocket>

#include <algorithm>

namespace lhc {

struct EventStreams::Stream {
    std::unique_ptr<QHttpServerResponder> responder;
    // A QPointer reads null once the socket object is deleted, which drop and the loops rely on.
    QPointer<QTcpSocket> socket;
    QByteArray sessionKey;
    OwnerView view;
};

EventStreams::EventStreams(qint64 maxUnsentBytes, QObject *parent) : QObject(parent), m_maxUnsent(maxUnsentBytes) {}

EventStreams::~EventStreams()
{
    closeAll();
}

// event("x", "1") gives "event: x\ndata: 1\n\n". The data goes out as a single data line.
QByteArray EventStreams::event(const QByteArray &name, const QByteArray &data)
{
    return "event: " + name + "\ndata: " + data + "\n\n";
}

void EventStreams::add(QHttpServerResponder &&responder, QTcpSocket *socket, const QByteArray &sessionKey,
                       const OwnerView &view, const QByteArray &first)
{
    auto stream = std::make_unique<Stream>();
    stream->responder = std::make_unique<QHttpServerResponder>(std::move(responder));
    stream->socket = socket;
    stream->sessionKey = sessionKey;
    stream->view = view;
    // The library deletes the socket once it is disconnected: the responder must go first.
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { drop(socket); });
    m_streams.push_back(std::move(stream));
    send(*m_streams.back(), first);
}

void EventStreams::send(Stream &stream, const QByteArray &bytes)
{
    // Nothing is written when there are no bytes or the socket is gone or not connected.
    if (bytes.isEmpty() || !stream.socket || stream.socket->state() != QAbstractSocket::ConnectedState)
        return;
    // A client that does not read lets the unsent bytes grow. Past the limit the socket is
    // aborted, and its disconnected signal drops the stream.
    if (stream.socket->bytesToWrite() > m_maxUnsent) {
        programLog(LogLevel::Warning,
                   QStringLiteral("网页实时数据未被读取，连接已关闭：") + stream.socket->peerAddress().toString());
        stream.socket->abort();
        return;
    }
    stream.responder->writeBody(bytes);
}

void EventStreams::publish(const std::function<QByteArray(const OwnerView &)> &eventFor)
{
    QList<std::pair<OwnerView, QByteArray>> made;
    // abort() in send() drops streams while this runs: walk over the sockets, not the list.
    QList<QPointer<QTcpSocket>> sockets;
    for (const auto &s : m_streams)
        sockets << s->socket;
    for (const QPointer<QTcpSocket> &socket : sockets) {
        const auto it = std::find_if(m_streams.begin(), m_streams.end(),
                                     [&](const auto &s) { return s->socket == socket; });
        if (!socket || it == m_streams.end())
            continue;
        Stream &stream = **it;
        // Events are cached per view, so eventFor runs once per distinct view. Five streams
        // sharing two views cost two calls. This relies on OwnerView's ==.
        auto done = std::find_if(made.begin(), made.end(), [&](const auto &m) { return m.first == stream.view; });
        if (done == made.end()) {
            made.append({stream.view, eventFor(stream.view)});
            done = made.end() - 1;
        }
        send(stream, done->second);
    }
}

void EventStreams::heartbeat()
{
    QList<QPointer<QTcpSocket>> sockets;
    for (const auto &s : m_streams)
        sockets << s->socket;
    for (const QPointer<QTcpSocket> &socket : sockets) {
        const auto it = std::find_if(m_streams.begin(), m_streams.end(),
                                     [&](const auto &s) { return s->socket == socket; });
        if (socket && it != m_streams.end())
            send(**it, QByteArrayLiteral(": \n\n"));
    }
}

void EventStreams::closeSessions(const QList<QByteArray> &sessionKeys)
{
    QList<QPointer<QTcpSocket>> closing;
    for (const auto &s : m_streams)
        if (sessionKeys.contains(s->sessionKey))
            closing << s->socket;
    for (const QPointer<QTcpSocket> &socket : closing) {
        // The stream and its responder are removed before the socket closes, because the library
        // deletes a disconnected socket.
        drop(socket);
        if (socket)
            socket->disconnectFromHost();
    }
}

void EventStreams::closeAll()
{
    QList<QPointer<QTcpSocket>> closing;
    for (const auto &s : m_streams)
        closing << s->socket;
    for (const QPointer<QTcpSocket> &socket : closing) {
        drop(socket);
        if (socket)
            socket->abort();
    }
    m_streams.clear();
}

QList<QByteArray> EventStreams::sessionKeys() const
{
    QList<QByteArray> keys;
    // Lists distinct keys in first-seen order.
    for (const auto &s : m_streams)
        if (!keys.contains(s->sessionKey))
            keys << s->sessionKey;
    return keys;
}

int EventStreams::countOf(const QByteArray &sessionKey) const
{
    return int(
        std::count_if(m_streams.begin(), m_streams.end(), [&](const auto &s) { return s->sessionKey == sessionKey; }));
}

void EventStreams::drop(QTcpSocket *socket)
{
    // Entries whose socket is already null are removed too, so any call clears streams left behind
    // by deleted sockets.
    std::erase_if(m_streams, [socket](const auto &s) { return s->socket == socket || !s->socket; });
}

} // namespace lhc
