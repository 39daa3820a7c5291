/*
 * Tests how ConnectDb opens the local database file, a shared PostgreSQL database or a period
 * file, and how it words each refusal. Most tests first point the program at a fresh temporary
 * folder with initDataDir. They then call ConnectDb and check the boolean result, the message it
 * fills, and the files or rows it leaves. The PostgreSQL tests skip unless LHC_TEST_PG_URL is set,
 * make their own role or database, and drop it at the end. Tests that leave a connection open
 * close Database::instance(), so the next test does not start on a folder that QTemporaryDir has
 * already removed.
 */
#include "TestDatabase.h"

#include "app/OperationLog.h"
#include "app/Runtime.h"
#include "app/Settings.h"
#include "store/Connect.h"
#include "store/DataAccess.h"
#include "store/Database.h"
#include "store/Password.h"
#include "store/PeriodData.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace lhc;

TEST(ConnectDb, LocalDatabaseIsCreatedWithDefaultRows)
{
    QTemporaryDir dir;
    // initDataDir has to succeed before ConnectDb, because the file check below expects lhc.db
    // inside this folder.
    ASSERT_TRUE(initDataDir(dir.path()));
    QString message;
    // Local takes no address. The message is streamed only when the call fails, so the reason
    // shows in the test output.
    ASSERT_TRUE(ConnectDb(LoginType::Local, QString(), &message)) << message.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("lhc.db"))));
    EXPECT_EQ(runtime().loginType, LoginType::Local);
    // A new database holds a host operator whose stored hash matches the default password. The
    // blanks around the typed text are ignored by verifyPassword, so the padded text still
    // matches.
    EXPECT_TRUE(verifyPassword(QStringLiteral(" 9263 "),
                               GetFieldValue(QStringLiteral("users"), QStringLiteral("密码"),
                                             QStringLiteral("操作员 = ?"), {QStringLiteral("主机")})));
    // Closing here means no later test finds a connection to a file in a folder that is deleted
    // when dir goes out of scope.
    Database::instance().close();
}

TEST(ConnectDb, RefusesBadAddressesWithTheirMessages)
{
    QTemporaryDir dir;
    ASSERT_TRUE(initDataDir(dir.path()));
    struct Case {
        LoginType type;
        const char *path;
        const char *messageStart;
    };
    // Each case pairs an address with the start of the message it must give. A Windows share path
    // and a URL without a host count as bad addresses. A URL to an unused port fails with a
    // message that starts with that address. A missing period file gets the file-not-found text.
    const Case cases[] = {
        {LoginType::Shared, "\\\\127.0.0.1\\LQX", "非法的数据库地址。"},
        {LoginType::Shared, "postgresql:///nohost", "非法的数据库地址。"},
        {LoginType::Shared, "postgresql://nobody@127.0.0.1:1/none", "无法访问 postgresql://nobody@127.0.0.1:1/none"},
        {LoginType::PeriodFile, "/nonexistent/file.Lqx", "数据库文件不存在！"},
    };
    for (const Case &c : cases) {
        QString message;
        // The path is streamed so a failure names the case that broke.
        EXPECT_FALSE(ConnectDb(c.type, QString::fromUtf8(c.path), &message)) << c.path;
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.messageStart))) << message.toStdString();
    }
}

TEST(ConnectDb, PasswordNeverLeavesTheUrl)
{
    // Only the password and its colon are removed, so user, host, port and database name keep
    // their places.
    EXPECT_EQ(urlWithoutPassword(QStringLiteral("postgresql://u:secret@h:5432/db")),
              QStringLiteral("postgresql://u@h:5432/db"));
}

TEST(ConnectDb, ReadOnlySharedDatabaseReportsMissingWritePermission)
{
    // Every test that needs a server skips, rather than fails, when no admin URL is given.
    if (!lhc::test::postgresAvailable())
        GTEST_SKIP() << "LHC_TEST_PG_URL is not set";
    // A database created by the admin, then opened as a role that may only read it.
    lhc::test::TestDatabase owner(lhc::test::Backend::Postgres);
    // The statements below go through ExSql while the owner's database is the open one.
    ASSERT_TRUE(owner.ok()) << owner.error().toStdString();
    // Roles belong to the whole server, not to one database, so the millisecond count keeps a new
    // role from clashing with one left behind by an earlier run.
    const QString role = QStringLiteral("lhc_reader_%1").arg(QDateTime::currentMSecsSinceEpoch());
    ASSERT_TRUE(ExSql(QStringLiteral("CREATE ROLE ") + role + QStringLiteral(" LOGIN")));
    // SELECT only: ConnectDb can read every table, but any write it tries is refused, and that is
    // the case under test.
    ASSERT_TRUE(ExSql(QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO ") + role));
    QUrl url(owner.url());
    // Same server and database, with only the user swapped. The role was created with LOGIN and no
    // password.
    url.setUserName(role);
    QString message;
    EXPECT_FALSE(ConnectDb(LoginType::Shared, url.toString(), &message));
    // indexOf is used because the permission phrase may come after other text in the message.
    EXPECT_NE(message.indexOf(QStringLiteral("可以访问，但没有写入权限！")), -1) << message.toStdString();
    ExSql(QStringLiteral("DROP OWNED BY ") + role); // best effort; the database is dropped anyway
}

TEST(ConnectDb, ASharedDatabaseFailingForAnotherReasonSaysWhy)
{
    if (!lhc::test::postgresAvailable())
        GTEST_SKIP() << "LHC_TEST_PG_URL is not set";
    // The admin URL both creates this separate database and force-drops it at the end.
    const QString admin = qEnvironmentVariable("LHC_TEST_PG_URL");
    const QString name = QStringLiteral("lhc_in_the_way_%1").arg(QDateTime::currentMSecsSinceEpoch());
    ASSERT_TRUE(lhc::test::adminExec(admin, QStringLiteral("CREATE DATABASE ") + name, nullptr));
    const QString url = lhc::test::postgresUrl(name);
    // A khlb table of the wrong shape sits where ConnectDb expects its own. Table preparation then
    // fails for a reason other than rights, since the admin made the table.
    ASSERT_TRUE(lhc::test::adminExec(url, QStringLiteral("CREATE TABLE khlb (x INTEGER)"), nullptr));
    QTemporaryDir dir;
    ASSERT_TRUE(initDataDir(dir.path()));
    QString message;
    EXPECT_FALSE(ConnectDb(LoginType::Shared, url, &message));
    // That failure must not be reported as missing write permission. The message has to name the
    // table-preparation step instead.
    EXPECT_EQ(message.indexOf(QStringLiteral("没有写入权限")), -1) << message.toStdString();
    EXPECT_NE(message.indexOf(QStringLiteral("无法准备数据表")), -1) << message.toStdString();
    // WITH (FORCE) ends any session still attached to the database, so the drop succeeds even if a
    // connection stays open.
    lhc::test::adminExec(admin, QStringLiteral("DROP DATABASE ") + name + QStringLiteral(" WITH (FORCE)"), nullptr);
}

// A missing database and a missing user fail differently: the server's reason comes with the message.
TEST(ConnectDb, ASharedDatabaseThatCannotBeReachedKeepsTheServersReason)
{
    if (!lhc::test::postgresAvailable())
        GTEST_SKIP() << "LHC_TEST_PG_URL is not set";
    QTemporaryDir dir;
    ASSERT_TRUE(initDataDir(dir.path()));
    // Each URL is paired with the text PostgreSQL itself returns for that failure.
    const struct {
        QString url;
        QString reason;
    } cases[] = {
        {lhc::test::postgresUrl(QStringLiteral("lhc_no_such_database")),
         QStringLiteral("database \"lhc_no_such_database\" does not exist")},
        {lhc::test::postgresUrl(QStringLiteral("postgres"), QStringLiteral("lhc_no_such_user")),
         QStringLiteral("role \"lhc_no_such_user\" does not exist")},
    };
    for (const auto &c : cases) {
        QString message;
        EXPECT_FALSE(ConnectDb(LoginType::Shared, c.url, &message));
        // The message starts with the address as given and must still carry the server's reason
        // after it.
        EXPECT_TRUE(message.startsWith(QStringLiteral("无法访问 ") + c.url)) << message.toStdString();
        EXPECT_TRUE(message.contains(c.reason)) << message.toStdString();
    }
}

// A database file that is there but empty or damaged is refused, named, and left as it was.
TEST(ConnectDb, EmptyOrDamagedFilesAreRefusedNotReplaced)
{
    // Overwrites the last 4096-byte page of the copy, except its first 8 bytes, with a pattern
    // that depends on the index. For a 12288-byte file, bytes 8200 to 12287 change. The header and
    // the earlier pages stay intact.
    auto damageLastPage = [](QByteArray bytes) {
        const qsizetype page = 4096;
        for (qsizetype i = bytes.size() - page + 8; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(0xA5 ^ i);
        return bytes;
    };
    // A sound file with some orders in it, as the damage starts from.
    QByteArray sound;
    {
        QTemporaryDir dir;
        ASSERT_TRUE(initDataDir(dir.path()));
        ASSERT_TRUE(ConnectDb(LoginType::Local, QString()));
        // 300 rows of 200 characters is about 60 000 bytes of text alone. That spreads the file
        // over many pages, so the damaged last page holds real data.
        for (int i = 0; i < 300; ++i)
            ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO xzlb (ID, 姓名, 摘要) VALUES (?, ?, ?)"),
                              {NewGuidStr(), QStringLiteral("甲"), QString(200, QLatin1Char('x'))}));
        // The TRUNCATE checkpoint moves the write-ahead log into lhc.db and empties the log.
        // Reading lhc.db alone therefore gets every row.
        Database::instance().exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        Database::instance().close();
        QFile f(dir.filePath(QStringLiteral("lhc.db")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The bytes are copied out before the block ends and its temporary folder is deleted.
        sound = f.readAll();
    }
    struct Case {
        const char *what;
        QByteArray bytes;
        const char *reason;
    };
    // Only empty files and damaged pages have a fixed reason to match. The last two cases check
    // just the file name and the pointer to saved period files.
    const Case cases[] = {
        {"empty", QByteArray(), "文件是空的（0 字节）。"},
        {"last page damaged", damageLastPage(sound), "完整性检查未通过"},
        {"not a database", QByteArray(8192, 'x'), ""},
        {"cut short", sound.left(sound.size() / 2), ""},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(initDataDir(dir.path()));
        const QString file = dir.filePath(QStringLiteral("lhc.db"));
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        QString message;
        // Each refusal has to name the file and point to saved period files as the way out.
        EXPECT_FALSE(ConnectDb(LoginType::Local, QString(), &message)) << c.what;
        EXPECT_TRUE(message.contains(file)) << c.what << ": " << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.reason))) << c.what << ": " << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("保存的期数据文件"))) << "the way out: " << message.toStdString();
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The file must be byte-for-byte unchanged: ConnectDb may neither recreate nor repair it.
        EXPECT_EQ(f.readAll(), c.bytes) << c.what << ": left as it was";
    }
}

// The database, its journals, Config.ini, the operation log and period files are the owner's only.
TEST(ConnectDb, DataFilesAreReadableByTheirOwnerOnly)
{
    QTemporaryDir parent;
    // The data folder does not exist yet, so initDataDir creates it, and the folder's own
    // permissions can be checked too.
    const QString dir = parent.filePath(QStringLiteral("data"));
    ASSERT_TRUE(initDataDir(dir));
    ASSERT_TRUE(ConnectDb(LoginType::Local, QString()));
    // These steps write, in turn, the settings, an order, a cleared period, a log line and a saved
    // period file. Each file in the list below then exists.
    Settings::instance().set(Key::JSF, 1);
    ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO xzlb (ID) VALUES ('x')")));
    ASSERT_TRUE(ClearPeriodData());
    appendOperationLog(QStringLiteral("一行"));
    const QString saved = parent.filePath(QStringLiteral("saved.Lqx"));
    ASSERT_TRUE(SavePeriodFile(saved, false));
    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
        QFileDevice::WriteOther;
    for (const QString &name :
         {QStringLiteral("lhc.db"), QStringLiteral("lhc.db-wal"), QStringLiteral("lhc.db-shm"),
          QStringLiteral("Config.ini"), QStringLiteral("Czjl.Log"), QStringLiteral("../saved.Lqx")}) {
        // "../saved.Lqx" reaches the file saved next to the data folder.
        const QFileInfo info(dir + QLatin1Char('/') + name);
        ASSERT_TRUE(info.exists()) << name.toStdString();
        // Only the owner, group and other read/write bits are compared. A file must be exactly
        // owner read+write, whatever its execute bits are.
        EXPECT_EQ(info.permissions() & (owner | others), owner) << name.toStdString();
    }
    // The folder may keep its owner bits, but no group or other bit at all, execute included.
    EXPECT_EQ(QFileInfo(dir).permissions() & (others | QFileDevice::ExeGroup | QFileDevice::ExeOther),
              QFileDevice::Permissions())
        << "the data folder the program made";
    Database::instance().close();

    // A file an earlier version left readable by all is closed at the next start.
    QFile::setPermissions(dir + QStringLiteral("/lhc.db"), owner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    ASSERT_TRUE(initDataDir(dir));
    EXPECT_EQ(QFileInfo(dir + QStringLiteral("/lhc.db")).permissions() & others, QFileDevice::Permissions());
}

TEST(Password, SaltedSlowHash)
{
    const QString a = hashPassword(QStringLiteral("9263"));
    const QString b = hashPassword(QStringLiteral("9263"));
    // Two hashes of the same text differ, so each call draws its own salt.
    EXPECT_NE(a, b); // salted
    EXPECT_TRUE(a.startsWith(QStringLiteral("pbkdf2-sha256$")));
    EXPECT_TRUE(verifyPassword(QStringLiteral("9263"), a));
    EXPECT_TRUE(verifyPassword(QStringLiteral("  9263\t"), a)); // blanks around the typed text are ignored
    EXPECT_FALSE(verifyPassword(QStringLiteral("9264"), a));
    EXPECT_FALSE(verifyPassword(QStringLiteral("9263"), QString()));
    // A value with the right prefix but a bad salt and digest gives false rather than a match.
    EXPECT_FALSE(verifyPassword(QStringLiteral("9263"), QStringLiteral("pbkdf2-sha256$1$zz$00")));
    // An MD5 digest as the classic program stored it never matches.
    EXPECT_FALSE(verifyPassword(QStringLiteral("9263"), QStringLiteral("2f1b02a65b48b8f530b37fdbf651673d")));
}
