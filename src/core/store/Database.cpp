#include "store/Database.h"

#include <QHash>
#include <QSqlError>
#include <QThread>
#include <QThreadStorage>
#include <QUrl>
#include <QUrlQuery>

namespace lhc {

namespace {

// A thread's connection; removed from Qt's registry when the thread ends.
struct ThreadConnection {
    QString name;
    int generation = -1;
    QHash<QString, QSqlQuery> statements; // prepared statements of execCached on this connection
    ~ThreadConnection()
    {
        statements.clear();
        if (!name.isEmpty()) {
            { QSqlDatabase::database(name, false).close(); }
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

DbError::DbError(const QSqlError &error) : DbError(error.text(), error.nativeErrorCode()) {}

Database &Database::instance()
{
    static Database db;
    return db;
}

bool Database::isPostgresUrl(const QString &target)
{
    return target.startsWith(QStringLiteral("postgresql://")) || target.startsWith(QStringLiteral("postgres://"));
}

bool Database::openConnection(QSqlDatabase &db, QString *error) const
{
    if (m_engine == Engine::Postgres) {
        const QUrl url(m_target);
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
        db.setDatabaseName(m_target);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    }
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    if (m_engine == Engine::Sqlite) {
        q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        q.exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
    } else {
        q.exec(QStringLiteral("SET client_min_messages TO WARNING"));
    }
    return true;
}

bool Database::open(const QString &target, QString *error)
{
    QMutexLocker locker(&m_lock);
    m_open = false;
    m_target = target;
    m_engine = isPostgresUrl(target) ? Engine::Postgres : Engine::Sqlite;
    ++m_generation;
    QSqlDatabase db = connection();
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
    QMutexLocker locker(&m_lock);
    m_open = false;
    ++m_generation;
    if (threadConnections().hasLocalData()) {
        QSqlDatabase db = QSqlDatabase::database(threadConnections().localData()->name, false);
        db.close();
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
    if (m_engine != Engine::Postgres)
        return m_target;
    QUrl url(m_target);
    url.setPassword(QString());
    return url.toString();
}

QSqlDatabase Database::connection()
{
    QMutexLocker locker(&m_lock);
    if (!threadConnections().hasLocalData())
        threadConnections().setLocalData(new ThreadConnection);
    ThreadConnection *tc = threadConnections().localData();
    const int generation = m_generation.load();
    if (tc->generation == generation && !tc->name.isEmpty()) {
        QSqlDatabase db = QSqlDatabase::database(tc->name, false);
        if (db.isOpen())
            return db;
    }
    tc->statements.clear();
    if (!tc->name.isEmpty()) {
        { QSqlDatabase::database(tc->name, false).close(); }
        QSqlDatabase::removeDatabase(tc->name);
        tc->name.clear();
    }
    tc->name = QStringLiteral("lhc-%1").arg(++g_connectionCounter);
    tc->generation = generation;
    QSqlDatabase db = QSqlDatabase::addDatabase(
        m_engine == Engine::Postgres ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), tc->name);
    QString error;
    openConnection(db, &error);
    return db;
}

QSqlQuery Database::exec(const QString &sql, const QVariantList &params)
{
    QMutexLocker locker(&m_lock);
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
    for (const QVariant &p : params) {
        // Text columns hold empty text, never NULL.
        if (p.typeId() == QMetaType::QString && p.toString().isNull())
            q.addBindValue(QStringLiteral(""));
        else
            q.addBindValue(p);
    }
    if (!q.exec())
        throw DbError(q.lastError());
    return q;
}

void Database::execCached(const QString &sql, const QVariantList &params)
{
    QMutexLocker locker(&m_lock);
    QSqlDatabase db = connection();
    if (!db.isOpen())
        throw DbError(QStringLiteral("数据库未连接：") + db.lastError().text());
    QHash<QString, QSqlQuery> &statements = threadConnections().localData()->statements;
    auto it = statements.find(sql);
    if (it == statements.end()) {
        // A few fixed statement texts are expected; anything beyond that starts the cache afresh.
        if (statements.size() >= 64)
            statements.clear();
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            throw DbError(q.lastError());
        it = statements.insert(sql, q);
    }
    QSqlQuery &q = it.value();
    for (int i = 0; i < params.size(); ++i) {
        const QVariant &p = params.at(i);
        if (p.typeId() == QMetaType::QString && p.toString().isNull())
            q.bindValue(i, QStringLiteral(""));
        else
            q.bindValue(i, p);
    }
    const bool ok = q.exec();
    const QSqlError error = q.lastError();
    q.finish();
    if (!ok)
        throw DbError(error);
}

namespace {
// Open transactions of this thread's connection: an inner Transaction becomes a savepoint,
// so an operation that writes in its own transaction can also run inside a caller's.
thread_local int t_transactionDepth = 0;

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

Transaction::Transaction()
{
    Database::instance().lock().lock();
    m_db = Database::instance().connection();
    m_level = t_transactionDepth;
    if (m_level == 0)
        m_started = m_db.transaction();
    else
        m_started = execPlain(m_db, QStringLiteral("SAVEPOINT ") + savepointName(m_level));
    if (m_started)
        ++t_transactionDepth;
}

Transaction::~Transaction()
{
    if (m_started && !m_done)
        end(false);
    Database::instance().lock().unlock();
}

void Transaction::end(bool committed)
{
    if (!committed) {
        if (m_level == 0) {
            m_db.rollback();
        } else {
            execPlain(m_db, QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepointName(m_level));
            execPlain(m_db, QStringLiteral("RELEASE SAVEPOINT ") + savepointName(m_level));
        }
    }
    m_done = true;
    --t_transactionDepth;
}

bool Transaction::commit(QString *error)
{
    if (!m_started || m_done) {
        if (error)
            *error = m_db.lastError().text();
        return false;
    }
    const bool ok = m_level == 0 ? m_db.commit()
                                 : execPlain(m_db, QStringLiteral("RELEASE SAVEPOINT ") + savepointName(m_level));
    if (!ok && error)
        *error = m_db.lastError().text();
    end(ok);
    return ok;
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
