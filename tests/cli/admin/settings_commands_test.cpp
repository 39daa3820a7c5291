#include "CliRun.h"
#include "TestDatabase.h"

#include "admin/Odds.h"
#include "admin/ShortCodes.h"
#include "admin/SpreadSettings.h"
#include "app/Settings.h"
#include "domain/BetOrder.h"
#include "entry/Posting.h"
#include "entry/PrepareOrder.h"
#include "exposure/Exposure.h"
#include "store/AuditQuery.h"
#include "store/DataAccess.h"
#include "store/DefaultData.h"
#include "store/OperatorLogin.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace lhc;
using lhc::test::CliRun;

namespace {

// Commands run against the test's own database: its data folder, and its URL on PostgreSQL.
class SettingsCommandsTest : public lhc::test::DatabaseTest {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("LHC_CLI"))
            GTEST_SKIP() << "LHC_CLI is not set";
        DatabaseTest::SetUp();
    }
    CliRun cli(QStringList args, const QByteArray &input = {})
    {
        if (!db->url().isEmpty())
            args = QStringList{QStringLiteral("--db"), db->url()} + args;
        return lhc::test::runCli(db->dataDir(), args, input);
    }
    static QStringList words(const char *text) { return QString::fromUtf8(text).split(QLatin1Char(' ')); }
};

TEST_P(SettingsCommandsTest, SettingsAreCheckedPerKey)
{
    struct Case {
        const char *args;
        int code;
        const char *out;
    };
    const Case cases[] = {
        {"settings get DECLEN", 0, "节\t键\t值\nDEFAULT\tDECLEN\t-1\n"},
        {"settings set DECLEN 0", 0, "节\t键\t值\nDEFAULT\tDECLEN\t0\n"},
        {"settings set DECLEN 2", 2, ""},
        {"settings set jjxset off", 0, "节\t键\t值\nDEFAULT\tJJXSET\t0\n"},
        {"settings set DISTIME 21:5", 0, "节\t键\t值\nDEFAULT\tDISTIME\t21:05:00\n"},
        {"settings set KJJ 0,0,2,3,4,5,6,7,8,9,10,11", 2, ""},
        {"settings set PORT 70000", 2, ""},
        {"settings set NOSUCHKEY 1", 2, ""},
        {"settings get NOSUCHKEY", 2, ""},
    };
    for (const Case &c : cases) {
        const CliRun run = cli(words(c.args));
        EXPECT_EQ(run.code, c.code) << c.args << " " << run.err.toStdString();
        EXPECT_EQ(run.out, QString::fromUtf8(c.out)) << c.args;
    }
    Settings::instance().open(Settings::instance().filePath());
    EXPECT_EQ(Settings::instance().integer(Key::DECLEN), 0);
    EXPECT_EQ(Settings::instance().text(Key::KJJ), QStringLiteral("0,1,2,3,4,5,6,7,8,9,10,11"))
        << "refused: not written";
    // Each value written is in the audit trail, the refused ones are not.
    const QList<AuditRecord> changes = auditRecords({.action = QStringLiteral("系统设置变更")});
    ASSERT_EQ(changes.size(), 3);
    EXPECT_EQ(changes[0].before, QStringLiteral("DECLEN=-1"));
    EXPECT_EQ(changes[0].after, QStringLiteral("DECLEN=0"));
    EXPECT_EQ(changes[2].after, QStringLiteral("DISTIME=21:05:00"));
    EXPECT_EQ(cli(words("settings get")).out.count(QLatin1Char('\n')), Settings::allKeys().size() + 1);
}

// A value that did not reach Config.ini is not reported as set.
TEST(SettingsCommand, AFailedWriteIsAnError)
{
    if (qEnvironmentVariableIsEmpty("LHC_CLI"))
        GTEST_SKIP() << "LHC_CLI is not set";
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Config.ini"))) << "a folder where the file would go";
    const CliRun run = lhc::test::runCli(
        dir.path(), {QStringLiteral("settings"), QStringLiteral("set"), QStringLiteral("DECLEN"), QStringLiteral("0")});
    EXPECT_EQ(run.code, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("无法写入"))) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
}

TEST_P(SettingsCommandsTest, AlertSpreadAndCodes)
{
    EXPECT_EQ(cli(words("alert 7 300")).out, QStringLiteral("号码\t警戒线\n07\t300\n"));
    EXPECT_EQ(LoadAlertLines().value(7), 300);
    EXPECT_EQ(cli(words("alert 7 12345678")).code, 2);
    EXPECT_EQ(cli(words("alert 50 1")).code, 2);
    ASSERT_EQ(cli(words("alert 全部 100")).code, 0);
    EXPECT_EQ(LoadAlertLines().value(49), 100);

    // A stored bundle bet follows a spread change at once.
    TXzRec bundle = makeOrder(kDefaultClient, QStringLiteral("包特"), QStringLiteral("大小"), QStringLiteral("小"), 100,
                              100);
    ASSERT_TRUE(PrepareOrder(bundle));
    ASSERT_TRUE(PostOrder(bundle).Success);
    EXPECT_EQ(GetFieldSum(QStringLiteral("SanMa"), QStringLiteral("t01"), QStringLiteral("WHERE 备注 = '包特摊入'")),
              4);
    const CliRun spread = cli(words("spread 大小 摊入率 30"));
    ASSERT_EQ(spread.code, 0) << spread.err.toStdString();
    EXPECT_EQ(spread.out,
              QStringLiteral("打和\t包特类型\t打和码\t打和码摊入率\t摊入率\t平均摊入\n1\t大小\t49\t50\t30\t0\n"));
    EXPECT_EQ(GetFieldSum(QStringLiteral("SanMa"), QStringLiteral("t01"), QStringLiteral("WHERE 备注 = '包特摊入'")),
              3);
    EXPECT_EQ(cli(words("spread 大小 打和码 50")).code, 2);
    EXPECT_EQ(cli(words("spread 大小 摊入率")).code, 2);

    EXPECT_TRUE(cli(words("codes list")).out.contains(QStringLiteral("生肖\t鼠\t51\n")));
    const CliRun taken = cli(words("codes set 大单 51"));
    EXPECT_EQ(taken.code, 1);
    EXPECT_TRUE(taken.err.contains(QStringLiteral("不能存在重复值！")));
    EXPECT_EQ(cli(words("codes set 大单 97")).out, QStringLiteral("名称\t代码\n大单\t97\n"));
    ASSERT_EQ(cli(words("codes set 鼠")).code, 0);
    EXPECT_EQ(shortCodes().value(QStringLiteral("鼠")), QString()) << "no code given: cleared";
    EXPECT_EQ(cli(words("codes set 无此组 1")).code, 1);
}

TEST_P(SettingsCommandsTest, AnOperatorAddedHereLogsIn)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pw"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("s3cret\n");
    }
    const CliRun onLine = cli({QStringLiteral("operator"), QStringLiteral("add"), QStringLiteral("甲"),
                               QStringLiteral("--password"), QStringLiteral("s3cret")});
    EXPECT_EQ(onLine.code, 2) << "never on the command line";
    EXPECT_EQ(cli(words("operator add 甲")).code, 2) << "no terminal and no file";

    const CliRun add = cli({QStringLiteral("operator"), QStringLiteral("add"), QStringLiteral("甲"),
                            QStringLiteral("--password-file"), file});
    ASSERT_EQ(add.code, 0) << add.err.toStdString();
    EXPECT_EQ(add.out, QStringLiteral("操作员\n甲\n"));
    EXPECT_TRUE(selectableOperators().contains(QStringLiteral("甲")));
    QString who;
    EXPECT_EQ(checkLogin(LoginType::Shared, QStringLiteral("甲"), QStringLiteral("s3cret"), &who),
              LoginOutcome::Operator);
    EXPECT_FALSE(hasDefaultPassword(QStringLiteral("甲")));

    const CliRun passwd = cli(words("operator passwd 甲 --password-file -"), "n3w\n");
    ASSERT_EQ(passwd.code, 0) << passwd.err.toStdString();
    EXPECT_EQ(checkLogin(LoginType::Shared, QStringLiteral("甲"), QStringLiteral("n3w"), &who), LoginOutcome::Operator);
    EXPECT_EQ(cli({QStringLiteral("operator"), QStringLiteral("add"), QStringLiteral("甲"),
                   QStringLiteral("--password-file"), file})
                  .code,
              1);
    EXPECT_EQ(cli(words("operator list")).out, QStringLiteral("操作员\n主机\n甲\n"));
    EXPECT_EQ(cli(words("operator delete 主机 --yes")).code, 1);
    EXPECT_EQ(cli(words("operator delete 甲")).code, 2) << "asks first";
    ASSERT_EQ(cli(words("operator delete 甲 --yes")).code, 0);
    EXPECT_FALSE(selectableOperators().contains(QStringLiteral("甲")));
}

TEST_P(SettingsCommandsTest, ClientOrderSchemesAndPlayTypes)
{
    ASSERT_EQ(cli(words("client add 甲")).code, 0);
    ASSERT_EQ(cli(words("client add 乙")).code, 0);
    EXPECT_EQ(cli(words("client order 乙 1")).out, QStringLiteral("顺序\t姓名\n1\t乙\n2\t散客\n3\t甲\n"));
    EXPECT_EQ(cli(words("client order 乙 9")).code, 2);

    ASSERT_EQ(cli(words("odds 甲 --play 特码 --odds 45")).code, 0);
    EXPECT_EQ(cli(words("client copy-odds 甲")).code, 2) << "asks first";
    const CliRun copy = cli(words("client copy-odds 甲 --yes"));
    ASSERT_EQ(copy.code, 0) << copy.err.toStdString();
    EXPECT_EQ(copy.out, QStringLiteral("姓名\n乙\n散客\n"));
    EXPECT_EQ(oddsRows(kDefaultClient).first().odds, 45);
    EXPECT_EQ(oddsRows(kDefaultDealer).first().odds, 42) << "dealers untouched";
    ASSERT_EQ(cli(words("client default-odds 甲 --yes")).code, 0);
    EXPECT_EQ(oddsRows(kDefaultScheme).first().odds, 45);

    const CliRun off = cli(words("client disable 甲 特码 平码"));
    ASSERT_EQ(off.code, 0) << off.err.toStdString();
    EXPECT_EQ(off.out, QStringLiteral("姓名\t玩法\t赔率\t回水\t可用\n甲\t特码\t45\t10\t0\n甲\t平码\t7.8\t5\t0\n"));
    EXPECT_EQ(cli(words("client enable 甲 无此玩法")).code, 1);
    ASSERT_EQ(cli(words("client enable 甲 全部")).code, 0);
    for (const OddsRow &r : oddsRows(QStringLiteral("甲")))
        EXPECT_TRUE(r.available);
}

TEST_P(SettingsCommandsTest, OrdersExportAndThePeriodOption)
{
    ASSERT_EQ(cli(words("post 散客 07=50")).code, 0);
    ASSERT_EQ(cli({QStringLiteral("post"), QStringLiteral("散客"), QStringLiteral("=1+2")}).code, 1) << "not a bet";
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("history"));
    const CliRun csv = cli({QStringLiteral("orders"), QStringLiteral("--export"), base, QStringLiteral("--format"),
                            QStringLiteral("csv")});
    ASSERT_EQ(csv.code, 0) << csv.err.toStdString();
    EXPECT_TRUE(csv.out.endsWith(QStringLiteral("history.csv\t1\n")));
    QFile file(base + QStringLiteral(".csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(QStringLiteral("散客,50,本机,07=50")));
    EXPECT_EQ(cli({QStringLiteral("orders"), QStringLiteral("--export"), base + QStringLiteral(".csv")}).code, 1)
        << "an existing file needs --replace";
    for (const char *format : {"txt", "htm", "rtf", "xlsx"})
        EXPECT_EQ(cli({QStringLiteral("orders"), QStringLiteral("--export"), base, QStringLiteral("--format"),
                       QString::fromLatin1(format)})
                      .code,
                  0)
            << format;
    EXPECT_EQ(cli({QStringLiteral("orders"), QStringLiteral("--export"), base, QStringLiteral("--format"),
                   QStringLiteral("doc")})
                  .code,
              2);

    // Clearing keeps a period file; --period works on it.
    const CliRun clear = cli(words("period clear --yes"));
    ASSERT_EQ(clear.code, 0) << clear.err.toStdString();
    const qsizetype at = clear.err.indexOf(QStringLiteral("保存为 ")) + 4;
    const QString archive = clear.err.mid(at, clear.err.indexOf(QStringLiteral("（"), at) - at);
    ASSERT_TRUE(QFile::exists(archive)) << clear.err.toStdString();
    EXPECT_EQ(cli(words("orders")).out.count(QLatin1Char('\n')), 1) << "the database is empty";
    const QStringList onFile = {QStringLiteral("--period"), archive};
    const CliRun old = lhc::test::runCli(db->dataDir(), onFile + words("orders"));
    ASSERT_EQ(old.code, 0) << old.err.toStdString();
    EXPECT_TRUE(old.out.contains(QStringLiteral("07=50")));
    ASSERT_EQ(lhc::test::runCli(db->dataDir(), onFile + words("post 散客 08=20")).code, 0);
    EXPECT_TRUE(lhc::test::runCli(db->dataDir(), onFile + words("orders")).out.contains(QStringLiteral("08=20")));
    EXPECT_EQ(cli(words("orders")).out.count(QLatin1Char('\n')), 1) << "the period file took the bet";
}

LHC_INSTANTIATE_BACKENDS(SettingsCommandsTest);

} // namespace
