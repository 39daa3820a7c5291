/*
 * Checks how 包特 bets are validated and how their stake is spread. CheckBaote accepts or refuses an
 * item list, RangeNumbers reads a range, and SpreadBaote spreads a stake over single numbers using
 * the btdh rule rows. setRule rewrites one btdh row at a time, so each test sets the rules it
 * relies on. The 单双 example instead uses the delivered row. PostOrder writes 包特摊入 rows,
 * RespreadAll rewrites them after a rule change, and sanmaColumns reads them back as name=value
 * text.
 */
#include "EntryTestSupport.h"
#include "TestDatabase.h"

#include "entry/Baote.h"
#include "entry/Posting.h"
#include "store/DataAccess.h"
#include "store/DefaultData.h"

#include <algorithm>

using namespace lhc;
using lhc::test::DatabaseTest;
using lhc::test::preparedOrder;
using lhc::test::sanmaColumns;

// Each row pairs a comma-separated item list with either the category reported on success (bt
// true) or the exact refusal text. The rows cover the per-category limits (6 signs, 5 tails, 1 for
// 单双), mixed categories, items that exist but cannot be bundled, and an unknown name.
TEST(CheckBaote, SelectionsAndTheirNames)
{
    struct Case {
        const char *names;
        bool bt;
        const char *btlxOrError;
    };
    const Case cases[] = {
        {"", false, "请选择包特项目。"},
        {"鼠,牛", true, "二肖"},
        {"鼠,牛,虎,兔,龙,蛇", true, "六肖"},
        {"鼠,牛,虎,兔,龙,蛇,马", false, "[生肖] 最多只能选择 6 个包特项目！"},
        {"尾1,尾2", true, "二尾"},
        {"尾1,尾2,尾3,尾4,尾5,尾6", false, "[尾数] 最多只能选择 5 个包特项目！"},
        {"尾1,单", false, "您所选择的组合不符合包特规则！"},
        {"红波", true, "波段"},
        {"金", true, "五行"},
        {"单,双", false, "[单双] 最多只能选择 1 个包特项目！"},
        {"合3", false, "暂不支持该项目的包特！"},
        {"红单大", false, "暂不支持该项目的包特！"},
        {"家禽大", false, "没有找到项目：家禽大"},
    };
    for (const Case &c : cases) {
        const Tbt r = CheckBaote(QString::fromUtf8(c.names));
        EXPECT_EQ(r.bt, c.bt) << c.names;
        // One expected string serves both outcomes: the category in btlx on success, the text in
        // ErrInfo on refusal.
        EXPECT_EQ(c.bt ? r.btlx : r.ErrInfo, QString::fromUtf8(c.btlxOrError)) << c.names;
        if (c.bt) {
            // On success the item list comes back unchanged in btxm.
            EXPECT_EQ(r.btxm, QString::fromUtf8(c.names));
        }
    }
}

TEST(RangeNumbers, FirstAndLastTwoCharacters)
{
    // The bounds are the first and last two characters. 05-07 gives 5, 6, 7, and 4949 gives the
    // single number 49.
    EXPECT_EQ(RangeNumbers(QStringLiteral("05-07")), (QList<int>{5, 6, 7}));
    EXPECT_EQ(RangeNumbers(QStringLiteral("4949")), (QList<int>{49}));
    // A reversed range, a zero lower bound and non-digits each give an empty list rather than an
    // error.
    EXPECT_TRUE(RangeNumbers(QStringLiteral("07-05")).isEmpty());
    EXPECT_TRUE(RangeNumbers(QStringLiteral("00-05")).isEmpty());
    EXPECT_TRUE(RangeNumbers(QStringLiteral("ab")).isEmpty());
}

class BaoteTest : public DatabaseTest {
protected:
    // Replaces the btdh row of one type. The DELETE result is not checked because the row may not
    // exist yet, but the INSERT must succeed. rate is the share per 1000 of stake and tieRate is
    // the tie number's share as a percent of a normal share, as the worked numbers below show.
    // even asks for an equal split.
    static void setRule(const QString &type, bool tie, const QString &tieNumber, int tieRate, int rate, bool even)
    {
        ExSql(QStringLiteral("DELETE FROM btdh WHERE 包特类型 = ?"), {type});
        ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO btdh (包特类型, 打和, 打和码, 打和码摊入率, 摊入率, 平均摊入) "
                                         "VALUES (?, ?, ?, ?, ?, ?)"),
                          {type, yesNo(tie), tieNumber, tieRate, rate, yesNo(even)}));
    }
    // Joins column names and amounts with '|' so a whole spread compares as one string.
    static QString spreadText(const BaoteSpread &s) { return s.columns + QLatin1Char('|') + s.amounts; }
};

TEST_P(BaoteTest, WorkedExampleOfOdd)
{
    // the delivered 单双 row: by rate 40, tie on 49 with 50 percent
    const BaoteSpread s = SpreadBaote(QStringLiteral("单双"), QStringLiteral("单"), 100);
    // 单 covers the 25 odd numbers: 40 * 100 / 1000 = 4 each, and 49 gets half of that, 2. Columns
    // run in number order, so the text starts T01,T03 and ends with 47's 4 and 49's 2.
    ASSERT_TRUE(s.success);
    ASSERT_EQ(s.numbers.size(), 25);
    for (qsizetype i = 0; i < s.numbers.size(); ++i)
        EXPECT_EQ(s.values[i], s.numbers[i] == 49 ? 2.0 : 4.0) << s.numbers[i];
    EXPECT_TRUE(s.columns.startsWith(QStringLiteral("T01,T03,")));
    EXPECT_TRUE(s.amounts.endsWith(QStringLiteral(",4,2")));
}

TEST_P(BaoteTest, TieNumberAndRuleLookup)
{
    // 大 does not hold 49's tie flag by itself: 49 is in 大 already and is not added twice
    setRule(QStringLiteral("大小"), true, QStringLiteral("49"), 50, 40, false);
    EXPECT_EQ(SpreadBaote(QStringLiteral("大小"), QStringLiteral("大"), 100).numbers.count(49), 1);
    // 小 gets 49 added with the tie share
    EXPECT_TRUE(spreadText(SpreadBaote(QStringLiteral("大小"), QStringLiteral("小"), 100))
                    .endsWith(QStringLiteral(",T49|") + QStringLiteral("4,").repeated(24) + QStringLiteral("2")));

    // 猴 holds 49; its type is not a tie type, yet 49 gets the tie share as the tie number
    setRule(QStringLiteral("一肖"), true, QStringLiteral("49"), 50, 40, false);
    // Rate 40 gives 4 on 01, 13, 25 and 37, and the tie share 2 on 49.
    EXPECT_EQ(spreadText(SpreadBaote(QStringLiteral("一肖"), QStringLiteral("猴"), 100)),
              QStringLiteral("T01,T13,T25,T37,T49|4,4,4,4,2"));
    // a non-tie type never gets 49 added
    EXPECT_EQ(spreadText(SpreadBaote(QStringLiteral("一肖"), QStringLiteral("鼠"), 100)),
              QStringLiteral("T09,T21,T33,T45|4,4,4,4"));

    // no row of the type: the row named like the items, then "其它"
    ASSERT_TRUE(ExSql(QStringLiteral("DELETE FROM btdh WHERE 包特类型 = '波段'")));
    // With 波段's own row gone, the row named 红波 applies: 10 * 100 / 1000 = 1.0.
    setRule(QStringLiteral("红波"), false, QString(), 0, 10, false);
    EXPECT_EQ(SpreadBaote(QStringLiteral("波段"), QStringLiteral("红波"), 100).values.first(), 1.0);
    setRule(QStringLiteral("其它"), false, QString(), 0, 30, false);
    // An unknown type with no row named after its item falls back to 其它: 30 * 100 / 1000 = 3.0.
    EXPECT_EQ(SpreadBaote(QStringLiteral("新类型"), QStringLiteral("金"), 100).values.first(), 3.0);

    // no row at all: evenly, no tie number
    ASSERT_TRUE(ExSql(QStringLiteral("DELETE FROM btdh")));
    // Equal split: 100 over 单's 25 numbers is 4 each, and 49 is not halved.
    EXPECT_EQ(spreadText(SpreadBaote(QStringLiteral("单双"), QStringLiteral("单"), 100)).section(QLatin1Char('|'), 1),
              QStringLiteral("4,").repeated(24) + QStringLiteral("4"));
    // 10 over 猴's five numbers is 2 each.
    EXPECT_EQ(spreadText(SpreadBaote(QStringLiteral("一肖"), QStringLiteral("猴"), 10)),
              QStringLiteral("T01,T13,T25,T37,T49|2,2,2,2,2"));
    // An item that is not found gives success false and no columns at all.
    const BaoteSpread none = SpreadBaote(QStringLiteral("一肖"), QStringLiteral("麒麟"), 10);
    EXPECT_FALSE(none.success);
    EXPECT_TRUE(none.columns.isEmpty());
}

TEST_P(BaoteTest, SharesAreRoundedHalfAwayFromZero)
{
    // 100 / 8 = 12.5 exactly; 0.25 per-mille shares round to one decimal
    setRule(QStringLiteral("一肖"), false, QString(), 0, 0, true);
    // Rate 0 with even set splits 0.75 over 猴's five numbers: 0.15, which rounds up to 0.2.
    EXPECT_EQ(SpreadBaote(QStringLiteral("一肖"), QStringLiteral("猴"), 0.75).values.first(), 0.2); // 0.15 -> 0.2
    setRule(QStringLiteral("大小"), true, QStringLiteral("49"), 50, 45, false);
    // 45 * 10 / 1000 = 0.45 rounds to 0.5. The expected tie value 0.3 is half of the rounded 0.5
    // (0.25, rounded up); half of the unrounded 0.45 would have rounded to 0.2.
    const BaoteSpread s = SpreadBaote(QStringLiteral("大小"), QStringLiteral("小"), 10); // 0.45 -> 0.5, tie 0.25 -> 0.3
    EXPECT_EQ(s.values.first(), 0.5);
    EXPECT_EQ(s.values.last(), 0.3);
}

TEST_P(BaoteTest, RespreadUsesExactStakeAndClearsDroppedNumbers)
{
    setRule(QStringLiteral("大小"), true, QStringLiteral("49"), 50, 40, false);
    const TXzRec o = preparedOrder(kDefaultClient, QStringLiteral("包特"), QStringLiteral("大小"), QStringLiteral("小"),
                                   102.5, 102.5);
    // An ordinary 散码 bet on 49 shows that respreading leaves rows other than 包特摊入 alone.
    const TXzRec other = preparedOrder(kDefaultClient, QStringLiteral("散码"), QStringLiteral("每注"),
                                       QStringLiteral("49"), 7, 7);
    ASSERT_TRUE(PostOrder(o).Success);
    ASSERT_TRUE(PostOrder(other).Success);
    // 40 * 102.5 / 1000 = 4.1 on t24, and 49 gets half, 2.05, rounded to 2.1.
    EXPECT_TRUE(sanmaColumns(o.XzGuid, QStringLiteral("包特摊入")).endsWith(QStringLiteral("t24=4.1,t49=2.1")));

    // tie switched off and the rate changed: 49 goes back to 0, the rest follows the exact stake
    setRule(QStringLiteral("大小"), false, QStringLiteral("49"), 50, 20, false);
    ASSERT_TRUE(RespreadAll());
    const QString after = sanmaColumns(o.XzGuid, QStringLiteral("包特摊入"));
    EXPECT_TRUE(after.startsWith(QStringLiteral("t01=2.1,"))) << after.toStdString(); // 20 * 102.5 / 1000 = 2.05
    EXPECT_FALSE(after.contains(QStringLiteral("t49"))) << after.toStdString();
    // ordinary single-number rows are not touched
    EXPECT_EQ(sanmaColumns(other.XzGuid), QStringLiteral("t49=7"));
}

TEST_P(BaoteTest, RespreadWritesEveryBetOfAChangedTypeAndLeavesTheOthers)
{
    // More bets with one spread than one statement takes, and a bet of a type whose rule stays.
    setRule(QStringLiteral("大小"), false, QString(), 50, 40, false);
    QStringList ids;
    for (int i = 0; i < 401; ++i) {
        const TXzRec o = preparedOrder(kDefaultClient, QStringLiteral("包特"), QStringLiteral("大小"),
                                       QStringLiteral("小"), 100, 100);
        ASSERT_TRUE(PostOrder(o).Success);
        ids << o.XzGuid;
    }
    const TXzRec odd = preparedOrder(kDefaultClient, QStringLiteral("包特"), QStringLiteral("大小"),
                                     QStringLiteral("小"), 50, 50);
    const TXzRec sign = preparedOrder(kDefaultClient, QStringLiteral("包特"), QStringLiteral("二肖"),
                                      QStringLiteral("鼠,牛"), 80, 80);
    ASSERT_TRUE(PostOrder(odd).Success);
    ASSERT_TRUE(PostOrder(sign).Success);
    const QString signBefore = sanmaColumns(sign.XzGuid, QStringLiteral("包特摊入"));

    setRule(QStringLiteral("大小"), false, QString(), 50, 20, false);
    QList<double> progress;
    // The callback gets done and total counts. Recording their ratio lets the test require a
    // non-decreasing sequence that ends at exactly 1.0.
    ASSERT_TRUE(RespreadAll(nullptr, [&](qint64 done, qint64 total) { progress << double(done) / double(total); }));
    // The progress bar only moves forward and ends full.
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.last(), 1.0);
    // Rate 20 on 100 gives 2 on t01 for each of the 401 bets and 1 for the bet of 50. The 二肖 bet
    // keeps its earlier spread because its type's rule did not change.
    EXPECT_EQ(GetRecordCount(QStringLiteral("SanMa"), QStringLiteral("备注 = '包特摊入' AND t01 = 2")), 401);
    EXPECT_TRUE(sanmaColumns(ids.last(), QStringLiteral("包特摊入")).startsWith(QStringLiteral("t01=2,")));
    EXPECT_TRUE(sanmaColumns(odd.XzGuid, QStringLiteral("包特摊入")).startsWith(QStringLiteral("t01=1,")));
    EXPECT_EQ(sanmaColumns(sign.XzGuid, QStringLiteral("包特摊入")), signBefore);
    // A second run with unchanged rules must still succeed and leave the same rows.
    ASSERT_TRUE(RespreadAll()) << "nothing left to change";
    EXPECT_EQ(GetRecordCount(QStringLiteral("SanMa"), QStringLiteral("备注 = '包特摊入' AND t01 = 2")), 401);
}

// Instantiates the parameterised BaoteTest suite through the project macro, which supplies its
// parameter values.
LHC_INSTANTIATE_BACKENDS(BaoteTest);
