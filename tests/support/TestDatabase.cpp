/*
 * Gives each test a fresh data folder and database on SQLite or on a new PostgreSQL database of
 * the test server, and the gtest fixtures that build and drop them. A TestDatabase closes the
 * program's database, makes the folder, connects and upgrades the schema; for PostgreSQL it owns a
 * FreshPostgresDatabase, which creates a randomly named database through adminExec and drops it
 * again. Member order matters on teardown: the program's database is closed first, then the
 * PostgreSQL database is dropped, then the folder goes.
 */
#include "TestDatabase.h"

#include "app/Connect.h"
#include "app/Runtime.h"
#include "app/Settings.h"
#include "store/DataAccess.h"
#include "store/Database.h"

#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace lhc::test {

// Runs one statement on the PostgreSQL server's admin database.
bool adminExec(const QString &adminUrl, const QString &sql, QString *error)
{
    // One fixed connection name, so two calls must not overlap.
    const QString name = QStringLiteral("lhc-test-admin");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        const QUrl url(adminUrl);
        db.setHostName(url.host());
        db.setPort(url.port(5432));
        db.setUserName(url.userName());
        // A URL with no path, or just "/", falls back to the "postgres" database.
        db.setDatabaseName(url.path().mid(1).isEmpty() ? QStringLiteral("postgres") : url.path().mid(1));
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(sql);
            if (!ok && error)
                *error = q.lastError().text();
        } else if (error) {
            *error = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

QString postgresUrl(const QString &database, const QString &user)
{
    QUrl url(qEnvironmentVariable("LHC_TEST_PG_URL"));
    url.setPath(QLatin1Char('/') + database);
    if (!user.isEmpty())
        url.setUserName(user);
    return url.toString();
}

std::string backendName(const testing::TestParamInfo<Backend> &info)
{
    return info.param == Backend::Sqlite ? "SQLite" : "PostgreSQL";
}

bool postgresAvailable()
{
    return !qEnvironmentVariableIsEmpty("LHC_TEST_PG_URL");
}

// Any database the program still has open is closed first, so each test starts from its own
// connection.
TestDatabase::TestDatabase(Backend backend) : m_backend(backend), m_dir(std::make_unique<QTemporaryDir>())
{
    Database::instance().close();
    if (!initDataDir(m_dir->path(), &m_error))
        return;
    runtime().operatorName = QStringLiteral("主机");
    runtime().stationId = NewGuidStr();
    if (backend == Backend::Sqlite) {
        m_ok = ConnectDb(LoginType::Local, QString(), &m_error);
    } else {
        m_pg = std::make_unique<FreshPostgresDatabase>();
        if (!m_pg->ok()) {
            m_error = m_pg->error();
            return;
        }
        m_ok = ConnectDb(LoginType::Shared, m_pg->url(), &m_error);
    }
    // The schema upgrade runs only after a successful connection.
    if (m_ok)
        UpgradeSchema();
}

TestDatabase::~TestDatabase()
{
    Database::instance().close();
}

FreshPostgresDatabase::FreshPostgresDatabase(const QString &options)
{
    const QString admin = qEnvironmentVariable("LHC_TEST_PG_URL");
    // For example "lhc_test_" followed by 64 random bits in hex, so parallel or leftover databases
    // rarely clash.
    m_dbName = QStringLiteral("lhc_test_%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
    if (!adminExec(admin, QStringLiteral("CREATE DATABASE ") + m_dbName + QLatin1Char(' ') + options, &m_error)) {
        // A cleared name tells the destructor there is nothing to drop.
        m_dbName.clear();
        return;
    }
    m_url = postgresUrl(m_dbName);
    m_ok = true;
}

FreshPostgresDatabase::~FreshPostgresDatabase()
{
    if (m_dbName.isEmpty())
        return;
    // The program's connection is closed before the drop; WITH (FORCE) also ends any other
    // sessions still on it.
    Database::instance().close();
    adminExec(qEnvironmentVariable("LHC_TEST_PG_URL"),
              QStringLiteral("DROP DATABASE IF EXISTS ") + m_dbName + QStringLiteral(" WITH (FORCE)"), nullptr);
}

QString TestDatabase::dataDir() const
{
    return runtime().dataDir;
}

void DatabaseTest::SetUp()
{
    if (GetParam() == Backend::Postgres && !postgresAvailable())
        GTEST_SKIP() << "LHC_TEST_PG_URL is not set";
    db = std::make_unique<TestDatabase>(GetParam());
    ASSERT_TRUE(db->ok()) << db->error().toStdString();
}

void DatabaseTest::TearDown()
{
    db.reset();
}

void SqliteTest::SetUp()
{
    db = std::make_unique<TestDatabase>(Backend::Sqlite);
    ASSERT_TRUE(db->ok()) << db->error().toStdString();
}

void SqliteTest::TearDown()
{
    db.reset();
}

} // namespace lhc::test
