#pragma once

#include "web/OwnerFigures.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QHttpServerResponder;
class QTcpSocket;

namespace lhc {

// The open live streams (Server-Sent Events), each of one session and one view of the book.
// An update is computed once per view however many browsers follow it. A stream ends when its
// browser goes, when its session ends, or when its browser reads nothing while updates pile up.
class EventStreams : public QObject {
    Q_OBJECT
public:
    explicit EventStreams(qint64 maxUnsentBytes, QObject *parent = nullptr);
    ~EventStreams() override;

    // Takes over a responder whose status line and headers are written; `first` is sent at once.
    void add(QHttpServerResponder &&responder, QTcpSocket *socket, const QByteArray &sessionKey, const OwnerView &view,
             const QByteArray &first);
    // Sends every stream the event of its view; `eventFor` runs once per distinct view.
    void publish(const std::function<QByteArray(const OwnerView &)> &eventFor);
    // A comment line on every stream, so that a dead connection is noticed.
    void heartbeat();
    // Closes the streams of these sessions (logout, expiry).
    void closeSessions(const QList<QByteArray> &sessionKeys);
    void closeAll();

    int count() const { return int(m_streams.size()); }
    // The sessions that have streams open.
    QList<QByteArray> sessionKeys() const;
    int countOf(const QByteArray &sessionKey) const;

    // One event of the stream: "event: NAME" and the data on one line.
    static QByteArray event(const QByteArray &name, const QByteArray &data);

private:
    struct Stream;
    void send(Stream &stream, const QByteArray &bytes);
    void drop(QTcpSocket *socket);

    std::vector<std::unique_ptr<Stream>> m_streams;
    qint64 m_maxUnsent;
};

} // namespace lhc
