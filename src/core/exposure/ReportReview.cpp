#include "exposure/ReportReview.h"

#include "store/AuditTrail.h"
#include "store/ChangeNotice.h"
#include "store/DataAccess.h"
#include "store/Database.h"

#include <QMutexLocker>

namespace lhc {

namespace {

void withdrawStatements(const QString &sbdh)
{
    Database &db = Database::instance();
    for (const char *table : {"xzlb", "SanMa", "BaoTe", "Plm"})
        db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table) +
                    QStringLiteral(" WHERE 级别 = '上庄' AND 上报单号 = ?"),
                {sbdh});
    QSqlQuery batch = db.exec(QStringLiteral("DELETE FROM Ysbsj WHERE 上报单号 = ? RETURNING 上庄姓名, 上报明细"), {sbdh});
    if (batch.next()) {
        const QString dealer = batch.value(0).toString();
        appendAudit({AuditAction::ReportWithdrawn, dealer, sbdh, batch.value(1).toString(), QString(), QString()});
        noteChange(ChangeKind::Reports, dealer);
    }
    for (const char *table : {"Plm", "BaoTe"})
        db.exec(QStringLiteral("UPDATE ") + QLatin1String(table) +
                    QStringLiteral(" SET 上报单号 = '' WHERE 级别 = '玩家' AND 上报单号 = ?"),
                {sbdh});
}

bool withdraw(const QStringList &numbers, QString *error)
{
    Transaction tx;
    try {
        for (const QString &sbdh : numbers)
            withdrawStatements(sbdh.trimmed());
    } catch (const DbError &e) {
        if (error)
            *error = e.message();
        return false;
    }
    return tx.commit(error);
}

} // namespace

QList<ReportBatchRow> listReportBatches()
{
    QList<ReportBatchRow> rows;
    Database &db = Database::instance();
    QSqlQuery q = db.exec(QStringLiteral("SELECT 上报单号, 上报时间, 上庄姓名, 上报明细 FROM Ysbsj ORDER BY 上报时间, 上报单号"));
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    return rows;
}

bool hasReportBatches()
{
    return GetRecordCount(QStringLiteral("Ysbsj"), QStringLiteral("1 = 1")) > 0;
}

bool withdrawReportBatch(const QString &sbdh, QString *error)
{
    return withdraw({sbdh}, error);
}

bool withdrawAllReportBatches(QString *error)
{
    Transaction tx;
    QStringList numbers;
    GetFirstColumn(QStringLiteral("SELECT 上报单号 FROM Ysbsj"), numbers);
    if (!withdraw(numbers, error))
        return false;
    return tx.commit(error);
}

QList<BundleOption> loadBundleOptions()
{
    QList<BundleOption> options;
    Database &db = Database::instance();
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, 姓名, 方法, 项目, 金额, 是否摊入 FROM BaoTe "
                                         "WHERE 级别 = '玩家' AND COALESCE(上报单号, '') = '' ORDER BY 时间, ID"));
    while (q.next())
        options.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                        q.value(4).toDouble(), q.value(5).toInt() != 0});
    return options;
}

bool hasBundleOptions()
{
    return GetRecordCount(QStringLiteral("BaoTe"),
                          QStringLiteral("级别 = '玩家' AND COALESCE(上报单号, '') = ''")) > 0;
}

void setAllSpread(QList<BundleOption> &options, bool spread)
{
    for (BundleOption &o : options)
        o.spread = spread;
}

bool saveBundleOptions(const QList<BundleOption> &options, QString *error)
{
    Transaction tx;
    try {
        Database &db = Database::instance();
        for (const BundleOption &o : options)
            db.exec(QStringLiteral("UPDATE SanMa SET 是否摊入 = ? WHERE ID = ?"), {yesNo(o.spread), o.id});
        for (const BundleOption &o : options)
            db.exec(QStringLiteral("UPDATE BaoTe SET 是否摊入 = ? WHERE ID = ? AND 级别 = '玩家'"),
                    {yesNo(o.spread), o.id});
    } catch (const DbError &e) {
        if (error)
            *error = e.message();
        return false;
    }
    return tx.commit(error);
}

} // namespace lhc
