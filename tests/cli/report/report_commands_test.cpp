/*
 * Drives the command-line program's report, reported, withdraw-report, group-stats and
 * bundle-options commands from start to finish. Each test seeds the fixture's SQLite database with
 * SQL, then runs the binary named by LHC_CLI over the same data directory. It then checks stdout,
 * stderr, the exit code and the rows left behind. Every test skips itself when LHC_CLI is unset,
 * because there is no program to run. Exit codes follow one pattern: 0 for success, 1 when the
 * named record or data is absent, and 2 for usage errors or an unconfirmed destructive step.
 */
#include "CliRun.h"
#include "TestDatabase.h"

#include "store/DataAccess.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace lhc;
using lhc::test::CliRun;

namespace {

class ReportCommandsTest : public lhc::test::SqliteTest {
protected:
    // Runs the program over this fixture's data directory, so it reads and writes the database the
    // test just seeded. The returned CliRun carries the exit code and both output streams.
    CliRun cli(const QStringList &args) { return lhc::test::runCli(db->dataDir(), args); }

    // Inserts one SanMa row holding amount in the column for number, always under the name 甲. The
    // number is zero-padded to two digits, so number 7 writes column t07 and 12 writes t12.
    static void bet(const QString &id, const QString &level, int number, double amount)
    {
        ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO SanMa (ID, 级别, 姓名, t%1) VALUES (?, ?, ?, ?)")
                              .arg(number, 2, 10, QLatin1Char('0')),
                          {id, level, QStringLiteral("甲"), amount}));
    }
};

} // namespace

TEST_F(ReportCommandsTest, ReportShowsTheAllocationAndItsTexts)
{
    if (qEnvironmentVariableIsEmpty("LHC_CLI"))
        GTEST_SKIP() << "LHC_CLI is not set";
    // Two player bets, 300 on 07 and 150 on 12, so the expected tables below can be checked by
    // hand.
    bet(QStringLiteral("A"), QStringLiteral("玩家"), 7, 300);
    bet(QStringLiteral("B"), QStringLiteral("玩家"), 12, 150);

    // With a keep of 100, each number keeps at most 100 and reports the rest. 07 keeps 100 and
    // reports 200; 12 keeps 100 and reports 50. That gives the summary totals of 200 kept, 450 bet
    // and 250 reported.
    const CliRun r = cli({QStringLiteral("report"), QStringLiteral("--keep"), QStringLiteral("100")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out,
              QStringLiteral("号码\t下注总额\t预备吃码\t预备上报\t已经上报\n"
                             "07虎\t300\t100\t200\t0\n"
                             "12鸡\t150\t100\t50\t0\n"
                             "\n"
                             "项目\t总额\t个数\t最大\t最小\n"
                             "吃码信息\t200\t2\t100\t0\n"
                             "下注信息\t450\t2\t300\t0\n"
                             "上报信息\t250\t2\t200\t0\n"
                             "\n"
                             "盈利个数\t亏损个数\t最大赢利\t最大亏损\n"
                             "47\t2\t180\t-4020\n"
                             "\n"
                             "上报散码数据:\n07=200 12=50\n"
                             "------------------------\n"
                             "散码个数:2   金额:250\n"));

    // --report-all keeps nothing, so the report text lists each stake whole.
    const CliRun all = cli({QStringLiteral("report"), QStringLiteral("--report-all")});
    ASSERT_EQ(all.code, 0);
    EXPECT_TRUE(all.out.contains(QStringLiteral("上报散码数据:\n07=300 12=150\n")));

    // The --keep=100 spelling matches --keep 100. With --json the sections come as one object
    // keyed by their titles, and the first allocation row is 07 with 200 to report.
    const CliRun json = cli({QStringLiteral("report"), QStringLiteral("--keep=100"), QStringLiteral("--json")});
    const QJsonObject sections = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(
        sections.value(QStringLiteral("分配")).toArray().at(0).toObject().value(QStringLiteral("预备上报")).toInt(),
        200);
    EXPECT_TRUE(sections.value(QStringLiteral("上报文本")).toString().startsWith(QStringLiteral("上报散码数据:")));

    // A keep that is not a number is a usage error, and nothing reaches stdout.
    const CliRun bad = cli({QStringLiteral("report"), QStringLiteral("--keep"), QStringLiteral("x")});
    EXPECT_EQ(bad.code, 2);
    EXPECT_TRUE(bad.out.isEmpty());
    // An unknown kind is refused with a message naming the four accepted kinds.
    const CliRun kinds = cli({QStringLiteral("report"), QStringLiteral("--kinds"), QStringLiteral("其它")});
    EXPECT_EQ(kinds.code, 2);
    EXPECT_TRUE(kinds.err.contains(QStringLiteral("散码,包特,平码,平特"))) << kinds.err.toStdString();
}

TEST_F(ReportCommandsTest, ReportingTheExcessOverTheAlertLines)
{
    if (qEnvironmentVariableIsEmpty("LHC_CLI"))
        GTEST_SKIP() << "LHC_CLI is not set";
    // Raising every alert line to 100000 leaves no stake above its line, so --over-alert has
    // nothing to report and says so on stderr.
    ASSERT_TRUE(ExSql(QStringLiteral("UPDATE JJX SET 警戒线 = 100000")));
    bet(QStringLiteral("A"), QStringLiteral("玩家"), 7, 1150);
    const QStringList args{QStringLiteral("report"), QStringLiteral("--keep"), QStringLiteral("2000"),
                           QStringLiteral("--over-alert")};
    EXPECT_TRUE(cli(args).err.startsWith(QStringLiteral("没有超出警戒线的数据。\n")));

    // Only 07's line drops to 1000. The row then keeps 1000 and reports the excess 150 of the 1150
    // stake, even though --keep asked for 2000.
    ASSERT_TRUE(ExSql(QStringLiteral("UPDATE JJX SET 警戒线 = 1000 WHERE 号码 = '07'")));
    const CliRun r = cli(args);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("\t1150\t1000\t150\t0\n"))) << r.out.toStdString();
}

TEST_F(ReportCommandsTest, PostingABatchToADealer)
{
    if (qEnvironmentVariableIsEmpty("LHC_CLI"))
        GTEST_SKIP() << "LHC_CLI is not set";
    bet(QStringLiteral("A"), QStringLiteral("玩家"), 7, 300);
    // An unknown dealer fails with code 1 and a message naming the dealer.
    const CliRun unknown = cli({QStringLiteral("report"), QStringLiteral("--to"), QStringLiteral("无此人")});
    EXPECT_EQ(unknown.code, 1);
    EXPECT_EQ(unknown.err.trimmed(), QStringLiteral("没有这个上庄：无此人"));

    const CliRun r = cli({QStringLiteral("report"), QStringLiteral("--keep"), QStringLiteral("100"),
                          QStringLiteral("--to"), QStringLiteral("上家")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The batch summary is the last two non-empty lines: its header and one row for the new batch.
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("上报单号\t上庄\t注单\t剩余最大")) << r.out.toStdString();
    // The row shows the dealer, one slip and 100 as the remaining maximum, matching the keep.
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("\t上家\t1\t100")));
    EXPECT_EQ(GetRecordCount(QStringLiteral("Ysbsj"), QStringLiteral("上庄姓名 = '上家'")), 1);
    // The operator reads the batch's short number; the stored one is whole.
    const QString sbdh = GetFieldValue(QStringLiteral("Ysbsj"), QStringLiteral("上报单号"), QStringLiteral("1 = 1"));
    EXPECT_EQ(sbdh.size(), 32);
    EXPECT_EQ(lines.last(), sbdh.left(8) + QStringLiteral("\t上家\t1\t100"));
    // Exactly one xzlb row is tied to the new batch number.
    EXPECT_EQ(GetRecordCount(QStringLiteral("xzlb"), QStringLiteral("上报单号 = ?"), {sbdh}), 1);
    // Once posted, 07's 200 moves from the to-report column to the already-reported column, and
    // its keep of 100 stays.
    EXPECT_TRUE(cli({QStringLiteral("report"), QStringLiteral("--keep"), QStringLiteral("100")})
                    .out.contains(QStringLiteral("\t300\t100\t0\t200\n")));
}

TEST_F(ReportCommandsTest, WithdrawAndGroupStats)
{
    if (qEnvironmentVariableIsEmpty("LHC_CLI"))
        GTEST_SKIP() << "LHC_CLI is not set";
    // With no batch in Ysbsj, withdrawing all has nothing to ask about and fails with code 1.
    const CliRun none = cli({QStringLiteral("withdraw-report"), QStringLiteral("--all")});
    EXPECT_EQ(none.code, 1) << "nothing to ask about";
    EXPECT_EQ(none.err.trimmed(), QStringLiteral("没有上报的数据。"));

    // A batch AAA for dealer 上家 and one dealer-level SanMa row tagged with it, so withdrawal has
    // something to remove.
    ASSERT_TRUE(ExSql(QStringLiteral(
        "INSERT INTO Ysbsj (上报单号, 上报时间, 上庄姓名) VALUES ('AAA', '2026-12-11 20:00:00', '上家')")));
    bet(QStringLiteral("D"), QStringLiteral("上庄"), 7, 100);
    ASSERT_TRUE(ExSql(QStringLiteral("UPDATE SanMa SET 上报单号 = 'AAA' WHERE ID = 'D'")));
    EXPECT_EQ(cli({QStringLiteral("reported")}).out,
              QStringLiteral("上报单号\t上报时间\t上庄\nAAA\t2026-12-11 20:00:00\t上家\n"));
    EXPECT_EQ(cli({QStringLiteral("withdraw-report"), QStringLiteral("BBB")}).err.trimmed(),
              QStringLiteral("没有这个上报单号：BBB"));
    // Even a single named batch needs confirmation. Without a terminal the program stops with code
    // 2 and names --yes, and the SanMa row stays.
    const CliRun asked = cli({QStringLiteral("withdraw-report"), QStringLiteral("AAA")});
    EXPECT_EQ(asked.code, 2) << "one batch is asked about too";
    EXPECT_TRUE(asked.err.startsWith(QStringLiteral("确定要撤消此单上报吗？（上报单号 AAA）")))
        << asked.err.toStdString();
    EXPECT_TRUE(asked.err.contains(QStringLiteral("--yes")));
    EXPECT_EQ(GetRecordCount(QStringLiteral("SanMa"), QStringLiteral("1 = 1")), 1);
    // With --yes the batch is printed as withdrawn and its tagged SanMa row is deleted, so the
    // count goes from 1 to 0.
    const CliRun r = cli({QStringLiteral("withdraw-report"), QStringLiteral("AAA"), QStringLiteral("--yes")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("上报单号\t上报时间\t上庄\nAAA\t2026-12-11 20:00:00\t上家\n"));
    EXPECT_EQ(r.err, QStringLiteral("已撤回 1 批上报数据。\n"));
    EXPECT_EQ(GetRecordCount(QStringLiteral("SanMa"), QStringLiteral("1 = 1")), 0);
    // The withdrawal is in the operation log.
    QFile log(db->dataDir() + QStringLiteral("Czjl.Log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        QString::fromUtf8(log.readAll()).contains(QStringLiteral("撤回上报 AAA（上庄 上家，2026-12-11 20:00:00）")));

    // After the withdrawal, the only bet left is a 100 player stake on 09.
    bet(QStringLiteral("A"), QStringLiteral("玩家"), 9, 100);
    const CliRun stats = cli({QStringLiteral("group-stats"), QStringLiteral("--sort")});
    ASSERT_EQ(stats.code, 0);
    const QStringList lines = stats.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Header plus 154 group rows. With --sort, a group holding the 100 stake comes first, and 09's
    // stake is expected under the 生肖 group 鼠.
    ASSERT_EQ(lines.size(), 155);
    EXPECT_EQ(lines[0], QStringLiteral("大类\t分组\t金额汇总"));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("\t100")));
    EXPECT_TRUE(stats.out.contains(QStringLiteral("生肖\t鼠\t100\n")));
}

TEST_F(ReportCommandsTest, TheMaximumLossSearchPrintsItsTrailAndTheKeepPerNumber)
{
    if (qEnvironmentVariableIsEmpty("LHC_CLI"))
        GTEST_SKIP() << "LHC_CLI is not set";
    // Three stakes: 300 on 07, 150 on 12 and 80 on 25.
    bet(QStringLiteral("A"), QStringLiteral("玩家"), 7, 300);
    bet(QStringLiteral("B"), QStringLiteral("玩家"), 12, 150);
    bet(QStringLiteral("C"), QStringLiteral("玩家"), 25, 80);
    // --max-loss searches for a uniform keep whose worst loss fits within 1000 and prints each
    // step. --dry-run stops it from booking a batch even though --to is given.
    const CliRun r = cli({QStringLiteral("report"), QStringLiteral("--max-loss"), QStringLiteral("1000"),
                          QStringLiteral("--dry-run"), QStringLiteral("--to"), QStringLiteral("上家")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The trail starts at an average keep of 150 with a maximum loss of 5958, then drops to 74 and
    // 2908 at step 2.
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("步\t平均吃码\t最大亏损\n1\t150\t5958\n2\t74\t2908\n")))
        << r.out.toStdString();
    // Step 10 ends at a keep of 25 with a worst loss of 983, within the 1000 target, and the
    // target line repeats those figures.
    EXPECT_TRUE(r.out.contains(QStringLiteral("\n10\t25\t983\n\n目标\t平均吃码\t最大亏损\n1000\t25\t983\n")));
    // A keep of 25 on each number reports 275, 125 and 55 of the three stakes.
    EXPECT_TRUE(r.out.contains(QStringLiteral("07虎\t300\t25\t275\t0\n12鸡\t150\t25\t125\t0\n25猴\t80\t25\t55\t0\n")));
    // The risk list, worst first, and nothing booked.
    EXPECT_TRUE(r.out.contains(QStringLiteral("号码\t金额\t风险\t序号\n07\t25\t-983\t1\n")));
    // Stderr marks the run as a trial, and no Ysbsj row is written.
    EXPECT_TRUE(r.err.contains(QStringLiteral("试算")));
    EXPECT_EQ(GetRecordCount(QStringLiteral("Ysbsj"), QStringLiteral("1 = 1")), 0);
}

TEST_F(ReportCommandsTest, AllocationsOnPartOfTheNumbers)
{
    if (qEnvironmentVariableIsEmpty("LHC_CLI"))
        GTEST_SKIP() << "LHC_CLI is not set";
    bet(QStringLiteral("A"), QStringLiteral("玩家"), 7, 300);
    bet(QStringLiteral("B"), QStringLiteral("玩家"), 12, 150);
    bet(QStringLiteral("C"), QStringLiteral("玩家"), 25, 80);
    // Each case is a command line split on single spaces, so options and values in it must be
    // separated by exactly one space.
    struct Case {
        const char *line;
        const char *rows; // the allocation rows of 07, 12 and 25
    };
    // Numbers not named keep the suggested uniform keep of 0: all reported.
    const Case cases[] = {
        {"--range 07-12 --keep 50", "07虎\t300\t50\t250\t0\n12鸡\t150\t50\t100\t0\n25猴\t80\t0\t80\t0\n"},
        {"--range 07 12 --report 100", "07虎\t300\t200\t100\t0\n12鸡\t150\t50\t100\t0\n25猴\t80\t0\t80\t0\n"},
        {"--numbers 7,25 --keep 100", "07虎\t300\t100\t200\t0\n12鸡\t150\t0\t150\t0\n25猴\t80\t80\t0\t0\n"},
        {"--percent 50", "07虎\t300\t150\t150\t0\n12鸡\t150\t75\t75\t0\n25猴\t80\t40\t40\t0\n"},
        {"--numbers=12 --report-percent 25", "07虎\t300\t0\t300\t0\n12鸡\t150\t112\t38\t0\n25猴\t80\t0\t80\t0\n"},
    };
    // Tracing two cases: --report 100 reports 100 of each named number, so 07 keeps 200 and 12
    // keeps 50. 25% of 12's stake of 150 is 37.5, printed as 38 reported with 112 kept. With
    // --keep 100, 25's 80 lies below the keep, so all 80 is kept.
    for (const Case &c : cases) {
        // Tags failures with the case's command line, since every case shares the same assertions.
        SCOPED_TRACE(c.line);
        const CliRun r = cli(QStringList{QStringLiteral("report")} + QString::fromUtf8(c.line).split(QLatin1Char(' ')));
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        // Matching from the header's last column pins the three rows to the start of the
        // allocation table.
        EXPECT_TRUE(r.out.contains(QStringLiteral("已经上报\n") + QString::fromUtf8(c.rows))) << r.out.toStdString();
    }

    // Usage errors: exit code 2, nothing on stdout, nothing booked.
    for (const char *line : {"--keep 1 --report 2", "--range 12-07 --keep 1", "--range 01-50 --keep 1",
                             "--numbers 07,50 --keep 1", "--numbers 07 --report-all", "--range 01-10", "--percent 101",
                             "--max-loss -5", "--range 01-02 --numbers 03 --keep 1"}) {
        // Each line breaks one rule: keep and report together, a reversed range, 50 beyond the
        // numbers, --numbers with --report-all, a range with no amount, a percent above 100, a
        // negative maximum loss, or a range and a list at once.
        SCOPED_TRACE(line);
        const CliRun r = cli(QStringList{QStringLiteral("report")} + QString::fromUtf8(line).split(QLatin1Char(' ')));
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_FALSE(r.err.isEmpty());
    }
    // None of the refused lines booked a batch.
    EXPECT_EQ(GetRecordCount(QStringLiteral("Ysbsj"), QStringLiteral("1 = 1")), 0);
}

TEST_F(ReportCommandsTest, ABatchsDetailsAndTheBundleOptions)
{
    if (qEnvironmentVariableIsEmpty("LHC_CLI"))
        GTEST_SKIP() << "LHC_CLI is not set";
    bet(QStringLiteral("A"), QStringLiteral("玩家"), 7, 300);
    // Two open bundle-special bets of 100 on 单, by 甲 and 乙, neither spread (是否摊入 0).
    for (const auto &[id, name] : {std::pair{"B1", "甲"}, std::pair{"B2", "乙"}})
        ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO BaoTe (ID, 时间, 级别, 姓名, 方法, 项目, 金额, 是否摊入) "
                                         "VALUES (?, '2026-12-11 20:00:00', '玩家', ?, '单双', '单', 100, 0)"),
                          {QString::fromLatin1(id), QString::fromUtf8(name)}));

    EXPECT_EQ(cli({QStringLiteral("bundle-options")}).out,
              QStringLiteral(
                  "ID\t姓名\t方法\t项目\t金额\t是否摊入\nB1\t甲\t单双\t单\t100\t否\nB2\t乙\t单双\t单\t100\t否\n"));
    // --spread on one name marks only that person's bet. It is stored as -1 and shown as 是, while
    // B1 keeps 0.
    const CliRun spread = cli({QStringLiteral("bundle-options"), QStringLiteral("乙"), QStringLiteral("--spread")});
    ASSERT_EQ(spread.code, 0) << spread.err.toStdString();
    EXPECT_TRUE(spread.out.contains(QStringLiteral("B2\t乙\t单双\t单\t100\t是\n")));
    EXPECT_EQ(GetFieldValue(QStringLiteral("BaoTe"), QStringLiteral("是否摊入"), QStringLiteral("ID = 'B2'")),
              QStringLiteral("-1"));
    EXPECT_EQ(GetFieldValue(QStringLiteral("BaoTe"), QStringLiteral("是否摊入"), QStringLiteral("ID = 'B1'")),
              QStringLiteral("0"));
    // A name without --spread or --report is a usage error, and so is asking for both.
    EXPECT_EQ(cli({QStringLiteral("bundle-options"), QStringLiteral("乙")}).code, 2);
    EXPECT_EQ(cli({QStringLiteral("bundle-options"), QStringLiteral("--spread"), QStringLiteral("--report")}).code, 2);
    // --report for a name with no open bets fails with code 1 and names the person.
    const CliRun nobody = cli({QStringLiteral("bundle-options"), QStringLiteral("丙"), QStringLiteral("--report")});
    EXPECT_EQ(nobody.code, 1);
    EXPECT_TRUE(nobody.err.contains(QStringLiteral("丙")));
    // After --report with no name, no BaoTe row remains flagged -1.
    ASSERT_EQ(cli({QStringLiteral("bundle-options"), QStringLiteral("--report")}).code, 0);
    EXPECT_EQ(GetRecordCount(QStringLiteral("BaoTe"), QStringLiteral("是否摊入 = -1")), 0);

    // Posting both kinds puts 07's excess of 200 and the two 100 bundle bets into one batch, which
    // the details show as 单=200.
    const CliRun posted = cli({QStringLiteral("report"), QStringLiteral("--keep"), QStringLiteral("100"),
                               QStringLiteral("--to"), QStringLiteral("上家"), QStringLiteral("--kinds"),
                               QStringLiteral("散码,包特")});
    ASSERT_EQ(posted.code, 0) << posted.err.toStdString();
    const QString sbdh = GetFieldValue(QStringLiteral("Ysbsj"), QStringLiteral("上报单号"), QStringLiteral("1 = 1"));
    // The whole number, the short one shown and its start name the batch, in any case.
    for (const QString &typed : {sbdh, sbdh.left(8), sbdh.left(4).toLower()}) {
        // The full number, the printed 8-character prefix and a lower-case 4-character prefix all
        // resolve to the same batch.
        const CliRun details = cli({QStringLiteral("reported"), QStringLiteral("--details"), typed});
        ASSERT_EQ(details.code, 0) << details.err.toStdString();
        EXPECT_EQ(details.out, QStringLiteral("上报散码数据:\n07=200\n上报包特数据:\n单=200\n"));
    }
    // A number that matches no batch fails with code 1.
    const CliRun unknown = cli({QStringLiteral("reported"), QStringLiteral("--details"), QStringLiteral("BBB")});
    EXPECT_EQ(unknown.code, 1);
    EXPECT_EQ(unknown.err.trimmed(), QStringLiteral("没有这个上报单号：BBB"));
    // Reported bundle-special bets are no longer open.
    EXPECT_EQ(cli({QStringLiteral("bundle-options"), QStringLiteral("--spread")}).code, 1);
}
