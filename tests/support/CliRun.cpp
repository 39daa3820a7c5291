/*
 * Runs the program named by LHC_CLI as a child process, feeds it the given input, and collects its
 * exit code and both outputs. A failed start or a run longer than a minute returns the default
 * CliRun with code -1 and empty texts.
 */
#include "CliRun.h"

#include <QProcess>

namespace lhc::test {

CliRun runCli(const QString &dataDir, const QStringList &args, const QByteArray &input, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    // The data-dir arguments go before the caller's args.
    const QStringList prefix = dataDir.isEmpty() ? QStringList() : QStringList{QStringLiteral("--data-dir"), dataDir};
    p.start(qEnvironmentVariable("LHC_CLI"), prefix + args);
    CliRun run;
    if (!p.waitForStarted(30000))
        return run;
    p.write(input);
    p.closeWriteChannel();
    // A run over 60 s is killed and reaped before returning with code -1.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return run;
    }
    // A crash counts as -1 even though exitCode may hold a number.
    run.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

} // namespace lhc::test
