#include "Terminal.h"

#include <QFile>

#include <csignal>
#include <cstdio>
#include <iterator>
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

// While a prompt has echo off: the terminal's settings to give back if a signal ends the program
// there (Ctrl-C), so the shell is not left without echo.
termios g_echoing{};
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void restoreEchoAndEnd(int signal)
{
    tcsetattr(STDIN_FILENO, TCSANOW, &g_echoing);
    const char newline = '\n';
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, &newline, 1);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Echo off for its lifetime; a signal on the way gives the settings back before it ends the program.
class EchoOff {
public:
    EchoOff()
    {
        if (tcgetattr(STDIN_FILENO, &g_echoing) != 0)
            return;
        m_active = true;
        struct sigaction action {};
        action.sa_handler = restoreEchoAndEnd;
        sigemptyset(&action.sa_mask);
        for (int i = 0; i < int(std::size(kEndingSignals)); ++i)
            sigaction(kEndingSignals[i], &action, &m_previous[i]);
        termios quiet = g_echoing;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    ~EchoOff()
    {
        if (!m_active)
            return;
        tcsetattr(STDIN_FILENO, TCSANOW, &g_echoing);
        for (int i = 0; i < int(std::size(kEndingSignals)); ++i)
            sigaction(kEndingSignals[i], &m_previous[i], nullptr);
    }
    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;

private:
    bool m_active = false;
    struct sigaction m_previous[std::size(kEndingSignals)]{};
};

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
    QString line;
    {
        // Echo goes off before the prompt appears, so nothing typed after it is shown or lost.
        EchoOff quiet;
        err << prompt << Qt::flush;
        line = readLine();
    }
    err << '\n' << Qt::flush;
    return line;
}

bool readNewSecret(QTextStream &err, const QString &prompt, const QString &againPrompt, QString *secret)
{
    *secret = readHidden(err, prompt);
    return readHidden(err, againPrompt) == *secret;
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
