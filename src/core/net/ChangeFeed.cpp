/*
 * Merges the change notices of other stations from two sources into one noticeArrived per change:
 * a PostgreSQL LISTEN channel and UDP notices on the LAN. databaseNotice parses the payload, drops
 * this station's own notices, records when each station was heard and cancels any UDP notice held
 * for it. lanNotice passes a UDP notice on at once while no LISTEN is in force, drops it for a
 * station already heard in the database, and otherwise holds it kLanGraceMs. releaseHeldLanNotices
 * then emits the held notices that are due and re-arms the single-shot timer for the earliest one
 * left. followDatabase must run again after every change of database.
 */
#include "net/ChangeFeed.h"

#include "app/ProgramLog.h"
#include "app/Runtime.h"
#include "net/RefreshListener.h"
#include "store/Database.h"
#include "store/DatabaseListener.h"

namespace lhc {

namespace {

// Stations heard through the database are remembered this long, and at most this many.
constexpr qint64 kRememberMs = 3600 * 1000;
// Also bounds the held UDP notices in lanNotice.
constexpr qsizetype kMaxRemembered = 512;
// Malformed payloads are logged at most this often (any user of the database can send them).
constexpr qint64 kBadPayloadLogMs = 60 * 1000;

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

ChangeFeed::ChangeFeed(QObject *parent) : QObject(parent)
{
    // Registering the type lets the signals carry a StationNotice across queued connections.
    qRegisterMetaType<StationNotice>();
    m_heldTimer.setSingleShot(true);
    connect(&m_heldTimer, &QTimer::timeout, this, &ChangeFeed::releaseHeldLanNotices);
}

ChangeFeed::~ChangeFeed()
{
    stop();
}

bool ChangeFeed::listenLan(quint16 port, QString *error, const QHostAddress &address)
{
    // The listener is created on the first call and then kept, so its signal is connected only
    // once; later calls start that same listener again.
    if (!m_lan) {
        m_lan = std::make_unique<RefreshListener>();
        connect(m_lan.get(), &RefreshListener::noticeReceived, this, &ChangeFeed::lanNotice);
    }
    return m_lan->start(port, error, address);
}

quint16 ChangeFeed::lanPort() const
{
    return m_lan ? m_lan->port() : 0;
}

void ChangeFeed::setRetryDelays(int firstMs, int longestMs)
{
    m_retryFirstMs = firstMs;
    m_retryLongestMs = longestMs;
}

void ChangeFeed::followDatabase()
{
    Database &db = Database::instance();
    DatabaseListener::Params params;
    // For SQLite or a closed database the params stay empty, so the code below stops any LISTEN
    // and returns.
    if (db.isOpen() && db.engine() == Engine::Postgres)
        params = postgresParams(db.connection());
    // The same database with a listener already running keeps its LISTEN, so calling this after
    // every change of database costs nothing when the connection is unchanged.
    if (m_database && params == m_databaseParams)
        return;
    stopDatabase();
    if (params.isEmpty())
        return;
    m_databaseParams = params;
    m_database = std::make_unique<DatabaseListener>(params, QString::fromLatin1(kChangeChannel));
    m_database->setRetryDelays(m_retryFirstMs, m_retryLongestMs);
    connect(m_database.get(), &DatabaseListener::notified, this, &ChangeFeed::databaseNotice);
    // A true value means the LISTEN resumed after a loss. Notices sent in between are gone, so
    // resynced asks followers to reload.
    connect(m_database.get(), &DatabaseListener::listening, this, [this](bool again) {
        m_databaseUp = true;
        Q_EMIT databaseListening(again);
        if (again)
            Q_EMIT resynced();
    });
    connect(m_database.get(), &DatabaseListener::lost, this, [this](const QString &reason) {
        m_databaseUp = false;
        programLog(LogLevel::Warning, QStringLiteral("变更通知：数据库连接中断，正在重新连接：") + reason);
        Q_EMIT databaseLost(reason);
        // UDP notices held for a database notice that will not come now count at once.
        releaseHeldLanNotices();
    });
    m_database->start();
}

void ChangeFeed::stopDatabase()
{
    if (m_database) {
        // Disconnecting first means nothing the listener emits while it stops reaches the handlers
        // above.
        m_database->disconnect(this);
        m_database->stop();
        m_database.reset();
    }
    m_databaseParams.clear();
    m_databaseUp = false;
}

void ChangeFeed::stop()
{
    stopDatabase();
    if (m_lan)
        m_lan->stop();
    m_heldTimer.stop();
    m_heldLan.clear();
}

void ChangeFeed::emitNotice(StationNotice notice)
{
    // Each notice is stamped with its arrival time here, whichever source brought it.
    notice.time = QDateTime::currentDateTime();
    Q_EMIT noticeArrived(notice);
}

void ChangeFeed::databaseNotice(const QString &payload)
{
    QString reason;
    std::optional<StationNotice> notice = readChangePayload(payload, &reason);
    if (!notice) {
        const qint64 now = nowMs();
        // This writes at most one warning a minute and keeps only the first 120 characters of the
        // payload.
        if (now - m_lastBadPayloadLog >= kBadPayloadLogMs) {
            m_lastBadPayloadLog = now;
            programLog(LogLevel::Warning,
                       QStringLiteral("变更通知：不是本程序的通知（") + reason + QStringLiteral("），已忽略：") +
                           payload.left(120));
        }
        return;
    }
    if (notice->station == runtime().stationId)
        return;
    const qint64 now = nowMs();
    // The table is full at 512 stations: entries older than an hour are dropped. If it is still
    // full, every station was heard within the hour and the table is cleared. Those stations' UDP
    // notices are then held again until their next database notice.
    if (m_heardInDatabase.size() >= kMaxRemembered) {
        for (auto it = m_heardInDatabase.begin(); it != m_heardInDatabase.end();)
            it = now - it.value() > kRememberMs ? m_heardInDatabase.erase(it) : std::next(it);
        if (m_heardInDatabase.size() >= kMaxRemembered)
            m_heardInDatabase.clear();
    }
    m_heardInDatabase.insert(notice->station, now);
    // The database notice came within the grace time, so the held UDP notice of the same station
    // is dropped and the change counts once.
    m_heldLan.remove(notice->station);
    emitNotice(*notice);
}

void ChangeFeed::lanNotice(const QString &station)
{
    // With no LISTEN in force, no database notice will follow, so the UDP notice counts at once.
    if (!m_databaseUp) {
        emitNotice(StationNotice{{}, station, {}, StationNotice::Source::Lan});
        return;
    }
    // This station's database brings the notices of its stations.
    if (m_heardInDatabase.contains(station))
        return;
    // Repeats from a station already held merge into the one held notice; beyond 512 held
    // stations, new UDP notices are dropped.
    if (m_heldLan.size() >= kMaxRemembered || m_heldLan.contains(station))
        return;
    m_heldLan.insert(station, nowMs() + kLanGraceMs);
    // A running timer is left alone: when it fires, releaseHeldLanNotices re-arms it for the later
    // deadlines.
    if (!m_heldTimer.isActive())
        m_heldTimer.start(kLanGraceMs);
}

void ChangeFeed::releaseHeldLanNotices()
{
    const qint64 now = nowMs();
    qint64 next = 0;
    QStringList due;
    for (auto it = m_heldLan.begin(); it != m_heldLan.end();) {
        // When the LISTEN is down (the lost handler), every held notice is due whatever its
        // deadline.
        if (it.value() <= now || !m_databaseUp) {
            due << it.key();
            it = m_heldLan.erase(it);
        } else {
            // Next is the earliest remaining deadline, and 0 means none is left. For example, with
            // deadlines now+100 and now+40 the timer restarts in 40 ms.
            next = next == 0 ? it.value() : std::min(next, it.value());
            ++it;
        }
    }
    for (const QString &station : due)
        emitNotice(StationNotice{{}, station, {}, StationNotice::Source::Lan});
    if (next > 0)
        m_heldTimer.start(static_cast<int>(std::max<qint64>(1, next - now)));
}

} // namespace lhc
