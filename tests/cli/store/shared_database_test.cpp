// Stations opening their database: several on one PostgreSQL database at the same moment, and a
// station whose data folder it may not read.
#include "CliRun.h"
#include "TestDatabase.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <unistd.h>

#include <gtest/gtest.h>

using namespace lhc::test;

namespace {

// Fixture for the PostgreSQL tests: a fresh database and an empty data folder for each test, or a
// skip when no server is configured.
class SharedDatabaseStart : public testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP in SetUp stops the test body from running; database.ok() is checked only when
        // a server is configured.
        if (!postgresAvailable())
            GTEST_SKIP() << "LHC_TEST_PG_URL is not set";
        ASSERT_TRUE(database.ok()) << database.error().toStdString();
    }

    // Members are built with the fixture, before SetUp runs, so this object exists even in a test
    // that is then skipped.
    FreshPostgresDatabase database;
    QTemporaryDir dir;
};

} // namespace

TEST_F(SharedDatabaseStart, FourStationsStartOnAFreshDatabaseAtOnce)
{
    QList<QProcess *> stations;
    QList<QTemporaryDir *> dirs;
    // All four processes are started before any is waited on, so their init runs overlap on the
    // one database; each has a data folder of its own, so the database is the only thing they
    // share.
    for (int i = 0; i < 4; ++i) {
        dirs << new QTemporaryDir;
        auto *p = new QProcess;
        p->start(qEnvironmentVariable("LHC_CLI"),
                 {QStringLiteral("--data-dir"), dirs.last()->path(), QStringLiteral("--db"), database.url(),
                  QStringLiteral("init")});
        stations << p;
    }
    // Waiting on the stations in turn is enough because all of them are already running; each must
    // finish within 60 s with exit code 0.
    for (QProcess *p : stations) {
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    qDeleteAll(stations);
    qDeleteAll(dirs);

    // The default rows went in once; a later start finds everything and changes nothing.
    const CliRun again =
        runCli(dir.path(), {QStringLiteral("--db"), database.url(), QStringLiteral("client"), QStringLiteral("list")});
    EXPECT_EQ(again.code, 0) << again.err.toStdString();
    // A reference database set up by a single init. Its client list must equal the one left by the
    // four racing starts, so default rows inserted twice or not at all show up as a difference.
    QTemporaryDir single;
    FreshPostgresDatabase reference;
    ASSERT_EQ(runCli(single.path(), {QStringLiteral("--db"), reference.url(), QStringLiteral("init")}).code, 0);
    EXPECT_EQ(again.out,
              runCli(single.path(),
                     {QStringLiteral("--db"), reference.url(), QStringLiteral("client"), QStringLiteral("list")})
                  .out);
}

// A station's role owns its database but is no superuser: setting the database up analyzes the
// program's tables, every one of them, and not the server's catalogues (a warning for each).
TEST_F(SharedDatabaseStart, ARoleOwningTheDatabaseSetsItUpWithoutWarningsAndWithStatistics)
{
    const QString admin = qEnvironmentVariable("LHC_TEST_PG_URL");
    // Roles are server-wide, not per database, so the millisecond clock keeps this name apart from
    // the roles of earlier runs.
    const QString role = QStringLiteral("lhc_station_%1").arg(QDateTime::currentMSecsSinceEpoch());
    QString error;
    ASSERT_TRUE(adminExec(admin, QStringLiteral("CREATE ROLE ") + role + QStringLiteral(" LOGIN"), &error))
        << error.toStdString();
    {
        // The inner block destroys the owned database before the role is dropped, because
        // PostgreSQL refuses to drop a role that still owns a database.
        FreshPostgresDatabase owned(QStringLiteral("OWNER ") + role);
        ASSERT_TRUE(owned.ok()) << owned.error().toStdString();
        QUrl url(owned.url());
        // The program connects as the owning role, not as the admin URL's user.
        url.setUserName(role);
        const CliRun run = runCli(dir.path(), {QStringLiteral("--db"), url.toString(), QStringLiteral("init")});
        EXPECT_EQ(run.code, 0) << run.err.toStdString();
        // "skipping" is the warning PostgreSQL prints when ANALYZE reaches a table the role may
        // not analyze, so none may appear.
        EXPECT_FALSE(run.err.contains(QStringLiteral("skipping"))) << run.err.toStdString();

        // neverAnalyzed starts at -1 so that a query which never ran cannot pass the check for 0.
        int tables = 0, neverAnalyzed = -1;
        {
            // A named connection built from the URL's parts: host, port (5432 when none is given),
            // user, and the path without its leading slash as the database name.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("statistics"));
            const QUrl at(owned.url());
            db.setHostName(at.host());
            db.setPort(at.port(5432));
            db.setUserName(at.userName());
            db.setDatabaseName(at.path().mid(1));
            ASSERT_TRUE(db.open());
            // reltuples is -1 until a table is first analyzed (or vacuumed).
            QSqlQuery q(db);
            // Counts the ordinary tables ('r') in the public schema, and how many of them still
            // have reltuples below 0.
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT count(*), count(*) FILTER (WHERE reltuples < 0) FROM pg_class "
                                              "WHERE relkind = 'r' AND relnamespace = 'public'::regnamespace")));
            ASSERT_TRUE(q.next());
            tables = q.value(0).toInt();
            neverAnalyzed = q.value(1).toInt();
        }
        // This runs after the block so the QSqlDatabase and QSqlQuery handles are already
        // destroyed; otherwise Qt warns that the connection is still in use.
        QSqlDatabase::removeDatabase(QStringLiteral("statistics"));
        // More than ten tables shows that the schema was created; zero unanalyzed tables shows
        // that every one of them was analyzed.
        EXPECT_GT(tables, 10);
        EXPECT_EQ(neverAnalyzed, 0);
    }
    // Cleanup only: a failure here is ignored.
    adminExec(admin, QStringLiteral("DROP ROLE ") + role, nullptr);
}

// Run as another user when this is root (root may read anything): the data folder is then not its own.
TEST(DataFolder, APermissionProblemIsReportedAsOne)
{
    QTemporaryDir dir;
    QStringList command;
    // Root passes every permission check, so as root the program is run as uid and gid 65534 with
    // no supplementary groups.
    if (geteuid() == 0) {
        if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            GTEST_SKIP() << "setpriv is needed to run as another user";
        command = {QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                   QStringLiteral("--clear-groups"), qEnvironmentVariable("LHC_CLI")};
    } else {
        command = {qEnvironmentVariable("LHC_CLI")};
    }
    // init runs as the test's own user, before the folder's permissions are changed.
    ASSERT_EQ(runCli(dir.path(), {QStringLiteral("init")}).code, 0);
    // Mode 0700 shuts out every user except the folder's owner; as root, that is enough to keep
    // uid 65534 out.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A non-root run is the folder's owner, so all permission bits are cleared, which keeps even
    // the owner out.
    if (geteuid() != 0)
        QFile::setPermissions(dir.path(), QFileDevice::Permissions());
    QProcess p;
    // takeFirst removes the program from the list. What is left (the setpriv options and the
    // lhc-cli path, or nothing) goes before the program's own arguments.
    p.start(command.takeFirst(),
            command + QStringList{QStringLiteral("--data-dir"), dir.path(), QStringLiteral("init")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_NE(p.exitCode(), 0);
    // The error must be the permission message, and must not be reported as an integrity problem.
    EXPECT_TRUE(err.contains(QStringLiteral("权限不足"))) << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("完整性"))) << err.toStdString();
    // Owner access is restored so that QTemporaryDir can delete the folder.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(DataFolder, BadSettingsAreNamedAndTheDefaultsUsed)
{
    QTemporaryDir dir;
    QFile ini(dir.filePath(QStringLiteral("Config.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Both values are out of range: PORT is above 65535 and DECLEN is huge. The run must still
    // succeed and name each bad value on standard error.
    ini.write("[DEFAULT]\nPORT=70000\nDECLEN=2000000000\n");
    ini.close();
    const CliRun run = runCli(dir.path(), {QStringLiteral("groups"), QStringLiteral("01")});
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    // The message for PORT gives the allowed range 1 to 65535 and the default 2892 used instead;
    // for DECLEN only the named value is checked.
    EXPECT_TRUE(run.err.contains(QStringLiteral("PORT 的值“70000”超出范围 1 至 65535，已改用默认值 2892。")))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("DECLEN 的值“2000000000”"))) << run.err.toStdString();
}
