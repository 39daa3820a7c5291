/*
 * Tests the exposure screen's figures. The pure tests cover the keep summary with its alert
 * colours and over-alert list, the placing of the 49 numbers in cell columns, and when a number
 * box is rewritten. The database tests run on each backend and cover number figures, item and name
 * summaries, how names reach the queries, and figures that come from posted orders. Pure tests
 * feed hand-built NumberFigures. Database tests write rows with the ExposureRows helpers or
 * through PostOrder, then read them back with the Load* functions.
 */
#include "ExposureRows.h"
#include "TestDatabase.h"

#include "app/Runtime.h"
#include "app/Settings.h"
#include "entry/Posting.h"
#include "exposure/Exposure.h"

using namespace lhc;
using namespace lhc::test;
using namespace lhc::test::rows;

namespace {

const QString kClient = QStringLiteral("玩家");
const QString kDealer = QStringLiteral("上庄");

// Builds 49 "NN=value" lines with a "count,total" summary of the non-zero values; {7: 1150} gives
// the summary "1,1150".
NumberFigures figuresOf(const QMap<int, double> &values)
{
    QStringList lines;
    int count = 0;
    double total = 0;
    for (int n = 1; n <= 49; ++n) {
        const double v = values.value(n);
        lines << numberText(n) + QLatin1Char('=') + QString::number(v);
        if (v != 0) {
            ++count;
            total += v;
        }
    }
    return numberFiguresFrom(lines, QString::number(count) + QLatin1Char(',') + QString::number(total));
}

} // namespace

TEST(KeepAlert, ColourAndOverAlertListFollowTheLine)
{
    struct Case {
        double value;
        double line;
        bool jjxset;
        TextColour colour;
        const char *listed; // empty: not listed
    };
    const Case cases[] = {
        {999, 1000, true, TextColour::Normal, ""},
        {1000, 1000, true, TextColour::Alert, ""},       // at the line: purple, not listed
        {1150, 1000, true, TextColour::Alert, "07=150"}, // above: listed with the excess
        {1150.5, 1000, true, TextColour::Alert, "07=150.5"},
        {1150, 1000, false, TextColour::Normal, ""}, // JJXSET off
        {0, -5, true, TextColour::Normal, ""},       // an empty box is never coloured or listed
        {-200, -300, true, TextColour::Alert, "07=100"},
    };
    // Cell 6 holds 07. A value at or above its line is coloured, but only a value above it is
    // listed, with the excess unrounded: 1150.5 - 1000 = 150.5. -200 against -300 is above by 100.
    // An empty box, or JJXSET off, gets no colour.
    for (const Case &c : cases) {
        const KeepSummary s = buildKeepSummary(QStringLiteral("吃码"), figuresOf({{7, c.value}}), c.jjxset,
                                               {{7, c.line}});
        EXPECT_EQ(s.cells.at(6).colour, c.colour) << c.value << " line " << c.line;
        EXPECT_EQ(s.overAlert.join(QLatin1Char(';')), QString::fromUtf8(c.listed)) << c.value << " line " << c.line;
    }
}

TEST(KeepAlert, NumberWithoutAlertLineStaysNormal)
{
    // With no entry for 07 in the line map, there is no line to test against.
    const KeepSummary s = buildKeepSummary(QStringLiteral("吃码"), figuresOf({{7, 99999}}), true, {});
    EXPECT_EQ(s.cells.at(6).colour, TextColour::Normal);
    EXPECT_TRUE(s.overAlert.isEmpty());
    EXPECT_EQ(s.cells.at(6).text, QStringLiteral("99999"));
    // A zero figure shows as an empty cell.
    EXPECT_EQ(s.cells.at(0).text, QString());
}

TEST(CellLayout, LargestFiguresFillTheFirstColumn)
{
    const NumberFigures f = figuresOf({{5, 300}, {12, 300}, {1, 100}});
    // flowSlots fills 52 slots: four columns of 13, read top to bottom, with -1, -2 and -3 closing
    // the first three columns. The 12 + 12 + 12 + 13 remaining slots hold the 49 numbers.
    const QList<int> bySize = flowSlots(sortedLines(f.lines, CellOrder::ByAmount));
    ASSERT_EQ(bySize.size(), 52);
    // By amount, 05 and 12 tie at 300 and go in number order, then comes 01, then the zero figures
    // in number order.
    EXPECT_EQ(bySize.mid(0, 6), (QList<int>{5, 12, 1, 2, 3, 4}));
    EXPECT_EQ(bySize.at(12), -1);
    EXPECT_EQ(bySize.at(25), -2);
    EXPECT_EQ(bySize.at(38), -3);
    EXPECT_EQ(bySize.at(13), 13); // list position 12 after 05, 12, 01, 02 … 11 (without 05)
    EXPECT_EQ(bySize.last(), 49);

    const QList<int> byNumber = flowSlots(sortedLines(f.lines, CellOrder::ByNumber));
    // By number the list runs from 01 to 49. The markers shift 13 onto slot 13 and 49 onto the
    // last slot.
    EXPECT_EQ(byNumber.mid(0, 3), (QList<int>{1, 2, 3}));
    EXPECT_EQ(byNumber.at(11), 12);
    EXPECT_EQ(byNumber.at(13), 13);
    EXPECT_EQ(byNumber.at(51), 49);
}

TEST(NumberBoxes, BoxBeingEditedIsNotRewritten)
{
    struct Case {
        const char *current;
        const char *value;
        bool rewritten;
        const char *newText;
    };
    const Case cases[] = {
        {"20", "20", false, ""},    {" 20 ", "20", false, ""},
        {"", "0", false, ""},  // an empty box already shows nothing
        {"20", "0", true, ""}, // emptied
        {"", "15.5", true, "15.5"}, {"1", "10", true, "10"},
    };
    // boxUpdate returns new text only when the box would show something different. The current
    // text is compared trimmed, and a value of 0 shows as an empty box.
    for (const Case &c : cases) {
        const auto update = boxUpdate(QString::fromUtf8(c.current), QString::fromUtf8(c.value));
        EXPECT_EQ(update.has_value(), c.rewritten) << c.current << " -> " << c.value;
        if (update) {
            EXPECT_EQ(*update, QString::fromUtf8(c.newText));
        }
    }
}

class ExposureTest : public DatabaseTest {};

TEST_P(ExposureTest, KeepSummaryReadsAlertLinesAndKeepsTheOverAlertList)
{
    // 07 and 08 get a line of 1000; 09 has none.
    setAlertLine(7, 1000);
    setAlertLine(8, 1000);
    addSanMa(kClient, QStringLiteral("甲"), {{7, 1200}, {8, 1000}, {9, 10}});
    addSanMa(kDealer, QStringLiteral("庄"), {{7, 50}});
    // 07 nets 1200 - 50 = 1150, above the line by 150. 08 sits exactly on its line, so it is
    // coloured but not listed. The total, 2160, is 1150 + 1000 + 10 across 3 numbers.
    const KeepSummary s = LoadKeepSummary(QStringLiteral("吃码"), true);
    EXPECT_EQ(s.cells.at(6).text, QStringLiteral("1150"));
    EXPECT_EQ(s.cells.at(6).colour, TextColour::Alert);
    EXPECT_EQ(s.cells.at(7).colour, TextColour::Alert);
    EXPECT_EQ(s.cells.at(8).colour, TextColour::Normal);
    EXPECT_EQ(s.overAlert, QStringList{QStringLiteral("07=150")});
    EXPECT_EQ(OverAlertList(), QStringList{QStringLiteral("07=150")});
    EXPECT_EQ(s.totalText, QStringLiteral("2160"));
    EXPECT_EQ(s.countText, QStringLiteral("3"));

    // With JJXSET off, both the summary and OverAlertList come back empty.
    Settings::instance().set(Key::JJXSET, false);
    EXPECT_TRUE(LoadKeepSummary(QStringLiteral("吃码"), true).overAlert.isEmpty());
    EXPECT_TRUE(OverAlertList().isEmpty());
}

TEST_P(ExposureTest, SpreadSharesRaiseKeepFiguresOnlyWhenCountedIn)
{
    addSanMa(kClient, QStringLiteral("甲"), {{1, 100}});
    // This 包特摊入 row has 是否摊入 false, yet the last argument of LoadNumberFigures decides whether it
    // joins the keep figures: 01 is 100 + 4 - 30 = 74 with it and 70 without.
    addSanMa(kClient, QStringLiteral("甲"), {{1, 4}, {3, 4}}, true, false);
    addSanMa(kDealer, QStringLiteral("庄"), {{1, 30}});

    EXPECT_EQ(LoadNumberFigures(QStringLiteral("吃码"), QString(), true).value(1), 74);
    EXPECT_EQ(LoadNumberFigures(QStringLiteral("吃码"), QString(), false).value(1), 70);
    EXPECT_EQ(LoadNumberFigures(QStringLiteral("吃码"), QString(), true).value(3), 4);
    EXPECT_EQ(LoadNumberFigures(QStringLiteral("吃码"), QString(), false).value(3), 0);
    // A name's own figures leave spread rows out either way.
    for (bool trbt : {true, false}) {
        const NumberFigures own = LoadNumberFigures(QStringLiteral("散码"), QStringLiteral("甲"), trbt);
        EXPECT_EQ(own.value(1), 100);
        EXPECT_EQ(own.value(3), 0);
        EXPECT_EQ(own.summary, QStringLiteral("1,100"));
    }
}

TEST_P(ExposureTest, ItemSummariesByMode)
{
    addBaoTe(kClient, QStringLiteral("甲"), QStringLiteral("一肖"), QStringLiteral("鼠"), 100);
    addBaoTe(kClient, QStringLiteral("乙"), QStringLiteral("一肖"), QStringLiteral("鼠"), 50.5);
    addBaoTe(kClient, QStringLiteral("乙"), QStringLiteral("单双"), QStringLiteral("单"), 20);
    addBaoTe(kDealer, QStringLiteral("庄"), QStringLiteral("一肖"), QStringLiteral("鼠"), 70);

    // By type and item, the 一肖|鼠 rows of 甲 and 乙 sum to 150.5. The dealer's row belongs to another
    // level and stays out, and the footer is the level total, 170.5.
    const ItemSummary byItem = LoadItemSummary(ItemTable::Baote, kClient, ItemMode::ByTypeItem);
    ASSERT_EQ(byItem.rows.size(), 2);
    EXPECT_EQ(byItem.rows.at(0), (QVariantList{QStringLiteral("一肖|鼠"), 150.5}));
    EXPECT_EQ(byItem.rows.at(1), (QVariantList{QStringLiteral("单双|单"), 20.0}));
    EXPECT_EQ(byItem.columns.at(0).title, QStringLiteral("类型项目"));
    EXPECT_EQ(byItem.columns.at(0).width, 300);
    EXPECT_EQ(byItem.footer, 170.5);

    // By name, the first column is titled with the level.
    const ItemSummary byName = LoadItemSummary(ItemTable::Baote, kClient, ItemMode::ByName);
    ASSERT_EQ(byName.rows.size(), 2);
    EXPECT_EQ(byName.columns.at(0).title, kClient);
    EXPECT_EQ(byName.columns.at(1).title, QStringLiteral("金额汇总"));
    EXPECT_EQ(byName.rows.at(1), (QVariantList{QStringLiteral("甲"), 100.0}));

    // All rows lists name, method, item and amount for each row of the level.
    const ItemSummary all = LoadItemSummary(ItemTable::Baote, kDealer, ItemMode::AllRows);
    ASSERT_EQ(all.rows.size(), 1);
    EXPECT_EQ(all.rows.at(0), (QVariantList{QStringLiteral("庄"), QStringLiteral("一肖"), QStringLiteral("鼠"), 70.0}));
    EXPECT_EQ(all.columns.at(0).title, kDealer);
    EXPECT_EQ(all.footer, 70);

    EXPECT_TRUE(LoadItemSummary(ItemTable::Plm, kClient, ItemMode::ByTypeItem).rows.isEmpty());
}

TEST_P(ExposureTest, NameLinesAndNameTotal)
{
    addSanMa(kClient, QStringLiteral("甲"), {{1, 10}, {2, 20.5}});
    addSanMa(kClient, QStringLiteral("甲"), {{1, 4}}, true, true); // spread rows are not the name's stake
    addBaoTe(kClient, QStringLiteral("甲"), QStringLiteral("二肖"), QStringLiteral("鼠,牛"), 100);
    addPlm(kClient, QStringLiteral("甲"), QStringLiteral("三中二"), QStringLiteral("01,02,03"), 5);
    addPlm(kClient, QStringLiteral("乙"), QStringLiteral("三中二"), QStringLiteral("01,02,03"), 7);

    // Singles are 10 + 20.5. With 100 in BaoTe and 5 in Plm the total is 135.5, and 乙's 7 is not
    // counted. An unknown name totals 0.
    const NameTotal t = LoadNameTotal(QStringLiteral("甲"));
    EXPECT_EQ(t.singles, 30.5);
    EXPECT_EQ(t.baote, 100);
    EXPECT_EQ(t.plm, 5);
    EXPECT_EQ(t.text, QStringLiteral("甲总额：135.5"));
    EXPECT_EQ(LoadNameTotal(QStringLiteral("无人")).text, QStringLiteral("无人总额：0"));

    const NameLines bt = LoadNameLines(ItemTable::Baote, QStringLiteral("甲"));
    ASSERT_EQ(bt.rows.size(), 1);
    // mid(1) skips the first column of each row.
    EXPECT_EQ(bt.rows.at(0).mid(1), (QVariantList{QStringLiteral("二肖"), QStringLiteral("鼠,牛"), 100.0}));
    EXPECT_EQ(bt.columns.at(1).title, QStringLiteral("包特类型"));
    const NameLines pm = LoadNameLines(ItemTable::Plm, QStringLiteral("甲"));
    EXPECT_EQ(pm.rows.size(), 1);
    EXPECT_EQ(pm.columns.at(2).title, QStringLiteral("平码项目"));
    EXPECT_EQ(pm.footer, 5);
}

TEST_P(ExposureTest, NamesAreBoundNotSpliced)
{
    // A name holding quotes and SQL comment marks matches only its own row. Its total is 10, not
    // 109, and it finds no bundle rows although 乙 has one.
    const QString hostile = QStringLiteral("甲\" OR 1=1 --'");
    addSanMa(kClient, hostile, {{1, 10}});
    addSanMa(kClient, QStringLiteral("乙"), {{1, 99}});
    addBaoTe(kClient, QStringLiteral("乙"), QStringLiteral("一肖"), QStringLiteral("鼠"), 30);
    EXPECT_EQ(LoadNameTotal(hostile).total, 10);
    EXPECT_EQ(CopySmStr(QStringLiteral("散码"), hostile).summary, QStringLiteral("散码个数:1   金额:10"));
    EXPECT_TRUE(CopyBtStr(QStringLiteral("单个"), hostile).isEmpty());
}

TEST_P(ExposureTest, PostedOrdersReachTheFigures)
{
    // Posts one order for 甲 as a client, asserting that each post succeeds.
    auto post = [](const QString &type, const QString &method, const QString &item, double amount, double total) {
        TXzRec order;
        order.XzGuid = NewGuidStr();
        order.XzOperator = QStringLiteral("主机");
        order.KhGrad = kClient;
        order.KhName = QStringLiteral("甲");
        order.XzType = type;
        order.XzMethod = method;
        order.XzItem = item;
        order.XzLy = QStringLiteral("本机");
        order.XzTime = QDateTime::currentDateTime();
        order.XzJe = amount;
        order.XzZe = total;
        ASSERT_TRUE(PostOrder(order).Success);
    };
    // 05 and 12 at 100 each, 200 in all; then a bundle of 100; then a linked bet of 10 on three
    // numbers.
    post(QStringLiteral("散码"), QStringLiteral("每注"), QStringLiteral("05,12"), 100, 200);
    post(QStringLiteral("包特"), QStringLiteral("二肖"), QStringLiteral("鼠,牛"), 100, 100);
    post(QStringLiteral("特平|三中二"), QStringLiteral("每注"), QStringLiteral("\"01,02,03\""), 10, 10);

    // 310 is 200 + 100 + 10.
    EXPECT_EQ(LoadNameTotal(QStringLiteral("甲")).text, QStringLiteral("甲总额：310"));
    EXPECT_EQ(LoadNumberFigures(QStringLiteral("吃码"), QString(), false).summary, QStringLiteral("2,200"));
    // The test sums whatever 包特摊入 rows the posting wrote, over the eight columns named here,
    // rather than fixing an amount. The keep total with spread rows included is 200 plus that sum.
    const double spread = GetFieldSum(QStringLiteral("SanMa"), QStringLiteral("t09+t21+t33+t45+t08+t20+t32+t44"),
                                      QStringLiteral(" WHERE 备注 = '包特摊入'"));
    EXPECT_EQ(LoadNumberFigures(QStringLiteral("吃码"), QString(), true).total, 200 + spread);
    EXPECT_EQ(CopyBtStr(QStringLiteral("单个"), QStringLiteral("甲")).text,
              QStringLiteral("上报包特数据:\r\n 二肖鼠牛=100"));
    EXPECT_EQ(CopyPmStr(QStringLiteral("单个"), QStringLiteral("甲")).text,
              QStringLiteral("上报平码数据:\r\n三中二 01 02 03=10"));
}

LHC_INSTANTIATE_BACKENDS(ExposureTest);
