#include "app/Settings.h"

#include "app/PrivateFiles.h"

#include <QFileInfo>
#include <QSettings>

#include <limits>

namespace lhc {

namespace {

struct KeyInfo {
    Key key;
    const char *section;
    const char *name;
    QVariant def;
};

const QList<KeyInfo> &keyTable()
{
    static const QList<KeyInfo> table = {
        {Key::LOGINDIALOG, "LOGIN", "LOGINDIALOG", false},
        {Key::DLLX, "LOGIN", "DLLX", 1},
        {Key::SERVERUNC, "LOGIN", "SERVERUNC", QStringLiteral("\\\\127.0.0.1\\LQX")},
        {Key::SOFTNAME, "DEFAULT", "SOFTNAME", QStringLiteral("鑫算通")},
        {Key::TITLE, "DEFAULT", "TITLE", QStringLiteral("销售与技术支持：请联系您的软件供应商")},
        {Key::LXQQ, "DEFAULT", "LXQQ", QStringLiteral("10000")},
        {Key::WZ, "DEFAULT", "WZ", QString()}, // no seller's site unless one is configured
        {Key::USERINDEX, "DEFAULT", "USERINDEX", 0},
        {Key::ENTERSET, "DEFAULT", "ENTERSET", 0},
        {Key::BTBKYENTERSET, "DEFAULT", "BTBKYENTERSET", 0},
        {Key::DECLEN, "DEFAULT", "DECLEN", -1},
        {Key::VIEWCODE, "DEFAULT", "VIEWCODE", true},
        {Key::DISPLAYTIME, "DEFAULT", "DISPLAYTIME", true},
        {Key::DISPLAYZE, "DEFAULT", "DISPLAYZE", false},
        {Key::LOGPX, "DEFAULT", "LOGPX", 0},
        {Key::DHHS, "DEFAULT", "DHHS", true},
        {Key::DOWNPL, "DEFAULT", "DOWNPL", true},
        {Key::FXPGPL, "DEFAULT", "FXPGPL", 42},
        {Key::FXPGHS, "DEFAULT", "FXPGHS", 10},
        {Key::FXSORT, "DEFAULT", "FXSORT", QStringLiteral("HM ASC")},
        {Key::PLAYAUDIO, "DEFAULT", "PLAYAUDIO", true},
        {Key::JJXSET, "DEFAULT", "JJXSET", true},
        {Key::KSCOLOR, "DEFAULT", "KSCOLOR", true},
        {Key::TRBT, "DEFAULT", "TRBT", true},
        {Key::KJJ, "DEFAULT", "KJJ", QStringLiteral("0,1,2,3,4,5,6,7,8,9,10,11")},
        {Key::PORT, "DEFAULT", "PORT", 2892},
        {Key::DISTIME, "DEFAULT", "DISTIME", QStringLiteral("20:25:00")},
        {Key::AUTOFS, "DEFAULT", "AUTOFS", false},
        {Key::KEYBOARD, "DEFAULT", "KEYBOARD", true},
        {Key::DATArefresh, "DEFAULT", "DATArefresh", true},
        {Key::JSGS, "DEFAULT", "JSGS", 0},
        {Key::JSF, "DEFAULT", "JSF", 0},
        {Key::NF, "DEFAULT", "NF", 0},
        {Key::KJHM, "DEFAULT", "KJHM", QString()},
        {Key::WEBINDEX, "DEFAULT", "WEBINDEX", -1},
        {Key::AUTOSUBMIT, "DEFAULT", "AUTOSUBMIT", false},
        {Key::IPLOOKUP, "DEFAULT", "IPLOOKUP",
         QStringLiteral("https://api.ipify.org https://ifconfig.me/ip")},
        {Key::DRAWLISTURL, "DEFAULT", "DRAWLISTURL", QString()},
        {Key::NETLOGINTIME, "DEFAULT", "NETLOGINTIME", 30},
        {Key::NETIDLETIME, "DEFAULT", "NETIDLETIME", 300},
        {Key::NETMAXCONN, "DEFAULT", "NETMAXCONN", 256},
        {Key::NETMAXPERIP, "DEFAULT", "NETMAXPERIP", 32},
        {Key::NETRESERVED, "DEFAULT", "NETRESERVED", 16},
        {Key::NETLOGINDELAY, "DEFAULT", "NETLOGINDELAY", 1000},
        {Key::ZHMAX, "DEFAULT", "ZHMAX", 1000000},
    };
    return table;
}

// What money and the screens need: DECLEN from four decimals to whole units, ports as TCP has them.
const QHash<int, SettingRange> &rangeTable()
{
    constexpr int kAny = std::numeric_limits<int>::max();
    static const QHash<int, SettingRange> table = {
        {int(Key::DLLX), {1, 2}},           {int(Key::USERINDEX), {0, kAny}},  {int(Key::ENTERSET), {0, 2}},
        {int(Key::BTBKYENTERSET), {0, 1}},  {int(Key::DECLEN), {-4, 0}},       {int(Key::LOGPX), {0, 1}},
        {int(Key::FXPGPL), {1, 1000}},      {int(Key::FXPGHS), {0, 100}},      {int(Key::PORT), {1, 65535}},
        {int(Key::JSGS), {0, kAny}},        {int(Key::JSF), {0, 1}},           {int(Key::NF), {0, kAny}},
        {int(Key::WEBINDEX), {-1, kAny}},   {int(Key::NETLOGINTIME), {1, 3600}},
        {int(Key::NETIDLETIME), {0, 86400}}, {int(Key::NETMAXCONN), {1, 4096}}, {int(Key::NETMAXPERIP), {1, 4096}},
        {int(Key::NETRESERVED), {0, 4095}}, {int(Key::NETLOGINDELAY), {0, 60000}},
        {int(Key::ZHMAX), {1000, kAny}},
    };
    return table;
}

const KeyInfo &info(Key key)
{
    return keyTable().at(static_cast<int>(key));
}

QString toText(const QVariant &value)
{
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

} // namespace

Settings &Settings::instance()
{
    static Settings settings;
    return settings;
}

void Settings::open(const QString &iniPath)
{
    QMutexLocker lock(&m_mutex);
    m_path = iniPath;
    m_values.clear();
    m_problems.clear();
    if (!QFileInfo::exists(iniPath))
        return;
    QSettings file(iniPath, QSettings::IniFormat);
    for (const KeyInfo &k : keyTable()) {
        const QString path = QLatin1String(k.section) + QLatin1Char('/') + QLatin1String(k.name);
        if (!file.contains(path))
            continue;
        const QString text = toText(file.value(path));
        m_values.insert(static_cast<int>(k.key), text);
        const QString trouble = problem(k.key, text);
        if (!trouble.isEmpty())
            m_problems << trouble + QStringLiteral("，已改用默认值 ") + k.def.toString() + QStringLiteral("。");
    }
}

std::optional<SettingRange> Settings::range(Key key)
{
    const auto it = rangeTable().constFind(static_cast<int>(key));
    if (it == rangeTable().constEnd())
        return std::nullopt;
    return *it;
}

QString Settings::problem(Key key, const QString &text)
{
    const std::optional<SettingRange> r = range(key);
    if (!r)
        return {};
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (ok && v >= r->min && v <= r->max)
        return {};
    const QString named = QStringLiteral("设置 ") + name(key) + QStringLiteral(" 的值“") + text + QStringLiteral("”");
    if (!ok)
        return named + QStringLiteral("不是整数");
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
    return it == m_values.constEnd() ? QString() : *it;
}

bool Settings::flag(Key key) const
{
    bool ok = false;
    const int v = raw(key).trimmed().toInt(&ok);
    return ok ? v != 0 : info(key).def.toBool();
}

int Settings::integer(Key key) const
{
    bool ok = false;
    const int v = raw(key).trimmed().toInt(&ok);
    if (!ok)
        return info(key).def.toInt();
    const std::optional<SettingRange> r = range(key);
    return !r || (v >= r->min && v <= r->max) ? v : info(key).def.toInt();
}

QString Settings::text(Key key) const
{
    {
        QMutexLocker lock(&m_mutex);
        const auto it = m_values.constFind(static_cast<int>(key));
        if (it != m_values.constEnd())
            return *it;
    }
    return info(key).def.toString();
}

QTime Settings::time(Key key) const
{
    for (const auto *format : {"H:mm:ss", "H:mm"}) {
        const QTime t = QTime::fromString(raw(key).trimmed(), QLatin1String(format));
        if (t.isValid())
            return t;
    }
    return QTime::fromString(info(key).def.toString(), QStringLiteral("H:mm:ss"));
}

void Settings::set(Key key, const QVariant &value)
{
    const QString text = toText(value);
    QMutexLocker lock(&m_mutex);
    m_values.insert(static_cast<int>(key), text);
    if (m_path.isEmpty())
        return;
    createOwnerOnlyFile(m_path);
    QSettings file(m_path, QSettings::IniFormat);
    file.setValue(QLatin1String(info(key).section) + QLatin1Char('/') + QLatin1String(info(key).name), text);
    file.sync();
    makeOwnerOnly(m_path);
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

} // namespace lhc
