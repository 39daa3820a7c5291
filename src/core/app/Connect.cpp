/*
 * Opens the program's database for one of three login types and records in the run-time values
 * where it went. A file (the default database or a chosen period file) is opened and its schema
 * prepared in one step. A shared PostgreSQL URL is checked, opened, prepared and then probed for
 * write access. Every failure closes the connection and, when asked, leaves a message; the
 * run-time values change only on success.
 */
#include "app/Connect.h"

#include "store/DataAccess.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QFileInfo>
#include <QUrl>

namespace lhc {

namespace {

const QString kConnectFailed = QStringLiteral("连接数据库失败，请确认数据库文件的完整性。");
const QString kMissingFile = QStringLiteral("数据库文件不存在！");

bool openFile(const QString &file, QString *message)
{
    QString error;
    // createSchema runs only after open succeeded; closing on either failure leaves no half-ready
    // connection behind.
    if (!Database::instance().open(file, &error) || !createSchema(&error)) {
        Database::instance().close();
        if (message)
            *message = kConnectFailed + QLatin1Char('\n') + error;
        return false;
    }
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
    // Text that does not parse comes back unchanged.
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
        // A local login ignores the path argument.
        if (!openFile(rt.defaultDbPath, message))
            return false;
        rt.currentDbPath = rt.defaultDbPath;
        break;
    case LoginType::PeriodFile:
        // A missing period file is reported before any open is tried.
        if (!QFileInfo::exists(path)) {
            if (message)
                *message = kMissingFile;
            return false;
        }
        if (!openFile(path, message))
            return false;
        rt.currentDbPath = path;
        break;
    case LoginType::Shared: {
        const QString url = path.trimmed();
        // Every message and currentDbPath use this form, so the password is never shown.
        const QString shown = urlWithoutPassword(url);
        if (!IsDatabaseUrl(url)) {
            if (message)
                *message = QStringLiteral("非法的数据库地址。\n\n完整的数据库地址格式为：\n\n"
                                          "postgresql://用户名@服务器地址:端口/数据库名     ");
            return false;
        }
        QString error;
        if (!Database::instance().open(url, &error)) {
            Database::instance().close();
            if (message)
                *message = QStringLiteral("无法访问 ") + shown + QStringLiteral(" ，或是数据库不存在！\n") +
                           QStringLiteral("请检查地址是否正确，并确认主机的数据库服务已开启并允许本机连接。");
            return false;
        }
        QString state;
        bool ready = createSchema(&error, &state);
        if (ready) {
            try {
                // Statements that match no row (WHERE 1 = 0) yet need write rights on khlb and
                // xzlb, so a user without them is refused here; a DbError clears ready and keeps
                // its message and SQL state.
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
            // The error and SQL state, from createSchema or the probes, choose between the two
            // messages.
            if (message)
                *message = DbError(error, state).permissionDenied()
                               ? QStringLiteral("数据库 ") + shown + QStringLiteral(" 可以访问，但没有写入权限！\n") +
                                     QStringLiteral("请确认主机为本机的数据库用户开启了完全读写权限。")
                               : QStringLiteral("数据库 ") + shown + QStringLiteral(" 可以访问，但无法准备数据表：\n") +
                                     error;
            return false;
        }
        // currentDbPath gets the password-free form, serverUrl the full URL.
        rt.currentDbPath = shown;
        rt.serverUrl = url;
        break;
    }
    }
    // Reached only after a successful connection of any type.
    rt.loginType = type;
    return true;
}

} // namespace lhc
