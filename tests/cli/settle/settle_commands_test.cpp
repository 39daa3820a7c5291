#include "CliRun.h"
#include "TestDatabase.h"

#include "store/DataAccess.h"

#include <gtest/gtest.h>

using namespace lhc;
using lhc::test::CliRun;

namespace {

class SettleCommandsTest : public lhc::test::SqliteTest {
protected:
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
    ASSERT_TRUE(ExSql(QStringLiteral("DELETE FROM khlb")));
    ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO khlb (级别, 姓名) VALUES ('玩家', ?), ('上庄', ?)"),
                      {QStringLiteral("甲"), QStringLiteral("庄")}));
    ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO BaoTe (ID, 级别, 姓名, 方法, 项目, 号码, 金额) VALUES "
                                     "('B', '玩家', ?, '单双', '双', '02,04', ?)"),
                      {QStringLiteral("甲"), 250.0}));

    CliRun r = cli({QStringLiteral("settle"), QStringLiteral("2016"), QStringLiteral("5"),
                 QStringLiteral("1,2,3,4,5,6,7"), QStringLiteral("--post")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines.at(0), QStringLiteral("姓名\t散码总数\t已中特码\t散码回水\t散码输赢\t包特总数\t已中包特\t包特回水\t"
                                          "包特输赢\t平码总数\t已中平码\t平码回水\t平码输赢\t总下注数\t总输赢"));
    EXPECT_EQ(lines.at(1), QStringLiteral("甲\t0\t0\t0\t0\t250\t0\t0\t250\t0\t0\t0\t0\t250\t250"));
    EXPECT_TRUE(lines.at(2).startsWith(QStringLiteral("玩家统计\t")));
    EXPECT_TRUE(lines.at(4).startsWith(QStringLiteral("上庄统计\t")));
    EXPECT_TRUE(lines.at(5).startsWith(QStringLiteral("自己输赢\t")));
    EXPECT_TRUE(r.err.endsWith(QStringLiteral("过帐成功。\n"))) << r.err.toStdString();

    r = cli({QStringLiteral("bills"), QStringLiteral("甲")});
    ASSERT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("\t2016005\t01-02-03-04-05-06 特:07\t应收\t250\n")));
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("\n说明\t余额\n甲 在我们这的余额\t-250\n")));

    r = cli({QStringLiteral("pay"), QStringLiteral("甲"), QStringLiteral("--receive"), QStringLiteral("--amount"),
             QStringLiteral("250")});
    EXPECT_EQ(r.out, QStringLiteral("说明\t余额\n甲 在我们这的余额\t0\n"));
    EXPECT_EQ(r.err, QStringLiteral("收款成功！\n"));
    r = cli({QStringLiteral("pay"), QStringLiteral("甲"), QStringLiteral("10"), QStringLiteral("--pay")});
    EXPECT_EQ(r.code, 0) << "the old spelling still works";
    EXPECT_TRUE(r.err.contains(QStringLiteral("--amount"))) << r.err.toStdString();
    r = cli({QStringLiteral("pay"), QStringLiteral("甲"), QStringLiteral("--amount=-5"), QStringLiteral("--pay")});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("--amount 的值“-5”无效"))) << r.err.toStdString();
    r = cli({QStringLiteral("pay"), QStringLiteral("无此人"), QStringLiteral("--amount=5"), QStringLiteral("--pay")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.trimmed(), QStringLiteral("没有名为 无此人 的玩家或上庄。"));

    r = cli({QStringLiteral("statement"), QStringLiteral("甲"), QStringLiteral("--by-amount")});
    ASSERT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("\n单双：双 = 250\n")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("\n总计金额：250\n")));
}

TEST_F(SettleCommandsTest, BadDrawIsRefusedBeforeAnythingIsWritten)
{
    const CliRun r = cli({QStringLiteral("settle"), QStringLiteral("2016"), QStringLiteral("5"),
                       QStringLiteral("1,2,3,4,5,6,50")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.trimmed(), QStringLiteral("无效的特码，请重输。"));
    EXPECT_TRUE(r.out.isEmpty());
}

TEST_F(SettleCommandsTest, AnExportThatCannotBeWrittenStopsBeforePostingAndPrintsNothing)
{
    const QString target = db->dataDir() + QStringLiteral("missing/x.xlsx");
    const CliRun r = cli({QStringLiteral("settle"), QStringLiteral("2016"), QStringLiteral("5"),
                          QStringLiteral("1,2,3,4,5,6,7"), QStringLiteral("--post"), QStringLiteral("--xlsx"), target});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("无法写入文件 ") + target)) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("[ERROR]")));
    EXPECT_EQ(GetRecordCount(QStringLiteral("Lszd"), QStringLiteral("1 = 1")), 0) << "nothing posted";
}
