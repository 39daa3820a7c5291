/*
 * Runs a test Postgres server through the helper program LHC_PG_TEST_SERVER on a folder inside
 * m_parent. Start runs in the constructor and stop in the destructor, and crash and resume pass
 * through. Each failed command records its standard error in m_error.
 */
#include "PrivatePostgres.h"

#include <QFile>
#include <QProcess>

namespace lhc::test {

// m_dir sits under m_parent, so m_parent must be constructed first.
PrivatePostgres::PrivatePostgres() : m_dir(m_parent.path() + QStringLiteral("/pg"))
{
    // The server runs as its own user, who must reach its folder.
    QFile::setPermissions(m_parent.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                              QFileDevice::ExeGroup | QFileDevice::ExeOther);
    QString url;
    // The server's URL is read from start's output. m_url stays empty if start fails.
    if (run(QStringLiteral("start"), &url))
        m_url = url.trimmed();
}

PrivatePostgres::~PrivatePostgres()
{
    run(QStringLiteral("stop"));
}

bool PrivatePostgres::crash()
{
    return run(QStringLiteral("crash"));
}

bool PrivatePostgres::resume()
{
    return run(QStringLiteral("resume"));
}

bool PrivatePostgres::run(const QString &command, QString *output)
{
    QProcess p;
    p.start(QStringLiteral(LHC_PG_TEST_SERVER), {command, m_dir});
    // Failure covers a timeout after 60 s, a crash, or a nonzero exit. Output is read only on
    // success.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = command + QStringLiteral(": ") + QString::fromUtf8(p.readAllStandardError());
        return false;
    }
    if (output)
        *output = QString::fromUtf8(p.readAllStandardOutput());
    return true;
}

} // namespace lhc::test
