/*
 * Lists, finds and withdraws posted report batches, and edits the spread flag of client
 * bundle-special bets not yet reported. Withdrawing a batch deletes the dealer rows that carry its
 * number from four tables and deletes its Ysbsj row. It then empties the stamp on client rows in
 * Plm and BaoTe, so those bets count as open again for the next report. withdraw runs one or many
 * batches in a single transaction.
 */
#include "exposure/ReportReview.h"

#include "entry/Posting.h"
#include "store/AuditTrail.h"
#include "store/ChangeNotice.h"
#include "store/DataAccess.h"
#include "store/Database.h"

#include <QMutexLocker>

#include <functional>

namespace lhc {

namespace {

// Deletes only rows whose 级别 is 上庄, so client rows with the same number are kept and only
// unstamped. RETURNING takes the dealer and detail from the same delete, so the audit line records
// the withdrawn text. The audit line and change notice are written only when a Ysbsj row existed.
void withdrawStatements(const QString &sbdh)
{
    Database &db = Database::instance();
    for (const char *table : {"xzlb", "SanMa", "BaoTe", "Plm"})
        db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table) +
                    QStringLiteral(" WHERE 级别 = '上庄' AND 上报单号 = ?"),
                {sbdh});
    QSqlQuery batch = db.exec(QStringLiteral("DELETE FROM Ysbsj WHERE 上报单号 = ? RETURNING 上庄姓名, 上报明细"),
                              {sbdh});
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

// Withdraws the batches `select` names (read inside the transaction) in one transaction; each
// one's log line goes out once it committed.
bool withdraw(const std::function<QList<ReportBatchRow>()> &select, QString *error)
{
    // The transaction opens before `select` runs, so the list of batches is read inside it. Each
    // batch number is trimmed before use.
    try {
        Transaction tx;
        for (const ReportBatchRow &b : select()) {
            withdrawStatements(b.sbdh.trimmed());
            LogOperation(reportWithdrawnLogLine(b));
        }
        // With no batches selected, nothing is deleted and the commit's result is returned.
        return tx.commit(error);
    } catch (const DbError &e) {
        if (error)
            *error = e.message();
        return false;
    }
}

} // namespace

QList<ReportBatchRow> listReportBatches()
{
    QList<ReportBatchRow> rows;
    Database &db = Database::instance();
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT 上报单号, 上报时间, 上庄姓名, 上报明细 FROM Ysbsj ORDER BY 上报时间, 上报单号"));
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    return rows;
}

bool hasReportBatches()
{
    return GetRecordCount(QStringLiteral("Ysbsj"), QStringLiteral("1 = 1")) > 0;
}

// The first eight characters after trimming, or fewer if the number is shorter.
QString shortReportNumber(const QString &sbdh)
{
    return sbdh.trimmed().left(kShortReportNumberLength);
}

// A whole-number match, ignoring case, wins at once even when the typed text is also a start of
// other numbers. A start is tried only from four characters up. For example, "a1b" matches only a
// number that is exactly "a1b", and "a1b2" shared by two batches gives the "不止对应一批" message.
std::optional<ReportBatchRow> findReportBatch(const QString &typed, QString *error)
{
    const QString number = typed.trimmed();
    QList<ReportBatchRow> matches;
    for (const ReportBatchRow &r : listReportBatches()) {
        if (r.sbdh.trimmed().compare(number, Qt::CaseInsensitive) == 0)
            return r;
        if (number.size() >= kShortestReportNumber && r.sbdh.trimmed().startsWith(number, Qt::CaseInsensitive))
            matches << r;
    }
    if (matches.size() == 1)
        return matches.first();
    if (error)
        *error = matches.isEmpty()
            ? QString(QStringLiteral("没有这个上报单号：") + number)
            : QString(QStringLiteral("上报单号 ") + number + QStringLiteral(" 不止对应一批，请多写几位。"));
    return std::nullopt;
}

QString reportWithdrawnLogLine(const ReportBatchRow &batch)
{
    return QStringLiteral("撤回上报 ") + shortReportNumber(batch.sbdh) + QStringLiteral("（上庄 ") + batch.dealer +
        QStringLiteral("，") + batch.time + QStringLiteral("）");
}

// Matches the trimmed number exactly, case included. findReportBatch resolves short or differently
// cased input.
bool withdrawReportBatch(const QString &sbdh, QString *error)
{
    return withdraw(
        [&] {
            QList<ReportBatchRow> batch;
            for (const ReportBatchRow &r : listReportBatches())
                if (r.sbdh.trimmed() == sbdh.trimmed())
                    batch << r;
            return batch;
        },
        error);
}

bool withdrawAllReportBatches(QString *error)
{
    // Selects every listed batch inside the transaction.
    return withdraw(listReportBatches, error);
}

// Any non-zero 是否摊入, including -1, reads as spread.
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
    return GetRecordCount(QStringLiteral("BaoTe"), QStringLiteral("级别 = '玩家' AND COALESCE(上报单号, '') = ''")) > 0;
}

void setAllSpread(QList<BundleOption> &options, bool spread)
{
    for (BundleOption &o : options)
        o.spread = spread;
}

// Writes the flag twice: to SanMa by ID alone and to the client BaoTe row with the same ID. On a
// database error it returns false without committing.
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
