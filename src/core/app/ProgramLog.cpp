#include "app/ProgramLog.h"

#include "app/Runtime.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

namespace lhc {

namespace {

constexpr int kKeptCopies = 3;

// Topics held back at most; beyond that the oldest count is written at once.
constexpr qsizetype kMostTopics = 64;

struct Repeats {
    LogLevel level = LogLevel::Warning;
    qint64 firstMs = 0;
    int count = 0;
};

struct ProgramLogState {
    QMutex mutex;
    std::function<void(const QString &)> echo;
    qint64 limit = 4 * 1024 * 1024;
    qint64 foldWindowMs = 60 * 1000;
    QHash<QString, Repeats> repeats; // topic -> repeats since its last written line
    QElapsedTimer clock;
    ProgramLogState() { clock.start(); }
};

ProgramLogState &state()
{
    static ProgramLogState s;
    return s;
}

QString levelText(LogLevel level)
{
    switch (level) {
    case LogLevel::Info:
        return QStringLiteral("信息");
    case LogLevel::Warning:
        return QStringLiteral("警告");
    case LogLevel::Error:
        return QStringLiteral("错误");
    }
    return {};
}

void rotate(const QString &path)
{
    QFile::remove(path + QLatin1Char('.') + QString::number(kKeptCopies));
    for (int i = kKeptCopies - 1; i >= 1; --i)
        QFile::rename(path + QLatin1Char('.') + QString::number(i), path + QLatin1Char('.') + QString::number(i + 1));
    QFile::rename(path, path + QStringLiteral(".1"));
}

// Writes one line; the caller holds the state's mutex.
void writeLine(ProgramLogState &s, LogLevel level, const QString &text)
{
    QString oneLine = text.trimmed();
    oneLine.replace(QStringLiteral("\r\n"), QStringLiteral(" / "));
    oneLine.replace(QLatin1Char('\n'), QStringLiteral(" / "));
    oneLine.replace(QLatin1Char('\r'), QStringLiteral(" / "));
    const QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                         QLatin1Char(' ') + levelText(level) + QLatin1Char(' ') + oneLine;
    const QByteArray bytes = line.toUtf8() + '\n';

    if (s.echo)
        s.echo(line);
    if (runtime().dataDir.isEmpty())
        return;
    const QString path = programLogPath();
    // Opened for each line: another process may have rotated the file meanwhile.
    if (QFileInfo(path).size() + bytes.size() > s.limit)
        rotate(path);
    QFile f(path);
    // Client names and addresses: the owner's only, like the other files of the data folder.
    if (f.open(QIODevice::WriteOnly | QIODevice::Append, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        f.write(bytes);
}

QString repeatsLine(const QString &topic, int count)
{
    return QStringLiteral("… 同样的错误又出现 ") + QString::number(count) + QStringLiteral(" 次：") + topic;
}

// Writes the counts of the topics whose minute has passed (all of them when `all`).
void writeDueRepeats(ProgramLogState &s, bool all)
{
    if (s.repeats.isEmpty())
        return;
    const qint64 now = s.clock.elapsed();
    for (auto it = s.repeats.begin(); it != s.repeats.end();) {
        if (all || now - it->firstMs >= s.foldWindowMs) {
            if (it->count > 0)
                writeLine(s, it->level, repeatsLine(it.key(), it->count));
            it = s.repeats.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace

QString programLogPath()
{
    return runtime().dataDir + QStringLiteral("lhc.log");
}

void setProgramLogEcho(std::function<void(const QString &line)> echo)
{
    QMutexLocker lock(&state().mutex);
    state().echo = std::move(echo);
}

void setProgramLogLimit(qint64 bytes)
{
    QMutexLocker lock(&state().mutex);
    state().limit = bytes;
}

void programLog(LogLevel level, const QString &text)
{
    ProgramLogState &s = state();
    QMutexLocker lock(&s.mutex);
    writeDueRepeats(s, false);
    writeLine(s, level, text);
}

void programLogRepeating(LogLevel level, const QString &topic, const QString &text)
{
    ProgramLogState &s = state();
    QMutexLocker lock(&s.mutex);
    writeDueRepeats(s, false);
    const auto it = s.repeats.find(topic);
    if (it != s.repeats.end()) {
        ++it->count;
        return;
    }
    if (s.repeats.size() >= kMostTopics)
        writeDueRepeats(s, true);
    s.repeats.insert(topic, Repeats{level, s.clock.elapsed(), 0});
    writeLine(s, level, text);
}

void flushProgramLog()
{
    ProgramLogState &s = state();
    QMutexLocker lock(&s.mutex);
    writeDueRepeats(s, true);
}

void setProgramLogFoldWindow(qint64 ms)
{
    QMutexLocker lock(&state().mutex);
    state().foldWindowMs = ms;
}

} // namespace lhc
