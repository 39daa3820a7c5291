/*
 * Makes backups of the working data. A SQLite database is copied page by page through SQLite's
 * online backup API into a .part file, which replaces the target only once the copy is complete. A
 * PostgreSQL backup is given as a pg_dump command line to run. The copy is made while a
 * ReadSnapshot is held, and backupFileName picks a time-stamped name that does not clash with an
 * existing file.
 */
#include "store/Backup.h"

#include "app/PrivateFiles.h"
#include "app/Refusal.h"
#include "app/Runtime.h"
#include "store/Database.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace lhc {

namespace {

// Pages copied per step: a progress report every few megabytes.
constexpr int kPagesPerStep = 1024;

QString shellQuoted(const QString &word)
{
    // Wraps the word in single quotes for a POSIX shell and writes each inner quote as '\'', so
    // it's becomes 'it'\''s'.
    return QLatin1Char('\'') + QString(word).replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
}

bool samePath(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    // Canonical paths resolve links but exist only for existing files; otherwise the cleaned
    // absolute paths are compared.
    return fa.exists() && fb.exists()
        ? fa.canonicalFilePath() == fb.canonicalFilePath()
        : QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

// Copies this thread's connection into `target` page by page.
bool copyPages(const QString &target, const BackupProgress &progress, QString *message)
{
    sqlite3 *source = Database::sqliteHandle(Database::instance().connection());
    if (!source)
        return refuse(message, QStringLiteral("无法读取当前的数据库。"));
    sqlite3 *dest = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(target).constData(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    bool cancelled = false;
    if (rc == SQLITE_OK) {
        if (sqlite3_backup *backup = sqlite3_backup_init(dest, "main", source, "main")) {
            do {
                rc = sqlite3_backup_step(backup, kPagesPerStep);
                const int total = sqlite3_backup_pagecount(backup);
                // Progress is pages copied out of the total. It is reported only after steps that
                // leave pages still to copy, so the final step, which returns SQLITE_DONE, reports
                // nothing.
                if (progress && rc == SQLITE_OK && !progress(total - sqlite3_backup_remaining(backup), total))
                    cancelled = true;
            } while (rc == SQLITE_OK && !cancelled);
            sqlite3_backup_finish(backup);
            // SQLITE_DONE means every page was copied, which counts as success from here on.
            if (rc == SQLITE_DONE)
                rc = SQLITE_OK;
        } else {
            rc = sqlite3_errcode(dest);
        }
    }
    QString error;
    if (rc != SQLITE_OK)
        error = QString::fromUtf8(dest ? sqlite3_errmsg(dest) : sqlite3_errstr(rc));
    else if (!cancelled) // one self-contained file: no journal that must travel with it
        sqlite3_exec(dest, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    sqlite3_close(dest);
    if (cancelled)
        return refuse(message, QStringLiteral("已取消。"));
    if (rc != SQLITE_OK)
        return refuse(message, error);
    return true;
}

} // namespace

bool BackupSqliteDatabase(const QString &path, bool replaceExisting, const BackupProgress &progress, QString *message)
{
    if (path.isEmpty())
        return refuse(message, QStringLiteral("请输入文件名。"));
    Database &db = Database::instance();
    if (!db.isOpen() || db.engine() != Engine::Sqlite)
        return refuse(message, QStringLiteral("没有打开的本地数据库。"));
    if (samePath(path, runtime().currentDbPath))
        return refuse(message, QStringLiteral("不能保存到正在使用的数据库文件。"));
    if (QFileInfo::exists(path) && !replaceExisting)
        return refuse(message, QStringLiteral("文件已存在：") + path);

    return WriteSnapshotCopy(
        path, [&](const QString &part) { return copyPages(part, progress, message); }, message);
}

bool WriteSnapshotCopy(const QString &path, const std::function<bool(const QString &part)> &copy, QString *message)
{
    const QString part = path + QStringLiteral(".part");
    // A .part file left by an earlier failed run is removed first. The target is removed and
    // replaced only after the copy succeeded, and on any failure the .part file is deleted.
    QFile::remove(part);
    bool ok = createOwnerOnlyFile(part) || refuse(message, QStringLiteral("无法写入文件：") + path);
    {
        ReadSnapshot snapshot;
        ok = ok && copy(part);
    }
    // QFile::rename does not overwrite an existing file, so the old backup has to be removed
    // first.
    if (ok && QFileInfo::exists(path) && !QFile::remove(path))
        ok = refuse(message, QStringLiteral("无法替换文件：") + path);
    if (ok && !QFile::rename(part, path))
        ok = refuse(message, QStringLiteral("无法写入文件：") + path);
    if (!ok)
        QFile::remove(part);
    return ok;
}

QString pgDumpCommand(const QString &path)
{
    return QStringLiteral("pg_dump --format=custom --file=") + shellQuoted(path) + QStringLiteral(" --dbname=") +
        shellQuoted(Database::instance().displayTarget());
}

QString backupFileName(const QString &folder, const QDateTime &time)
{
    const QString stem = QDir(folder).filePath(QStringLiteral("lhc-备份-") +
                                               time.toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QString path = stem + QStringLiteral(".db");
    // On a clash, -2, -3 … is added before .db until a free name is found.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = stem + QStringLiteral("-%1.db").arg(n);
    return path;
}

} // namespace lhc
