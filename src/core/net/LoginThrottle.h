#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

namespace lhc {

// Slows down password guessing: after a wrong login the next attempt for the same user name, or
// from the same address, is checked only after a delay that doubles with every further failure
// (up to a ceiling). Attempts that arrive together queue one delay apart, so that parallel
// connections guess no faster than one. A success clears the user name; failures are forgotten
// after a quiet while. Times are milliseconds of a monotonic clock the caller supplies.
class LoginThrottle {
public:
    explicit LoginThrottle(int firstDelayMs = 1000, int longestDelayMs = 60000);
    void setFirstDelay(int ms);

    // When the attempt may be checked (now when neither key has failed lately); that moment is
    // taken, so the next attempt for the same keys comes a delay later.
    qint64 admit(const QString &user, const QString &address, qint64 nowMs);
    void failed(const QString &user, const QString &address, qint64 nowMs);
    void succeeded(const QString &user);

    // The delay after `failures` wrong attempts.
    qint64 delayAfter(int failures) const;

private:
    struct Entry {
        int failures = 0;
        qint64 next = 0;        // earliest moment of the next check
        qint64 lastFailure = 0;
    };
    void forgetOld(qint64 nowMs);

    mutable QMutex m_mutex;
    QHash<QString, Entry> m_entries; // "u" + user name, "a" + address
    int m_firstDelayMs;
    int m_longestDelayMs;
};

} // namespace lhc
