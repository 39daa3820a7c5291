#include "admin/SystemSettings.h"

#include "store/AuditTrail.h"
#include "store/Database.h"

#include <QUrl>

namespace lhc {

namespace {

// A value as the audit trail shows it: an address that carries a password loses the password.
QString auditedValue(const QString &value)
{
    const QUrl url(value, QUrl::StrictMode);
    if (!url.isValid() || url.password().isEmpty())
        return value;
    return url.toString(QUrl::RemovePassword);
}

} // namespace

QList<int> signKeyPositions()
{
    const QStringList entries = Settings::instance().text(Key::KJJ).split(QLatin1Char(','));
    QList<int> positions;
    for (int i = 0; i < 12; ++i) {
        bool ok = false;
        const int p = i < entries.size() ? entries.at(i).trimmed().toInt(&ok) : -1;
        positions << (ok && p >= 0 && p < 12 ? p : i);
    }
    return positions;
}

int repeatedSignKey(const QList<int> &positions)
{
    for (int later = 1; later < positions.size(); ++later)
        for (int earlier = 0; earlier < later; ++earlier)
            if (positions.at(earlier) == positions.at(later))
                return later;
    return -1;
}

QString signKeysText(const QList<int> &positions)
{
    QStringList parts;
    for (int p : positions)
        parts << QString::number(p);
    return parts.join(QLatin1Char(','));
}

bool writeSettings(const QList<QPair<Key, QString>> &values, Key *refusedKey, QString *message)
{
    QList<QPair<Key, QString>> stored;
    for (const auto &[key, value] : values) {
        QString text;
        if (!Settings::validate(key, value, &text, message)) {
            if (refusedKey)
                *refusedKey = key;
            return false;
        }
        stored.append({key, text});
    }
    Settings &settings = Settings::instance();
    AuditChanges changes;
    for (const auto &[key, text] : stored) {
        // The value standing now in the form a new one is stored in, so that only real changes show.
        const QString current = settings.text(key);
        QString was = current;
        Settings::validate(key, current, &was);
        changes.compare(Settings::name(key), auditedValue(was), auditedValue(text));
    }
    // Recorded first: a change the trail cannot take is not made.
    if (!changes.isEmpty() && Database::instance().isOpen()) {
        QString error;
        if (!runTransaction([&] { changes.append(AuditAction::SettingChanged, QString(), QStringLiteral("Config.ini")); },
                            &error)) {
            if (message)
                *message = error;
            return false;
        }
    }
    for (const auto &[key, text] : stored)
        settings.set(key, text);
    return true;
}

} // namespace lhc
