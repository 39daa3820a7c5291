/*
 * Opens the database chosen at login and records it in the runtime state. A SQLite file is opened
 * after permission, size and integrity checks; a PostgreSQL URL is opened after its schema is
 * prepared and a write is probed. Each failure returns false with operator text in `message` when
 * one is given. Any connection already opened is closed before returning, so a refused login
 * leaves no database open. Only a full success writes currentDbPath (and serverUrl for the shared
 * database), and then loginType.
 */
#include "store/Connect.h"

#include "app/PrivateFiles.h"
#include "store/DataAccess.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QUrl>

namespace lhc {

namespace {

const QString kConnectFailed = QStringLiteral("连接数据库失败，请确认数据库文件的完整性。");
const QString kMissingFile = QStringLiteral("数据库文件不存在！");

// Used for refusals before anything is open; fail adds the close for later steps.
bool refuse(QString *message, const QString &text)
{
    if (message)
        *message = text;
    return false;
}

// After the file was opened: the connection goes too.
bool fail(QString *message, const QString &text)
{
    Database::instance().close();
    return refuse(message, text);
}

// The recovery advice differs: for the program's own database it says to copy a saved *.Lqx file
// over it or move it aside; for a period file it says to choose another.
QString damaged(const QString &file, const QString &reason, bool ownDatabase)
{
    return kConnectFailed + QLatin1Char('\n') + file + QStringLiteral("：") + reason + QLatin1Char('\n') +
        (ownDatabase ? QStringLiteral("请退出程序，把最近保存的期数据文件（*.Lqx）复制为该文件后再启动；"
                                      "或把该文件移走，程序将新建一个空数据库。")
                     : QStringLiteral("请选择另一个保存的期数据文件。"));
}

// SQLite's own check of the file's structure, "ok" when sound; the first few faults otherwise (a
// message box holds them, and they all mean the same to the operator).
QString quickCheck()
{
    // quick_check(3) reports at most three faults. An empty result with no row gives empty text,
    // which the caller also treats as not "ok".
    QSqlQuery q = Database::instance().exec(QStringLiteral("PRAGMA quick_check(3)"));
    return q.next() ? q.value(0).toString() : QString();
}

// A SQLite file: the program's own lhc.db (created when missing) or a saved period file. A file
// that is there but empty or damaged is refused, never replaced by a new database.
bool openFile(const QString &file, bool ownDatabase, QString *message)
{
    // A missing file is checked only through its folder. The folder needs write and search rights
    // too, since SQLite creates its journal beside the database.
    const QFileInfo info(file);
    const QFileInfo folder(info.absolutePath());
    const bool exists = info.exists();
    if ((exists && (!info.isReadable() || !info.isWritable())) || !folder.isReadable() || !folder.isWritable() ||
        !folder.isExecutable())
        return refuse(message,
                      QStringLiteral("无法读写数据库文件 ") + file + QStringLiteral("：权限不足。\n") +
                          QStringLiteral("请确认当前用户对该文件及其所在的文件夹有读写权限。"));
    // SQLite opens a zero-byte file as a new empty database, so it is refused here rather than
    // silently becoming blank.
    if (exists && info.size() == 0)
        return refuse(message, damaged(file, QStringLiteral("文件是空的（0 字节）。"), ownDatabase));
    // The file is created owner-only before SQLite opens it, so a new database never exists with
    // wider permissions.
    if (!exists && !createOwnerOnlyFile(file))
        return refuse(message, QStringLiteral("无法创建数据库文件 ") + file + QStringLiteral("。"));

    QString error;
    if (!Database::instance().open(file, &error))
        return fail(message, damaged(file, error, ownDatabase));
    // quickCheck runs through exec, which can throw DbError; the catch turns that into the same
    // damaged-file message.
    try {
        const QString check = quickCheck();
        if (check != QStringLiteral("ok"))
            return fail(message,
                        damaged(file, QStringLiteral("完整性检查未通过（") + check + QStringLiteral("）。"),
                                ownDatabase));
    } catch (const DbError &e) {
        return fail(message, damaged(file, e.message(), ownDatabase));
    }
    // Also runs on an existing file; any error closes the connection like a damaged file.
    if (!createSchema(&error))
        return fail(message, damaged(file, error, ownDatabase));
    return true;
}

} // namespace

bool IsDatabaseUrl(const QString &text)
{
    if (!Database::isPostgresUrl(text))
        return false;
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty();
}

QString urlWithoutPassword(const QString &text)
{
    QUrl url(text);
    if (!url.isValid())
        return text;
    url.setPassword(QString());
    return url.toString();
}

bool ConnectDb(LoginType type, const QString &path, QString *message)
{
    Runtime &rt = runtime();
    switch (type) {
    case LoginType::Local:
        if (!openFile(rt.defaultDbPath, true, message))
            return false;
        rt.currentDbPath = rt.defaultDbPath;
        break;
    case LoginType::PeriodFile:
        // Unlike the program's own lhc.db, a missing period file is never created.
        if (!QFileInfo::exists(path)) {
            if (message)
                *message = kMissingFile;
            return false;
        }
        if (!openFile(path, false, message))
            return false;
        rt.currentDbPath = path;
        break;
    case LoginType::Shared: {
        // shown is used in every message and in currentDbPath, so the password never reaches them.
        const QString url = path.trimmed();
        const QString shown = urlWithoutPassword(url);
        if (!IsDatabaseUrl(url)) {
            if (message)
                *message = QStringLiteral("非法的数据库地址。\n\n完整的数据库地址格式为：\n\n"
                                          "postgresql://用户名@服务器地址:端口/数据库名     ");
            return false;
        }
        QString error;
        if (!Database::instance().open(url, &error)) {
            // Closed even though open failed, so nothing of a half-made connection remains.
            Database::instance().close();
            // The server's own reason tells a wrong password from a missing database or user.
            if (message)
                *message = QStringLiteral("无法访问 ") + shown + QStringLiteral(" ，或是数据库不存在！\n") +
                    QStringLiteral("请检查地址是否正确，并确认主机的数据库服务已开启并允许本机连接。\n") +
                    QStringLiteral("服务器的回答：") + error.simplified();
            return false;
        }
        QString state;
        bool ready = createSchema(&error, &state);
        if (ready) {
            try {
                // These statements match no rows but still need write privilege on khlb and xzlb.
                // A read-only user therefore fails here, at login, instead of at the first real
                // write.
                Database::instance().exec(QStringLiteral("UPDATE khlb SET 姓名 = 姓名 WHERE 1 = 0"));
                Database::instance().exec(QStringLiteral("DELETE FROM xzlb WHERE 1 = 0"));
            } catch (const DbError &e) {
                ready = false;
                error = e.message();
                state = e.sqlState();
            }
        }
        if (!ready) {
            Database::instance().close();
            // The SQLSTATE kept from createSchema or the probe decides between the
            // missing-write-rights text and the server's own error.
            if (message)
                *message = DbError(error, state).permissionDenied()
                    ? QStringLiteral("数据库 ") + shown + QStringLiteral(" 可以访问，但没有写入权限！\n") +
                        QStringLiteral("请确认主机为本机的数据库用户开启了完全读写权限。")
                    : QStringLiteral("数据库 ") + shown + QStringLiteral(" 可以访问，但无法准备数据表：\n") + error;
            return false;
        }
        // The passwordless form is what is shown and stored; serverUrl keeps the full URL for
        // later connections.
        rt.currentDbPath = shown;
        rt.serverUrl = url;
        break;
    }
    }
    // Reached only after a successful open, so a failed attempt leaves the previous login type in
    // place.
    rt.loginType = type;
    return true;
}

} // namespace lhc
