#include "TestDatabase.h"

#include "app/Connect.h"
#include "app/Runtime.h"
#include "store/DataAccess.h"
#include "store/Database.h"
#include "store/Password.h"

#include <QFile>
#include <QTemporaryDir>

using namespace lhc;

TEST(ConnectDb, LocalDatabaseIsCreatedWithDefaultRows)
{
    QTemporaryDir dir;
    ASSERT_TRUE(initDataDir(dir.path()));
    QString message;
    ASSERT_TRUE(ConnectDb(LoginType::Local, QString(), &message)) << message.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("lhc.db"))));
    EXPECT_EQ(runtime().loginType, LoginType::Local);
    EXPECT_TRUE(verifyPassword(QStringLiteral(" 9263 "),
                               GetFieldValue(QStringLiteral("users"), QStringLiteral("密码"), QStringLiteral("操作员 = ?"),
                                             {QStringLiteral("主机")})));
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
    const Case cases[] = {
        {LoginType::Shared, "\\\\127.0.0.1\\LQX", "非法的数据库地址。"},
        {LoginType::Shared, "postgresql:///nohost", "非法的数据库地址。"},
        {LoginType::Shared, "postgresql://nobody@127.0.0.1:1/none", "无法访问 postgresql://nobody@127.0.0.1:1/none"},
        {LoginType::PeriodFile, "/nonexistent/file.Lqx", "数据库文件不存在！"},
    };
    for (const Case &c : cases) {
        QString message;
        EXPECT_FALSE(ConnectDb(c.type, QString::fromUtf8(c.path), &message)) << c.path;
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.messageStart))) << message.toStdString();
    }
}

TEST(ConnectDb, PasswordNeverLeavesTheUrl)
{
    EXPECT_EQ(urlWithoutPassword(QStringLiteral("postgresql://u:secret@h:5432/db")), QStringLiteral("postgresql://u@h:5432/db"));
}

TEST(ConnectDb, ReadOnlySharedDatabaseReportsMissingWritePermission)
{
    if (!lhc::test::postgresAvailable())
        GTEST_SKIP() << "LHC_TEST_PG_URL is not set";
    // A database created by the admin, then opened as a role that may only read it.
    lhc::test::TestDatabase owner(lhc::test::Backend::Postgres);
    ASSERT_TRUE(owner.ok()) << owner.error().toStdString();
    const QString role = QStringLiteral("lhc_reader_%1").arg(QDateTime::currentMSecsSinceEpoch());
    ASSERT_TRUE(ExSql(QStringLiteral("CREATE ROLE ") + role + QStringLiteral(" LOGIN")));
    ASSERT_TRUE(ExSql(QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO ") + role));
    QUrl url(owner.url());
    url.setUserName(role);
    QString message;
    EXPECT_FALSE(ConnectDb(LoginType::Shared, url.toString(), &message));
    EXPECT_NE(message.indexOf(QStringLiteral("可以访问，但没有写入权限！")), -1) << message.toStdString();
    ExSql(QStringLiteral("DROP OWNED BY ") + role); // best effort; the database is dropped anyway
}

TEST(Password, SaltedSlowHash)
{
    const QString a = hashPassword(QStringLiteral("9263"));
    const QString b = hashPassword(QStringLiteral("9263"));
    EXPECT_NE(a, b); // salted
    EXPECT_TRUE(a.startsWith(QStringLiteral("pbkdf2-sha256$")));
    EXPECT_TRUE(verifyPassword(QStringLiteral("9263"), a));
    EXPECT_TRUE(verifyPassword(QStringLiteral("  9263\t"), a)); // blanks around the typed text are ignored
    EXPECT_FALSE(verifyPassword(QStringLiteral("9264"), a));
    EXPECT_FALSE(verifyPassword(QStringLiteral("9263"), QString()));
    EXPECT_FALSE(verifyPassword(QStringLiteral("9263"), QStringLiteral("pbkdf2-sha256$1$zz$00")));
    // An MD5 digest as the classic program stored it never matches.
    EXPECT_FALSE(verifyPassword(QStringLiteral("9263"), QStringLiteral("2f22c4bd7a0a4e7b4b0d0e8f2e3b8e4a")));
}
