#pragma once

#include "net/NetSession.h"
#include "net/WireCodec.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>

class QTcpSocket;
class QTimer;

namespace lhc {

class NetServer;
struct NetLimits;

// One remote station's connection, served without a thread of its own: the socket's signals and
// one timer move it through login, the turn of the login throttle, the login check, the odds and
// then one order after another. Database work runs elsewhere (the server's workers, the SQLite
// writer) and its answer comes back as an event, so one thread serves many stations.
//
// Created by the server when it takes a connection, moved to one of its socket threads, and
// deleted there once it has closed. While a login check or an order is out it is never deleted:
// the answer is sent first, then the connection closes if asked to.
class NetStationSession : public QObject {
    Q_OBJECT
public:
    NetStationSession(NetServer *server, qintptr descriptor, QString address);
    ~NetStationSession() override;

    const QString address;
    // Read by the server under its lock to make room; written on the session's thread.
    std::atomic<bool> loggedIn{false};
    std::atomic<bool> closeRequested{false};
    std::atomic<qint64> lastActive{0};

    // On the session's thread: takes the socket and waits for the login.
    void begin(QObject *home);
    // Any thread: the connection is to close (the server is full or stopping). Posts to the session.
    void askToClose();
    // On the session's thread: the answers of the database work the server ran for it.
    void loginChecked(const NetLogin &result, const QString &failure);
    void orderAnswered(const NetOrderResult &handled);

private:
    enum class State { Login, WaitingTurn, CheckingLogin, Orders, Booking, Closing };

    bool leaving() const;
    void readable();
    void timedOut();
    void pull(qsizetype limit);
    void readLogin();
    void tryTurn();
    void readOrder();
    void armReading();
    bool send(const QByteArray &bytes);
    void finish();
    void closed();

    NetServer *m_server;
    qintptr m_descriptor;
    QTcpSocket *m_socket = nullptr;
    QTimer *m_timer = nullptr;
    State m_state = State::Login;
    QByteArray m_buffer;
    LineBlockScanner m_loginScanner;
    QStringList m_login; // user name and password, until the check has them
    qint64 m_turnDeadline = 0;
    bool m_orderStarted = false; // the first byte of an order has come: the rest has the shorter time
    int m_loginTimeoutMs = 0;
    int m_idleTimeoutMs = 0;
    QString m_peer;     // "address:port" in the log
    QString m_userName; // of the login
    QString m_clientName;
    bool m_ended = false;
};

} // namespace lhc
