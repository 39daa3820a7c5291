/*
 * Turns audit records into a grid with one row per record, in the order given, whose ten cells
 * follow the order of the titles.
 */
#include "admin/AuditGrid.h"

namespace lhc {

GridData auditGrid(const QList<AuditRecord> &records)
{
    GridData grid;
    grid.titles = {QStringLiteral("序号"),   QStringLiteral("时间"), QStringLiteral("站点"), QStringLiteral("操作员"),
                   QStringLiteral("动作"),   QStringLiteral("姓名"), QStringLiteral("对象"), QStringLiteral("变更前"),
                   QStringLiteral("变更后"), QStringLiteral("哈希")};
    // Only column 0, the position written with QString::number, is marked as a number column; the
    // other nine cells stay text.
    grid.numberColumns << 0;
    for (const AuditRecord &r : records)
        grid.rows << QStringList{QString::number(r.position),
                                 r.time,
                                 r.station,
                                 r.operatorName,
                                 r.action,
                                 r.client,
                                 r.object,
                                 r.before,
                                 r.after,
                                 r.hash};
    return grid;
}

} // namespace lhc
