#include "admin/SystemSettings.h"

namespace lhc {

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
    for (const auto &[key, text] : stored) {
        if (!settings.set(key, text, message)) {
            if (refusedKey)
                *refusedKey = key;
            return false;
        }
    }
    return true;
}

} // namespace lhc
