#pragma once

#include <QMutex>
#include <QString>

namespace lhc {

// The UDP port of the refresh notice between stations.
inline constexpr quint16 kRefreshPort = 59237;

// Login types: where the database is.
enum class LoginType { Local = 1, Shared = 2, PeriodFile = 3 };

// Process-wide values set during start-up and login, read everywhere afterwards.
struct Runtime {
    QString dataDir;       // data folder, with a trailing '/'
    QString defaultDbPath; // dataDir + "lhc.db"
    QString currentDbPath; // what the connection opened: a file path or the PostgreSQL URL without password
    LoginType loginType = LoginType::Local;
    QString serverUrl;                  // PostgreSQL URL of the shared database (login type 2)
    QString operatorName;               // "主机", an operator of the shared database, or "Admin"
    QString productName;                // SOFTNAME
    QString versionText;                // e.g. "2026.12.1"
    QString contactText;                // TITLE
    QString stationId;                  // NewGuidStr, made anew on each show of the main window
    quint16 refreshPort = kRefreshPort; // UDP port of the refresh notices, sent and listened to (REFRESHPORT)
};

Runtime &runtime();

// Sets the data folder (created when missing) and every path derived from it,
// opens Config.ini there and reads the start-up settings into the run-time values.
bool initDataDir(const QString &dir, QString *error = nullptr);

// Reads Config.ini again (after another program or screen wrote it) into the settings and the
// run-time values that follow them: product name and contact text. The login type stays.
void ReadConfig();

// The data folder chosen by --data-dir, else LHC_DATA_DIR, else the platform's app-data folder.
QString resolveDataDir(const QString &commandLineValue);

// 32 upper-case hexadecimal digits of a new GUID.
QString NewGuidStr();

// Deletes "*.tmp" files (lower-case extension exactly) in the data folder; failures are ignored.
void CleanTmpFiles(const QString &dir);

// The station's first non-loopback IPv4 address, or "127.0.0.1".
QString LocalIP();

// The version text shown in titles.
QString versionText();

} // namespace lhc
