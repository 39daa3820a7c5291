#include "Terminal.h"

#include <QFile>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace lhc::cli {

namespace {

QString readLine()
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return {};
    QString line = QString::fromUtf8(in.readLine());
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

} // namespace

bool atTerminal()
{
    return isatty(STDIN_FILENO) && isatty(STDERR_FILENO);
}

bool askYes(QTextStream &err, const QString &question)
{
    err << question << QStringLiteral(" [y/N] ") << Qt::flush;
    const QString answer = readLine().trimmed().toLower();
    return answer == QStringLiteral("y") || answer == QStringLiteral("yes") || answer == QStringLiteral("是");
}

QString readHidden(QTextStream &err, const QString &prompt)
{
    // Echo goes off before the prompt appears, so nothing typed after it is shown or lost.
    termios saved{};
    const bool restore = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (restore) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    err << prompt << Qt::flush;
    const QString line = readLine();
    if (restore)
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    err << '\n' << Qt::flush;
    return line;
}

bool readFirstLine(const QString &path, QString *line, QString *error)
{
    QFile f;
    const bool opened = path == QStringLiteral("-") ? f.open(stdin, QIODevice::ReadOnly)
                                                     : (f.setFileName(path), f.open(QIODevice::ReadOnly));
    if (!opened) {
        *error = QStringLiteral("无法读取文件 ") + path + QStringLiteral("：") + f.errorString();
        return false;
    }
    QString text = QString::fromUtf8(f.readLine());
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    *line = text;
    return true;
}

} // namespace lhc::cli
