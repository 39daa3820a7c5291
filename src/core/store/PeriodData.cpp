/*
 * Saves, clears and switches between period data. SavePeriodFile writes the current data to a
 * standalone SQLite file: by file backup when the database is SQLite, or by copying each schema
 * table from a shared server. ClearPeriodData first saves any period rows that exist, then deletes
 * the period tables in one transaction together with an audit entry and a change note.
 * OpenPeriodFile connects to such a file and keeps in mainDatabase() the database it came from.
 * RestoreMainData reconnects there, or to the local default or the shared server.
 */
#include "store/PeriodData.h"

#include "app/Amount.h"
#include "app/PrivateFiles.h"
#include "app/Refusal.h"
#include "app/Runtime.h"
#include "store/AuditTrail.h"
#include "store/Backup.h"
#include "store/ChangeNotice.h"
#include "store/Connect.h"
#include "store/DataAccess.h"
#include "store/Database.h"
#include "store/SanMaTotals.h"
#include "store/Schema.h"
#include "store/Statistics.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

#include <algorithm>
#include <atomic>

namespace lhc {

namespace {

// Where RestoreMainData returns to: the database open before the first period file.
struct MainDatabase {
    // `known` stays false until a period file is opened from a database that is not a period file.
    // `path` holds the server URL for a shared login and the file path otherwise.
    bool known = false;
    LoginType type = LoginType::Local;
    QString path;
};

MainDatabase &mainDatabase()
{
    static MainDatabase main;
    return main;
}

// Copies every table of the shared database into a new SQLite file, from one snapshot.
bool copyTablesToSqlite(const QString &target, QString *message)
{
    // Each call gets its own Qt connection name, such as lhc-period-file-1 and then
    // lhc-period-file-2, so that two calls never share one.
    static std::atomic<int> counter{0};
    const QString name = QStringLiteral("lhc-period-file-%1").arg(++counter);
    bool ok = false;
    {
        QSqlDatabase out = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        out.setDatabaseName(target);
        try {
            if (!out.open())
                throw DbError(out.lastError().text());
            Transaction tx; // read-only: rolled back at the end
            Database &db = Database::instance();
            // PostgreSQL accepts SET TRANSACTION only before the first query of the transaction.
            // Setting it first makes every SELECT below read the same snapshot.
            db.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
            out.transaction();
            QSqlQuery write(out);
            for (const TableDef &table : schemaTables()) {
                if (!write.exec(createTableSql(table, false)))
                    throw DbError(write.lastError().text());
                for (const QString &index : table.indexes)
                    if (!write.exec(index))
                        throw DbError(write.lastError().text());
                QStringList columns, marks;
                for (const ColumnDef &c : table.columns) {
                    columns << c.name;
                    marks << QStringLiteral("?");
                }
                QSqlQuery read = db.exec(QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) +
                                         QStringLiteral(" FROM ") + table.name);
                if (!write.prepare(QStringLiteral("INSERT INTO ") + table.name + QStringLiteral(" (") +
                                   columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                                   marks.join(QLatin1Char(',')) + QLatin1Char(')')))
                    throw DbError(write.lastError().text());
                while (read.next()) {
                    for (int i = 0; i < columns.size(); ++i) {
                        const QVariant v = read.value(i);
                        // Null values become empty strings, except in AutoNumber columns, which
                        // keep their nulls. A null text column is therefore written as ''.
                        write.bindValue(i,
                                        v.isNull() && table.columns.at(i).type != ColumnType::AutoNumber
                                            ? QVariant(QStringLiteral(""))
                                            : v);
                    }
                    if (!write.exec())
                        throw DbError(write.lastError().text());
                }
            }
            if (!out.commit())
                throw DbError(out.lastError().text());
            ok = true;
        } catch (const DbError &e) {
            // The error is passed on through `message`, and false is returned after the connection
            // is removed.
            out.rollback();
            refuse(message, e.message());
        }
        out.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// What a clear removes, for the audit trail.
QString periodFigures()
{
    Database &db = Database::instance();
    QSqlQuery orders = db.exec(QStringLiteral("SELECT COUNT(*), COALESCE(SUM(总额), 0) FROM xzlb"));
    orders.next();
    // The condition 1 = 1 counts every row.
    const int batches = GetRecordCount(QStringLiteral("Ysbsj"), QStringLiteral("1 = 1"));
    return QStringLiteral("下注 %1 单，总额 %2；上报 %3 批")
        .arg(orders.value(0).toInt())
        .arg(formatAmount(RoundAmount(orders.value(1).toDouble())))
        .arg(batches);
}

const QString kPeriodClearedText = QStringLiteral("数据清空");

// stem.Lqx, or stem-2.Lqx, stem-3.Lqx, … when that name is taken.
QString unusedPeriodFileName(const QString &stem)
{
    QString path = stem + QLatin1Char('.') + kPeriodFileExtension;
    // If stem.Lqx exists, the name tried next is stem-2.Lqx, then stem-3.Lqx, and so on, until a
    // name is free.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = stem + QStringLiteral("-%1.").arg(n) + kPeriodFileExtension;
    return path;
}

} // namespace

const QStringList &periodTables()
{
    static const QStringList tables = {QStringLiteral("XZLB"), QStringLiteral("SANMA"), QStringLiteral("BAOTE"),
                                       QStringLiteral("PLM"), QStringLiteral("Ysbsj")};
    return tables;
}

QString ArchiveFileName(const QDateTime &time)
{
    return unusedPeriodFileName(runtime().dataDir + QStringLiteral("清空前备份-") +
                                time.toString(QStringLiteral("yyyyMMdd-HHmmss")));
}

QList<int> periodRowCounts()
{
    QList<int> counts;
    for (const QString &table : periodTables())
        counts << GetRecordCount(table, QStringLiteral("1 = 1"));
    return counts;
}

PeriodContents periodContents()
{
    const QString ofLevel = QStringLiteral(" WHERE 级别 = ?");
    return {GetRecordCount(QStringLiteral("khlb"), QStringLiteral("1 = 1")),
            GetRecordCount(QStringLiteral("xzlb"), QStringLiteral("1 = 1")),
            GetFieldSum(QStringLiteral("xzlb"), QStringLiteral("总额"), ofLevel, {kLevelClient}),
            GetFieldSum(QStringLiteral("xzlb"), QStringLiteral("总额"), ofLevel, {kLevelDealer})};
}

// A file is saved only when some period table has rows. When all are empty, `archive` stays empty
// and the log line carries no path. A failed save returns before anything is deleted.
bool ClearPeriodData(QString *message, QString *archivePath)
{
    if (archivePath)
        archivePath->clear();
    QString archive;
    try {
        const QList<int> counts = periodRowCounts();
        if (std::any_of(counts.begin(), counts.end(), [](int rows) { return rows > 0; })) {
            archive = ArchiveFileName(QDateTime::currentDateTime());
            QString error;
            if (!SavePeriodFile(archive, false, &error))
                return refuse(message, QStringLiteral("清空前保存本期数据失败，数据没有清空：") + error);
        }
    } catch (const DbError &e) {
        return refuse(message, e.message());
    }
    try {
        Transaction tx;
        // The audit entry is written inside the same transaction, so a failed delete or commit
        // also drops the entry. Its figures are counted before the deletes.
        appendAudit({AuditAction::PeriodCleared, QString(), QFileInfo(archive).fileName(), periodFigures(), QString(),
                     QString()});
        for (const QString &table : periodTables())
            Database::instance().exec(QStringLiteral("DELETE FROM ") + table);
        // The per-number totals are zero now; drop their rows too.
        Database::instance().exec(QStringLiteral("DELETE FROM ") + kSanMaTotalsTable);
        noteChange(ChangeKind::Period);
        LogOperation(PeriodClearedLogLine(archive));
        QString error;
        if (!tx.commit(&error))
            return refuse(message, error);
    } catch (const DbError &e) {
        return refuse(message, e.message());
    }
    // The archive path is given out only after a successful commit.
    if (archivePath)
        *archivePath = archive;
    return true;
}

QString PeriodClearedLogLine(const QString &archivePath)
{
    if (archivePath.isEmpty())
        return kPeriodClearedText;
    return kPeriodClearedText + QStringLiteral("：清空前的数据已保存为 ") + QDir::toNativeSeparators(archivePath);
}

bool IsPeriodClearedLogLine(const QString &text)
{
    // Matches both forms that PeriodClearedLogLine produces: the bare text, and the text followed
    // by a path.
    return text == kPeriodClearedText || text.startsWith(kPeriodClearedText + QStringLiteral("："));
}

QString SuggestedPeriodFileName(const QDate &date)
{
    return unusedPeriodFileName(runtime().dataDir + QStringLiteral("本期数据-") +
                                date.toString(QStringLiteral("yyyyMMdd")));
}

bool SavePeriodFile(const QString &path, bool replaceExisting, QString *message)
{
    if (path.isEmpty())
        return refuse(message, QStringLiteral("请输入文件名。"));
    Database &db = Database::instance();
    if (!db.isOpen())
        return refuse(message, QStringLiteral("数据库未连接。"));
    // A SQLite database is copied as a whole file, with replaceExisting passed on. A shared
    // database is refused here when the file exists and may not be replaced.
    if (db.engine() == Engine::Sqlite)
        return BackupSqliteDatabase(path, replaceExisting, {}, message);
    if (QFileInfo::exists(path) && !replaceExisting)
        return refuse(message, QStringLiteral("文件已存在：") + path);

    // copyTablesToSqlite writes to whatever path WriteSnapshotCopy hands it, and reports its
    // errors through the same `message`.
    return WriteSnapshotCopy(
        path, [&](const QString &part) { return copyTablesToSqlite(part, message); }, message);
}

bool OpenPeriodFile(const QString &path, QString *message)
{
    Runtime &rt = runtime();
    const bool wasOpen = Database::instance().isOpen();
    // The current login is recorded before ConnectDb changes the runtime.
    const MainDatabase previous{true, rt.loginType,
                                rt.loginType == LoginType::Shared ? rt.serverUrl : rt.currentDbPath};
    if (ConnectDb(LoginType::PeriodFile, path, message)) {
        // Going from one period file to another keeps the way back to the main database.
        if (previous.type != LoginType::PeriodFile)
            mainDatabase() = previous;
        // A file saved by an earlier version lacks the newer columns.
        UpgradeSchema();
        RefreshStatistics();
        // The file keeps its own trail: what is done to it from now on is recorded there. A file
        // that cannot be written to is still opened to be looked at.
        try {
            appendAudit(
                {AuditAction::PeriodOpened, QString(), QFileInfo(path).fileName(), QString(), QString(), QString()});
        } catch (const DbError &) {}
        return true;
    }
    // A file that exists but does not open has closed the connection: take up the previous one again.
    if (wasOpen && !Database::instance().isOpen())
        ConnectDb(previous.type, previous.path);
    return false;
}

bool RestoreMainData(QString *message)
{
    const Runtime &rt = runtime();
    // With no recorded main database, a period file goes back to the local default database. A
    // shared login reconnects to its own server URL.
    MainDatabase target{true, LoginType::Local, QString()};
    if (rt.loginType == LoginType::PeriodFile) {
        if (mainDatabase().known)
            target = mainDatabase();
    } else if (rt.loginType == LoginType::Shared) {
        target = {true, LoginType::Shared, rt.serverUrl};
    }
    // Only a local target checks that the default database file exists.
    if (target.type == LoginType::Local && !QFileInfo::exists(rt.defaultDbPath))
        return refuse(message, QStringLiteral("数据库文件不存在！"));
    return ConnectDb(target.type, target.path, message);
}

QString periodFileTitle(const QString &path)
{
    const Runtime &rt = runtime();
    // The title ends with the absolute path, in native separators and in double quotes.
    return rt.productName + QLatin1Char(' ') + rt.versionText + QStringLiteral("          载入文件：") +
        QLatin1Char('"') + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()) + QLatin1Char('"');
}

} // namespace lhc
