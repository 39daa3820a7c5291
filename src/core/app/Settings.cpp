/*
 * Keeps the program's INI settings. A fixed table gives each key its section, name, default and
 * rule, and the file's values are held as raw text under the key's number. Readers (flag, integer,
 * text, time) convert that text on each call and fall back to the table's default when it does not
 * fit the key's rule, while open lists such values as problems. set saves to the file first and
 * updates memory only on success; setChecked first runs validate, which refuses bad input and
 * normalizes good input. A mutex guards the path, values and problems.
 */
#include "app/Settings.h"

#include "app/PrivateFiles.h"
#include "app/Refusal.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <limits>

namespace lhc {

namespace {

// One row of the key table: where the key lives in the INI file, its default and how its text is
// checked.
struct KeyInfo {
    Key key;
    const char *section;
    const char *name;
    QVariant def;
    SettingRule rule;
};

constexpr SettingRule kFlag{KeyKind::Flag};
constexpr SettingRule kText{KeyKind::Text};
// An integer rule with inclusive bounds; flag and text rules give only the kind.
constexpr SettingRule range(int min, int max)
{
    return {KeyKind::Integer, min, max};
}
constexpr int kIntMax = std::numeric_limits<int>::max();

// Each key's rule serves both sides: what the settings dialog and the command line may write, and
// what a reader accepts from the file (an integer outside its range reads as the default).
// Integer ranges are what money and the screens need: DECLEN from four decimals to whole units,
// ports as TCP has them.
const QList<KeyInfo> &keyTable()
{
    // info() looks rows up by position, so the rows must follow the Key enum's values in order:
    // row n belongs to the key whose value is n.
    static const QList<KeyInfo> table = {
        {Key::LOGINDIALOG, "LOGIN", "LOGINDIALOG", false, kFlag},
        {Key::DLLX, "LOGIN", "DLLX", 1, range(1, 2)},
        {Key::SERVERUNC, "LOGIN", "SERVERUNC", QStringLiteral("\\\\127.0.0.1\\LQX"), kText},
        {Key::SOFTNAME, "DEFAULT", "SOFTNAME", QStringLiteral("鑫算通"), kText},
        {Key::TITLE, "DEFAULT", "TITLE", QStringLiteral("销售与技术支持：请联系您的软件供应商"), kText},
        {Key::LXQQ, "DEFAULT", "LXQQ", QStringLiteral("10000"), kText},
        {Key::WZ, "DEFAULT", "WZ", QString(), kText}, // no seller's site unless one is configured
        {Key::USERINDEX, "DEFAULT", "USERINDEX", 0, range(0, kIntMax)},
        {Key::ENTERSET, "DEFAULT", "ENTERSET", 0, range(0, 2)},
        {Key::BTBKYENTERSET, "DEFAULT", "BTBKYENTERSET", 0, range(0, 1)},
        {Key::DECLEN, "DEFAULT", "DECLEN", -1, range(-4, 0)},
        {Key::VIEWCODE, "DEFAULT", "VIEWCODE", true, kFlag},
        {Key::DISPLAYTIME, "DEFAULT", "DISPLAYTIME", true, kFlag},
        {Key::DISPLAYZE, "DEFAULT", "DISPLAYZE", false, kFlag},
        {Key::LOGPX, "DEFAULT", "LOGPX", 0, range(0, 1)},
        {Key::DHHS, "DEFAULT", "DHHS", true, kFlag},
        {Key::DOWNPL, "DEFAULT", "DOWNPL", true, kFlag},
        {Key::FXPGPL, "DEFAULT", "FXPGPL", 42, range(1, 1000)},
        {Key::FXPGHS, "DEFAULT", "FXPGHS", 10, range(0, 100)},
        {Key::FXSORT, "DEFAULT", "FXSORT", QStringLiteral("HM ASC"), {KeyKind::RiskSort}},
        {Key::PLAYAUDIO, "DEFAULT", "PLAYAUDIO", true, kFlag},
        {Key::JJXSET, "DEFAULT", "JJXSET", true, kFlag},
        {Key::KSCOLOR, "DEFAULT", "KSCOLOR", true, kFlag},
        {Key::TRBT, "DEFAULT", "TRBT", true, kFlag},
        {Key::KJJ, "DEFAULT", "KJJ", QStringLiteral("0,1,2,3,4,5,6,7,8,9,10,11"), {KeyKind::SignKeys}},
        {Key::PORT, "DEFAULT", "PORT", 2892, range(1, 65535)},
        {Key::DISTIME, "DEFAULT", "DISTIME", QStringLiteral("20:25:00"), {KeyKind::Time}},
        {Key::AUTOFS, "DEFAULT", "AUTOFS", false, kFlag},
        {Key::KEYBOARD, "DEFAULT", "KEYBOARD", true, kFlag},
        {Key::DATArefresh, "DEFAULT", "DATArefresh", true, kFlag},
        {Key::JSGS, "DEFAULT", "JSGS", 0, range(0, kIntMax)},
        {Key::JSF, "DEFAULT", "JSF", 0, range(0, 1)},
        {Key::NF, "DEFAULT", "NF", -1, range(-1, kIntMax)}, // -1: no year chosen yet
        {Key::KJHM, "DEFAULT", "KJHM", QString(), kText},
        {Key::WEBINDEX, "DEFAULT", "WEBINDEX", -1, range(-1, kIntMax)},
        {Key::AUTOSUBMIT, "DEFAULT", "AUTOSUBMIT", false, kFlag},
        {Key::IPLOOKUP, "DEFAULT", "IPLOOKUP", QStringLiteral("https://api.ipify.org https://ifconfig.me/ip"), kText},
        {Key::DRAWLISTURL, "DEFAULT", "DRAWLISTURL", QString(), kText},
        {Key::NETLOGINTIME, "DEFAULT", "NETLOGINTIME", 30, range(1, 3600)},
        {Key::NETIDLETIME, "DEFAULT", "NETIDLETIME", 300, range(0, 86400)},
        {Key::NETMAXCONN, "DEFAULT", "NETMAXCONN", 256, range(1, 4096)},
        {Key::NETMAXPERIP, "DEFAULT", "NETMAXPERIP", 32, range(1, 4096)},
        {Key::NETRESERVED, "DEFAULT", "NETRESERVED", 16, range(0, 4095)},
        {Key::NETLOGINDELAY, "DEFAULT", "NETLOGINDELAY", 1000, range(0, 60000)},
        {Key::ZHMAX, "DEFAULT", "ZHMAX", 1000000, range(1000, kIntMax)},
        {Key::REFRESHPORT, "DEFAULT", "REFRESHPORT", 59237, range(1, 65535)},
        {Key::WEBPORT, "DEFAULT", "WEBPORT", 0, range(0, 65535)},
        {Key::WEBADDRESS, "DEFAULT", "WEBADDRESS", QStringLiteral("127.0.0.1"), kText},
        {Key::WEBCERT, "DEFAULT", "WEBCERT", QString(), kText},
        {Key::WEBKEY, "DEFAULT", "WEBKEY", QString(), kText},
        {Key::WEBSESSION, "DEFAULT", "WEBSESSION", 12, range(1, 720)},
    };
    return table;
}

const KeyInfo &info(Key key)
{
    return keyTable().at(static_cast<int>(key));
}

QString toText(const QVariant &value)
{
    // File values and table defaults both pass through here: a bool becomes "1" or "0", and a
    // string list (QSettings returns one for an unquoted value with commas, such as KJJ's) is
    // joined back, so 0,1,2 becomes "0,1,2".
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QStringList:
        return value.toStringList().join(QLatin1Char(','));
    default:
        return value.toString();
    }
}

bool validSignKeys(const QString &value, QString *stored)
{
    const QStringList parts = value.split(QLatin1Char(','));
    // Twelve entries, each an integer from 0 to 11 with no repeats, so the value must be a
    // permutation of 0 to 11.
    if (parts.size() != 12)
        return false;
    QList<int> seen;
    for (const QString &p : parts) {
        bool ok = false;
        const int n = p.trimmed().toInt(&ok);
        if (!ok || n < 0 || n > 11 || seen.contains(n))
            return false;
        seen << n;
    }
    QStringList out;
    // The stored form drops the blanks around entries: " 11, 10,9,8,7,6,5,4,3,2,1,0" is stored as
    // "11,10,9,8,7,6,5,4,3,2,1,0".
    for (int n : seen)
        out << QString::number(n);
    *stored = out.join(QLatin1Char(','));
    return true;
}

bool validRiskSort(const QString &value, QString *stored)
{
    const QStringList words = value.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    static const QStringList columns = {QStringLiteral("HM"), QStringLiteral("金额"), QStringLiteral("风险")};
    // One or two words; the column must match exactly, letter case included, so "hm" is refused.
    if (words.isEmpty() || words.size() > 2 || !columns.contains(words[0]))
        return false;
    // The direction may be in any case and defaults to ASC: "风险 desc" is stored as "风险 DESC", "HM"
    // as "HM ASC".
    const QString direction = words.size() > 1 ? words[1].toUpper() : QStringLiteral("ASC");
    if (direction != QStringLiteral("ASC") && direction != QStringLiteral("DESC"))
        return false;
    *stored = words[0] + QLatin1Char(' ') + direction;
    return true;
}

} // namespace

std::optional<bool> parseFlagText(const QString &text)
{
    static const QStringList on = {QStringLiteral("true"), QStringLiteral("yes"), QStringLiteral("on")};
    static const QStringList off = {QStringLiteral("false"), QStringLiteral("no"), QStringLiteral("off")};
    const QString v = text.trimmed().toLower();
    bool ok = false;
    // An integer is tried first, any other than 0 meaning yes ("2" is true); then the English
    // words; empty text and anything else give no value.
    const int n = v.toInt(&ok);
    if (ok)
        return n != 0;
    if (on.contains(v))
        return true;
    if (off.contains(v))
        return false;
    return std::nullopt;
}

Settings &Settings::instance()
{
    static Settings settings;
    return settings;
}

void Settings::open(const QString &iniPath)
{
    QMutexLocker lock(&m_mutex);
    m_path = iniPath;
    // Cleared before the file check, so opening a missing file leaves every key at its default.
    m_values.clear();
    m_problems.clear();
    if (!QFileInfo::exists(iniPath))
        return;
    QSettings file(iniPath, QSettings::IniFormat);
    for (const KeyInfo &k : keyTable()) {
        const QString path = QLatin1String(k.section) + QLatin1Char('/') + QLatin1String(k.name);
        // Keys absent from the file stay absent from m_values, so readers use their defaults.
        if (!file.contains(path))
            continue;
        const QString text = toText(file.value(path));
        // The text is kept even when it breaks the rule; readers then fall back to the default, as
        // the problem message says.
        m_values.insert(static_cast<int>(k.key), text);
        const QString trouble = problem(k.key, text);
        if (!trouble.isEmpty())
            m_problems << trouble + QStringLiteral("，已改用默认值 ") + toText(k.def) + QStringLiteral("。");
    }
}

std::optional<SettingRange> Settings::range(Key key)
{
    const SettingRule r = rule(key);
    if (r.kind != KeyKind::Integer)
        return std::nullopt;
    return SettingRange{r.min, r.max};
}

QString Settings::problem(Key key, const QString &text)
{
    const QString named = QStringLiteral("设置 ") + name(key) + QStringLiteral(" 的值“") + text + QStringLiteral("”");
    QString ignored;
    switch (rule(key).kind) {
    case KeyKind::Text:
        return {};
    case KeyKind::Flag: {
        // As the readers take it: an integer, any other than 0 being yes.
        bool ok = false;
        // Checked as flag() reads it, not as parseFlagText does: "yes" is a problem here although
        // validate accepts it.
        text.trimmed().toInt(&ok);
        return ok ? QString() : named + QStringLiteral("不是 1 或 0");
    }
    case KeyKind::Time: {
        // The same two formats time() tries, in the same order.
        for (const auto *format : {"H:mm:ss", "H:mm"})
            if (QTime::fromString(text.trimmed(), QLatin1String(format)).isValid())
                return {};
        return named + QStringLiteral("不是时间（时:分:秒）");
    }
    case KeyKind::SignKeys:
        return validSignKeys(text, &ignored) ? QString()
                                             : named + QStringLiteral("不是 0 至 11 之间互不相同的十二个整数");
    case KeyKind::RiskSort:
        return validRiskSort(text, &ignored) ? QString()
                                             : named + QStringLiteral("不是 HM、金额 或 风险 加 ASC 或 DESC");
    case KeyKind::Integer:
        break;
    }
    // The kind is Integer here, so r always holds a value.
    const std::optional<SettingRange> r = range(key);
    bool ok = false;
    // Parsed as 64 bits, so a number too large for int is reported as out of range rather than as
    // not an integer; DECLEN "3" gives a range message of -4 to 0.
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (ok && v >= r->min && v <= r->max)
        return {};
    if (!ok)
        return named + QStringLiteral("不是整数");
    // An upper bound equal to the int maximum is shown as ∞.
    return named + QStringLiteral("超出范围 ") + QString::number(r->min) + QStringLiteral(" 至 ") +
        (r->max == std::numeric_limits<int>::max() ? QStringLiteral("∞") : QString::number(r->max));
}

QStringList Settings::problems() const
{
    QMutexLocker lock(&m_mutex);
    return m_problems;
}

QString Settings::filePath() const
{
    QMutexLocker lock(&m_mutex);
    return m_path;
}

QString Settings::raw(Key key) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_values.constFind(static_cast<int>(key));
    // A key absent from the file reads as empty text.
    return it == m_values.constEnd() ? QString() : *it;
}

bool Settings::flag(Key key) const
{
    bool ok = false;
    const int v = raw(key).trimmed().toInt(&ok);
    // Text that is not an integer gives the default; any integer other than 0 is true.
    return ok ? v != 0 : info(key).def.toBool();
}

int Settings::integer(Key key) const
{
    bool ok = false;
    const int v = raw(key).trimmed().toInt(&ok);
    if (!ok)
        return info(key).def.toInt();
    const std::optional<SettingRange> r = range(key);
    // A key without a range (any non-integer kind) returns the parsed number unchecked; an integer
    // key outside its range gives the default, so DECLEN "2" reads as -1.
    return !r || (v >= r->min && v <= r->max) ? v : info(key).def.toInt();
}

QString Settings::text(Key key) const
{
    {
        QMutexLocker lock(&m_mutex);
        const auto it = m_values.constFind(static_cast<int>(key));
        // A key present in the file returns its text unchecked, even when empty; only an absent
        // key gets the default.
        if (it != m_values.constEnd())
            return *it;
    }
    return info(key).def.toString();
}

QTime Settings::time(Key key) const
{
    for (const auto *format : {"H:mm:ss", "H:mm"}) {
        // H:mm:ss is tried before H:mm, so "20:25" still reads as 20:25:00.
        const QTime t = QTime::fromString(raw(key).trimmed(), QLatin1String(format));
        if (t.isValid())
            return t;
    }
    return QTime::fromString(info(key).def.toString(), QStringLiteral("H:mm:ss"));
}

bool Settings::set(Key key, const QVariant &value, QString *error)
{
    // No rule is checked here: the value is written as its text, whatever it is; setChecked is the
    // checked path.
    const QString text = toText(value);
    QMutexLocker lock(&m_mutex);
    // With no file opened yet, only memory changes.
    if (!m_path.isEmpty()) {
        // Made before QSettings writes into it, so a new Config.ini starts readable by its owner
        // only.
        createOwnerOnlyFile(m_path);
        QSettings file(m_path, QSettings::IniFormat);
        file.setValue(QLatin1String(info(key).section) + QLatin1Char('/') + QLatin1String(info(key).name), text);
        file.sync();
        // On a failed write m_values keeps the old value, so memory and file stay alike.
        if (file.status() != QSettings::NoError) {
            if (error)
                *error = QStringLiteral("无法写入 ") + QDir::toNativeSeparators(m_path) +
                    QStringLiteral("（磁盘已满或没有写入权限），设置 ") + name(key) + QStringLiteral(" 未保存。");
            return false;
        }
        makeOwnerOnly(m_path);
    }
    m_values.insert(static_cast<int>(key), text);
    return true;
}

QString Settings::section(Key key)
{
    return QLatin1String(info(key).section);
}

QString Settings::name(Key key)
{
    return QLatin1String(info(key).name);
}

QVariant Settings::defaultValue(Key key)
{
    return info(key).def;
}

QList<Key> Settings::allKeys()
{
    QList<Key> keys;
    for (const KeyInfo &k : keyTable())
        keys << k.key;
    return keys;
}

SettingRule Settings::rule(Key key)
{
    return info(key).rule;
}

std::optional<Key> Settings::keyFromName(const QString &name)
{
    // Matched by name only, letter case ignored and section not considered; the first row wins, so
    // "declen" gives DECLEN.
    for (const KeyInfo &k : keyTable())
        if (name.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0)
            return k.key;
    return std::nullopt;
}

bool Settings::validate(Key key, const QString &value, QString *stored, QString *message, const QString &caption)
{
    const SettingRule r = rule(key);
    // A caption, when given, is quoted in the message in place of the key's name.
    const QString subject = caption.isEmpty() ? QString(name(key) + QLatin1Char(' '))
                                              : QString(QStringLiteral("“") + caption + QStringLiteral("”"));
    QString out;
    switch (r.kind) {
    case KeyKind::Flag: {
        const std::optional<bool> on = parseFlagText(value);
        if (!on)
            return refuse(message, subject + QStringLiteral("的值必须是 1 或 0。"));
        // Normalized so the file holds only "1" or "0": "yes" is stored as "1".
        out = *on ? QStringLiteral("1") : QStringLiteral("0");
        break;
    }
    case KeyKind::Integer: {
        bool ok = false;
        // A 64-bit parse, so an overlong number is refused by the range test; the stored text
        // drops blanks and leading zeros, " 042" becoming "42".
        const qlonglong n = value.trimmed().toLongLong(&ok);
        if (!ok || n < r.min || n > r.max)
            return refuse(message, subject + QStringLiteral("的值必须是 %1 到 %2 之间的整数。").arg(r.min).arg(r.max));
        out = QString::number(n);
        break;
    }
    case KeyKind::Text:
        // A line break would split the INI line; the stored text is trimmed.
        if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
            return refuse(message, subject + QStringLiteral("的值不能分行。"));
        out = value.trimmed();
        break;
    case KeyKind::Time: {
        QTime t;
        // These formats also accept single-digit minutes and seconds, and the loop stops at the
        // first that parses. The result is stored as HH:mm:ss so time() and problem() accept it:
        // "8:5" becomes "08:05:00".
        for (const auto *format : {"H:m:s", "H:m"})
            if (!t.isValid())
                t = QTime::fromString(value.trimmed(), QLatin1String(format));
        if (!t.isValid())
            return refuse(message, subject + QStringLiteral("的值必须是时间，例如 20:25:00。"));
        out = t.toString(QStringLiteral("HH:mm:ss"));
        break;
    }
    case KeyKind::SignKeys:
        if (!validSignKeys(value, &out))
            return refuse(message,
                          subject + QStringLiteral("的值必须是 0 到 11 之间互不相同的十二个整数，用逗号分隔。"));
        break;
    case KeyKind::RiskSort:
        if (!validRiskSort(value, &out))
            return refuse(message, subject + QStringLiteral("的值必须是 HM、金额 或 风险，后接 ASC 或 DESC。"));
        break;
    }
    // stored may be null when only the check is wanted.
    if (stored)
        *stored = out;
    return true;
}

bool Settings::setChecked(Key key, const QString &value, QString *message)
{
    QString stored;
    // The refusal, or set's write error, goes to message.
    if (!validate(key, value, &stored, message))
        return false;
    return set(key, stored, message);
}

} // namespace lhc
