#include "app/OperationLog.h"

#include "app/PrivateFiles.h"
#include "app/Runtime.h"
#include "app/TimeStamp.h"

#include <QFile>
#include <QMutex>
#include <QSysInfo>

namespace lhc {

namespace {

// The file stays open between lines; opened in append mode, every write lands at the end even
// when another process appended or emptied it meanwhile.
struct LogFile {
    QMutex mutex;
    QFile file;
};

LogFile &logFile()
{
    static LogFile f;
    return f;
}

bool openFor(LogFile &f, const QString &path)
{
    if (f.file.isOpen() && f.file.fileName() == path)
        return true;
    f.file.close();
    f.file.setFileName(path);
    // The log names clients and their bets: its owner's only, also when an older version made it.
    createOwnerOnlyFile(path);
    makeOwnerOnly(path);
    return f.file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
}

QString oneLine(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

} // namespace

QString operationLogPath()
{
    return runtime().dataDir + QStringLiteral("Czjl.Log");
}

void appendOperationLog(const QString &text)
{
    if (runtime().dataDir.isEmpty())
        return;
    static const QString station = oneLine(QSysInfo::machineHostName());
    const QByteArray line = (localStampOfThisSecond() + QLatin1Char('\t') + station + QLatin1Char('\t') +
                             oneLine(runtime().operatorName) + QLatin1Char('\t') + oneLine(text) + QLatin1Char('\n'))
                                .toUtf8();
    LogFile &f = logFile();
    QMutexLocker lock(&f.mutex);
    if (openFor(f, operationLogPath()))
        f.file.write(line);
}

OperationLogLine parseOperationLogLine(const QString &line)
{
    const QStringList parts = line.split(QLatin1Char('\t'));
    // "yyyy-MM-dd HH:mm:ss" first: a line of this version; anything else is an older line's text.
    if (parts.size() >= 4 && parts[0].size() == 19 && parts[0].at(4) == QLatin1Char('-') &&
        parts[0].at(10) == QLatin1Char(' '))
        return {parts[0], parts[1], parts[2], parts.mid(3).join(QLatin1Char('\t'))};
    return {QString(), QString(), QString(), line};
}

QList<OperationLogLine> readOperationLog(const QString &path)
{
    QList<OperationLogLine> lines;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return lines;
    const QStringList raw = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (QString line : raw) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.isEmpty())
            lines << parseOperationLogLine(line);
    }
    return lines;
}

} // namespace lhc
