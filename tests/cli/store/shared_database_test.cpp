// Stations opening one PostgreSQL database: several at the same moment, and without the rights to write.
#include "CliRun.h"
#include "TestDatabase.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lhc::test;

namespace {

class EmptyPostgresDatabase {
public:
    EmptyPostgresDatabase()
        : name(QStringLiteral("lhc_start_%1").arg(QRandomGenerator::global()->generate64(), 0, 16))
    {
        ok = adminExec(admin(), QStringLiteral("CREATE DATABASE ") + name, &error);
    }
    ~EmptyPostgresDatabase()
    {
        adminExec(admin(), QStringLiteral("DROP DATABASE IF EXISTS ") + name + QStringLiteral(" WITH (FORCE)"), nullptr);
    }
    static QString admin() { return qEnvironmentVariable("LHC_TEST_PG_URL"); }
    QString url(const QString &user = {}) const { return postgresUrl(name, user); }
    // Runs a statement in this database as the administrator.
    bool exec(const QString &sql) const { return adminExec(url(), sql, nullptr); }

    QString name;
    bool ok = false;
    QString error;
};

class SharedDatabaseStart : public testing::Test {
protected:
    void SetUp() override
    {
        if (!postgresAvailable())
            GTEST_SKIP() << "LHC_TEST_PG_URL is not set";
        ASSERT_TRUE(database.ok) << database.error.toStdString();
    }
    CliRun init(const QString &url) { return runCli(dir.path(), {QStringLiteral("--db"), url, QStringLiteral("init")}); }

    EmptyPostgresDatabase database;
    QTemporaryDir dir;
};

} // namespace

TEST_F(SharedDatabaseStart, FourStationsStartOnAFreshDatabaseAtOnce)
{
    QList<QProcess *> stations;
    QList<QTemporaryDir *> dirs;
    for (int i = 0; i < 4; ++i) {
        dirs << new QTemporaryDir;
        auto *p = new QProcess;
        p->start(qEnvironmentVariable("LHC_CLI"),
                 {QStringLiteral("--data-dir"), dirs.last()->path(), QStringLiteral("--db"), database.url(),
                  QStringLiteral("init")});
        stations << p;
    }
    for (QProcess *p : stations) {
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    qDeleteAll(stations);
    qDeleteAll(dirs);

    // The default rows went in once; a later start finds everything and changes nothing.
    const CliRun again = runCli(dir.path(), {QStringLiteral("--db"), database.url(), QStringLiteral("client"),
                                             QStringLiteral("list")});
    EXPECT_EQ(again.code, 0) << again.err.toStdString();
    QTemporaryDir single;
    EmptyPostgresDatabase reference;
    ASSERT_EQ(runCli(single.path(), {QStringLiteral("--db"), reference.url(), QStringLiteral("init")}).code, 0);
    EXPECT_EQ(again.out, runCli(single.path(), {QStringLiteral("--db"), reference.url(), QStringLiteral("client"),
                                                QStringLiteral("list")})
                             .out);
}

TEST_F(SharedDatabaseStart, OnlyARealRefusalIsReportedAsMissingWritePermission)
{
    ASSERT_EQ(init(database.url()).code, 0);
    const QString reader = QStringLiteral("lhc_reader_%1").arg(QRandomGenerator::global()->generate(), 0, 16);
    ASSERT_TRUE(adminExec(EmptyPostgresDatabase::admin(), QStringLiteral("CREATE ROLE ") + reader + QStringLiteral(" LOGIN"), nullptr));
    ASSERT_TRUE(database.exec(QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO ") + reader));

    const CliRun readOnly = init(database.url(reader));
    EXPECT_NE(readOnly.code, 0);
    EXPECT_TRUE(readOnly.err.contains(QStringLiteral("可以访问，但没有写入权限！"))) << readOnly.err.toStdString();

    // A table in the way is no question of permission: the message says what the database said.
    EmptyPostgresDatabase broken;
    ASSERT_TRUE(broken.exec(QStringLiteral("CREATE TABLE khlb (x INTEGER)")));
    const CliRun wrongTable = init(broken.url());
    EXPECT_NE(wrongTable.code, 0);
    EXPECT_FALSE(wrongTable.err.contains(QStringLiteral("没有写入权限"))) << wrongTable.err.toStdString();
    EXPECT_TRUE(wrongTable.err.contains(QStringLiteral("无法准备数据表"))) << wrongTable.err.toStdString();

    database.exec(QStringLiteral("REVOKE ALL ON ALL TABLES IN SCHEMA public FROM ") + reader);
    adminExec(EmptyPostgresDatabase::admin(), QStringLiteral("DROP DATABASE ") + database.name + QStringLiteral(" WITH (FORCE)"), nullptr);
    adminExec(EmptyPostgresDatabase::admin(), QStringLiteral("DROP ROLE ") + reader, nullptr);
}
