#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QThread>

class QSqlDatabase;

#include <atomic>

namespace lhc {

// LISTENs on one channel of a PostgreSQL database on a connection of its own, in a thread of its
// own, so that a slow or lost server never holds up the thread that reads the notices. A lost
// connection is opened again (after 0.5 s, then up to every 8 s) and the LISTEN renewed; notices
// sent meanwhile are lost, so `listening(true)` tells the owner to reload.
//
// Signals come from this thread: connect them queued (the default across threads).
class DatabaseListener : public QThread {
    Q_OBJECT
public:
    // libpq's connection keywords and values (postgresParams); a password not among them comes
    // from PGPASSWORD or ~/.pgpass as for the program's own connections.
    using Params = QMap<QByteArray, QByteArray>;
    DatabaseListener(const Params &params, const QString &channel, QObject *parent = nullptr);
    ~DatabaseListener() override; // stops and waits

    // Ends the thread soon (a connection attempt in progress is abandoned) and waits for it.
    void stop();
    void setRetryDelays(int firstMs, int longestMs);

Q_SIGNALS:
    // The LISTEN is in force: after the first connection `again` is false, after a lost one true.
    void listening(bool again);
    void notified(const QString &payload);
    // The connection failed or was lost; attempts go on until stop().
    void lost(const QString &reason);

protected:
    void run() override;

private:
    struct Connection;
    bool connectOnce(Connection &c, QString *error);
    bool listen(Connection &c, QString *error);
    void serve(Connection &c, QString *reason);
    bool waitFor(int fd, short events, int timeoutMs);
    void pause(int ms);

    Params m_params;
    QString m_channel;
    int m_firstDelayMs = 500;
    int m_longestDelayMs = 8000;
    std::atomic<bool> m_stopping{false};
    int m_wake[2] = {-1, -1}; // a pipe that stop() writes to, to end a wait at once
};

// The connection keywords of an open PostgreSQL connection of the program (same server, database,
// user and options), for a connection of another kind beside it.
DatabaseListener::Params postgresParams(const QSqlDatabase &db);

} // namespace lhc
