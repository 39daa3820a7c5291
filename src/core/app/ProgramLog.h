#pragma once

#include <QString>

#include <functional>

namespace lhc {

// lhc.log in the data folder: what happened to the program, one dated line each: the network
// server's connections, logins, refusals with their reasons and database errors, and the errors
// shown to the operator. Written from any thread and by several processes; when it would grow
// past its limit it becomes lhc.log.1 (older copies shift up to lhc.log.3). Secrets never go in.
enum class LogLevel { Info, Warning, Error };

QString programLogPath();
void programLog(LogLevel level, const QString &text);
// Every line also goes to `echo` (lhc-cli serve prints them on stderr); empty stops it.
void setProgramLogEcho(std::function<void(const QString &line)> echo);
// The size at which the file is rotated (bytes).
void setProgramLogLimit(qint64 bytes);

} // namespace lhc
