/*
 * Checks ClientStatement, which lists one person's bets of a day as text lines. There is a header
 * with the date and the name, then the 散码 single-number section, the 包特 and 平码 sections with their
 * totals, and an overall total, separated by rulers of 65 dashes. StatementLayout::ByZodiac lays
 * the singles out as twelve sign lines of number cells; ByAmount groups numbers that share a
 * stake. The boolean argument switches the header from 客户 to 上庄.
 */
#include "SettleFixture.h"

#include "settle/Statement.h"

using namespace lhc;

namespace {

// This is the date printed in every header.
const QDate kDay(2016, 1, 2);
const QString kRuler(65, QLatin1Char('-'));

} // namespace

class StatementTest : public lhc::test::SettleFixture {};

TEST_P(StatementTest, PersonWithoutBetsGetsEverySectionWithZeroTotals)
{
    const QStringList lines = ClientStatement(QStringLiteral("甲"), false, StatementLayout::ByZodiac, kDay);
    // The lines are: 2 header lines; the 散码 title and a blank; 12 sign lines; a blank, the total
    // and a ruler; five lines each for 包特 and 平码; and two for the overall total.
    ASSERT_EQ(lines.size(), 2 + 2 + 12 + 3 + 5 + 5 + 2);
    EXPECT_EQ(lines.at(0),
              QStringLiteral("日期：2016-01-02") + QString(20, QLatin1Char(' ')) + QStringLiteral("客户：甲"));
    EXPECT_EQ(lines.at(1), kRuler);
    EXPECT_EQ(lines.at(2), QStringLiteral("散码数据："));
    EXPECT_EQ(lines.at(3), QStringLiteral(" "));
    // The first sign line holds 01, 13, 25, 37 and 49; the others four cells; every cell is 10 wide.
    EXPECT_EQ(lines.at(4), QStringLiteral("猴：01=       13=       25=       37=       49=       "));
    EXPECT_EQ(lines.at(5).size(), 2 + 40);
    EXPECT_TRUE(lines.at(5).startsWith(QStringLiteral("羊：02=")));
    EXPECT_EQ(lines.mid(16),
              (QStringList{QStringLiteral(" "), QStringLiteral("散码合计：0"), kRuler, QStringLiteral("包特数据："),
                           QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("包特合计：0"), kRuler,
                           QStringLiteral("平码数据："), QStringLiteral(" "), QStringLiteral(" "),
                           QStringLiteral("平码合计：0"), kRuler, QStringLiteral("总计金额：0"), kRuler}));
    // With the flag true, the header names the person as 上庄 instead of 客户.
    EXPECT_TRUE(ClientStatement(QStringLiteral("庄"), true, StatementLayout::ByZodiac, kDay)
                    .first()
                    .endsWith(QStringLiteral("上庄：庄")));
}

TEST_P(StatementTest, SectionsAndTotals)
{
    addSingle("玩家", "甲", {{1, 100}, {5, 100}, {9, 100}, {13, 50}});
    addSingle("玩家", "甲", {{2, 999}}, "包特摊入"); // spread rows are not single-number bets
    addBaote("玩家", "甲", "单双", "单", "01", 10.4);
    addBaote("玩家", "甲", "单双", "双", "02", 10.6);
    addPlm("玩家", "甲", "平码", "01", 2.5); // whole numbers to the even neighbour: 2 and 4
    addPlm("玩家", "甲", "平码", "02", 3.5);

    const QStringList lines = ClientStatement(QStringLiteral("甲"), false, StatementLayout::ByAmount, kDay);
    // ByAmount joins 01, 05 and 09, which share a stake of 100, and totals them to 300. 散码合计 is
    // 300 + 50 = 350, with the 999 spread row left out. 包特 is 10.4 + 10.6 = 21, 平码 totals 6, and
    // 377 = 350 + 21 + 6.
    const QStringList expected = {QStringLiteral("散码数据："),
                                  QStringLiteral(" "),
                                  QStringLiteral("01,05,09=100 合计:300"),
                                  QStringLiteral("13=50 合计:50"),
                                  QStringLiteral(" "),
                                  QStringLiteral("散码合计：350"),
                                  kRuler,
                                  QStringLiteral("包特数据："),
                                  QStringLiteral(" "),
                                  QStringLiteral("单双：单 = 10.4"),
                                  QStringLiteral("单双：双 = 10.6"),
                                  QStringLiteral(" "),
                                  QStringLiteral("包特合计：21"),
                                  kRuler,
                                  QStringLiteral("平码数据："),
                                  QStringLiteral(" "),
                                  QStringLiteral("平码：01 = 2.5"),
                                  QStringLiteral("平码：02 = 3.5"),
                                  QStringLiteral(" "),
                                  QStringLiteral("平码合计：6"),
                                  kRuler,
                                  QStringLiteral("总计金额：377"),
                                  kRuler};
    EXPECT_EQ(lines.mid(2), expected);

    const QStringList zodiac = ClientStatement(QStringLiteral("甲"), false, StatementLayout::ByZodiac, kDay);
    // ByZodiac puts each stake in its number's cell on the sign line and leaves the other cells
    // blank.
    EXPECT_EQ(zodiac.at(4), QStringLiteral("猴：01=100    13=50     25=       37=       49=       "));
}

TEST_P(StatementTest, BetsOfTheSameSecondComeInEntryOrder)
{
    // Order identifiers are random: entered Z, A, M within one second.
    for (const char *id : {"Z", "A", "M"}) {
        // Each order gets an xzlb row and a BaoTe row with the same ID and time. The BaoTe 项目
        // repeats the ID, so each line names its order.
        ASSERT_TRUE(ExSql(
            QStringLiteral(
                "INSERT INTO xzlb (ID, 时间, 级别, 姓名, 类型) VALUES (?, '2016-01-02 20:00:00', '玩家', ?, '包特')"),
            {u(id), u("甲")}));
        ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO BaoTe (ID, 时间, 级别, 姓名, 方法, 项目, 号码, 金额) "
                                         "VALUES (?, '2016-01-02 20:00:00', '玩家', ?, '单双', ?, '01', 10)"),
                          {u(id), u("甲"), u(id)}));
    }
    const QStringList lines = ClientStatement(QStringLiteral("甲"), false, StatementLayout::ByAmount, kDay);
    const qsizetype at = lines.indexOf(QStringLiteral("包特数据："));
    ASSERT_GE(at, 0);
    // at + 2 skips the blank line after the title. The lines follow the entry order Z, A, M, not
    // the sorted order A, M, Z.
    EXPECT_EQ(lines.mid(at + 2, 3),
              (QStringList{QStringLiteral("单双：Z = 10"), QStringLiteral("单双：A = 10"),
                           QStringLiteral("单双：M = 10")}));
}

LHC_INSTANTIATE_BACKENDS(StatementTest);
