/*
 * Throttles login attempts through three entries per attempt: the address, the user name at that
 * address, and the user name alone, all in one hash guarded by a mutex. A caller takes the turn
 * with takeTurn and must then report failed, succeeded or abandoned to free it. earliestTurn says
 * when a turn can next come. The delays grow only on the address keys, and entries are pruned once
 * the table gets large.
 */
#include "net/LoginThrottle.h"

#include <algorithm>
#include <array>

namespace lhc {

namespace {

// Failures older than this are forgotten once their delay has passed.
constexpr qint64 kForgetMs = 15 * 60 * 1000;
// Past this many remembered keys, forgotten ones are dropped at once.
constexpr qsizetype kPruneAt = 4096;

} // namespace

LoginThrottle::LoginThrottle(int firstDelayMs, int longestDelayMs)
    : m_firstDelayMs(firstDelayMs), m_longestDelayMs(longestDelayMs)
{}

void LoginThrottle::setFirstDelay(int ms)
{
    QMutexLocker lock(&m_mutex);
    m_firstDelayMs = ms;
}

qint64 LoginThrottle::delayAfter(int failures) const
{
    if (failures <= 0 || m_firstDelayMs <= 0)
        return 0;
    // The shift is capped at 30 doublings. With a first delay of 1000 ms, 1, 2 and 3 failures give
    // 1000, 2000 and 4000 ms, while 7 failures give 64000 ms, held at the 60000 ms ceiling.
    const int doublings = std::min(failures - 1, 30);
    return std::min<qint64>(static_cast<qint64>(m_firstDelayMs) << doublings, m_longestDelayMs);
}

LoginThrottle::Keys LoginThrottle::keysOf(const QString &user, const QString &address)
{
    const QString name = user.trimmed();
    // The prefixes keep the three kinds of key apart in one hash, and the newline separates the
    // name from the address. Trimming makes names that differ only in outer blanks share keys.
    return {QLatin1Char('a') + address, QLatin1Char('p') + name + QLatin1Char('\n') + address, QLatin1Char('u') + name};
}

qint64 LoginThrottle::nextTurn(const Entry &e) const
{
    // The user-name key counts at most one failure, so it never waits beyond the first delay.
    return e.lastFailure + delayAfter(e.spacedOnly ? std::min(e.failures, 1) : e.failures);
}

qint64 LoginThrottle::earliestTurn(const QString &user, const QString &address, qint64 nowMs)
{
    QMutexLocker lock(&m_mutex);
    // Pruning only starts at 4096 entries.
    forgetOld(nowMs);
    const Keys k = keysOf(user, address);
    qint64 at = nowMs;
    // The turn comes at the latest of the three keys' next turns, and never before now.
    for (const QString *key : {&k.address, &k.userAtAddress, &k.user}) {
        const auto it = m_entries.constFind(*key);
        if (it != m_entries.constEnd())
            at = std::max(at, nextTurn(*it));
    }
    return at;
}

bool LoginThrottle::takeTurn(const QString &user, const QString &address, qint64 nowMs)
{
    QMutexLocker lock(&m_mutex);
    const Keys k = keysOf(user, address);
    const std::array<const QString *, 3> keys = {&k.address, &k.userAtAddress, &k.user};
    for (const QString *key : keys) {
        const auto it = m_entries.constFind(*key);
        // If any key is checking or still waiting, nothing is taken: a turn is granted on all
        // three keys or on none.
        if (it != m_entries.constEnd() && (it->checking || nowMs < nextTurn(*it)))
            return false;
    }
    for (const QString *key : keys) {
        // New keys are created here with no failures, so release can drop them again afterwards.
        Entry &e = m_entries[*key];
        e.checking = true;
        // The keys are told apart by address, so only the entry for the user name alone is marked.
        e.spacedOnly = key == &k.user;
    }
    return true;
}

void LoginThrottle::failed(const QString &user, const QString &address, qint64 nowMs)
{
    QMutexLocker lock(&m_mutex);
    const Keys k = keysOf(user, address);
    for (const QString *key : {&k.address, &k.userAtAddress, &k.user}) {
        Entry &e = m_entries[*key];
        ++e.failures;
        e.lastFailure = nowMs;
        e.checking = false;
        e.spacedOnly = key == &k.user;
    }
}

void LoginThrottle::succeeded(const QString &user, const QString &address)
{
    QMutexLocker lock(&m_mutex);
    const Keys k = keysOf(user, address);
    // The user name is the real user's: its guesses no longer count. The address's still do.
    for (const QString *key : {&k.userAtAddress, &k.user})
        if (const auto it = m_entries.find(*key); it != m_entries.end())
            it->failures = 0;
    // Release also drops the entries whose failures are now zero; the address keeps its count.
    for (const QString *key : {&k.address, &k.userAtAddress, &k.user})
        release(*key);
}

void LoginThrottle::abandoned(const QString &user, const QString &address)
{
    QMutexLocker lock(&m_mutex);
    const Keys k = keysOf(user, address);
    for (const QString *key : {&k.address, &k.userAtAddress, &k.user})
        release(*key);
}

void LoginThrottle::release(const QString &key)
{
    const auto it = m_entries.find(key);
    if (it == m_entries.end())
        return;
    it->checking = false;
    if (it->failures == 0)
        m_entries.erase(it);
}

void LoginThrottle::forgetOld(qint64 nowMs)
{
    if (m_entries.size() < kPruneAt)
        return;
    // An entry is dropped only when its turn is free, its delay has passed and its last failure is
    // over 15 minutes old. For example, an entry that failed at 0 goes at any moment after 900000
    // ms.
    m_entries.removeIf([this, nowMs](const QHash<QString, Entry>::iterator it) {
        return !it->checking && nextTurn(*it) <= nowMs && nowMs - it->lastFailure > kForgetMs;
    });
}

} // namespace lhc
