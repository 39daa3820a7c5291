#pragma once

#include <QRecursiveMutex>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <atomic>
#include <functional>
#include <stdexcept>

namespace lhc {

enum class Engine { Sqlite, Postgres };

// A read that failed: reads let database errors reach their caller.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message, const QString &sqlState = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_sqlState(sqlState)
    {
    }
    explicit DbError(const QSqlError &error);
    QString message() const { return m_message; }
    // The engine's error code (PostgreSQL's SQLSTATE, e.g. "42501" for a refused permission).
    QString sqlState() const { return m_sqlState; }
    bool permissionDenied() const { return m_sqlState == QLatin1String("42501"); }

private:
    QString m_message;
    QString m_sqlState;
};

// The data module: owns the connection settings and hands each thread its own connection
// to the same database. Every operation runs under one recursive data-access lock for its
// whole duration, so operations from the GUI thread and the network threads never interleave
// (a transaction included).
class Database {
public:
    static Database &instance();

    // target: a file path (SQLite, created when missing) or a postgresql:// URL.
    bool open(const QString &target, QString *error = nullptr);
    void close();
    bool isOpen() const;
    Engine engine() const;
    // The file path, or the URL without its password.
    QString displayTarget() const;

    // This thread's connection (opened on first use). Hold lock() while using it.
    QSqlDatabase connection();
    QRecursiveMutex &lock() { return m_lock; }

    // Runs one statement with bound values; throws DbError on failure.
    QSqlQuery exec(const QString &sql, const QVariantList &params = {});

    // Runs a statement that returns no rows (INSERT, UPDATE, DELETE) with bound values, keeping its
    // prepared form on this thread's connection for the next call with the same text; throws DbError.
    // For the program's fixed statement texts on hot paths (posting).
    void execCached(const QString &sql, const QVariantList &params);

    static bool isPostgresUrl(const QString &target);

private:
    Database() = default;
    bool openConnection(QSqlDatabase &db, QString *error) const;

    QRecursiveMutex m_lock;
    QString m_target;
    Engine m_engine = Engine::Sqlite;
    std::atomic<int> m_generation{0};
    bool m_open = false;
};

// One transaction on this thread's connection, holding the data-access lock until it ends.
// Rolls back unless commit() succeeded. Opened while another is open on the same thread it
// is a savepoint inside that one: its commit keeps its work for the outer transaction to
// commit or roll back, its rollback undoes only its own work.
class Transaction {
public:
    Transaction();
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool commit(QString *error = nullptr);
    // Whether the transaction (or savepoint) began and has not ended yet.
    bool isActive() const { return m_started && !m_done; }

private:
    void end(bool committed);

    QSqlDatabase m_db;
    bool m_done = false;
    bool m_started = false;
    int m_level = 0;
};

// Runs `work` in one transaction. False, with the database's error text in `message`, when the
// work throws DbError or the commit fails; nothing of the work stays then.
bool runTransaction(const std::function<void()> &work, QString *message = nullptr);

} // namespace lhc
