#include "app/ProgramLog.h"

#include "app/Runtime.h"
#include "app/TimeStamp.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMutex>

#include <chrono>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lhc {

namespace {

constexpr int kKeptCopies = 3;
// How often the open file is compared with the path: another process may have rotated it.
constexpr auto kCheckInterval = std::chrono::seconds(1);

// The file stays open between lines. Another process (a second station on the same data folder)
// may rotate it: the open file is then compared with the path at most once a second, by inode and
// size, and opened again when the path names another file or the file shrank.
struct OpenLog {
    int fd = -1;
    QString path;
    dev_t device = 0;
    ino_t inode = 0;
    qint64 size = 0; // as this process knows it: the size at the last check plus what it wrote since
    std::chrono::steady_clock::time_point checkedAt;

    void close()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }

    bool open(const QString &where)
    {
        close();
        path = where;
        // Client names and addresses: the owner's only, like the other files of the data folder.
        fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0) {
            close();
            return false;
        }
        device = st.st_dev;
        inode = st.st_ino;
        size = st.st_size;
        checkedAt = std::chrono::steady_clock::now();
        return true;
    }

    // Whether the path still names the open file, with the size brought up to date; false when it
    // was rotated or removed meanwhile, or shrank (emptied by hand).
    bool stillThePath()
    {
        struct stat st {};
        checkedAt = std::chrono::steady_clock::now();
        if (::stat(QFile::encodeName(path).constData(), &st) != 0 || st.st_dev != device || st.st_ino != inode ||
            st.st_size < size)
            return false;
        size = st.st_size;
        return true;
    }
};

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
    OpenLog file;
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
    const QString line = localStampOfThisSecond() + QLatin1Char(' ') + levelText(level) + QLatin1Char(' ') + oneLine;
    const QByteArray bytes = line.toUtf8() + '\n';

    if (s.echo)
        s.echo(line);
    if (runtime().dataDir.isEmpty())
        return;
    OpenLog &f = s.file;
    const QString path = programLogPath();
    if (f.fd < 0 || f.path != path ||
        (std::chrono::steady_clock::now() - f.checkedAt >= kCheckInterval && !f.stillThePath())) {
        if (!f.open(path))
            return;
    }
    if (f.size + bytes.size() > s.limit) {
        // Rotated only when the open file is still the one at the path: another process may have
        // rotated it a moment ago.
        if (f.stillThePath())
            rotate(path);
        if (!f.open(path))
            return;
    }
    if (::write(f.fd, bytes.constData(), static_cast<size_t>(bytes.size())) > 0)
        f.size += bytes.size();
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
