/*
 * Drives the command-line tool named by LHC_CLI against a fresh SQLite test database and checks
 * its exit codes, tab-separated output and messages for the client, odds, trend and period
 * commands. In these tests, code 0 is success, 1 a request refused by the data (such as a taken
 * name or a missing file), and 2 a bad or unconfirmed argument. Older spellings still work but
 * leave a note on stderr.
 */
#include "CliRun.h"
#include "TestDatabase.h"

#include "store/DataAccess.h"

#include <QFile>

using namespace lhc;
using lhc::test::CliRun;

namespace {

class AdminCommandsTest : public lhc::test::SqliteTest {
protected:
    void SetUp() override
    {
        // Without LHC_CLI, every test is skipped rather than failed.
        if (qEnvironmentVariableIsEmpty("LHC_CLI"))
            GTEST_SKIP() << "LHC_CLI is not set";
        SqliteTest::SetUp();
    }

    // Each call runs the tool on this test's data directory, so its changes are seen by the next
    // call and by the DataAccess checks.
    CliRun cli(const QStringList &args) { return lhc::test::runCli(db->dataDir(), args); }
};

} // namespace

TEST_F(AdminCommandsTest, ClientCommands)
{
    ASSERT_EQ(cli({QStringLiteral("client"), QStringLiteral("add"), QStringLiteral("甲")}).code, 0);
    const CliRun rename = cli(
        {QStringLiteral("client"), QStringLiteral("rename"), QStringLiteral("甲"), QStringLiteral("乙")});
    ASSERT_EQ(rename.code, 0) << rename.err.toStdString();
    // A rename prints the renamed client's level and new name.
    EXPECT_EQ(rename.out, QStringLiteral("级别\t姓名\n玩家\t乙\n"));

    const CliRun list = cli({QStringLiteral("client"), QStringLiteral("list")});
    // The client list holds the preset 散客 besides the renamed client, and the dealer list holds
    // 上家.
    EXPECT_EQ(list.out, QStringLiteral("姓名\t网络\t用户名\t额度限制\t额度\n散客\t0\t\t0\t0\n乙\t0\t\t0\t0\n"));
    const QString dealers = QStringLiteral("姓名\t网络\tIP地址\t用户名\n上家\t0\t\t\n");
    EXPECT_EQ(
        cli({QStringLiteral("client"), QStringLiteral("list"), QStringLiteral("--level"), QStringLiteral("上庄")}).out,
        dealers);
    const CliRun old = cli({QStringLiteral("client"), QStringLiteral("list"), QStringLiteral("--dealers")});
    EXPECT_EQ(old.out, dealers);
    // The older --dealers spelling gives the same list and names --level 上庄 on stderr.
    EXPECT_TRUE(old.err.contains(QStringLiteral("--level 上庄"))) << "the old spelling is noted";

    const CliRun taken = cli(
        {QStringLiteral("client"), QStringLiteral("rename"), QStringLiteral("乙"), QStringLiteral("上家")});
    // Renaming onto an existing dealer's name is refused with code 1.
    EXPECT_EQ(taken.code, 1);
    EXPECT_EQ(taken.err.trimmed(), QStringLiteral("上家已经存在玩家或上庄的列表当中，请换一个姓名。"));

    EXPECT_EQ(
        cli({QStringLiteral("client"), QStringLiteral("delete"), QStringLiteral("乙"), QStringLiteral("--yes")}).out,
        QStringLiteral("级别\t姓名\n玩家\t乙\n"));
    const CliRun last = cli(
        {QStringLiteral("client"), QStringLiteral("delete"), QStringLiteral("散客"), QStringLiteral("-y")});
    // With 乙 gone, 散客 is the only client left and cannot be deleted.
    EXPECT_EQ(last.code, 1);
    EXPECT_EQ(last.err.trimmed(), QStringLiteral("请最少保留一个客户。"));
}

TEST_F(AdminCommandsTest, OddsListAndSet)
{
    const CliRun list = cli({QStringLiteral("odds"), QStringLiteral("散客")});
    ASSERT_EQ(list.code, 0) << list.err.toStdString();
    EXPECT_TRUE(list.out.startsWith(QStringLiteral("玩法\t赔率\t回水\t可用\n特码\t42\t10\t1\n")));
    // A client's odds list has one row per odds record stored under 默认.
    EXPECT_EQ(list.out.count(QLatin1Char('\n')) - 1,
              GetRecordCount(QStringLiteral("pl"), QStringLiteral("姓名 = '默认'")));

    const CliRun set = cli({QStringLiteral("odds"), QStringLiteral("散客"), QStringLiteral("--play"),
                            QStringLiteral("特码"), QStringLiteral("--odds=41.5"), QStringLiteral("--rebate"),
                            QStringLiteral("9.5")});
    ASSERT_EQ(set.code, 0) << set.err.toStdString();
    EXPECT_EQ(set.out, QStringLiteral("玩法\t赔率\t回水\t可用\n特码\t41.5\t9.5\t1\n"));
    const CliRun rebateOnly = cli({QStringLiteral("odds"), QStringLiteral("散客"), QStringLiteral("--play"),
                                   QStringLiteral("特码"), QStringLiteral("--rebate"), QStringLiteral("8")});
    // Setting only the rebate keeps the odds set just before.
    EXPECT_EQ(rebateOnly.out, QStringLiteral("玩法\t赔率\t回水\t可用\n特码\t41.5\t8\t1\n"));
    const CliRun old = cli({QStringLiteral("odds"), QStringLiteral("散客"), QStringLiteral("特码"),
                            QStringLiteral("41"), QStringLiteral("9")});
    EXPECT_EQ(old.out, QStringLiteral("玩法\t赔率\t回水\t可用\n特码\t41\t9\t1\n"));
    // The positional form still sets both values, but it points to --play on stderr.
    EXPECT_TRUE(old.err.contains(QStringLiteral("--play"))) << old.err.toStdString();
    // A non-numeric odds value is an argument error, code 2.
    EXPECT_EQ(cli({QStringLiteral("odds"), QStringLiteral("散客"), QStringLiteral("--play"), QStringLiteral("特码"),
                   QStringLiteral("--odds"), QStringLiteral("x")})
                  .code,
              2);
    const CliRun nobody = cli({QStringLiteral("odds"), QStringLiteral("无此人")});
    // An unknown name is refused with code 1.
    EXPECT_EQ(nobody.code, 1);
    EXPECT_EQ(nobody.err.trimmed(), QStringLiteral("没有名为 无此人 的玩家或上庄。"));
}

TEST_F(AdminCommandsTest, TrendCommands)
{
    const CliRun add = cli({QStringLiteral("trend"), QStringLiteral("add"), QStringLiteral("2015"), QStringLiteral("1"),
                            QStringLiteral("0,2,3,4,5,6,49")});
    ASSERT_EQ(add.code, 0) << add.err.toStdString();
    const QStringList added = add.out.split(QLatin1Char('\n'));
    ASSERT_GE(added.size(), 2);
    // Year 2015 and issue 1 make period 2015001; the 0 leaves an empty cell, and the other numbers
    // show as two digits.
    EXPECT_TRUE(added[1].startsWith(QStringLiteral("2015001\t\t02\t03\t04\t05\t06\t49\t"))) << add.out.toStdString();

    const QString file = db->dataDir() + QStringLiteral("list.txt");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("201500201020304050612\n");
    }
    // The import reports its source file and one period read.
    const CliRun import = cli({QStringLiteral("trend"), QStringLiteral("import"), file});
    ASSERT_EQ(import.code, 0) << import.err.toStdString();
    EXPECT_EQ(import.out, QStringLiteral("来源\t期数\n") + file + QStringLiteral("\t1\n"));
    const CliRun missing = cli({QStringLiteral("trend"), QStringLiteral("import"), file + QStringLiteral("x")});
    // A missing file fails with code 1, names the file on stderr and prints nothing on stdout.
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.err.contains(file + QStringLiteral("x"))) << "the message names the file";
    EXPECT_TRUE(missing.out.isEmpty());

    const CliRun show = cli({QStringLiteral("trend"), QStringLiteral("show"), QStringLiteral("特码走势图"),
                             QStringLiteral("--last"), QStringLiteral("1")});
    ASSERT_EQ(show.code, 0) << show.err.toStdString();
    const QStringList lines = show.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // With --last 1, only the header and the newest period remain: 2015002, with number 12
    // starred, in a row of the period plus 49 number columns.
    ASSERT_EQ(lines.size(), 2);
    const QStringList cells = lines[1].split(QLatin1Char('\t'));
    ASSERT_EQ(cells.size(), 50);
    EXPECT_EQ(cells[0], QStringLiteral("2015002"));
    EXPECT_EQ(cells[12], QStringLiteral("*12"));
    EXPECT_EQ(cells[49], QStringLiteral("1"));

    // The counts for 1 list 12 and 49 at one each, ahead of 01 at zero.
    const CliRun counts = cli(
        {QStringLiteral("trend"), QStringLiteral("show"), QStringLiteral("1"), QStringLiteral("--counts")});
    EXPECT_TRUE(counts.out.startsWith(QStringLiteral("项目\t次数\n12\t1\n49\t1\n01\t0\n"))) << counts.out.toStdString();
}

TEST_F(AdminCommandsTest, PeriodCommands)
{
    // One bet row with a total of 30 under 散客 gives the period something to save.
    ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO xzlb (ID, 级别, 姓名, 总额) VALUES ('A', '玩家', '散客', 30)")));
    const QString file = db->dataDir() + QStringLiteral("p.Lqx");
    const CliRun save = cli({QStringLiteral("period"), QStringLiteral("save"), file});
    ASSERT_EQ(save.code, 0) << save.err.toStdString();
    // An existing file is replaced only with --replace.
    EXPECT_EQ(cli({QStringLiteral("period"), QStringLiteral("save"), file}).code, 1) << "not replaced unasked";
    EXPECT_EQ(cli({QStringLiteral("period"), QStringLiteral("save"), file, QStringLiteral("--replace")}).code, 0);

    const CliRun unconfirmed = cli({QStringLiteral("period"), QStringLiteral("clear")});
    EXPECT_EQ(unconfirmed.code, 2);
    EXPECT_EQ(GetRecordCount(QStringLiteral("xzlb"), QStringLiteral("1 = 1")), 1) << "nothing cleared without --yes";
    // Clearing needs --yes, and its report counts the deleted rows per table.
    const CliRun clear = cli({QStringLiteral("period"), QStringLiteral("clear"), QStringLiteral("--yes")});
    ASSERT_EQ(clear.code, 0) << clear.err.toStdString();
    EXPECT_TRUE(clear.out.startsWith(QStringLiteral("表\t删除行数\nXZLB\t1\n")));
    EXPECT_EQ(GetRecordCount(QStringLiteral("xzlb"), QStringLiteral("1 = 1")), 0);

    // Opening the saved file brings back the one bet row and its 30 on the client side.
    const CliRun open = cli({QStringLiteral("period"), QStringLiteral("open"), file});
    ASSERT_EQ(open.code, 0) << open.err.toStdString();
    EXPECT_EQ(open.out, QStringLiteral("文件\t账户\t注单\t玩家\t上庄\n") + file + QStringLiteral("\t2\t1\t30\t0\n"));
    // A missing file's message starts with its path.
    EXPECT_EQ(cli({QStringLiteral("period"), QStringLiteral("open"), file + QStringLiteral("x")}).err.trimmed(),
              file + QStringLiteral("x：数据库文件不存在！"));
    EXPECT_EQ(cli({QStringLiteral("period"), QStringLiteral("restore")}).code, 0);
}
