#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QTime>
#include <QVariant>

#include <optional>

namespace lhc {

// Every key of Config.ini. The enumerator names are the INI key names.
enum class Key {
    // [LOGIN]
    LOGINDIALOG,
    DLLX,
    SERVERUNC,
    // [DEFAULT]
    SOFTNAME,
    TITLE,
    LXQQ,
    WZ,
    USERINDEX,
    ENTERSET,
    BTBKYENTERSET,
    DECLEN,
    VIEWCODE,
    DISPLAYTIME,
    DISPLAYZE,
    LOGPX,
    DHHS,
    DOWNPL,
    FXPGPL,
    FXPGHS,
    FXSORT,
    PLAYAUDIO,
    JJXSET,
    KSCOLOR,
    TRBT,
    KJJ,
    PORT,
    DISTIME,
    AUTOFS,
    KEYBOARD,
    DATArefresh,
    JSGS,
    JSF,
    NF,
    KJHM,
    WEBINDEX,
    AUTOSUBMIT,
    // Keys of this program that the classic file did not have.
    IPLOOKUP,    // comma-free list of external-address pages, separated by blanks
    DRAWLISTURL, // where the published draw list is fetched from
    // What the network server allows its peers (seconds, counts, milliseconds).
    NETLOGINTIME,
    NETIDLETIME,
    NETMAXCONN,
    NETMAXPERIP,
    NETRESERVED,
    NETLOGINDELAY,
    ZHMAX,       // most combinations a linked-number bet may cover
    REFRESHPORT, // UDP port of the refresh notices; every station of one database uses the same
    // The owner's web view: port (0: none), listening address, TLS certificate and key files,
    // hours a login lasts.
    WEBPORT,
    WEBADDRESS,
    WEBCERT,
    WEBKEY,
    WEBSESSION
};

// What values a key takes. Integers carry their range; SignKeys is the comma list of twelve
// different zodiac positions 0-11 (KJJ); RiskSort is "HM|金额|风险 ASC|DESC" (FXSORT).
enum class KeyKind { Flag, Integer, Text, Time, SignKeys, RiskSort };
struct SettingRule {
    KeyKind kind = KeyKind::Text;
    int min = 0;
    int max = 0;
};

// A typed yes/no: "1"/"0" (any other integer is yes), "true"/"false", "yes"/"no", "on"/"off".
std::optional<bool> parseFlagText(const QString &text);

// The values an integer key may take.
struct SettingRange {
    int min;
    int max;
};

// The one settings object over Config.ini (UTF-8). Reads fall back to the defaults for
// missing or unconvertible values; writers update the file and the run-time value together.
// Safe to use from several threads.
class Settings {
public:
    static Settings &instance();

    // Binds to a file and reads every key; a missing file gives every default.
    void open(const QString &iniPath);
    QString filePath() const;

    bool flag(Key key) const;
    int integer(Key key) const;
    QString text(Key key) const;
    QTime time(Key key) const;

    // Writes the key to the file and takes it as the run-time value (bool written as 1/0, time as
    // hh:mm:ss). False, the run-time value unchanged and `error` saying so when the file could not
    // be written (a full disk, a folder that is not writable).
    bool set(Key key, const QVariant &value, QString *error = nullptr);

    static QString section(Key key);
    static QString name(Key key);
    static QVariant defaultValue(Key key);

    // The key table: every key, its rule, and lookup by INI name (any case).
    static QList<Key> allKeys();
    static SettingRule rule(Key key);
    static std::optional<Key> keyFromName(const QString &name);
    // Checks a typed value against the key's rule. On success `stored` gets the text the file
    // keeps (flags "1"/"0", times hh:mm:ss, numbers without blanks); else `message` says why,
    // naming the key, or `caption` (the field an operator typed it into) when one is given.
    static bool validate(Key key, const QString &value, QString *stored, QString *message = nullptr,
                         const QString &caption = {});
    // validate() and then set(); nothing is written when the value is refused, and false when the
    // file could not be written.
    bool setChecked(Key key, const QString &value, QString *message = nullptr);
    // Range checks, one place for every reader and for the settings dialog. An integer key
    // whose value is out of its range, or no integer, reads as its default.
    static std::optional<SettingRange> range(Key key);
    // Why a text is no value of the key, whatever its kind, naming key and value; empty when it is one.
    static QString problem(Key key, const QString &text);
    // The problems of the values the file held when opened, one line each, for the start-up to show.
    QStringList problems() const;

private:
    Settings() = default;
    QString raw(Key key) const;

    mutable QMutex m_mutex;
    QString m_path;
    QHash<int, QString> m_values; // key -> raw text as read or written
    QStringList m_problems;
};

} // namespace lhc
