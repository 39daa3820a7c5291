/*
 * Creates the browser profile used for web-site reporting, keeping its storage under the program's
 * data folder so logins persist between runs.
 */
#include "webreport/WebProfile.h"

#include "app/PrivateFiles.h"
#include "app/Runtime.h"

#include <QDir>
#include <QWebEngineProfile>

namespace lhc {

QWebEngineProfile *createWebProfile(QObject *parent)
{
    // The folder is made before the profile points at it, and restricted to the owner because the
    // site's login cookies are stored in it. The cache goes in a subfolder of the same folder.
    const QString dir = runtime().dataDir + QStringLiteral("web");
    QDir().mkpath(dir);
    makeOwnerOnly(dir); // the site's login cookies
    auto *profile = new QWebEngineProfile(QStringLiteral("lhc-web"), parent);
    profile->setPersistentStoragePath(dir);
    profile->setCachePath(dir + QStringLiteral("/cache"));
    profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    return profile;
}

} // namespace lhc
