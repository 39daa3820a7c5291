/*
 * Points TZ at the local zone file unless the user already set TZ, and caches the stamp text of
 * the current second separately on each thread.
 */
#include "app/TimeStamp.h"

#include <QDateTime>

#include <cstdlib>
#include <ctime>

namespace lhc {

void resolveLocalTimeZoneOnce()
{
    if (std::getenv("TZ") != nullptr)
        return;
    ::setenv("TZ", ":/etc/localtime", 0);
    ::tzset();
}

const QString &localStampOfThisSecond()
{
    // Starting at -1 makes the first call on each thread always format; being thread_local, the
    // cache needs no lock.
    thread_local qint64 second = -1;
    thread_local QString stamp;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (now != second) {
        second = now;
        stamp = QDateTime::fromSecsSinceEpoch(now).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return stamp;
}

} // namespace lhc
