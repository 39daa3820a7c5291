#pragma once

#include "entry/Posting.h"
#include "net/NetSession.h"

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

    // How long a login, or the rest of a started order record, may take before the connection is
    // dropped; waiting for the next order has no limit.
    void setReadTimeout(int ms);
    int readTimeout() const;
    // At most this many stations at once; further ones are closed at once.
    void setMaxConnections(int count);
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
    void reapFinished();
    void checkAutoStop();

    BookingFn m_book;
    std::unique_ptr<NetListenerThread> m_listener;
    QList<NetConnectionThread *> m_connections;
    mutable QMutex m_mutex;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_readTimeoutMs{30000};
    int m_maxConnections = 256;
    quint16 m_port = 0;
    QTimer m_autoStopTimer;
    QTime m_autoStopAt;
    QTime m_lastCheck;
};

} // namespace lhc
