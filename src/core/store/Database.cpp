#include "store/Database.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlError>
#include <QThread>
#include <QThreadStorage>
#include <QUrl>
#include <QUrlQuery>

#include "store/PgStatement.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>

#include <sys/socket.h>

namespace lhc {

// A statement kept prepared on one connection. On SQLite it is the engine's own statement, stepped
// directly: for the short statements of the hot paths the driver's layer costs as much as SQLite.
// On PostgreSQL it is prepared through libpq, so each call sends only its values.
struct CachedStatement {
    QSqlQuery query;                 // through the driver: a call made while the connection is busy
    sqlite3_stmt *native = nullptr;  // SQLite
    std::unique_ptr<PgStatement> pg; // PostgreSQL
    bool rowPending = false;         // SQLite: the first row was stepped to when the statement ran
    bool inUse = false;              // a CachedQuery handle reads it now
    bool kept = true;                // false: made for one call, released when its handle ends
    quint64 lastUse = 0;
    ~CachedStatement() { sqlite3_finalize(native); }
};

namespace {

// Statements kept per connection; the least recently used one goes when a new text comes.
constexpr qsizetype kMaxCachedStatements = 200;

// A thread's connection; removed from Qt's registry when the thread ends.
struct ThreadConnection {
    QString name;
    int generation = -1;
    QHash<QString, std::shared_ptr<CachedStatement>> statements; // Database::cached on this connection
    quint64 uses = 0;
    ~ThreadConnection()
    {
        statements.clear();
        if (!name.isEmpty()) {
            {
                QSqlDatabase::database(name, false).close();
            }
            QSqlDatabase::removeDatabase(name);
        }
    }
};

QThreadStorage<ThreadConnection *> &threadConnections()
{
    static QThreadStorage<ThreadConnection *> storage;
    return storage;
}

std::atomic<int> g_connectionCounter{0};

} // namespace

PGconn *Database::postgresHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    // The driver names the type by libpq's struct.
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

namespace {

// Open transactions of this thread's connection: an inner Transaction becomes a savepoint,
// so an operation that writes in its own transaction can also run inside a caller's.
thread_local int t_transactionDepth = 0;

// Whether this thread's commits must be on disk before they return (setDurableCommits).
thread_local bool t_durableCommits = false;

// A PostgreSQL connection the server dropped (a restart, a network cut): libpq marks it bad once a
// command has failed on it; an idle one whose server has gone shows it on its socket, looked at
// without taking a notification away from the driver.
bool droppedByServer(const QSqlDatabase &db)
{
    PGconn *pg = Database::postgresHandle(db);
    if (!pg)
        return false;
    if (PQstatus(pg) == CONNECTION_BAD)
        return true;
    if (PQtransactionStatus(pg) != PQTRANS_IDLE)
        return false;
    const int fd = PQsocket(pg);
    if (fd < 0)
        return true;
    for (int look = 0; look < 2; ++look) {
        char byte;
        const ssize_t n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            return true;
        // Nothing waiting, or a notification ('A') that the driver reads itself.
        if (n < 0 || byte == 'A')
            return false;
        // A notice or an error on an idle connection: the server's last words before it closed it.
        PQconsumeInput(pg);
        if (PQstatus(pg) == CONNECTION_BAD)
            return true;
    }
    return false;
}

void applyDurability(QSqlDatabase &db)
{
    if (Database::sqliteHandle(db))
        QSqlQuery(db).exec(t_durableCommits ? QStringLiteral("PRAGMA synchronous=FULL")
                                            : QStringLiteral("PRAGMA synchronous=NORMAL"));
}

void bindValues(QSqlQuery &q, const QVariantList &params)
{
    for (int i = 0; i < params.size(); ++i) {
        const QVariant &p = params.at(i);
        // Text columns hold empty text, never NULL.
        if (p.typeId() == QMetaType::QString && p.toString().isNull())
            q.bindValue(i, QStringLiteral(""));
        else
            q.bindValue(i, p);
    }
}

} // namespace

DbError::DbError(const QSqlError &error) : DbError(error.text(), error.nativeErrorCode()) {}

Database &Database::instance()
{
    static Database db;
    return db;
}

sqlite3 *Database::sqliteHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

bool Database::isPostgresUrl(const QString &target)
{
    return target.startsWith(QStringLiteral("postgresql://")) || target.startsWith(QStringLiteral("postgres://"));
}

bool Database::openConnection(QSqlDatabase &db, const QString &target, Engine engine, QString *error)
{
    if (engine == Engine::Postgres) {
        const QUrl url(target);
        db.setHostName(url.host());
        if (url.port() > 0)
            db.setPort(url.port());
        QString name = url.path();
        if (name.startsWith(QLatin1Char('/')))
            name.remove(0, 1);
        db.setDatabaseName(name.isEmpty() ? QStringLiteral("postgres") : name);
        if (!url.userName().isEmpty())
            db.setUserName(url.userName());
        // A password in the URL is used for this run only; otherwise libpq reads PGPASSWORD or ~/.pgpass.
        if (!url.password().isEmpty())
            db.setPassword(url.password());
        QStringList options{QStringLiteral("connect_timeout=5")};
        const QUrlQuery query(url);
        for (const auto &item : query.queryItems(QUrl::FullyDecoded))
            options << item.first + QLatin1Char('=') + item.second;
        db.setConnectOptions(options.join(QLatin1Char(';')));
    } else {
        db.setDatabaseName(target);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    }
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    if (engine == Engine::Sqlite) {
        q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        q.exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
        // ANALYZE samples this many rows per index: quick on a large period, enough for the planner.
        q.exec(QStringLiteral("PRAGMA analysis_limit=1000"));
    } else {
        q.exec(QStringLiteral("SET client_min_messages TO WARNING"));
    }
    return true;
}

bool Database::open(const QString &target, QString *error)
{
    {
        QMutexLocker locker(&m_configMutex);
        m_open = false;
        m_target = target;
        m_engine = isPostgresUrl(target) ? Engine::Postgres : Engine::Sqlite;
        ++m_generation;
    }
    QSqlDatabase db = connection();
    // Every program closes its connection as it ends: SQLite then writes its log back into the
    // database file, which alone holds everything once no program has it open. Registered after
    // Qt's own clean-up of its connections, so that it runs before that one: the kept statements
    // must be finished before the driver can close the connection.
    static std::once_flag closeAtExit;
    std::call_once(closeAtExit, [] { qAddPostRoutine([] { Database::instance().close(); }); });
    if (!db.isOpen()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    m_open = true;
    return true;
}

void Database::close()
{
    QMutexLocker locker(&m_configMutex);
    m_open = false;
    ++m_generation;
    if (threadConnections().hasLocalData()) {
        // Kept statements go first: a PostgreSQL one releases itself on the open connection.
        ThreadConnection *tc = threadConnections().localData();
        tc->statements.clear();
        QSqlDatabase::database(tc->name, false).close();
    }
}

bool Database::isOpen() const
{
    return m_open;
}

Engine Database::engine() const
{
    return m_engine;
}

QString Database::displayTarget() const
{
    QMutexLocker locker(&m_configMutex);
    if (m_engine != Engine::Postgres)
        return m_target;
    QUrl url(m_target);
    url.setPassword(QString());
    return url.toString();
}

QSqlDatabase Database::connection()
{
    if (!threadConnections().hasLocalData())
        threadConnections().setLocalData(new ThreadConnection);
    ThreadConnection *tc = threadConnections().localData();
    const int generation = m_generation.load();
    if (tc->generation == generation && !tc->name.isEmpty()) {
        QSqlDatabase db = QSqlDatabase::database(tc->name, false);
        // A lost connection is opened again, but never under an open transaction: that one has
        // failed and is ended by its owner first.
        if (db.isOpen() && (t_transactionDepth > 0 || !droppedByServer(db)))
            return db;
    }
    tc->statements.clear();
    if (!tc->name.isEmpty()) {
        {
            QSqlDatabase::database(tc->name, false).close();
        }
        QSqlDatabase::removeDatabase(tc->name);
        tc->name.clear();
    }
    QString target;
    Engine engine;
    {
        QMutexLocker locker(&m_configMutex);
        target = m_target;
        engine = m_engine;
        tc->generation = m_generation;
    }
    tc->name = QStringLiteral("lhc-%1").arg(++g_connectionCounter);
    QSqlDatabase db = QSqlDatabase::addDatabase(engine == Engine::Postgres ? QStringLiteral("QPSQL")
                                                                           : QStringLiteral("QSQLITE"),
                                                tc->name);
    QString error;
    if (openConnection(db, target, engine, &error) && t_durableCommits)
        applyDurability(db);
    return db;
}

bool Database::connectionLost()
{
    if (!threadConnections().hasLocalData() || threadConnections().localData()->name.isEmpty())
        return false;
    const QSqlDatabase db = QSqlDatabase::database(threadConnections().localData()->name, false);
    return !db.isOpen() || droppedByServer(db);
}

void Database::setDurableCommits(bool durable)
{
    t_durableCommits = durable;
    if (!threadConnections().hasLocalData())
        return;
    QSqlDatabase db = QSqlDatabase::database(threadConnections().localData()->name, false);
    if (db.isOpen())
        applyDurability(db);
}

QSqlQuery Database::exec(const QString &sql, const QVariantList &params)
{
    QSqlDatabase db = connection();
    if (!db.isOpen())
        throw DbError(QStringLiteral("数据库未连接：") + db.lastError().text());
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (params.isEmpty()) {
        // Statements without values run as they are (PostgreSQL cannot prepare DDL).
        if (!q.exec(sql))
            throw DbError(q.lastError());
        return q;
    }
    if (!q.prepare(sql))
        throw DbError(q.lastError());
    bindValues(q, params);
    if (!q.exec())
        throw DbError(q.lastError());
    return q;
}

namespace {

QString sqliteError(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

std::shared_ptr<CachedStatement> prepareStatement(const QSqlDatabase &db, const QString &sql, PGconn *pg)
{
    auto statement = std::make_shared<CachedStatement>();
    if (pg) {
        statement->pg = std::make_unique<PgStatement>(pg, sql);
        return statement;
    }
    if (sqlite3 *native = Database::sqliteHandle(db)) {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v3(native, text.constData(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT,
                               &statement->native, nullptr) != SQLITE_OK)
            throw DbError(sqliteError(native));
        return statement;
    }
    statement->query = QSqlQuery(db);
    statement->query.setForwardOnly(true);
    if (!statement->query.prepare(sql))
        throw DbError(statement->query.lastError());
    return statement;
}

void bindNative(sqlite3_stmt *st, const QVariantList &params)
{
    sqlite3_clear_bindings(st);
    for (int i = 0; i < params.size(); ++i) {
        const QVariant &p = params.at(i);
        const int at = i + 1;
        switch (p.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            sqlite3_bind_double(st, at, p.toDouble());
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
            sqlite3_bind_int64(st, at, p.toLongLong());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = p.toByteArray();
            sqlite3_bind_blob(st, at, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default:
            if (p.isNull() && p.typeId() != QMetaType::QString) {
                sqlite3_bind_null(st, at);
            } else {
                // Text columns hold empty text, never NULL.
                const QString text = p.toString();
                sqlite3_bind_text16(st, at, text.isNull() ? static_cast<const void *>(u"") : text.constData(),
                                    static_cast<int>(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
            }
        }
    }
}

// Binds and runs a native statement up to its first row; throws DbError.
void runNative(CachedStatement &statement, const QVariantList &params)
{
    sqlite3_stmt *st = statement.native;
    sqlite3_reset(st);
    bindNative(st, params);
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        const QString error = sqliteError(sqlite3_db_handle(st));
        sqlite3_reset(st);
        throw DbError(error);
    }
    statement.rowPending = rc == SQLITE_ROW;
}

void evictLeastRecentlyUsed(QHash<QString, std::shared_ptr<CachedStatement>> &statements)
{
    auto oldest = statements.end();
    for (auto it = statements.begin(); it != statements.end(); ++it)
        if (oldest == statements.end() || it.value()->lastUse < oldest.value()->lastUse)
            oldest = it;
    if (oldest == statements.end())
        return;
    if (oldest.value()->inUse)
        oldest.value()->kept = false; // the handle still reading it releases it
    else if (oldest.value()->pg)
        oldest.value()->pg->release();
    statements.erase(oldest);
}

} // namespace

CachedQuery Database::cached(const QString &sql, const QVariantList &params)
{
    QSqlDatabase db = connection();
    if (!db.isOpen())
        throw DbError(QStringLiteral("数据库未连接：") + db.lastError().text());
    ThreadConnection *tc = threadConnections().localData();
    PGconn *pg = Database::postgresHandle(db);
    std::shared_ptr<CachedStatement> statement;
    const auto it = tc->statements.constFind(sql);
    if (pg && PgStatement::connectionBusy(pg)) {
        // The driver still reads another result row by row on this connection: only the driver
        // can run a statement now.
        statement = prepareStatement(db, sql, nullptr);
        statement->kept = false;
    } else if (it == tc->statements.constEnd()) {
        statement = prepareStatement(db, sql, pg);
        if (tc->statements.size() >= kMaxCachedStatements)
            evictLeastRecentlyUsed(tc->statements);
        tc->statements.insert(sql, statement);
    } else if (it.value()->inUse) {
        // The same text is still being read further out: this call gets a statement of its own.
        statement = prepareStatement(db, sql, pg);
        statement->kept = false;
    } else {
        statement = it.value();
    }
    statement->lastUse = ++tc->uses;
    if (statement->native) {
        runNative(*statement, params);
    } else if (statement->pg) {
        statement->pg->run(params);
    } else {
        QSqlQuery &q = statement->query;
        bindValues(q, params);
        if (!q.exec()) {
            const QSqlError error = q.lastError();
            q.finish();
            throw DbError(error);
        }
    }
    statement->inUse = true;
    return CachedQuery(std::move(statement));
}

CachedQuery::CachedQuery(std::shared_ptr<CachedStatement> statement) : m_statement(std::move(statement)) {}

CachedQuery::CachedQuery(CachedQuery &&other) noexcept = default;

CachedQuery::~CachedQuery()
{
    if (!m_statement)
        return;
    if (m_statement->native)
        sqlite3_reset(m_statement->native); // ends the read, so no snapshot stays open
    else if (m_statement->pg && m_statement->kept)
        m_statement->pg->finish();
    else if (m_statement->pg)
        m_statement->pg->release();
    else
        m_statement->query.finish();
    m_statement->rowPending = false;
    m_statement->inUse = false;
}

bool CachedQuery::next()
{
    sqlite3_stmt *st = m_statement->native;
    if (m_statement->pg)
        return m_statement->pg->next();
    if (!st)
        return m_statement->query.next();
    if (m_statement->rowPending) {
        m_statement->rowPending = false;
        return true;
    }
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        throw DbError(sqliteError(sqlite3_db_handle(st)));
    return false;
}

QVariant CachedQuery::value(int index) const
{
    sqlite3_stmt *st = m_statement->native;
    if (m_statement->pg)
        return m_statement->pg->value(index);
    if (!st)
        return m_statement->query.value(index);
    switch (sqlite3_column_type(st, index)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(st, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, index));
    case SQLITE_TEXT:
        return QVariant(QString(reinterpret_cast<const QChar *>(sqlite3_column_text16(st, index)),
                                sqlite3_column_bytes16(st, index) / static_cast<int>(sizeof(QChar))));
    case SQLITE_BLOB:
        return QVariant(
            QByteArray(static_cast<const char *>(sqlite3_column_blob(st, index)), sqlite3_column_bytes(st, index)));
    default:
        return QVariant();
    }
}

int CachedQuery::numRowsAffected() const
{
    sqlite3_stmt *st = m_statement->native;
    if (m_statement->pg)
        return m_statement->pg->rowsAffected();
    return st ? sqlite3_changes(sqlite3_db_handle(st)) : m_statement->query.numRowsAffected();
}

namespace {

// The after-commit work of each open Transaction of this thread, innermost last.
struct AfterCommitFrame {
    std::vector<std::function<void()>> work;
    std::vector<std::pair<const void *, std::function<void()>>> once;

    bool hasOnce(const void *key) const
    {
        return std::any_of(once.begin(), once.end(), [key](const auto &w) { return w.first == key; });
    }
};
thread_local std::vector<AfterCommitFrame> t_afterCommit;

void runAfterCommit(AfterCommitFrame frame)
{
    for (const std::function<void()> &work : frame.work)
        work();
    for (const auto &[key, work] : frame.once)
        work();
}

// A committed savepoint's work waits for the transaction around it.
void keepForOuter(AfterCommitFrame inner, AfterCommitFrame &outer)
{
    for (std::function<void()> &work : inner.work)
        outer.work.push_back(std::move(work));
    for (auto &[key, work] : inner.once)
        if (!outer.hasOnce(key))
            outer.once.emplace_back(key, std::move(work));
}

bool execPlain(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    return q.exec(sql);
}

QString savepointName(int level)
{
    return QStringLiteral("lhc_sp%1").arg(level);
}
} // namespace

// On SQLite the statements that open and end a transaction stay prepared like any other; false
// with the database's message when one fails.
static bool runSqlite(const QString &sql, QString *error = nullptr)
{
    try {
        Database::instance().cached(sql);
        return true;
    } catch (const DbError &e) {
        if (error)
            *error = e.message();
        return false;
    }
}

Transaction::Transaction()
{
    Database &database = Database::instance();
    m_db = database.connection();
    m_sqlite = database.engine() == Engine::Sqlite;
    m_level = t_transactionDepth;
    if (m_level > 0) {
        m_started = execPlain(m_db, QStringLiteral("SAVEPOINT ") + savepointName(m_level));
    } else if (m_sqlite) {
        database.m_sqliteWriter.lock();
        m_writerHeld = true;
        m_started = runSqlite(QStringLiteral("BEGIN IMMEDIATE"));
    } else {
        m_started = m_db.transaction();
    }
    if (m_started) {
        ++t_transactionDepth;
        t_afterCommit.emplace_back();
    }
}

Transaction::~Transaction()
{
    if (m_started && !m_done)
        end(false);
    if (m_writerHeld)
        Database::instance().m_sqliteWriter.unlock();
}

void Transaction::afterCommit(std::function<void()> work)
{
    if (t_afterCommit.empty())
        work();
    else
        t_afterCommit.back().work.push_back(std::move(work));
}

void Transaction::afterCommitOnce(const void *key, std::function<void()> work)
{
    if (t_afterCommit.empty()) {
        work();
        return;
    }
    for (const AfterCommitFrame &frame : t_afterCommit)
        if (frame.hasOnce(key))
            return;
    t_afterCommit.back().once.emplace_back(key, std::move(work));
}

bool Transaction::isOpenOnThisThread()
{
    return !t_afterCommit.empty();
}

void Transaction::end(bool committed)
{
    if (!committed) {
        if (m_level > 0) {
            execPlain(m_db, QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepointName(m_level));
            execPlain(m_db, QStringLiteral("RELEASE SAVEPOINT ") + savepointName(m_level));
        } else if (m_sqlite) {
            runSqlite(QStringLiteral("ROLLBACK"));
        } else {
            m_db.rollback();
        }
    }
    m_done = true;
    --t_transactionDepth;
    AfterCommitFrame frame = std::move(t_afterCommit.back());
    t_afterCommit.pop_back();
    if (!committed)
        return;
    if (!t_afterCommit.empty()) {
        keepForOuter(std::move(frame), t_afterCommit.back());
        return;
    }
    // The work may open transactions of its own: the write lock is let go first.
    if (m_writerHeld) {
        Database::instance().m_sqliteWriter.unlock();
        m_writerHeld = false;
    }
    runAfterCommit(std::move(frame));
}

bool Transaction::commit(QString *error)
{
    if (!m_started || m_done) {
        if (error)
            *error = m_db.lastError().text();
        return false;
    }
    QString message;
    bool ok;
    if (m_level > 0) {
        ok = execPlain(m_db, QStringLiteral("RELEASE SAVEPOINT ") + savepointName(m_level));
    } else if (m_sqlite) {
        ok = runSqlite(QStringLiteral("COMMIT"), &message);
    } else {
        // The driver's commit also tells a transaction that the server had already aborted.
        ok = m_db.commit();
    }
    if (!ok && error)
        *error = message.isEmpty() ? m_db.lastError().text() : message;
    end(ok);
    return ok;
}

ReadSnapshot::ReadSnapshot()
{
    if (t_transactionDepth > 0)
        return;
    m_db = Database::instance().connection();
    m_active = execPlain(m_db,
                         Database::instance().engine() == Engine::Postgres
                             ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")
                             : QStringLiteral("BEGIN"));
    if (m_active)
        ++t_transactionDepth;
}

ReadSnapshot::~ReadSnapshot()
{
    if (!m_active)
        return;
    execPlain(m_db, QStringLiteral("COMMIT"));
    --t_transactionDepth;
}

bool runTransaction(const std::function<void()> &work, QString *message)
{
    try {
        Transaction tx;
        work();
        return tx.commit(message);
    } catch (const DbError &e) {
        if (message)
            *message = e.message();
        return false;
    }
}

} // namespace lhc
