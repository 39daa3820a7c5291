/*
 * Streams the rows of a large SELECT and writes new values for those rows back in sets, choosing
 * the engine path on every call. On SQLite a cached statement is stepped, and values go into a
 * temporary table through multi-row INSERTs. On PostgreSQL a named cursor is fetched in chunks,
 * and values go in by COPY. BulkUpdate buffers rows in add and empties the buffer through flush
 * whenever it fills; apply flushes the rest and runs one UPDATE … FROM joined on the row-identity
 * column. Both classes issue their statements on the shared Database connection, between the rows
 * being read.
 */
#include "store/BulkRows.h"

#include "store/Database.h"
#include "store/PgCopy.h"

#include <QSqlError>

#include <atomic>

namespace lhc {

namespace {

// Rows per FETCH; a chunk shorter than this tells fetchChunk that the cursor is exhausted.
constexpr int kChunkRows = 5000;
constexpr int kRowsPerInsert = 200; // SQLite: rows per multi-row INSERT
constexpr int kRowsPerCopy = 20000; // PostgreSQL: rows per COPY

bool postgres()
{
    return Database::instance().engine() == Engine::Postgres;
}

// One VALUES group of positional placeholders; for example, 3 columns give "(?,?,?)".
QString placeholderRow(int columns)
{
    return QLatin1Char('(') + QStringList(columns, QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
}

// Atomic and never reset, so each RowStream gets its own cursor name (lhc_rows_1, lhc_rows_2, …),
// even when streams are nested on one connection.
std::atomic<int> g_cursorCounter{0};

} // namespace

QString rowIdColumn()
{
    return postgres() ? QStringLiteral("ctid") : QStringLiteral("rowid");
}

RowStream::RowStream(const QString &select)
{
    if (!postgres()) {
        m_rows.emplace(Database::instance().cached(select));
        return;
    }
    m_query = QSqlQuery(Database::instance().connection());
    m_cursor = QStringLiteral("lhc_rows_%1").arg(++g_cursorCounter);
    Database::instance().exec(QStringLiteral("DECLARE ") + m_cursor + QStringLiteral(" NO SCROLL CURSOR FOR ") +
                              select);
    // Each chunk is read whole, so statements may run between its rows.
    m_query.setForwardOnly(false);
    // The first chunk is fetched at once. An empty result also sets m_lastChunk, because 0 is less
    // than kChunkRows.
    fetchChunk();
}

RowStream::~RowStream()
{
    if (!m_cursor.isEmpty()) {
        // The chunk's result is released before CLOSE runs on the same connection. A DbError from
        // CLOSE is swallowed because a destructor must not throw.
        m_query.finish();
        try {
            Database::instance().exec(QStringLiteral("CLOSE ") + m_cursor);
        } catch (const DbError &) {}
    }
}

bool RowStream::fetchChunk()
{
    if (!m_query.exec(QStringLiteral("FETCH FORWARD %1 FROM ").arg(kChunkRows) + m_cursor))
        throw DbError(m_query.lastError().text());
    m_rowsInChunk = m_query.size();
    m_lastChunk = m_rowsInChunk < kChunkRows;
    return m_rowsInChunk > 0;
}

// On PostgreSQL a used-up chunk triggers another FETCH only if the last one was full. For example,
// 12,000 rows arrive as 5,000, 5,000 and 2,000, and the short chunk ends the stream with no
// further FETCH. 10,000 rows cost one extra FETCH that returns 0.
bool RowStream::next()
{
    if (m_rows)
        return m_rows->next();
    if (m_query.next())
        return true;
    if (m_lastChunk)
        return false;
    return fetchChunk() && m_query.next();
}

// The temporary table is bulk_<table>, with rid typed to match rowIdColumn (tid for ctid, INTEGER
// for rowid), then c0…cN-1. A missing type gives empty text through value(i). A leftover table of
// the same name is dropped first.
BulkUpdate::BulkUpdate(const QString &table, const QStringList &columns, const QStringList &types)
    : m_table(table), m_temp(QStringLiteral("bulk_") + table), m_columns(columns)
{
    QStringList defs{QStringLiteral("rid ") + (postgres() ? QStringLiteral("tid") : QStringLiteral("INTEGER"))};
    for (int i = 0; i < columns.size(); ++i)
        defs << QStringLiteral("c%1 ").arg(i) + types.value(i);
    Database &db = Database::instance();
    db.exec(QStringLiteral("DROP TABLE IF EXISTS ") + m_temp);
    db.exec(QStringLiteral("CREATE TEMP TABLE ") + m_temp + QStringLiteral(" (") + defs.join(QStringLiteral(", ")) +
            QLatin1Char(')'));
}

BulkUpdate::~BulkUpdate()
{
    try {
        Database::instance().exec(QStringLiteral("DROP TABLE IF EXISTS ") + m_temp);
    } catch (const DbError &) {}
}

// Each group has one placeholder more than there are columns, for rid. For example, 2 columns and
// 200 rows give 200 groups of "(?,?,?)".
QString BulkUpdate::insertSql(int rows) const
{
    return QStringLiteral("INSERT INTO ") + m_temp + QStringLiteral(" VALUES ") +
        QStringList(rows, placeholderRow(m_columns.size() + 1)).join(QLatin1Char(','));
}

void BulkUpdate::add(const QVariant &rowId, const QVariantList &values)
{
    // m_added counts every row since the last apply; m_pendingRows counts only the rows not yet
    // flushed.
    ++m_added;
    if (postgres()) {
        m_copy.add(rowId);
        for (const QVariant &v : values)
            m_copy.add(v);
        m_copy.endRow();
        if (++m_pendingRows == kRowsPerCopy)
            flush();
        return;
    }
    // Values are appended flat in row order, rid first, matching the placeholder order of
    // insertSql.
    m_pending << rowId << values;
    if (++m_pendingRows == kRowsPerInsert)
        flush();
}

void BulkUpdate::flush()
{
    if (m_pendingRows == 0)
        return;
    if (postgres()) {
        // Between chunks of the rows being read: the COPY ends before the next statement.
        pgCopyIn(m_temp, m_copy);
        m_copy.clear();
        m_pendingRows = 0;
        return;
    }
    // Full lists share one prepared statement; the last, shorter one runs once.
    if (m_pendingRows == kRowsPerInsert)
        Database::instance().execCached(insertSql(m_pendingRows), m_pending);
    else
        Database::instance().exec(insertSql(m_pendingRows), m_pending);
    m_pending.clear();
    m_pendingRows = 0;
}

// With no rows added since the last apply, no UPDATE runs and 0 is returned. Otherwise each listed
// column is set from c<i> of the temporary row whose rid equals the row's identity, and the
// counter is reset.
int BulkUpdate::apply()
{
    flush();
    if (m_added == 0)
        return 0;
    Database &db = Database::instance();
    QStringList sets;
    for (int i = 0; i < m_columns.size(); ++i)
        sets << m_columns.at(i) + QStringLiteral(" = v.c%1").arg(i);
    db.exec(QStringLiteral("UPDATE ") + m_table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) +
            QStringLiteral(" FROM ") + m_temp + QStringLiteral(" AS v WHERE ") + m_table + QLatin1Char('.') +
            rowIdColumn() + QStringLiteral(" = v.rid"));
    const int written = m_added;
    m_added = 0;
    return written;
}

} // namespace lhc
