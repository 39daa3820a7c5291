#pragma once

// Reading and rewriting many rows of one table with flat memory: what settlement does to a period.

#include "store/Database.h"
#include "store/PgCopy.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace lhc {

// The column that names a row of any table for the rest of a transaction: SQLite's rowid,
// PostgreSQL's ctid.
QString rowIdColumn();

// Reads the rows of a large SELECT one by one without holding them all, while other statements
// run on the same connection in between. Use inside a transaction: PostgreSQL reads through a
// cursor a chunk at a time; SQLite steps the statement.
class RowStream {
public:
    explicit RowStream(const QString &select);
    ~RowStream();
    RowStream(const RowStream &) = delete;
    RowStream &operator=(const RowStream &) = delete;

    bool next(); // throws DbError
    QVariant value(int index) const { return m_rows ? m_rows->value(index) : m_query.value(index); }

private:
    bool fetchChunk();

    std::optional<CachedQuery> m_rows; // SQLite: the statement itself
    QSqlQuery m_query;                 // PostgreSQL: the last chunk of the cursor
    QString m_cursor;
    int m_rowsInChunk = 0;
    bool m_lastChunk = false;
};

// Writes new values of many rows back set-wise: the values go into a temporary table, many rows
// per statement (PostgreSQL: thousands of rows per COPY), and one UPDATE … FROM
// joins them to the table by row identity (rowIdColumn). Use inside the transaction that read
// the row identities.
class BulkUpdate {
public:
    // `columns` are the table's columns to set; `types` their SQL types, for the temporary table.
    BulkUpdate(const QString &table, const QStringList &columns, const QStringList &types);
    ~BulkUpdate();
    BulkUpdate(const BulkUpdate &) = delete;
    BulkUpdate &operator=(const BulkUpdate &) = delete;

    void add(const QVariant &rowId, const QVariantList &values); // throws DbError
    // Writes every added row into the table; throws DbError. Returns the number of rows written.
    int apply();

private:
    void flush();
    QString insertSql(int rows) const;

    QString m_table, m_temp;
    QStringList m_columns;
    QVariantList m_pending; // SQLite: the values of the rows not yet inserted
    PgCopyRows m_copy;      // PostgreSQL: the rows not yet copied
    int m_pendingRows = 0;
    int m_added = 0;
};

} // namespace lhc
