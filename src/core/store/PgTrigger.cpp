/*
 * Installs a row trigger and its function in the current schema, checking the catalog first, so
 * running the schema setup again leaves an unchanged function and an existing trigger alone.
 */
#include "store/PgTrigger.h"

#include "store/Database.h"

#include <QSqlQuery>

namespace lhc {

void ensurePgTrigger(const QString &name, const QString &table, const QString &events, const QString &body)
{
    Database &db = Database::instance();
    // prosrc holds exactly the text between the dollar quotes, so any difference from body, even
    // in whitespace, replaces the function.
    QSqlQuery current = db.exec(QStringLiteral("SELECT prosrc FROM pg_proc WHERE proname = ? "
                                               "AND pronamespace = CAST(current_schema() AS regnamespace)"),
                                {name});
    if (!current.next() || current.value(0).toString() != body)
        db.exec(QStringLiteral("CREATE OR REPLACE FUNCTION ") + name +
                QStringLiteral("() RETURNS trigger LANGUAGE plpgsql AS $$") + body + QStringLiteral("$$"));
    // CAST(? AS regclass) resolves the table through the search path, so a same-named trigger on
    // another table does not count.
    QSqlQuery trigger = db.exec(
        QStringLiteral("SELECT 1 FROM pg_trigger WHERE tgname = ? AND tgrelid = CAST(? AS regclass)"), {name, table});
    if (!trigger.next())
        db.exec(QStringLiteral("CREATE TRIGGER ") + name + QStringLiteral(" AFTER ") + events + QStringLiteral(" ON ") +
                table + QStringLiteral(" FOR EACH ROW EXECUTE FUNCTION ") + name + QStringLiteral("()"));
}

} // namespace lhc
