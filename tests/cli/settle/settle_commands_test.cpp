/*
 * Exercises the settle, bills, pay and statement commands through the same external program. A
 * draw is settled for a year and period, and the results can be posted as bills in lszd. Those
 * bills feed the balances that pay and statement report. Unlike the report tests, the fixture's
 * cli records a failure instead of skipping when LHC_CLI is unset. The posting fixture builds one
 * player with a 100 bet on 单 at odds 2 and no rebate, so every expected amount can be traced by
 * hand.
 */
#include "CliRun.h"
#include "TestDatabase.h"

#include "store/DataAccess.h"

#include <gtest/gtest.h>

using namespace lhc;
using lhc::test::CliRun;

namespace {

class SettleCommandsTest : public lhc::test::SqliteTest {
protected:
    // Records a missing LHC_CLI as a non-fatal failure; the program is still run afterwards.
    CliRun cli(const QStringList &args)
    {
        if (qEnvironmentVariableIsEmpty("LHC_CLI"))
            ADD_FAILURE() << "LHC_CLI is not set";
        return lhc::test::runCli(db->dataDir(), args);
    }
};

} // namespace

TEST_F(SettleCommandsTest, SettlePrintsTheTableAndPosts)
{
    // Clears the customer list so 甲 and 庄 are the only player and dealer.
    ASSERT_TRUE(ExSql(QStringLiteral("DELETE FROM khlb")));
    ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO khlb (级别, 姓名) VALUES ('玩家', ?), ('上庄', ?)"),
                      {QStringLiteral("甲"), QStringLiteral("庄")}));
    // One bundle bet of 250 on 双. The draw 1 to 7 has special 07, so the bet loses.
    ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO BaoTe (ID, 级别, 姓名, 方法, 项目, 号码, 金额) VALUES "
                                     "('B', '玩家', ?, '单双', '双', '02,04', ?)"),
                      {QStringLiteral("甲"), 250.0}));

    // Year 2016 and period 5 combine into period 2016005 on the bills.
    CliRun r = cli({QStringLiteral("settle"), QStringLiteral("2016"), QStringLiteral("5"),
                    QStringLiteral("1,2,3,4,5,6,7"), QStringLiteral("--post")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Header, 甲's row and four summary rows; the player, dealer and own-result lines are checked
    // by their labels.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines.at(0),
              QStringLiteral("姓名\t散码总数\t已中特码\t散码回水\t散码输赢\t包特总数\t已中包特\t包特回水\t"
                             "包特输赢\t平码总数\t已中平码\t平码回水\t平码输赢\t总下注数\t总输赢"));
    // 甲 lost the 250 bundle bet, which shows as +250 in both the bundle result and the total.
    EXPECT_EQ(lines.at(1), QStringLiteral("甲\t0\t0\t0\t0\t250\t0\t0\t250\t0\t0\t0\t0\t250\t250"));
    EXPECT_TRUE(lines.at(2).startsWith(QStringLiteral("玩家统计\t")));
    EXPECT_TRUE(lines.at(4).startsWith(QStringLiteral("上庄统计\t")));
    EXPECT_TRUE(lines.at(5).startsWith(QStringLiteral("自己输赢\t")));
    EXPECT_TRUE(r.err.endsWith(QStringLiteral("过帐成功。\n"))) << r.err.toStdString();

    r = cli({QStringLiteral("bills"), QStringLiteral("甲")});
    ASSERT_EQ(r.code, 0);
    // The posted bill shows the draw's six regular numbers and its special. 甲 owes 250, a balance
    // of -250.
    EXPECT_TRUE(r.out.contains(QStringLiteral("\t2016005\t01-02-03-04-05-06 特:07\t应收\t250\n")));
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("\n说明\t余额\n甲 在我们这的余额\t-250\n")));

    // Receiving 250 brings 甲's balance back to 0.
    r = cli({QStringLiteral("pay"), QStringLiteral("甲"), QStringLiteral("--receive"), QStringLiteral("--amount"),
             QStringLiteral("250")});
    EXPECT_EQ(r.out, QStringLiteral("说明\t余额\n甲 在我们这的余额\t0\n"));
    EXPECT_EQ(r.err, QStringLiteral("收款成功！\n"));
    // Beyond the balance: asked as the bills screen asks, and without a terminal only with --yes.
    r = cli({QStringLiteral("pay"), QStringLiteral("甲"), QStringLiteral("--amount=10"), QStringLiteral("--pay")});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(
        r.err.startsWith(QStringLiteral("甲 的余额是 0，付款 10 后余额将是 -10，超出了现有余额。确定要付款吗？\n"
                                        "没有终端可以确认时请加 --yes。")))
        << r.err.toStdString();
    // Ten million is above the amount the entry accepts, so it is refused as a usage error.
    r = cli(
        {QStringLiteral("pay"), QStringLiteral("甲"), QStringLiteral("--amount=10000000"), QStringLiteral("--pay")});
    EXPECT_EQ(r.code, 2) << "held to the entry limit";
    // A bare amount after the name is still accepted, and stderr points to the --amount spelling.
    r = cli({QStringLiteral("pay"), QStringLiteral("甲"), QStringLiteral("10"), QStringLiteral("--pay"),
             QStringLiteral("--yes")});
    EXPECT_EQ(r.code, 0) << "the old spelling still works";
    EXPECT_TRUE(r.err.contains(QStringLiteral("--amount"))) << r.err.toStdString();
    // A negative amount is rejected with a message quoting the value.
    r = cli({QStringLiteral("pay"), QStringLiteral("甲"), QStringLiteral("--amount=-5"), QStringLiteral("--pay")});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("--amount 的值“-5”无效"))) << r.err.toStdString();
    r = cli({QStringLiteral("pay"), QStringLiteral("无此人"), QStringLiteral("--amount=5"), QStringLiteral("--pay")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.trimmed(), QStringLiteral("没有名为 无此人 的玩家或上庄。"));

    // --by-amount totals the statement by method and item, here one 单双：双 line of 250.
    r = cli({QStringLiteral("statement"), QStringLiteral("甲"), QStringLiteral("--by-amount")});
    ASSERT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("\n单双：双 = 250\n")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("\n总计金额：250\n")));
}

TEST_F(SettleCommandsTest, BadDrawIsRefusedBeforeAnythingIsWritten)
{
    // 50 is outside the numbers a draw may hold, so settlement stops with code 1 and prints
    // nothing.
    const CliRun r = cli(
        {QStringLiteral("settle"), QStringLiteral("2016"), QStringLiteral("5"), QStringLiteral("1,2,3,4,5,6,50")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.trimmed(), QStringLiteral("无效的特码，请重输。"));
    EXPECT_TRUE(r.out.isEmpty());
}

TEST_F(SettleCommandsTest, AnExportThatCannotBeWrittenStopsBeforePostingAndPrintsNothing)
{
    // The target directory does not exist, so the export cannot be written.
    const QString target = db->dataDir() + QStringLiteral("missing/x.xlsx");
    const CliRun r = cli({QStringLiteral("settle"), QStringLiteral("2016"), QStringLiteral("5"),
                          QStringLiteral("1,2,3,4,5,6,7"), QStringLiteral("--post"), QStringLiteral("--xlsx"), target});
    // The export is checked before posting. The result is code 1, no table, a plain message
    // without the [ERROR] tag, and no Lszd row.
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("无法写入文件 ") + target)) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("[ERROR]")));
    EXPECT_EQ(GetRecordCount(QStringLiteral("Lszd"), QStringLiteral("1 = 1")), 0) << "nothing posted";
}

namespace {

// A client who loses 100 on an even special number and ties on 49, and a dealer.
class SettlePostingCommandsTest : public SettleCommandsTest {
protected:
    // The base SetUp runs first to prepare the database. Then 甲 gets odds 2 and rebate 0 on 单双 (可用
    // -1) and a 100 bet on 单 covering 01, 03, 05, 07 and 49.
    void SetUp() override
    {
        SettleCommandsTest::SetUp();
        ASSERT_TRUE(ExSql(QStringLiteral("DELETE FROM khlb")));
        ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO khlb (级别, 姓名) VALUES ('玩家', ?), ('上庄', ?)"),
                          {QStringLiteral("甲"), QStringLiteral("庄")}));
        ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO pl (姓名, 玩法, 赔率, 回水, 可用) VALUES (?, '单双', 2, 0, -1)"),
                          {QStringLiteral("甲")}));
        ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO BaoTe (ID, 级别, 姓名, 方法, 项目, 号码, 金额) VALUES "
                                         "('B', '玩家', ?, '单双', '单', '01,03,05,07,49', 100)"),
                          {QStringLiteral("甲")}));
    }
    // Settles year 2026 period 5, so postings land on period 2026005.
    CliRun settle(const char *draw, const QStringList &more = {})
    {
        return cli(QStringList{QStringLiteral("settle"), QStringLiteral("2026"), QStringLiteral("5"),
                               QString::fromLatin1(draw)} +
                   more);
    }
    // Builds one string per lszd row in ID order (name, summary and integer amount), so a test can
    // compare the whole bill list at once.
    static QStringList bills()
    {
        QStringList names;
        GetFirstColumn(QStringLiteral(
                           "SELECT 姓名 || ' ' || 操作摘要 || ' ' || CAST(金额 AS INTEGER) FROM lszd ORDER BY ID"),
                       names);
        return names;
    }
};

} // namespace

TEST_F(SettlePostingCommandsTest, PostingReplacesAnEarlierPostingOnlyWithReplace)
{
    // Special 08 is even, so 甲 loses 100 and owes it: 应收 100.
    CliRun r = settle("1,2,3,4,5,6,8", {QStringLiteral("--post")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(bills(), QStringList{QStringLiteral("甲 应收 100")});

    // A second posting for the same period is refused with code 1, and the message names
    // --replace; the first bill stays.
    r = settle("1,2,3,4,5,6,7", {QStringLiteral("--post")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(
        r.err.endsWith(QStringLiteral("甲 已经有第 2026005 期的帐单，没有过帐；要替换这些帐单请加 --replace。\n")))
        << r.err.toStdString();
    EXPECT_EQ(bills(), QStringList{QStringLiteral("甲 应收 100")});

    // With --replace the earlier bill gives way. On special 07, 甲 wins 100 at odds 2 and is owed
    // 100.
    r = settle("1,2,3,4,5,6,7", {QStringLiteral("--post"), QStringLiteral("--replace")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(bills(), QStringList{QStringLiteral("甲 应付 100")});
    // A corrected draw on which 甲 ties: the result is 0 and the bill goes.
    r = settle("1,2,3,4,5,6,49", {QStringLiteral("--post"), QStringLiteral("--replace")});
    // A result of 0 leaves no bill at all.
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(bills().isEmpty());

    r = settle("1,2,3,4,5,6,7", {QStringLiteral("--replace")});
    // --replace is accepted only together with --post.
    EXPECT_EQ(r.code, 2) << "--replace without --post";
}

TEST_F(SettlePostingCommandsTest, APeriodOfMoreThanThreeDigitsIsRefused)
{
    // Period 1234 has four digits and is refused before any bill or BaoTe result is written.
    const CliRun r = cli({QStringLiteral("settle"), QStringLiteral("2026"), QStringLiteral("1234"),
                          QStringLiteral("1,2,3,4,5,6,7"), QStringLiteral("--post")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.trimmed(), QStringLiteral("无效的期号，请重输。"));
    EXPECT_EQ(GetRecordCount(QStringLiteral("lszd"), QStringLiteral("1 = 1")), 0);
    EXPECT_EQ(GetRecordCount(QStringLiteral("BaoTe"), QStringLiteral("输赢 <> 0")), 0);
}

TEST_F(SettlePostingCommandsTest, DetailsListEachSettledBet)
{
    // --details prints each bet after the table. On special 07 the 100 bet at odds 2 shows -100 in
    // winnings and -100 as its result, the opposite sign to the losing +250 seen earlier.
    CliRun r = settle("1,2,3,4,5,6,7", {QStringLiteral("--details")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(
        QStringLiteral("\n\n姓名\t方法\t项目\t金额\t回水点数\t应付回水\t赔率\t应付赔金\t是否中奖\t是否打和\t输赢\n"
                       "甲\t单双\t单\t100\t0\t0\t2\t-100\t是\t否\t-100\n")))
        << r.out.toStdString();
    // A second table, with a 中奖类型 column, also follows.
    EXPECT_TRUE(r.out.contains(QStringLiteral("\t中奖类型\t输赢\n"))) << r.out.toStdString();

    // Without a draw: the rows as the last settlement left them, of one person.
    r = cli({QStringLiteral("settle"), QStringLiteral("--details"), QStringLiteral("甲"), QStringLiteral("--json")});
    // Without a draw, the rows are read as the last settlement left them, and the JSON keeps the
    // -100 result.
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("\"输赢\": -100"))) << r.out.toStdString();
    // An unknown name fails with code 1, and --details cannot be combined with --post.
    r = cli({QStringLiteral("settle"), QStringLiteral("--details"), QStringLiteral("无此人")});
    EXPECT_EQ(r.code, 1);
    r = cli({QStringLiteral("settle"), QStringLiteral("--details"), QStringLiteral("--post")});
    EXPECT_EQ(r.code, 2);
}

TEST_F(SettlePostingCommandsTest, BillsDeleteAndClear)
{
    // Special 08 makes 甲 owe 100. Then 甲 pays 40, which adds a 收款 bill.
    ASSERT_EQ(settle("1,2,3,4,5,6,8", {QStringLiteral("--post")}).code, 0);
    ASSERT_EQ(cli({QStringLiteral("pay"), QStringLiteral("甲"), QStringLiteral("--receive"),
                   QStringLiteral("--amount=40")})
                  .code,
              0);
    const QString id = GetFieldValue(QStringLiteral("lszd"), QStringLiteral("ID"), QStringLiteral("操作摘要 = '收款'"));

    // Deleting a bill is destructive, so without a terminal it needs --yes.
    CliRun r = cli({QStringLiteral("bills"), QStringLiteral("delete"), id});
    EXPECT_EQ(r.code, 2) << "destructive: needs --yes without a terminal";
    r = cli({QStringLiteral("bills"), QStringLiteral("delete"), id, QStringLiteral("--yes")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Removing the 40 payment returns the balance to -100 and leaves only the original bill.
    EXPECT_EQ(r.out, QStringLiteral("说明\t余额\n甲 在我们这的余额\t-100\n"));
    EXPECT_EQ(bills(), QStringList{QStringLiteral("甲 应收 100")});
    // The bill is gone, so a second delete fails with code 1.
    r = cli({QStringLiteral("bills"), QStringLiteral("delete"), id, QStringLiteral("--yes")});
    EXPECT_EQ(r.code, 1);

    // Clearing reports how many bills each person lost, here 1, and leaves lszd empty.
    r = cli({QStringLiteral("bills"), QStringLiteral("clear"), QStringLiteral("甲"), QStringLiteral("--yes")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("姓名\t笔数\n甲\t1\n"));
    EXPECT_TRUE(r.err.contains(QStringLiteral("已成功清空 甲 的所有帐单。")));
    EXPECT_TRUE(bills().isEmpty());
}

TEST_F(SettlePostingCommandsTest, StatementAsAPdfFile)
{
    const QString pdf = db->dataDir() + QStringLiteral("/甲.pdf");
    // The statement is printed and also written as a PDF.
    const CliRun r = cli({QStringLiteral("statement"), QStringLiteral("甲"), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("单双：单 = 100")));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A PDF file begins with the bytes %PDF.
    EXPECT_TRUE(file.read(4) == "%PDF");
    // A path in a missing directory cannot be written and gives code 1.
    const CliRun bad = cli({QStringLiteral("statement"), QStringLiteral("甲"), QStringLiteral("--pdf"),
                            db->dataDir() + QStringLiteral("/no/such/x.pdf")});
    EXPECT_EQ(bad.code, 1);
}
