#include "admin/GroupCodes.h"

#include "store/Database.h"

#include <QMutexLocker>

namespace lhc {

// Maps trimmed group name to trimmed code for xmdm rows with a non-empty code; a later row with
// the same trimmed name replaces an earlier one.
QHash<QString, QString> groupShortCodes()
{
    QHash<QString, QString> codes;
    Database &db = Database::instance();
    QSqlQuery q = db.exec(QStringLiteral("SELECT 名称, 代码 FROM xmdm WHERE 代码 <> ''"));
    while (q.next())
        codes.insert(q.value(0).toString().trimmed(), q.value(1).toString().trimmed());
    return codes;
}

} // namespace lhc
