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
// A line that may repeat many times in a row (the same refusal or database error while a database is
// down): the first of a `topic` is written, later ones within a minute of it are only counted, and
// the count follows as "… 同样的错误又出现 N 次：" + topic once that minute has passed (at the next
// line written) or flushProgramLog is called.
void programLogRepeating(LogLevel level, const QString &topic, const QString &text);
// Writes the counts of repeated lines still held back.
void flushProgramLog();
// How long after its first line a topic's repeats are counted (milliseconds).
void setProgramLogFoldWindow(qint64 ms);
// Every line also goes to `echo` (lhc-cli serve prints them on stderr); empty stops it.
void setProgramLogEcho(std::function<void(const QString &line)> echo);
// The size at which the file is rotated (bytes).
void setProgramLogLimit(qint64 bytes);

} // namespace lhc
