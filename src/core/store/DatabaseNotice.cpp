/*
 * Turns one data change into a compact JSON NOTIFY payload, checks and reads payloads that arrive
 * from the database, and sends a change through pg_notify. One table of kind names serves both
 * directions, so changeKindName and changeKindFromName map to each other through the same entries.
 * readChangePayload turns a valid payload into a StationNotice stamped with the local time of
 * arrival and marked as coming from the database.
 */
#include "store/DatabaseNotice.h"

#include "app/Runtime.h"
#include "store/Database.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace lhc {

namespace {

struct KindName {
    ChangeKind kind;
    const char *name;
};

// Both lookups scan this table in order and take the first match. A kind missing from it gets an
// empty name, which readChangePayload refuses as an unknown kind.
constexpr KindName kKindNames[] = {
    {ChangeKind::Orders, "orders"}, {ChangeKind::Reports, "reports"},   {ChangeKind::Accounts, "accounts"},
    {ChangeKind::Odds, "odds"},     {ChangeKind::Settings, "settings"}, {ChangeKind::Settlement, "settlement"},
    {ChangeKind::Bills, "bills"},   {ChangeKind::Period, "period"},
};

// Station ids are NewGuidStr: 32 hexadecimal digits.
bool isStationId(const QString &text)
{
    if (text.size() != 32)
        return false;
    for (QChar c : text)
        if (!isxdigit(c.toLatin1()))
            return false;
    return true;
}

} // namespace

QString changeKindName(ChangeKind kind)
{
    for (const KindName &k : kKindNames)
        if (k.kind == kind)
            return QString::fromLatin1(k.name);
    return {};
}

std::optional<ChangeKind> changeKindFromName(const QString &name)
{
    for (const KindName &k : kKindNames)
        if (name == QLatin1String(k.name))
            return k.kind;
    return std::nullopt;
}

QString changePayload(const QString &station, const DataChange &change)
{
    QJsonObject o;
    o[QStringLiteral("station")] = station;
    o[QStringLiteral("kind")] = changeKindName(change.kind);
    // The client is left out when empty or longer than 200 characters. The rest of the payload is
    // a 32-digit id and a short kind, so the text stays far below 8000.
    if (!change.client.isEmpty() && change.client.size() <= kMaxNoticeClient)
        o[QStringLiteral("client")] = change.client;
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

std::optional<StationNotice> readChangePayload(const QString &payload, QString *reason)
{
    auto refuse = [reason](const char *why) -> std::optional<StationNotice> {
        if (reason)
            *reason = QString::fromUtf8(why);
        return std::nullopt;
    };
    // Over-long text is refused by its character count, before any parsing is done.
    if (payload.size() > 8000)
        return refuse("too long");
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(payload.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return refuse("not a JSON object");
    const QJsonObject o = doc.object();
    const QString station = o.value(QStringLiteral("station")).toString();
    if (!isStationId(station))
        return refuse("no station id");
    const std::optional<ChangeKind> kind = changeKindFromName(o.value(QStringLiteral("kind")).toString());
    if (!kind)
        return refuse("unknown kind");
    const QJsonValue client = o.value(QStringLiteral("client"));
    // A missing client is accepted, and toString() of the undefined value gives an empty client. A
    // client that is present must be a string of at most 200 characters.
    if (!client.isUndefined() && (!client.isString() || client.toString().size() > kMaxNoticeClient))
        return refuse("bad client");
    StationNotice notice;
    notice.time = QDateTime::currentDateTime();
    notice.station = station;
    notice.changes = {DataChange{*kind, client.toString()}};
    notice.source = StationNotice::Source::Database;
    return notice;
}

void notifyDatabase(const DataChange &change)
{
    Database &db = Database::instance();
    try {
        // pg_notify takes the channel as a bound text argument, so no identifier quoting is needed
        // here, unlike LISTEN.
        db.execCached(QStringLiteral("SELECT pg_notify(?, ?)"),
                      {QString::fromLatin1(kChangeChannel), changePayload(runtime().stationId, change)});
    } catch (const DbError &) {
        // A connection that fails here fails the commit too; a change already committed (no
        // transaction open) has its UDP notice still.
    }
}

} // namespace lhc
