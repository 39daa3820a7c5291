#include "store/PeriodData.h"

#include "app/Amount.h"
#include "app/Connect.h"
#include "app/OperationLog.h"
#include "app/PrivateFiles.h"
#include "app/Refusal.h"
#include "app/Runtime.h"
#include "store/AuditTrail.h"
#include "store/DataAccess.h"
#include "store/ChangeNotice.h"
#include "store/Database.h"
#include "store/Statistics.h"
#include "store/SanMaTotals.h"
#include "store/Schema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

#include <sqlite3.h>

#include <atomic>

namespace lhc {

namespace {


// Where RestoreMainData returns to: the database open before the first period file.
struct MainDatabase {
    bool known = false;
    LoginType type = LoginType::Local;
    QString path;
};

MainDatabase &mainDatabase()
{
    static MainDatabase main;
    return main;
}

bool sqliteBackup(const QString &target, QString *message)
{
    sqlite3 *source = Database::sqliteHandle(Database::instance().connection());
    if (!source)
        return refuse(message, QStringLiteral("无法读取当前的数据库。"));
    sqlite3 *dest = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(target).constData(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    if (rc == SQLITE_OK) {
        if (sqlite3_backup *backup = sqlite3_backup_init(dest, "main", source, "main")) {
            rc = sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
            if (rc == SQLITE_DONE)
                rc = SQLITE_OK;
        } else {
            rc = sqlite3_errcode(dest);
        }
    }
    QString error;
    if (rc != SQLITE_OK)
        error = QString::fromUtf8(dest ? sqlite3_errmsg(dest) : sqlite3_errstr(rc));
    else // a period file is one self-contained file
        sqlite3_exec(dest, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    sqlite3_close(dest);
    if (rc != SQLITE_OK)
        return refuse(message, error);
    return true;
}

// Copies every table of the shared database into a new SQLite file, from one snapshot.
bool copyTablesToSqlite(const QString &target, QString *message)
{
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
                        write.bindValue(i, v.isNull() && table.columns.at(i).type != ColumnType::AutoNumber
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
    const int batches = GetRecordCount(QStringLiteral("Ysbsj"), QStringLiteral("1 = 1"));
    return QStringLiteral("下注 %1 单，总额 %2；上报 %3 批")
        .arg(orders.value(0).toInt())
        .arg(formatAmount(RoundAmount(orders.value(1).toDouble())))
        .arg(batches);
}

bool samePath(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    return fa.exists() && fb.exists() ? fa.canonicalFilePath() == fb.canonicalFilePath()
                                      : QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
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
    const QString stem = runtime().dataDir + QStringLiteral("清空前备份-") + time.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = stem + QLatin1Char('.') + kPeriodFileExtension;
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = stem + QStringLiteral("-%1.").arg(n) + kPeriodFileExtension;
    return path;
}

bool ClearPeriodData(QString *message, QString *archivePath)
{
    if (archivePath)
        archivePath->clear();
    QString archive;
    try {
        int rows = 0;
        for (const QString &table : periodTables())
            rows += GetRecordCount(table, QStringLiteral("1 = 1"));
        if (rows > 0) {
            archive = ArchiveFileName(QDateTime::currentDateTime());
            QString error;
            if (!SavePeriodFile(archive, false, &error))
                return refuse(message, QStringLiteral("清空前保存本期数据失败，数据没有清空：") + error);
            if (archivePath)
                *archivePath = archive;
        }
    } catch (const DbError &e) {
        return refuse(message, e.message());
    }
    try {
        Transaction tx;
        appendAudit({AuditAction::PeriodCleared, QString(), QFileInfo(archive).fileName(), periodFigures(), QString(),
                     QString()});
        for (const QString &table : periodTables())
            Database::instance().exec(QStringLiteral("DELETE FROM ") + table);
        // The per-number totals are zero now; drop their rows too.
        Database::instance().exec(QStringLiteral("DELETE FROM ") + kSanMaTotalsTable);
        noteChange(ChangeKind::Period);
        QString error;
        if (!tx.commit(&error))
            return refuse(message, error);
    } catch (const DbError &e) {
        return refuse(message, e.message());
    }
    QString error;
    if (!clearOperationLog(&error))
        return refuse(message, error);
    return true;
}

bool SavePeriodFile(const QString &path, bool replaceExisting, QString *message)
{
    if (path.isEmpty())
        return refuse(message, QStringLiteral("请输入文件名。"));
    Database &db = Database::instance();
    if (!db.isOpen())
        return refuse(message, QStringLiteral("数据库未连接。"));
    if (QFileInfo::exists(path) && !replaceExisting)
        return refuse(message, QStringLiteral("文件已存在：") + path);
    if (db.engine() == Engine::Sqlite && samePath(path, runtime().currentDbPath))
        return refuse(message, QStringLiteral("不能保存到正在使用的数据库文件。"));

    // Written beside the target first, so a failure never leaves half a file under its name.
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    // A copy of the database holds the dealers' passwords.
    bool ok = createOwnerOnlyFile(part) || refuse(message, QStringLiteral("无法写入文件：") + path);
    {
        // Every table is copied from one state of the data, whatever other threads write meanwhile.
        ReadSnapshot snapshot;
        ok = ok && (db.engine() == Engine::Sqlite ? sqliteBackup(part, message) : copyTablesToSqlite(part, message));
    }
    if (ok && QFileInfo::exists(path) && !QFile::remove(path))
        ok = refuse(message, QStringLiteral("无法替换文件：") + path);
    if (ok && !QFile::rename(part, path))
        ok = refuse(message, QStringLiteral("无法写入文件：") + path);
    if (!ok)
        QFile::remove(part);
    return ok;
}

bool OpenPeriodFile(const QString &path, QString *message)
{
    Runtime &rt = runtime();
    const bool wasOpen = Database::instance().isOpen();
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
            appendAudit({AuditAction::PeriodOpened, QString(), QFileInfo(path).fileName(), QString(), QString(), QString()});
        } catch (const DbError &) {
        }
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
    MainDatabase target{true, LoginType::Local, QString()};
    if (rt.loginType == LoginType::PeriodFile) {
        if (mainDatabase().known)
            target = mainDatabase();
    } else if (rt.loginType == LoginType::Shared) {
        target = {true, LoginType::Shared, rt.serverUrl};
    }
    if (target.type == LoginType::Local && !QFileInfo::exists(rt.defaultDbPath))
        return refuse(message, QStringLiteral("数据库文件不存在！"));
    return ConnectDb(target.type, target.path, message);
}

QString periodFileTitle(const QString &path)
{
    const Runtime &rt = runtime();
    return rt.productName + QLatin1Char(' ') + rt.versionText + QStringLiteral("          载入文件：") + QLatin1Char('"') +
           QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()) + QLatin1Char('"');
}

} // namespace lhc
