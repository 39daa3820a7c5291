/*
 * Stores the reporting sites in WebSite and their field maps in WebSiteMap, and keeps the last
 * chosen site's index in the WEBINDEX setting. saveWebSite checks address, map and caption before
 * touching the database, then writes the row and its map inside one runTransaction; deleteWebSite
 * removes both the same way. A throw inside a transaction becomes the refusal message.
 */
#include "webreport/WebSites.h"

#include "app/Refusal.h"
#include "app/Settings.h"
#include "store/Database.h"
#include "webreport/WebAddress.h"

#include <QUrl>

namespace lhc {

namespace {

constexpr int kMaxCaptionLength = 100;
// Used when an update or delete finds no row with the ID.
const QString kGone = QStringLiteral("该网站已被删除。");

// Update first; when no map row existed for the site, none was affected and a new one is inserted.
void writeMap(Database &db, int id, const FieldMap &map)
{
    QSqlQuery q = db.exec(QStringLiteral(
                              "UPDATE WebSiteMap SET NumberPattern = ?, SubmitSelector = ? WHERE SiteID = ?"),
                          {map.numberPattern, map.submitSelector, id});
    if (q.numRowsAffected() == 0)
        db.exec(QStringLiteral("INSERT INTO WebSiteMap (SiteID, NumberPattern, SubmitSelector) VALUES (?, ?, ?)"),
                {id, map.numberPattern, map.submitSelector});
}

} // namespace

QList<WebSite> webSites()
{
    // The LEFT JOIN yields NULLs for a site without a map row; COALESCE turns them into an empty
    // map.
    QSqlQuery q = Database::instance().exec(
        QStringLiteral("SELECT s.ID, s.DoName, s.SzName, COALESCE(m.NumberPattern, ''), COALESCE(m.SubmitSelector, '') "
                       "FROM WebSite s LEFT JOIN WebSiteMap m ON m.SiteID = s.ID ORDER BY s.ID"));
    QList<WebSite> sites;
    while (q.next())
        sites.append({q.value(0).toInt(),
                      q.value(1).toString(),
                      q.value(2).toString(),
                      {q.value(3).toString(), q.value(4).toString()}});
    return sites;
}

bool saveWebSite(WebSite *site, QString *message)
{
    QString address;
    if (!normaliseWebAddress(site->DoName, &address, message))
        return false;
    // checkFieldMap works on a copy it may change; that checked copy is what gets stored and
    // handed back.
    FieldMap map = site->map;
    if (!checkFieldMap(&map, message))
        return false;
    QString caption = site->SzName.trimmed();
    if (caption.isEmpty())
        caption = QUrl(address).host();
    if (caption.size() > kMaxCaptionLength)
        return refuse(message, QStringLiteral("网站名称太长（最多%1个字符）。").arg(kMaxCaptionLength));

    Database &db = Database::instance();
    // Captured by reference so the ID from RETURNING reaches the code after the transaction.
    int id = site->ID;
    QString error;
    const bool ok = runTransaction(
        [&] {
            if (id == 0) {
                QSqlQuery q = db.exec(QStringLiteral("INSERT INTO WebSite (DoName, SzName) VALUES (?, ?) RETURNING ID"),
                                      {address, caption});
                if (!q.next())
                    throw DbError(QStringLiteral("新网站没有得到编号。"));
                id = q.value(0).toInt();
            } else {
                QSqlQuery q = db.exec(QStringLiteral("UPDATE WebSite SET DoName = ?, SzName = ? WHERE ID = ?"),
                                      {address, caption, id});
                // No row means the site was deleted meanwhile; the throw ends the transaction with
                // that message.
                if (q.numRowsAffected() == 0)
                    throw DbError(kGone);
            }
            writeMap(db, id, map);
        },
        &error);
    if (!ok)
        return refuse(message, error);
    *site = {id, address, caption, map};
    return true;
}

bool deleteWebSite(int id, QString *message)
{
    Database &db = Database::instance();
    QString error;
    const bool ok = runTransaction(
        [&] {
            db.exec(QStringLiteral("DELETE FROM WebSiteMap WHERE SiteID = ?"), {id});
            if (db.exec(QStringLiteral("DELETE FROM WebSite WHERE ID = ?"), {id}).numRowsAffected() == 0)
                throw DbError(kGone);
        },
        &error);
    // On success refuse is never called.
    return ok || refuse(message, error);
}

int lastWebSiteIndex(int siteCount)
{
    const int index = Settings::instance().integer(Key::WEBINDEX);
    // E.g. stored 5 with 3 sites gives 0; any stored value with 0 sites gives -1.
    return index >= 0 && index < siteCount ? index : (siteCount > 0 ? 0 : -1);
}

void rememberWebSiteIndex(int index)
{
    Settings::instance().set(Key::WEBINDEX, index);
}

} // namespace lhc
