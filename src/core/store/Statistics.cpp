#include "store/Statistics.h"

#include "store/Database.h"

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

} // namespace lhc
