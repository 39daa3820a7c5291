/*
 * Tests the trend tables built from drawn periods. addDraw checks a TrendDraw, stores it in
 * Zst_KJJL, and fills the miss tables Zst_TMZST (special number), Zst_PMZST (all numbers) and
 * Zst_fx (group columns). In those tables a hit cell holds the item, and in the number tables a
 * tab follows it. Any other cell holds the count of periods since the last hit within the same
 * year, counting the current period. Replacing, deleting and importing a period recount the
 * periods after it; loadTrendView and CxCs read views and hit counts over a TrendRange. The last
 * tests cover view bands and hints without a database, and fetchDrawList against a local
 * QTcpServer.
 */
#include "TestDatabase.h"

#include "numbers/Groups.h"
#include "settle/trend/DrawList.h"
#include "settle/trend/TrendCells.h"
#include "settle/trend/TrendDraws.h"
#include "settle/trend/TrendStats.h"
#include "settle/trend/TrendTables.h"
#include "settle/trend/TrendViews.h"
#include "store/DataAccess.h"

#include <QTcpServer>
#include <QTcpSocket>

using namespace lhc;
using lhc::test::DatabaseTest;

namespace {

// Numbers beyond the given list stay as TrendDraw sets them; the tests pass 0 for a number that
// was not given.
TrendDraw draw(const QString &key, std::initializer_list<int> regular, int special)
{
    TrendDraw d;
    d.key = key;
    int i = 0;
    for (int n : regular)
        d.regular[i++] = n;
    d.special = special;
    return d;
}

// ASSERT_TRUE only returns from add, so a rejected draw fails the test without stopping it.
void add(const TrendDraw &d)
{
    QString message;
    ASSERT_TRUE(addDraw(d, &message)) << message.toStdString();
}

// Reads one column of the row whose 期号 is key, as text.
QString cell(const QString &table, const QString &column, const QString &key)
{
    return GetFieldValue(table, column, QStringLiteral("期号 = ?"), {key});
}

// The first cell of each row is its period key.
QStringList keysOf(const TrendTable &t)
{
    QStringList keys;
    for (const QStringList &row : t.rows)
        keys << row.first();
    return keys;
}

// -1 marks an item missing from the list, which no real count can equal.
int countOf(const QList<HitCount> &counts, const QString &item)
{
    for (const HitCount &c : counts)
        if (c.item == item)
            return c.count;
    return -1;
}

} // namespace

class TrendTest : public DatabaseTest {};

TEST_P(TrendTest, MissCountsFollowThePreviousPeriod)
{
    add(draw(QStringLiteral("2015001"), {1, 2, 3, 4, 5, 6}, 7));
    add(draw(QStringLiteral("2015002"), {1, 20, 30, 40, 41, 42}, 12));

    const QString k2 = QStringLiteral("2015002");
    // 12 is the special of 002, so its cell is the number followed by a tab. 07 was the special
    // one period earlier, giving 1, and 49 never came up, giving 2 over both periods.
    EXPECT_EQ(cell(QStringLiteral("Zst_TMZST"), QStringLiteral("t12"), k2), QStringLiteral("12\t"));
    EXPECT_EQ(cell(QStringLiteral("Zst_TMZST"), QStringLiteral("t07"), k2), QStringLiteral("1"));
    EXPECT_EQ(cell(QStringLiteral("Zst_TMZST"), QStringLiteral("t49"), k2), QStringLiteral("2"));
    // Zst_PMZST counts every drawn number: 01 is drawn in 002, while 02 was last drawn in 001.
    EXPECT_EQ(cell(QStringLiteral("Zst_PMZST"), QStringLiteral("t01"), k2), QStringLiteral("01\t")) << "hit twice";
    EXPECT_EQ(cell(QStringLiteral("Zst_PMZST"), QStringLiteral("t02"), k2), QStringLiteral("1"));
    EXPECT_EQ(cell(QStringLiteral("Zst_PMZST"), QStringLiteral("t49"), k2), QStringLiteral("2"));

    // 12 is a 单双 "双", 07 was "单": the group columns count the same way.
    EXPECT_EQ(cell(QStringLiteral("Zst_fx"), QStringLiteral("双"), k2), QStringLiteral("双"));
    // 单 was last hit in 001, so 002 counts 1.
    EXPECT_EQ(cell(QStringLiteral("Zst_fx"), QStringLiteral("单"), k2), QStringLiteral("1"));
    const QString sign12 = GroupOfNumber(QStringLiteral("12"), QStringLiteral("生肖"));
    const QString sign07 = GroupOfNumber(QStringLiteral("07"), QStringLiteral("生肖"));
    EXPECT_EQ(cell(QStringLiteral("Zst_fx"), sign12, k2), sign12);
    EXPECT_EQ(cell(QStringLiteral("Zst_fx"), sign07, k2), QStringLiteral("1"));
    // No number of 002 has the sign of 07; 01 came up in both periods.
    EXPECT_EQ(cell(QStringLiteral("Zst_fx"), QStringLiteral("P") + sign07, k2), QStringLiteral("1"));
    const QString sign01 = GroupOfNumber(QStringLiteral("01"), QStringLiteral("生肖"));
    EXPECT_EQ(cell(QStringLiteral("Zst_fx"), QStringLiteral("P") + sign01, k2), sign01);

    // Zst_KJJL keeps the special and its groups as text; the 特头 of 12 is 头1.
    EXPECT_EQ(cell(QStringLiteral("Zst_KJJL"), QStringLiteral("特码"), k2), QStringLiteral("12"));
    EXPECT_EQ(cell(QStringLiteral("Zst_KJJL"), QStringLiteral("生肖"), k2), sign12);
    EXPECT_EQ(cell(QStringLiteral("Zst_KJJL"), QStringLiteral("特头"), k2), QStringLiteral("头1"));
    EXPECT_EQ(cell(QStringLiteral("Zst_KJJL"), QStringLiteral("五行"), k2),
              GroupOfNumber(QStringLiteral("12"), QStringLiteral("五行")));
}

TEST_P(TrendTest, PeriodOneOfAYearStartsCountingAgain)
{
    add(draw(QStringLiteral("2015150"), {1, 2, 3, 4, 5, 6}, 7));
    add(draw(QStringLiteral("2015151"), {1, 2, 3, 4, 5, 6}, 8));
    add(draw(periodKey(2016, 1), {1, 2, 3, 4, 5, 6}, 9));
    EXPECT_EQ(periodKey(2016, 1), QStringLiteral("2016001"));
    // 2015151 is the second period of 2015 without 49, giving 2. 2016001 starts again at 1, and
    // the 07 of 2015150 does not carry into 2016.
    EXPECT_EQ(cell(QStringLiteral("Zst_TMZST"), QStringLiteral("t49"), QStringLiteral("2015151")), QStringLiteral("2"));
    EXPECT_EQ(cell(QStringLiteral("Zst_TMZST"), QStringLiteral("t49"), QStringLiteral("2016001")), QStringLiteral("1"));
    EXPECT_EQ(cell(QStringLiteral("Zst_TMZST"), QStringLiteral("t07"), QStringLiteral("2016001")), QStringLiteral("1"));
}

TEST_P(TrendTest, ReplacingOrDeletingAPeriodCountsTheFollowingPeriodsAgain)
{
    // Five periods with 12 as the special, then 2016005 after the missing 2016004.
    for (const char *key : {"2015149", "2015150", "2016001", "2016002", "2016003"})
        add(draw(QString::fromLatin1(key), {}, 12));
    add(draw(QStringLiteral("2016005"), {}, 12)); // after a gap
    auto t07 = [](const char *key) {
        return cell(QStringLiteral("Zst_TMZST"), QStringLiteral("t07"), QString::fromLatin1(key));
    };
    auto fx = [](const char *column, const char *key) {
        return cell(QStringLiteral("Zst_fx"), QString::fromUtf8(column), QString::fromLatin1(key));
    };
    // 07 is absent from all three 2016 periods, so 2016003 counts 3.
    ASSERT_EQ(t07("2016003"), QStringLiteral("3"));

    // 07 drawn in 2016001: the periods after it count from there, up to the gap; the year before
    // and the period after the gap do not depend on it.
    add(draw(QStringLiteral("2016001"), {}, 7));
    struct Case {
        const char *key;
        const char *t07;
        const char *odd; // the 单双 column "单"
    };
    // After the replacement, 2016002 and 2016003 count from the new 07, 2016005 starts at 1 after
    // the gap, and 2015150 of the year before keeps 2.
    const Case replaced[] = {{"2015150", "2", "2"},
                             {"2016001", "07\t", "单"},
                             {"2016002", "1", "1"},
                             {"2016003", "2", "2"},
                             {"2016005", "1", "1"}};
    for (const Case &c : replaced) {
        EXPECT_EQ(t07(c.key), QString::fromUtf8(c.t07)) << c.key;
        EXPECT_EQ(fx("单", c.key), QString::fromUtf8(c.odd)) << c.key;
    }
    // Zst_PMZST is recounted in the same way.
    EXPECT_EQ(cell(QStringLiteral("Zst_PMZST"), QStringLiteral("t07"), QStringLiteral("2016003")), QStringLiteral("2"));
    // Adding an existing key replaces its row, so six periods remain.
    EXPECT_EQ(GetRecordCount(QStringLiteral("Zst_KJJL"), QStringLiteral("1 = 1")), 6);

    // Without 2016001 the period after it starts counting again.
    ASSERT_TRUE(deleteDraw(QStringLiteral("2016001")));
    EXPECT_EQ(t07("2016002"), QStringLiteral("1"));
    EXPECT_EQ(t07("2016003"), QStringLiteral("2"));
    // The 单 column of 2016003 is recounted in the same way as t07.
    EXPECT_EQ(fx("单", "2016003"), QStringLiteral("2"));
}

TEST_P(TrendTest, ImportedListsCountInPeriodOrderWhateverTheirLineOrder)
{
    // 002 comes before 001, and 001 is corrected by a later line.
    const QString list = QStringLiteral("201500201020304050612\n"
                                        "201500101020304050608\n"
                                        "201500301020304050613\n"
                                        "201500101020304050607\n");
    QString message;
    // The return value counts the applied lines, 4 including the correcting one. The later 001
    // line replaces the special 08 with 07.
    ASSERT_EQ(importDrawList(list, &message), 4) << message.toStdString();
    EXPECT_EQ(cell(QStringLiteral("Zst_TMZST"), QStringLiteral("t07"), QStringLiteral("2015001")),
              QStringLiteral("07\t"));
    // 08 is a miss in 001, the first period, where a miss counts 1.
    EXPECT_EQ(cell(QStringLiteral("Zst_TMZST"), QStringLiteral("t08"), QStringLiteral("2015001")), QStringLiteral("1"));
    // In 003, 07 counts 2 and 12 counts 1, so the periods were counted in key order, not line
    // order.
    EXPECT_EQ(cell(QStringLiteral("Zst_TMZST"), QStringLiteral("t07"), QStringLiteral("2015003")), QStringLiteral("2"));
    EXPECT_EQ(cell(QStringLiteral("Zst_TMZST"), QStringLiteral("t12"), QStringLiteral("2015003")), QStringLiteral("1"));
}

TEST_P(TrendTest, ANumberNotGivenLeavesItsColumnEmptyAndMarksNoHit)
{
    add(draw(QStringLiteral("2015001"), {0, 33, 0, 0, 0, 0}, 7));
    const QString k = QStringLiteral("2015001");
    EXPECT_EQ(cell(QStringLiteral("Zst_KJJL"), QStringLiteral("P1"), k), QString());
    EXPECT_EQ(cell(QStringLiteral("Zst_KJJL"), QStringLiteral("P2"), k), QStringLiteral("33"));
    EXPECT_EQ(cell(QStringLiteral("Zst_fx"), QStringLiteral("P1"), k), QString());
    int hits = 0;
    for (int n = 1; n <= 49; ++n)
        hits += cell(QStringLiteral("Zst_PMZST"), QStringLiteral("t") + numberText(n), k).endsWith(QLatin1Char('\t'));
    // Only 33 and the special 07 mark hits; the zeros mark none.
    EXPECT_EQ(hits, 2);
}

TEST_P(TrendTest, TypedDrawChecks)
{
    struct Case {
        TrendDraw d;
        QString message;
        int field;
        bool warning;
    };
    // field is the index of the bad input: 0 to 5 for the regular numbers, 6 for the special and
    // -1 for the period. Only a bad special gets the warning icon.
    const QList<Case> cases = {
        {draw(QStringLiteral("2015001"), {}, 0), QStringLiteral("无效的特码，请重输。"), 6, true},
        {draw(QStringLiteral("2015001"), {}, 50), QStringLiteral("无效的特码，请重输。"), 6, true},
        {draw(QStringLiteral("2015001"), {1, 2, 50}, 7), QStringLiteral("无效的平码3，请重输。"), 2, false},
        {draw(QStringLiteral("2015001"), {1, 2, 3, 4, 5, 99}, 7), QStringLiteral("无效的平码6，请重输。"), 5, false},
        // The period has at most three digits: 2026 and 1234 would make another key.
        {draw(periodKey(2026, 1234), {}, 7), QStringLiteral("无效的期号，请重输。"), -1, false},
        {draw(QStringLiteral("2015000"), {}, 7), QStringLiteral("无效的期号，请重输。"), -1, false},
        {draw(QStringLiteral("15001"), {}, 7), QStringLiteral("无效的期号，请重输。"), -1, false},
    };
    for (const Case &c : cases) {
        const TrendDrawCheck check = checkTrendDraw(c.d);
        EXPECT_FALSE(check.ok);
        EXPECT_EQ(check.message, c.message);
        EXPECT_EQ(check.field, c.field);
        EXPECT_EQ(check.warningIcon, c.warning);
        // addDraw refuses every draw that checkTrendDraw rejects.
        EXPECT_FALSE(addDraw(c.d));
    }
    // Zeros are allowed as regular numbers, and 49 and 1 are the bounds of a valid number.
    EXPECT_TRUE(checkTrendDraw(draw(QStringLiteral("2015001"), {0, 0, 0, 0, 0, 49}, 1)).ok);
    // None of the rejected draws was stored.
    EXPECT_TRUE(periodKeys().isEmpty());
}

TEST_P(TrendTest, RangesSelectPeriods)
{
    for (const char *key : {"2014150", "2015069", "2015070", "2015071", "2015100", "2015120"})
        add(draw(QString::fromLatin1(key), {}, 7));
    struct Case {
        TrendRange range;
        const char *keys; // blank-separated
    };
    TrendRange last;
    last.kind = TrendRange::Last;
    last.last = 50;
    TrendRange none = last;
    none.last = 0;
    TrendRange fromTo;
    fromTo.kind = TrendRange::FromTo;
    fromTo.from = QStringLiteral("2015070");
    fromTo.to = QStringLiteral("2015100");
    TrendRange year;
    year.kind = TrendRange::Year;
    year.year = QStringLiteral("2014");
    TrendRange acrossYears = last;
    acrossYears.last = 130; // 120 of 2015, then the last ten of 2014's last recorded period
    // A default TrendRange selects every period.
    const QList<Case> cases = {
        {TrendRange{}, "2014150 2015069 2015070 2015071 2015100 2015120"},
        {acrossYears, "2014150 2015069 2015070 2015071 2015100 2015120"},
        {last, "2015071 2015100 2015120"}, // the last key ends in 120: from 071 on
        {none, ""},
        {fromTo, "2015070 2015071 2015100"},
        {year, "2014150"},
    };
    // Views 0, 1, 4 and 12 select the same keys for the same range.
    for (const Case &c : cases)
        for (int view : {0, 1, 4, 12})
            EXPECT_EQ(keysOf(loadTrendView(view, c.range)),
                      QString::fromLatin1(c.keys).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                << view << ' ' << c.range.kind;
}

TEST_P(TrendTest, LastPeriodsGoOnIntoTheYearBefore)
{
    for (const char *key : {"2025148", "2025149", "2025150", "2026001", "2026002", "2026003"})
        add(draw(QString::fromLatin1(key), {}, 7));
    struct Case {
        int n;
        const char *first;
    };
    // Counting back from 2026003 covers three periods of 2026 and then continues from 2025's last
    // recorded period, 150. Asking for 100 periods, more than exist, returns all six.
    const Case cases[] = {{1, "2026003"}, {3, "2026001"}, {4, "2025150"}, {5, "2025149"}, {100, "2025148"}};
    for (const Case &c : cases) {
        TrendRange range;
        range.kind = TrendRange::Last;
        range.last = c.n;
        const QStringList keys = keysOf(loadTrendView(0, range));
        EXPECT_EQ(keys.value(0), QString::fromLatin1(c.first)) << c.n;
        EXPECT_EQ(keys.value(keys.size() - 1), QStringLiteral("2026003")) << c.n;
    }
}

TEST_P(TrendTest, ViewsShowTheirColumns)
{
    add(draw(QStringLiteral("2015001"), {1, 2, 3, 4, 5, 6}, 7));
    struct Case {
        int view;
        int columns;
        QString third;
    };
    // Each case gives a view's title count and its third title; every row has one cell per title.
    const QList<Case> cases = {
        {0, 19, QStringLiteral("P2")},   {1, 50, QStringLiteral("02")},    {2, 50, QStringLiteral("02")},
        {3, 14, QStringLiteral("鼠")},   {4, 20, QStringLiteral("P2")},    {5, 10, QStringLiteral("大")},
        {6, 7, QStringLiteral("头0")},   {7, 12, QStringLiteral("尾0")},   {8, 29, QStringLiteral("红波")},
        {9, 14, QStringLiteral("合单")}, {10, 20, QStringLiteral("内围")}, {11, 20, QStringLiteral("家禽")},
        {12, 7, QStringLiteral("金")},
    };
    for (const Case &c : cases) {
        const TrendTable t = loadTrendView(c.view, {});
        ASSERT_EQ(t.titles.size(), c.columns) << c.view;
        EXPECT_EQ(t.titles.at(2), c.third) << c.view;
        ASSERT_EQ(t.rows.size(), 1);
        EXPECT_EQ(t.rows.first().size(), c.columns);
    }
    EXPECT_EQ(loadTrendView(4, {}).titles.at(8), QStringLiteral("鼠")) << "P columns are titled by the sign";
    // trendViewIndex takes a view's name or its index as text. Anything outside views 0 to 12
    // gives -1.
    EXPECT_EQ(trendViewIndex(QStringLiteral("五行")), 12);
    EXPECT_EQ(trendViewIndex(QStringLiteral("3")), 3);
    EXPECT_EQ(trendViewIndex(QStringLiteral("13")), -1);
}

TEST_P(TrendTest, HitCountsOverTheRange)
{
    add(draw(QStringLiteral("2015001"), {1, 2, 3, 4, 5, 6}, 7));
    add(draw(QStringLiteral("2015002"), {1, 8, 9, 10, 11, 13}, 7));
    add(draw(QStringLiteral("2015003"), {1, 8, 9, 10, 11, 13}, 12));

    // View 1 counts specials over all 49 numbers, most hits first: 07 has 2.
    const QList<HitCount> special = CxCs(1, {});
    ASSERT_EQ(special.size(), 49);
    EXPECT_EQ(special.first().item, QStringLiteral("07"));
    EXPECT_EQ(special.first().count, 2);
    EXPECT_EQ(countOf(special, QStringLiteral("12")), 1);
    EXPECT_EQ(countOf(special, QStringLiteral("01")), 0);

    // View 0 counts every drawn number; 01 is drawn in all three periods.
    const QList<HitCount> all = CxCs(0, {});
    EXPECT_EQ(all.first().item, QStringLiteral("01"));
    EXPECT_EQ(all.first().count, 3);
    EXPECT_EQ(countOf(all, QStringLiteral("07")), 2);

    // The specials 07, 07 and 12 give 单 2, 双 1 and 小 3, so 小 leads.
    const QList<HitCount> oddEven = CxCs(5, {});
    EXPECT_EQ(countOf(oddEven, QStringLiteral("单")), 2);
    EXPECT_EQ(countOf(oddEven, QStringLiteral("双")), 1);
    EXPECT_EQ(countOf(oddEven, QStringLiteral("大")), 0);
    EXPECT_EQ(countOf(oddEven, QStringLiteral("小")), 3);
    EXPECT_EQ(oddEven.first().item, QStringLiteral("小"));

    const QList<HitCount> signs = CxCs(4, {});
    EXPECT_EQ(countOf(signs, GroupOfNumber(QStringLiteral("01"), QStringLiteral("生肖"))), 3);

    TrendRange last;
    last.kind = TrendRange::Last;
    last.last = 1;
    // Last 1 keeps only 2015003, whose special is 12.
    EXPECT_EQ(countOf(CxCs(1, last), QStringLiteral("07")), 0);
}

TEST_P(TrendTest, DeleteAndClear)
{
    add(draw(QStringLiteral("2015001"), {}, 7));
    add(draw(QStringLiteral("2015002"), {}, 8));
    ASSERT_TRUE(deleteDraw(QStringLiteral("2015001")));
    // Deleting a period removes its row from all four tables.
    for (const char *table : {"Zst_KJJL", "Zst_TMZST", "Zst_PMZST", "Zst_fx"})
        EXPECT_EQ(GetRecordCount(QString::fromLatin1(table), QStringLiteral("1 = 1")), 1) << table;
    ASSERT_TRUE(clearDraws());
    for (const char *table : {"Zst_KJJL", "Zst_TMZST", "Zst_PMZST", "Zst_fx"})
        EXPECT_EQ(GetRecordCount(QString::fromLatin1(table), QStringLiteral("1 = 1")), 0) << table;
}

TEST_P(TrendTest, ImportAppliesFixedWidthLinesUntilAFaultyOne)
{
    const QString list = QStringLiteral("201500101020304050607\r\n"
                                        "\r\n"
                                        "201500200330000000012   \n"
                                        "2015003010203\n"
                                        "201500401020304050649\n");
    QString message;
    EXPECT_EQ(importDrawList(list, &message), 2);
    EXPECT_TRUE(message.contains(QStringLiteral("第4行"))) << message.toStdString();
    EXPECT_EQ(periodKeys(), (QStringList{QStringLiteral("2015001"), QStringLiteral("2015002")}));
    // 00 leaves P1 empty, just as a 0 does in addDraw.
    EXPECT_EQ(cell(QStringLiteral("Zst_KJJL"), QStringLiteral("P1"), QStringLiteral("2015002")), QString());
    EXPECT_EQ(cell(QStringLiteral("Zst_KJJL"), QStringLiteral("P2"), QStringLiteral("2015002")), QStringLiteral("33"));
    EXPECT_EQ(cell(QStringLiteral("Zst_TMZST"), QStringLiteral("t07"), QStringLiteral("2015002")), QStringLiteral("1"));
    EXPECT_EQ(cell(QStringLiteral("Zst_TMZST"), QStringLiteral("t12"), QStringLiteral("2015002")),
              QStringLiteral("12\t"));

    QString error;
    // parseDrawList returns an empty list and sets error when a number is out of range or a field
    // is not all digits.
    EXPECT_TRUE(parseDrawList(QStringLiteral("201500501020304050655\n"), &error).isEmpty()) << "55 is no number";
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(parseDrawList(QStringLiteral("20150050102030405064x\n"), &error).isEmpty());
}

LHC_INSTANTIATE_BACKENDS(TrendTest);

// The two-level titles: one band per category of a group view, covering its group columns exactly.
TEST(TrendBands, OneBandPerCategoryOverItsGroups)
{
    struct Case {
        TrendView view;
        QList<TrendBand> bands;
    };
    const Case cases[] = {
        {TrendView::SizeParity,
         {{2, 3, QStringLiteral("大小")}, {4, 5, QStringLiteral("单双")}, {6, 9, QStringLiteral("大小单双")}}},
        {TrendView::Waves,
         {{2, 4, QStringLiteral("波色")},
          {5, 10, QStringLiteral("波色单双")},
          {11, 16, QStringLiteral("波色大小")},
          {17, 28, QStringLiteral("波色单双大小")}}},
        {TrendView::HouseWild,
         {{2, 3, QStringLiteral("家禽野兽")},
          {4, 7, QStringLiteral("家禽野兽大小")},
          {8, 11, QStringLiteral("家禽野兽单双")},
          {12, 19, QStringLiteral("家禽野兽大小单双")}}},
        {TrendView::Heads, {}},
        {TrendView::Draws, {}},
    };
    for (const Case &c : cases) {
        const QList<TrendBand> bands = trendViewBands(c.view);
        ASSERT_EQ(bands.size(), c.bands.size()) << int(c.view);
        for (qsizetype i = 0; i < bands.size(); ++i) {
            // first and last are title column indices; the group columns start at index 2.
            EXPECT_EQ(bands[i].first, c.bands[i].first) << int(c.view);
            EXPECT_EQ(bands[i].last, c.bands[i].last) << int(c.view);
            EXPECT_EQ(bands[i].title, c.bands[i].title) << int(c.view);
        }
    }
    // In every view that has bands, the last band ends at the last title column.
    for (int view = 0; view < kTrendViewCount; ++view) {
        const QList<TrendBand> bands = trendViewBands(static_cast<TrendView>(view));
        if (!bands.isEmpty())
            EXPECT_EQ(bands.last().last, trendViewDef(view).titles.size() - 1) << view;
    }
}

TEST(TrendHint, NamesTheGroupsNumbers)
{
    // trendHint lists the numbers of the group named by the column or cell, and 头4 covers 40 to
    // 49.
    EXPECT_EQ(trendHint(0, QStringLiteral("生肖"), QStringLiteral("鼠")), QStringLiteral("鼠：09,21,33,45"));
    EXPECT_EQ(trendHint(6, QStringLiteral("头4"), QStringLiteral("3")),
              QStringLiteral("头4：40,41,42,43,44,45,46,47,48,49"));
    // A P column names just the drawn number, while the 期号 column and the plain number columns of
    // view 1 get no hint.
    EXPECT_EQ(trendHint(0, QStringLiteral("P1"), QStringLiteral("07")), QStringLiteral("P1：07"));
    EXPECT_EQ(trendHint(0, QStringLiteral("期号"), QStringLiteral("2015001")), QString());
    EXPECT_EQ(trendHint(1, QStringLiteral("07"), QStringLiteral("2")), QString());
}

TEST(TrendFetch, FailsGracefullyWithoutAServer)
{
    QTcpServer probe; // a port nobody listens on
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    // Closing the probe frees the port, so the fetch below finds nothing listening and fails
    // within its 3000 limit.
    probe.close();
    QString text, message;
    EXPECT_FALSE(fetchDrawList(QStringLiteral("http://127.0.0.1:%1/2015KJJL.txt").arg(port), &text, &message, 3000));
    EXPECT_FALSE(message.isEmpty());
    // An empty URL fails as well.
    EXPECT_FALSE(fetchDrawList(QString(), &text, &message));
}

TEST(TrendFetch, ReadsTheListAndSendsTheUserAgent)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QByteArray request;
    QByteArray body = "201500101020304050607\r\n";
    // The reply is sent once the header block, which ends in a blank line, has arrived.
    // Content-Length and Connection: close tell the client where the body ends.
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket *socket = server.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, [&, socket] {
            request += socket->readAll();
            if (!request.contains("\r\n\r\n"))
                return;
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
                          QByteArray::number(body.size()) + "\r\n\r\n" + body);
            socket->disconnectFromHost();
        });
    });
    QString text, message;
    ASSERT_TRUE(fetchDrawList(QStringLiteral("http://127.0.0.1:%1/2015KJJL.txt").arg(server.serverPort()), &text,
                              &message, 5000))
        << message.toStdString();
    EXPECT_EQ(text, QString::fromLatin1(body));
    // The request carries the fixed User-Agent header that fetchDrawList sends.
    EXPECT_TRUE(request.contains("User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)"));

    body.clear(); // an empty answer is a failure
    EXPECT_FALSE(fetchDrawList(QStringLiteral("http://127.0.0.1:%1/2015KJJL.txt").arg(server.serverPort()), &text,
                               &message, 5000));
    EXPECT_FALSE(message.isEmpty());
}
