#include "net/LoginThrottle.h"

#include <algorithm>

namespace lhc {

namespace {

// Failures older than this are forgotten once their delay has passed.
constexpr qint64 kForgetMs = 15 * 60 * 1000;
// Past this many remembered keys, forgotten ones are dropped at once.
constexpr qsizetype kPruneAt = 4096;

bool forgotten(qint64 next, qint64 lastFailure, qint64 nowMs)
{
    return next <= nowMs && nowMs - lastFailure > kForgetMs;
}

QString userKey(const QString &user)
{
    return QLatin1Char('u') + user.trimmed();
}

QString addressKey(const QString &address)
{
    return QLatin1Char('a') + address;
}

} // namespace

LoginThrottle::LoginThrottle(int firstDelayMs, int longestDelayMs)
    : m_firstDelayMs(firstDelayMs), m_longestDelayMs(longestDelayMs)
{
}

void LoginThrottle::setFirstDelay(int ms)
{
    QMutexLocker lock(&m_mutex);
    m_firstDelayMs = ms;
}

qint64 LoginThrottle::delayAfter(int failures) const
{
    if (failures <= 0 || m_firstDelayMs <= 0)
        return 0;
    const int doublings = std::min(failures - 1, 30);
    return std::min<qint64>(static_cast<qint64>(m_firstDelayMs) << doublings, m_longestDelayMs);
}

qint64 LoginThrottle::admit(const QString &user, const QString &address, qint64 nowMs)
{
    QMutexLocker lock(&m_mutex);
    forgetOld(nowMs);
    qint64 at = nowMs;
    QStringList slowed;
    for (const QString &key : {userKey(user), addressKey(address)}) {
        const auto it = m_entries.find(key);
        if (it == m_entries.end())
            continue;
        if (forgotten(it->next, it->lastFailure, nowMs)) {
            m_entries.erase(it);
            continue;
        }
        at = std::max(at, it->next);
        slowed << key;
    }
    for (const QString &key : slowed) {
        Entry &e = m_entries[key];
        e.next = at + delayAfter(e.failures);
    }
    return at;
}

void LoginThrottle::failed(const QString &user, const QString &address, qint64 nowMs)
{
    QMutexLocker lock(&m_mutex);
    for (const QString &key : {userKey(user), addressKey(address)}) {
        Entry &e = m_entries[key];
        if (forgotten(e.next, e.lastFailure, nowMs))
            e = Entry{};
        ++e.failures;
        e.lastFailure = nowMs;
        e.next = std::max(e.next, nowMs + delayAfter(e.failures));
    }
}

void LoginThrottle::succeeded(const QString &user)
{
    QMutexLocker lock(&m_mutex);
    m_entries.remove(userKey(user));
}

void LoginThrottle::forgetOld(qint64 nowMs)
{
    if (m_entries.size() < kPruneAt)
        return;
    m_entries.removeIf([nowMs](const QHash<QString, Entry>::iterator it) {
        return forgotten(it->next, it->lastFailure, nowMs);
    });
}

} // namespace lhc
