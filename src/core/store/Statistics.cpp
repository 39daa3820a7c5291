#include "store/Statistics.h"

#include "store/Database.h"

#include <QSqlQuery>

namespace lhc {

void RefreshStatistics(const QStringList &tables)
{
    Database &db = Database::instance();
    try {
        if (db.engine() == Engine::Postgres) {
            db.exec(QStringLiteral("ANALYZE ") + tables.join(QStringLiteral(", ")));
        } else if (tables.isEmpty()) {
            db.exec(QStringLiteral("ANALYZE"));
        } else {
            for (const QString &table : tables)
                db.exec(QStringLiteral("ANALYZE ") + table);
        }
    } catch (const DbError &) {
    }
}

bool IndexExists(const QString &name)
{
    Database &db = Database::instance();
    // PostgreSQL folds unquoted names to lower case.
    QSqlQuery q = db.engine() == Engine::Postgres
                      ? db.exec(QStringLiteral("SELECT 1 FROM pg_indexes WHERE indexname = ?"), {name.toLower()})
                      : db.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?"), {name});
    return q.next();
}

} // namespace lhc
