/*
 * Tests the clipboard texts built from SanMa, BaoTe and Plm rows for one name or one view, on each
 * database backend. Each Copy*Str call returns a heading with its lines, a count-and-amount
 * summary and a total, or an error for an unknown copy type. The menu helpers join these with
 * dashed separator lines and add a message for the screen.
 */
#include "ExposureRows.h"
#include "TestDatabase.h"

#include "exposure/CopyTexts.h"

using namespace lhc;
using namespace lhc::test;
using namespace lhc::test::rows;

namespace {

const QString kClient = QStringLiteral("玩家");
const QString kDealer = QStringLiteral("上庄");
const QString kName = QStringLiteral("甲");

} // namespace

class CopyTextTest : public DatabaseTest {};

TEST_P(CopyTextTest, SingleNumbersAreRoundedToWholeAmounts)
{
    // Single stakes are rounded to whole amounts, and those that round to 0 are dropped: 100.4
    // gives 100, 50.5 gives 51, and 0.4 disappears. The summary adds the rounded values, 100 + 51.
    addSanMa(kClient, kName, {{5, 100.4}, {12, 50.5}, {20, 0.4}});
    addSanMa(kClient, kName, {{7, 40}}, true, true); // spread rows are not the name's own
    const CopyText c = CopySmStr(QStringLiteral("散码"), kName);
    EXPECT_EQ(c.text, QStringLiteral("上报散码数据:\r\n05=100 12=51"));
    EXPECT_EQ(c.summary, QStringLiteral("散码个数:2   金额:151"));
    EXPECT_EQ(c.total, 151);
}

TEST_P(CopyTextTest, KeepViewCopiesNegativeFiguresRoundedAwayFromZero)
{
    addSanMa(kClient, kName, {{1, 10}});
    addSanMa(kDealer, QStringLiteral("庄"), {{1, 20.5}, {2, 3}});
    // The 吃码 view takes client stakes less the 上庄 rows: 01 is 10 - 20.5 = -10.5, shown as -11.
    const CopyText c = CopySmStr(QStringLiteral("吃码"), QString());
    EXPECT_EQ(c.text, QStringLiteral("上报散码数据:\r\n01=-11 02=-3"));
    EXPECT_EQ(c.summary, QStringLiteral("散码个数:2   金额:-14"));
    EXPECT_EQ(CopySmStr(QStringLiteral("上庄"), QString()).text, QStringLiteral("上报散码数据:\r\n01=21 02=3"));
}

TEST_P(CopyTextTest, BundleEntriesKeepTheTypeOnlyForCountedTypes)
{
    // The two 二肖 rows on the same item merge to 120.4, and bundle lines keep that unrounded. The
    // summary counts three lines and shows 200.4 as 200. The 单双 line carries its item only, and
    // items lose their commas.
    addBaoTe(kClient, kName, QStringLiteral("二肖"), QStringLiteral("鼠,牛"), 100);
    addBaoTe(kClient, kName, QStringLiteral("二肖"), QStringLiteral("鼠,牛"), 20.4);
    addBaoTe(kClient, kName, QStringLiteral("单双"), QStringLiteral("单"), 50);
    addBaoTe(kClient, kName, QStringLiteral("特段"), QStringLiteral("01-10"), 30);
    addBaoTe(kDealer, QStringLiteral("庄"), QStringLiteral("单双"), QStringLiteral("双"), 10);
    const CopyText c = CopyBtStr(QStringLiteral("单个"), kName);
    EXPECT_EQ(c.text, QStringLiteral("上报包特数据:\r\n 二肖鼠牛=120.4 单=50 特段01-10=30"));
    EXPECT_EQ(c.summary, QStringLiteral("包特注数:3   金额:200"));
    // The 上庄 view copies only the dealer's row.
    EXPECT_EQ(CopyBtStr(kDealer, QString()).text, QStringLiteral("上报包特数据:\r\n 双=10"));
}

TEST_P(CopyTextTest, LinkedAndAnyPositionRowsAreSplitByKind)
{
    // 三中二 rows on the same item merge to 15, with the numbers spaced out. An empty item leaves the
    // method alone, as in 总大=50. Methods starting with 平特 go to the 特平 text without that prefix,
    // and their 28.5 sum shows as 29.
    addPlm(kClient, kName, QStringLiteral("三中二"), QStringLiteral("01,02,03"), 10);
    addPlm(kClient, kName, QStringLiteral("三中二"), QStringLiteral("01,02,03"), 5);
    addPlm(kClient, kName, QStringLiteral("总大"), QString(), 50);
    addPlm(kClient, kName, QStringLiteral("平特一肖"), QStringLiteral("鼠"), 20.5);
    addPlm(kClient, kName, QStringLiteral("平特二尾"), QStringLiteral("1尾,2尾"), 8);

    const CopyText pm = CopyPmStr(QStringLiteral("单个"), kName);
    EXPECT_EQ(pm.text, QStringLiteral("上报平码数据:\r\n三中二 01 02 03=15 总大=50"));
    EXPECT_EQ(pm.summary, QStringLiteral("平码注数:2   金额:65"));

    const CopyText pt = CopyPtStr(QStringLiteral("单个"), kName);
    EXPECT_EQ(pt.text, QStringLiteral("上报特平数据:\r\n一肖鼠=20.5 二尾1尾2尾=8"));
    EXPECT_EQ(pt.summary, QStringLiteral("平特注数:2   金额:29"));
}

TEST_P(CopyTextTest, UnknownCopyTypeIsAnErrorAndNothingIsEmpty)
{
    // All four builders reject a type they do not know and then hold nothing.
    for (auto op : {&CopySmStr, &CopyBtStr, &CopyPmStr, &CopyPtStr}) {
        const CopyText bad = op(QStringLiteral("其它"), kName);
        EXPECT_EQ(bad.error, QStringLiteral("其它 类型错误"));
        EXPECT_TRUE(bad.isEmpty());
    }
    for (auto op : {&CopyBtStr, &CopyPmStr, &CopyPtStr}) {
        const CopyText none = op(QStringLiteral("单个"), kName);
        EXPECT_TRUE(none.isEmpty());
        EXPECT_TRUE(none.summary.isEmpty());
        EXPECT_EQ(none.total, 0);
        EXPECT_TRUE(none.error.isEmpty());
    }
    EXPECT_TRUE(CopySmStr(QStringLiteral("散码"), kName).isEmpty());
}

TEST_P(CopyTextTest, MenuEntriesOfOneName)
{
    addSanMa(kClient, kName, {{5, 100}});
    addPlm(kClient, kName, QStringLiteral("平特一肖"), QStringLiteral("鼠"), 20);

    const CopyOutcome sm = CopyNameData(PlayKind::Single, kName);
    EXPECT_TRUE(sm.copied);
    // A single kind gives its text, a CRLF, the dashed line, and then the summary.
    EXPECT_EQ(sm.clipboard,
              QStringLiteral("上报散码数据:\r\n05=100\r\n------------------------\r\n散码个数:1   金额:100"));
    EXPECT_EQ(sm.message, QStringLiteral("已将 甲 的散码数据复制到剪贴板。"));

    const CopyOutcome bt = CopyNameData(PlayKind::Bundle, kName);
    EXPECT_FALSE(bt.copied);
    EXPECT_EQ(bt.message, QStringLiteral("没有 甲 的包特数据可供复制。"));

    const CopyOutcome all = CopyAllNameData(kName);
    EXPECT_TRUE(all.copied);
    // All kinds: each non-empty text, then every summary between dashed lines, then 总计金额 of 100 +
    // 20. The empty bundle and regular kinds are left out.
    EXPECT_EQ(all.clipboard,
              QStringLiteral("上报散码数据:\r\n05=100\r\n上报特平数据:\r\n一肖鼠=20\r\n"
                             "------------------------\r\n散码个数:1   金额:100\r\n平特注数:1   金额:20\r\n"
                             "------------------------\r\n总计金额:120"));
    EXPECT_EQ(all.message, QStringLiteral("已将 甲 的所有数据复制到剪贴板。"));
    EXPECT_EQ(CopyAllNameData(QStringLiteral("乙")).message, QStringLiteral("没有 乙 的数据可供复制。"));
}

TEST_P(CopyTextTest, MenuEntriesOfViewsAndLevels)
{
    addBaoTe(kDealer, QStringLiteral("庄"), QStringLiteral("一肖"), QStringLiteral("鼠"), 10);
    const CopyOutcome bt = CopyViewData(PlayKind::Bundle, kDealer);
    EXPECT_TRUE(bt.copied);
    EXPECT_EQ(bt.clipboard,
              QStringLiteral("上报包特数据:\r\n 一肖鼠=10\r\n------------------------\r\n包特注数:1   金额:10"));
    EXPECT_EQ(bt.message, QStringLiteral("已将数据复制到剪贴板。"));

    const CopyOutcome pm = CopyViewData(PlayKind::Regular, kClient);
    EXPECT_FALSE(pm.copied);
    EXPECT_EQ(pm.message, QStringLiteral("没有数据可供复制。"));

    // A name-copy type passed to a view copy is a type error, not an empty copy.
    const CopyOutcome name = CopyViewData(PlayKind::Bundle, QStringLiteral("单个"));
    EXPECT_TRUE(name.typeError);
    EXPECT_EQ(name.message, QStringLiteral("单个 类型错误"));
}

LHC_INSTANTIATE_BACKENDS(CopyTextTest);
