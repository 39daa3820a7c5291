#include "app/ProgramLog.h"

#include "app/Runtime.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

namespace lhc {

namespace {

constexpr int kKeptCopies = 3;

struct ProgramLogState {
    QMutex mutex;
    std::function<void(const QString &)> echo;
    qint64 limit = 4 * 1024 * 1024;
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
    QString oneLine = text.trimmed();
    oneLine.replace(QStringLiteral("\r\n"), QStringLiteral(" / "));
    oneLine.replace(QLatin1Char('\n'), QStringLiteral(" / "));
    oneLine.replace(QLatin1Char('\r'), QStringLiteral(" / "));
    const QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                         QLatin1Char(' ') + levelText(level) + QLatin1Char(' ') + oneLine;
    const QByteArray bytes = line.toUtf8() + '\n';

    ProgramLogState &s = state();
    QMutexLocker lock(&s.mutex);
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

} // namespace lhc
