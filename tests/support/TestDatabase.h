#pragma once

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace lhc::test {

enum class Backend { Sqlite, Postgres };

std::string backendName(const testing::TestParamInfo<Backend> &info);

// A new PostgreSQL database without tables on the LHC_TEST_PG_URL server (an admin URL), dropped
// again at the end. `options` go after CREATE DATABASE name (a locale, for example).
class FreshPostgresDatabase {
public:
    explicit FreshPostgresDatabase(const QString &options = {});
    ~FreshPostgresDatabase();
    FreshPostgresDatabase(const FreshPostgresDatabase &) = delete;
    FreshPostgresDatabase &operator=(const FreshPostgresDatabase &) = delete;

    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    QString url() const { return m_url; }

private:
    QString m_url;
    QString m_dbName;
    bool m_ok = false;
    QString m_error;
};

// A fresh data folder and a fresh database with the default rows, opened as the program's
// database. PostgreSQL comes from LHC_TEST_PG_URL (an admin URL; a new database is made per test).
class TestDatabase {
public:
    explicit TestDatabase(Backend backend);
    ~TestDatabase();

    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    QString dataDir() const;
    QString url() const { return m_pg ? m_pg->url() : QString(); } // PostgreSQL URL, empty for SQLite
    Backend backend() const { return m_backend; }

private:
    Backend m_backend;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FreshPostgresDatabase> m_pg;
    bool m_ok = false;
    QString m_error;
};

// Whether the PostgreSQL tests can run (LHC_TEST_PG_URL is set).
bool postgresAvailable();
// Runs one statement as the server's administrator (the URL of LHC_TEST_PG_URL or another).
bool adminExec(const QString &adminUrl, const QString &sql, QString *error);
// The URL of another database (and user) on the test server.
QString postgresUrl(const QString &database, const QString &user = {});

// Fixture for tests that run against both engines.
class DatabaseTest : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<TestDatabase> db;
};

// Fixture for tests that need a database but nothing engine-specific.
class SqliteTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<TestDatabase> db;
};

} // namespace lhc::test

#define LHC_INSTANTIATE_BACKENDS(Suite)                                                                                \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite,                                                                           \
                             testing::Values(lhc::test::Backend::Sqlite, lhc::test::Backend::Postgres),                \
                             lhc::test::backendName)
