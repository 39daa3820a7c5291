/*
 * Holds the process-wide run-time values and fills them at start-up. The data folder is chosen,
 * created and made private, then Config.ini is read into Settings and the start-up values are
 * copied from it. Small helpers give GUIDs, clean temporary files, the local address and the
 * version text.
 */
#include "app/Runtime.h"

#include "app/PrivateFiles.h"
#include "app/Settings.h"

#include <QDir>
#include <QNetworkInterface>
#include <QStandardPaths>
#include <QUuid>

namespace lhc {

Runtime &runtime()
{
    static Runtime values;
    return values;
}

QString resolveDataDir(const QString &commandLineValue)
{
    if (!commandLineValue.isEmpty())
        return commandLineValue;
    const QString env = qEnvironmentVariable("LHC_DATA_DIR");
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

bool initDataDir(const QString &dir, QString *error)
{
    QDir d(dir);
    if (!d.exists()) {
        if (!QDir().mkpath(dir)) {
            if (error)
                *error = QStringLiteral("无法创建数据目录：") + dir;
            return false;
        }
        // Only a folder created here is tightened; an existing folder keeps its permissions.
        makeOwnerOnly(dir);
    }
    Runtime &rt = runtime();
    // An absolute, cleaned path with one trailing '/', so file names can be appended directly;
    // "data/./x" becomes the working folder + "/data/x/".
    rt.dataDir = QDir::cleanPath(d.absolutePath()) + QLatin1Char('/');
    rt.defaultDbPath = rt.dataDir + QStringLiteral("lhc.db");
    // Files of an earlier version may have been made readable by all.
    for (const char *name : {"lhc.db", "lhc.db-wal", "lhc.db-shm", "Config.ini", "Czjl.Log"})
        makeOwnerOnly(rt.dataDir + QLatin1String(name));
    rt.versionText = versionText();
    // Needs dataDir set above, since Config.ini is looked up there.
    ReadConfig();
    const Settings &s = Settings::instance();
    // Only DLLX 2 restores a shared login; a period-file login is never taken from the config.
    rt.loginType = s.integer(Key::DLLX) == 2 ? LoginType::Shared : LoginType::Local;
    rt.serverUrl = s.text(Key::SERVERUNC);
    // Settings::integer keeps REFRESHPORT within 1 to 65535, so the cast loses nothing.
    rt.refreshPort = static_cast<quint16>(s.integer(Key::REFRESHPORT));
    return true;
}

void ReadConfig()
{
    Runtime &rt = runtime();
    Settings &s = Settings::instance();
    s.open(rt.dataDir + QStringLiteral("Config.ini"));
    rt.productName = s.text(Key::SOFTNAME);
    rt.contactText = s.text(Key::TITLE);
}

QString NewGuidStr()
{
    return QUuid::createUuid().toString(QUuid::Id128).toUpper();
}

void CleanTmpFiles(const QString &dir)
{
    QDir d(dir);
    const QStringList names = d.entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        // The name filter may also match other letter cases, so the exact lower-case extension is
        // checked again.
        if (name.endsWith(QStringLiteral(".tmp"), Qt::CaseSensitive))
            d.remove(name);
    }
}

QString LocalIP()
{
    for (const QHostAddress &a : QNetworkInterface::allAddresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            return a.toString();
    }
    return QStringLiteral("127.0.0.1");
}

QString versionText()
{
    return QStringLiteral(LHC_VERSION);
}

} // namespace lhc
