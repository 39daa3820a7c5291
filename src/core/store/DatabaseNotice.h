#pragma once

#include "store/ChangeNotice.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace lhc {

// Change notices through a shared PostgreSQL database: every committed change is announced with
// NOTIFY on one channel of the database, and every station on it LISTENs there. Unlike the UDP
// notice this reaches stations on other subnets, behind routers and VPNs.
inline constexpr char kChangeChannel[] = "lhc_change";

// A notice of a change made by a station, as it arrived.
struct StationNotice {
    enum class Source { Database, Lan };
    QDateTime time;            // when it arrived here
    QString station;           // the id of the station that made the change
    QList<DataChange> changes; // what changed; a LAN notice says only that something did
    Source source = Source::Database;
};

// The short names of the change kinds in notices ("orders", "accounts", ...).
QString changeKindName(ChangeKind kind);
std::optional<ChangeKind> changeKindFromName(const QString &name);

// The NOTIFY payload of one change: {"station":…,"kind":…,"client":…}, well under the server's
// limit of 8000 bytes (a client name longer than kMaxNoticeClient is left out).
inline constexpr int kMaxNoticeClient = 200;
QString changePayload(const QString &station, const DataChange &change);
// Reads a payload that any user of the database could have sent: nothing when it is not a notice
// of this program, with the reason.
std::optional<StationNotice> readChangePayload(const QString &payload, QString *reason = nullptr);

// Announces a change on the open PostgreSQL database with this station's id. Inside a
// transaction the server holds the notice until the commit and drops it on a rollback (of the
// transaction, or of the savepoint it was sent in). Errors are left to the commit to report.
void notifyDatabase(const DataChange &change);

} // namespace lhc
