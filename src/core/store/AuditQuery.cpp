/*
 * Lists audit records for the trail's viewer. readTime parses typed times, and checkAuditFilter
 * reports any field that cannot be read. auditRecords turns the filled fields into a WHERE clause
 * with bound parameters and reads the matching rows into AuditRecord values. auditNames supplies
 * the distinct operator and client names for the filter lists.
 */
#include "store/AuditQuery.h"

#include "app/Refusal.h"
#include "store/AuditTrail.h"
#include "store/DataAccess.h"
#include "store/Database.h"

#include <QDateTime>

#include <algorithm>

namespace lhc {

namespace {

// The column order matches the indexes readRecord reads.
const QString kColumns = QStringLiteral("序号, 时间, 站点, 操作员, 动作, 姓名, 对象, 变更前, 变更后, 前哈希, 哈希");

// A time as typed: a date alone, or a date with hours and minutes (and seconds).
std::optional<QDateTime> readTime(const QString &text, bool endOfDay)
{
    const QString t = text.trimmed();
    const QDate date = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    // A date alone covers the whole day: 00:00 as a start, 23:59:59 as an end.
    if (date.isValid())
        return QDateTime(date, endOfDay ? QTime(23, 59, 59) : QTime(0, 0));
    for (const QString &format : {QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-dd HH:mm")}) {
        const QDateTime time = QDateTime::fromString(t, format);
        if (time.isValid())
            return endOfDay && format.size() == 16 ? time.addSecs(59) : time;
    }
    // Empty text also ends here, which is why callers test for empty separately.
    return std::nullopt;
}

AuditRecord readRecord(const QSqlQuery &q)
{
    AuditRecord r;
    r.position = q.value(0).toLongLong();
    r.time = q.value(1).toString();
    r.station = q.value(2).toString();
    r.operatorName = q.value(3).toString();
    r.action = q.value(4).toString();
    r.client = q.value(5).toString();
    r.object = q.value(6).toString();
    r.before = q.value(7).toString();
    r.after = q.value(8).toString();
    r.previousHash = q.value(9).toString();
    r.hash = q.value(10).toString();
    return r;
}

} // namespace

bool checkAuditFilter(const AuditFilter &filter, QString *message)
{
    if (!filter.since.trimmed().isEmpty() && !readTime(filter.since, false))
        return refuse(message,
                      QStringLiteral("无法识别的起始时间：") + filter.since +
                          QStringLiteral("（格式 2026-12-01 或 2026-12-01 20:30）"));
    if (!filter.until.trimmed().isEmpty() && !readTime(filter.until, true))
        return refuse(message,
                      QStringLiteral("无法识别的截止时间：") + filter.until +
                          QStringLiteral("（格式 2026-12-01 或 2026-12-01 20:30）"));
    // The action must match one of the kActions names exactly, and the refusal lists them all.
    if (!filter.action.isEmpty() && !auditActionFromText(filter.action)) {
        QStringList names;
        for (AuditAction a : allAuditActions())
            names << auditActionText(a);
        return refuse(message,
                      QStringLiteral("没有这种动作：") + filter.action + QStringLiteral("（") +
                          names.join(QStringLiteral("、")) + QStringLiteral("）"));
    }
    return true;
}

QList<AuditRecord> auditRecords(const AuditFilter &filter, int latest)
{
    QStringList conditions;
    QVariantList params;
    // An empty or unreadable time adds no condition here; checkAuditFilter is what reports an
    // unreadable one. Bounds go through dbTimeText, the same form writeRecord stores times in, so
    // they compare with the column as written.
    if (const auto since = readTime(filter.since, false); since && !filter.since.trimmed().isEmpty()) {
        conditions << QStringLiteral("时间 >= ?");
        params << dbTimeText(*since);
    }
    if (const auto until = readTime(filter.until, true); until && !filter.until.trimmed().isEmpty()) {
        conditions << QStringLiteral("时间 <= ?");
        params << dbTimeText(*until);
    }
    const QList<QPair<QString, QString>> exact = {{QStringLiteral("操作员"), filter.operatorName},
                                                  {QStringLiteral("姓名"), filter.client},
                                                  {QStringLiteral("动作"), filter.action}};
    // Parameters are appended in the same order as their placeholders: the times, then these, then
    // the limit.
    for (const auto &[column, value] : exact) {
        if (value.isEmpty())
            continue;
        conditions << column + QStringLiteral(" = ?");
        params << value;
    }
    QString sql = QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM audit");
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // For the latest N, the newest rows are taken in descending order and reversed afterwards.
    // With latest 3 over positions 1 … 10, the query returns 10, 9, 8 and the list becomes 8, 9,
    // 10.
    if (latest > 0) {
        sql += QStringLiteral(" ORDER BY 序号 DESC LIMIT ?");
        params << latest;
    } else {
        sql += QStringLiteral(" ORDER BY 序号");
    }
    QList<AuditRecord> records;
    QSqlQuery q = Database::instance().exec(sql, params);
    while (q.next())
        records << readRecord(q);
    if (latest > 0)
        std::reverse(records.begin(), records.end());
    return records;
}

AuditNames auditNames()
{
    AuditNames names;
    GetFirstColumn(QStringLiteral("SELECT DISTINCT 操作员 FROM audit WHERE 操作员 <> '' ORDER BY 操作员"),
                   names.operators);
    GetFirstColumn(QStringLiteral("SELECT DISTINCT 姓名 FROM audit WHERE 姓名 <> '' ORDER BY 姓名"), names.clients);
    return names;
}

} // namespace lhc
