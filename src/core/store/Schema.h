#pragma once

#include <QList>
#include <QString>

namespace lhc {

enum class ColumnType { AutoNumber, Text, Memo, Long, Short, Double, YesNo, DateTime };

struct ColumnDef {
    QString name;
    ColumnType type;
};

struct TableDef {
    QString name;
    QList<ColumnDef> columns;
    QStringList indexes; // CREATE INDEX statements, engine-neutral
};

// The unique index of order identifiers (xzlb.ID).
inline const QString kOrderIdIndex = QStringLiteral("ux_xzlb_id");

// The one schema of the database, for every engine.
const QList<TableDef> &schemaTables();

// The CREATE TABLE statement of a table for the open engine.
QString createTableSql(const TableDef &table, bool postgres);

// Creates every missing table and index, and fills the default rows of a new database; what
// exists is not touched. On PostgreSQL stations starting together take turns.
// Returns false with the database's message (and its error code) when it cannot be done.
bool createSchema(QString *error = nullptr, QString *sqlState = nullptr);

} // namespace lhc
