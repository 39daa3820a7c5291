#pragma once

#include "store/DatabaseListener.h"
#include "store/DatabaseNotice.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <memory>

namespace lhc {

class RefreshListener;

// The changes other stations make, as they arrive: through the shared PostgreSQL database
// (NOTIFY/LISTEN, across routers) and through the UDP notices of the LAN. Subscribe to
// noticeArrived to follow them (the desktop's reload, lhc-cli watch, a live view).
//
// One change is one notice: a station of this program on PostgreSQL sends both, and once a
// station has been heard through the database its UDP notices are dropped; a UDP notice of a
// station not heard there yet waits kLanGraceMs for its database notice before it counts. A
// station's own notices are never passed on. Lives in the owner's thread, which runs an event loop.
class ChangeFeed : public QObject {
    Q_OBJECT
public:
    static constexpr int kLanGraceMs = 250;

    explicit ChangeFeed(QObject *parent = nullptr);
    ~ChangeFeed() override;

    // UDP notices on `port` (shared with the other programs of this machine); false with the error.
    bool listenLan(quint16 port, QString *error = nullptr, const QHostAddress &address = QHostAddress::AnyIPv4);
    quint16 lanPort() const;
    // Follows the open database: LISTENs when it is PostgreSQL (again after it changed), nothing
    // for SQLite. Call after every change of database.
    void followDatabase();
    void stop();

    // Whether the LISTEN of the database is in force now.
    bool listeningToDatabase() const { return m_databaseUp; }
    // For tests: how soon a lost database connection is tried again.
    void setRetryDelays(int firstMs, int longestMs);

Q_SIGNALS:
    // A change of another station.
    void noticeArrived(const lhc::StationNotice &notice);
    // The database's LISTEN is in force again after its connection was lost: changes made in
    // between were not announced, so whatever follows the data reloads it.
    void resynced();
    // The database's LISTEN started (again: after a lost connection) or stopped working.
    void databaseListening(bool again);
    void databaseLost(const QString &reason);

private:
    void databaseNotice(const QString &payload);
    void lanNotice(const QString &station);
    void releaseHeldLanNotices();
    void stopDatabase();
    void emitNotice(StationNotice notice);

    std::unique_ptr<RefreshListener> m_lan;
    std::unique_ptr<DatabaseListener> m_database;
    DatabaseListener::Params m_databaseParams;
    bool m_databaseUp = false;
    int m_retryFirstMs = 500;
    int m_retryLongestMs = 8000;
    QHash<QString, qint64> m_heardInDatabase; // station → when (ms since epoch)
    QHash<QString, qint64> m_heldLan;         // station → until when its UDP notice waits
    QTimer m_heldTimer;
    qint64 m_lastBadPayloadLog = 0;
};

} // namespace lhc

Q_DECLARE_METATYPE(lhc::StationNotice)
