#pragma once

#include <QString>

namespace lhc {

// Resolves the local time zone once for the whole run. With TZ unset the C library stats
// /etc/localtime again for every local time it converts; naming the file in TZ lets it keep what it
// read. Call at the start of main, before any thread: it sets an environment variable. A TZ the
// user set is kept.
void resolveLocalTimeZoneOnce();

// "yyyy-MM-dd HH:mm:ss" of the local time now. Formatted once per second and thread: a burst of
// orders would otherwise pay the time-zone conversion and the formatting for every log line.
const QString &localStampOfThisSecond();

} // namespace lhc
