#pragma once

#include <QMutex>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>

struct sqlite3;
typedef struct pg_conn PGconn;

namespace lhc {

enum class Engine { Sqlite, Postgres };

// A read that failed: reads let database errors reach their caller.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message, const QString &sqlState = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_sqlState(sqlState)
    {}
    explicit DbError(const QSqlError &error);
    QString message() const { return m_message; }
    // The engine's error code (PostgreSQL's SQLSTATE, e.g. "42501" for a refused permission).
    QString sqlState() const { return m_sqlState; }
    bool permissionDenied() const { return m_sqlState == QLatin1String("42501"); }

private:
    QString m_message;
    QString m_sqlState;
};

struct CachedStatement;

// The result of a statement kept prepared on this thread's connection (Database::cached). Read it
// like a QSqlQuery; when the handle ends the statement is finished, so a read never keeps its
// snapshot open, and the statement goes back to the cache for the next call with the same text.
class CachedQuery {
public:
    CachedQuery(CachedQuery &&) noexcept;
    CachedQuery &operator=(CachedQuery &&) = delete;
    ~CachedQuery();

    bool next();
    QVariant value(int index) const;
    int numRowsAffected() const;

private:
    friend class Database;
    explicit CachedQuery(std::shared_ptr<CachedStatement> statement);
    std::shared_ptr<CachedStatement> m_statement;
};

// The data module: owns the connection settings and hands each thread its own connection to the
// same database. Threads do not wait for each other to read; the database keeps concurrent work
// apart (transactions, and on SQLite one writer at a time: see Transaction).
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

    // This thread's connection (opened on first use, and again when the server dropped it).
    QSqlDatabase connection();

    // Runs one statement with bound values; throws DbError on failure.
    QSqlQuery exec(const QString &sql, const QVariantList &params = {});

    // Runs a statement with bound values, keeping its prepared form on this thread's connection for
    // the next call with the same text (a few hundred texts at most are kept); throws DbError. For
    // the program's fixed statement texts on hot paths: one round trip per call on PostgreSQL
    // instead of preparing, executing and releasing it each time.
    CachedQuery cached(const QString &sql, const QVariantList &params = {});
    // The same for a statement whose result is not needed (INSERT, UPDATE, DELETE).
    void execCached(const QString &sql, const QVariantList &params) { cached(sql, params); }

    // Whether this thread's commits are on disk before they return, power cut or not: SQLite's
    // synchronous=FULL on the thread's connection, now and whenever it is opened again (the
    // program's other writers keep NORMAL). PostgreSQL commits are durable anyway.
    void setDurableCommits(bool durable);

    // Whether this thread has no working connection: the last opening failed, or the PostgreSQL
    // server dropped it (the next use opens it again).
    bool connectionLost();

    static bool isPostgresUrl(const QString &target);
    // The SQLite engine's own handle of a connection; null for another engine.
    static sqlite3 *sqliteHandle(const QSqlDatabase &db);
    // libpq's handle of a PostgreSQL connection; null for another engine.
    static PGconn *postgresHandle(const QSqlDatabase &db);

private:
    friend class Transaction;
    Database() = default;
    static bool openConnection(QSqlDatabase &db, const QString &target, Engine engine, QString *error);

    mutable QMutex m_configMutex; // the target; held only while it is read or set
    QString m_target;
    std::atomic<Engine> m_engine{Engine::Sqlite};
    std::atomic<int> m_generation{0};
    std::atomic<bool> m_open{false};
    // SQLite takes one writer at a time: the threads of this process queue here for it rather
    // than polling the database file's lock.
    QMutex m_sqliteWriter;
};

// One transaction on this thread's connection. Rolls back unless commit() succeeded. On SQLite it
// takes the write lock at its start (BEGIN IMMEDIATE), after the process's other writers, so that
// a transaction that reads before it writes never finds the data changed under it. Opened while
// another is open on the same thread it is a savepoint inside that one: its commit keeps its work
// for the outer transaction to commit or roll back, its rollback undoes only its own work.
//
// What must follow a change (a log line, a notice to the other stations) is registered with
// afterCommit by the code that makes the change, and goes out only once the change is durable.
class Transaction {
public:
    Transaction();
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool commit(QString *error = nullptr);
    // Whether the transaction (or savepoint) began and has not ended yet.
    bool isActive() const { return m_started && !m_done; }

    // Work for after the outermost transaction open on this thread commits: it runs on this
    // thread, after the commit and after the write lock is let go, in the order registered. A
    // rollback drops it, a savepoint's rollback the work registered inside that savepoint. With
    // no transaction open the change is already committed and the work runs at once. It must not
    // throw.
    static void afterCommit(std::function<void()> work);
    // The same, once per outermost transaction however often it is registered with `key`, after
    // the transaction's other after-commit work (a notice that sums up the changes).
    static void afterCommitOnce(const void *key, std::function<void()> work);
    // Whether a Transaction is open on this thread (a read snapshot does not count).
    static bool isOpenOnThisThread();

private:
    void end(bool committed);

    QSqlDatabase m_db;
    bool m_sqlite = false;
    bool m_writerHeld = false;
    bool m_done = false;
    bool m_started = false;
    int m_level = 0;
};

// Holds this thread's reads to one state of the data while it lives (a read-only transaction:
// SQLite's snapshot, PostgreSQL's REPEATABLE READ), for a reload made of many queries. Inside a
// transaction it adds nothing.
class ReadSnapshot {
public:
    ReadSnapshot();
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot &) = delete;
    ReadSnapshot &operator=(const ReadSnapshot &) = delete;

private:
    QSqlDatabase m_db;
    bool m_active = false;
};

// Runs `work` in one transaction. False, with the database's error text in `message`, when the
// work throws DbError or the commit fails; nothing of the work stays then.
bool runTransaction(const std::function<void()> &work, QString *message = nullptr);

} // namespace lhc
