#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

namespace lhc {

// Slows down password guessing without handing a stranger the means to lock out a user.
//
// Attempts take turns: from one address, and for one user name from whatever address, one attempt
// is checked at a time, so that guesses sent together are checked one after another, each knowing
// how the one before ended. After a failure the address, and the user name from that address, wait
// a delay that doubles with every further failure (up to a ceiling); the user name from any address
// waits only the first delay. So guesses spread over many addresses come no faster than one a delay,
// while the real user, from an address of their own, waits for at most the attempt being checked
// and one delay. Failures are forgotten after a quiet while. Times are milliseconds of a monotonic
// clock the caller supplies.
class LoginThrottle {
public:
    explicit LoginThrottle(int firstDelayMs = 1000, int longestDelayMs = 60000);
    void setFirstDelay(int ms);

    // The earliest moment the attempt's turn can come, as the delays after failures say.
    qint64 earliestTurn(const QString &user, const QString &address, qint64 nowMs);
    // Whether the attempt may be checked now; when it may, its turn is taken until its verdict.
    bool takeTurn(const QString &user, const QString &address, qint64 nowMs);
    // The verdict of an attempt that took its turn, or none (the database failed).
    void failed(const QString &user, const QString &address, qint64 nowMs);
    void succeeded(const QString &user, const QString &address);
    void abandoned(const QString &user, const QString &address);

    // The delay after `failures` wrong attempts.
    qint64 delayAfter(int failures) const;

private:
    struct Entry {
        int failures = 0;
        bool checking = false; // an attempt holds the turn
        qint64 lastFailure = 0;
        bool spacedOnly = false; // the user name from any address: the first delay, no doubling
    };
    struct Keys {
        QString address, userAtAddress, user;
    };
    static Keys keysOf(const QString &user, const QString &address);
    qint64 nextTurn(const Entry &e) const;
    // The turn of a key is free again; a key without failures is forgotten.
    void release(const QString &key);
    void forgetOld(qint64 nowMs);

    mutable QMutex m_mutex;
    QHash<QString, Entry> m_entries;
    int m_firstDelayMs;
    int m_longestDelayMs;
};

} // namespace lhc
