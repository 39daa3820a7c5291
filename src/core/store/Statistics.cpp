#include "store/Statistics.h"

#include "store/Database.h"
#include "store/SanMaTotals.h"
#include "store/Schema.h"

#include <QSqlQuery>

namespace lhc {

namespace {

// The program's tables that this role may analyze. A database-wide ANALYZE would also try the
// server's catalogues, and a role that is no superuser gets a warning for each of them.
QStringList ownTablesOnPostgres(Database &db)
{
    QStringList ours{kSanMaTotalsTable};
    for (const TableDef &t : schemaTables())
        ours << t.name;
    QStringList tables;
    QSqlQuery q = db.exec(QStringLiteral("SELECT relname FROM pg_class WHERE relkind IN ('r', 'p') "
                                         "AND relnamespace = current_schema()::regnamespace "
                                         "AND pg_has_role(relowner, 'USAGE')"));
    while (q.next()) {
        const QString name = q.value(0).toString();
        if (ours.contains(name, Qt::CaseInsensitive))
            tables << name;
    }
    return tables;
}

} // namespace

void RefreshStatistics(const QStringList &tables)
{
    Database &db = Database::instance();
    try {
        if (db.engine() == Engine::Postgres) {
            const QStringList names = tables.isEmpty() ? ownTablesOnPostgres(db) : tables;
            if (!names.isEmpty())
                db.exec(QStringLiteral("ANALYZE ") + names.join(QStringLiteral(", ")));
        } else if (tables.isEmpty()) {
            db.exec(QStringLiteral("ANALYZE"));
        } else {
            for (const QString &table : tables)
                db.exec(QStringLiteral("ANALYZE ") + table);
        }
    } catch (const DbError &) {}
}

} // namespace lhc
