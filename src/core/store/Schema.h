#pragma once

#include <QList>
#include <QString>

namespace lhc {

// Amount: money (stakes, totals, results, credit), held exactly at the program's decimals where the
// engine has a decimal type (PostgreSQL numeric); SQLite keeps a double, every write rounded first.
// Position: an integer key the writer gives, in rising order (the audit trail's 序号). On SQLite
// it is the row's own key and the highest one ever given is kept by SQLite (sqlite_sequence).
enum class ColumnType { AutoNumber, Position, Text, Memo, Long, Short, Double, Amount, YesNo, DateTime };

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

// The SQL type of a column on one engine.
QString columnTypeSql(ColumnType type, bool postgres);

// The CREATE TABLE statement of a table for the open engine.
QString createTableSql(const TableDef &table, bool postgres);

// Creates every missing table and index, and fills the default rows of a new database; what
// exists is not touched. On PostgreSQL stations starting together take turns.
// Returns false with the database's message (and its error code) when it cannot be done.
bool createSchema(QString *error = nullptr, QString *sqlState = nullptr);

// Amount columns of a PostgreSQL database made before they were numeric (double precision, and the
// credit as a whole number) become numeric: every value kept, each table rewritten once, stations
// taking turns. Nothing to do on SQLite. False with the database's message when it cannot be done.
bool upgradeAmountColumns(QString *error = nullptr);

} // namespace lhc
