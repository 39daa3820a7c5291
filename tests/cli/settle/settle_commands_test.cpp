#include "TestDatabase.h"

#include "store/DataAccess.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace lhc;

namespace {

struct CliRun {
    int code = -1;
    QString out, err;
};

class SettleCommandsTest : public lhc::test::SqliteTest {
protected:
    CliRun cli(const QStringList &args)
    {
        const QString program = qEnvironmentVariable("LHC_CLI");
        CliRun run;
        if (program.isEmpty()) {
            ADD_FAILURE() << "LHC_CLI is not set";
            return run;
        }
        QProcess p;
        p.start(program, QStringList{QStringLiteral("--data-dir"), db->dataDir()} + args);
        p.waitForFinished(60000);
        run.code = p.exitCode();
        run.out = QString::fromUtf8(p.readAllStandardOutput());
        run.err = QString::fromUtf8(p.readAllStandardError());
        return run;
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
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines.at(0), QStringLiteral("姓名\t散码总数\t已中特码\t散码回水\t散码输赢\t包特总数\t已中包特\t包特回水\t"
                                          "包特输赢\t平码总数\t已中平码\t平码回水\t平码输赢\t总下注数\t总输赢"));
    EXPECT_EQ(lines.at(1), QStringLiteral("甲\t\t\t\t\t250\t\t\t250\t\t\t\t\t250\t250"));
    EXPECT_TRUE(lines.at(2).startsWith(QStringLiteral("玩家统计\t")));
    EXPECT_TRUE(lines.at(4).startsWith(QStringLiteral("上庄统计\t")));
    EXPECT_TRUE(lines.at(5).startsWith(QStringLiteral("自己输赢\t")));
    EXPECT_EQ(lines.last(), QStringLiteral("过帐成功。"));

    r = cli({QStringLiteral("bills"), QStringLiteral("甲")});
    ASSERT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("\t2016005\t01-02-03-04-05-06 特:07\t应收\t250\n")));
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("甲 在我们这的余额:-250\n")));

    r = cli({QStringLiteral("pay"), QStringLiteral("甲"), QStringLiteral("250"), QStringLiteral("--receive")});
    EXPECT_EQ(r.out, QStringLiteral("收款成功！\n甲 在我们这的余额:0\n"));
    r = cli({QStringLiteral("pay"), QStringLiteral("甲"), QStringLiteral("-5"), QStringLiteral("--pay")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.trimmed(), QStringLiteral("请输入一个大于0的整数！"));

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
