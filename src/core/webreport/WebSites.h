#pragma once

#include "webreport/FieldMap.h"

#include <QList>
#include <QString>

namespace lhc {

// One site of the web-site reporting: a row of WebSite with its field map (WebSiteMap).
struct WebSite {
    int ID = 0;     // 0 for a site not stored yet
    QString DoName; // the address
    QString SzName; // the caption in the site list
    FieldMap map;
};

// Every site in the order it was added (the order of the site list, which WEBINDEX counts in).
QList<WebSite> webSites();

// Checks and stores a site: a new one (ID 0, which then gets its ID) or changes to a stored one,
// the row and its field map in one transaction. The address is stored in its normal form and an
// empty caption becomes the address's host. False with the reason when refused or not written.
bool saveWebSite(WebSite *site, QString *message = nullptr);

// Removes a site and its field map.
bool deleteWebSite(int id, QString *message = nullptr);

// WEBINDEX: the position of the last chosen site in the list; the first site when it is out of the
// list, -1 when the list is empty.
int lastWebSiteIndex(int siteCount);
void rememberWebSiteIndex(int index);

} // namespace lhc
