/*
 * Tests the allocation screen's arithmetic on hand-built 49-line bet and reported figures: the
 * slider, the per-number split of keep and report, the risk table, the summary boxes, the
 * maximum-loss search and the dialog picks. Two database tests check loading from SanMa rows and
 * from the settings. In the cases below, each number's remaining is bet minus reported, and each
 * mode splits that remaining into keep plus report. A negative remaining is kept whole. The helper
 * sets odds of 42 and a rebate of 10 unless a test changes them.
 */
#include "AllocFixtures.h"
#include "TestDatabase.h"

#include "app/Settings.h"

#include "exposure/Allocation.h"
#include "exposure/AllocationPicks.h"

#include <QMap>

using namespace lhc;
using lhc::test::DatabaseTest;

namespace {

// 49 "NN=value" lines, zero where not given.
QStringList figures(const QMap<int, double> &values)
{
    // This always gives 49 lines, and keys outside 1 to 49 are ignored. n is padded to two digits,
    // so {7: 25} gives "07=25" and every other line reads "NN=0".
    QStringList lines;
    for (int n = 1; n <= 49; ++n)
        lines << QStringLiteral("%1=%2").arg(n, 2, 10, QLatin1Char('0')).arg(values.value(n, 0));
    return lines;
}

Allocation allocation(const QMap<int, double> &bets, const QMap<int, double> &reported = {})
{
    Allocation a;
    // The risk expectations below are computed from odds 42 and a 10 percent rebate.
    a.setRiskSettings(42, 10);
    a.load(figures(bets), figures(reported));
    return a;
}

} // namespace

TEST(Allocation, NoBetsGivesAnEmptyTableAndNoRisk)
{
    Allocation a = allocation({});
    // With no bets every remaining is 0. The slider range collapses to 0, and percentText of 0
    // still reads 0%.
    EXPECT_EQ(a.slider().maximum, 0);
    EXPECT_EQ(a.slider().position, 0);
    EXPECT_EQ(a.percentText(a.slider().position), QStringLiteral("0%"));
    a.applyUniform(true, 0);
    const AllocRiskSummary risk = a.LoadFxlb();
    for (const AllocRisk &r : risk.rows)
        EXPECT_EQ(r.risk, 0);
    EXPECT_EQ(risk.profitCount, 0);
    EXPECT_EQ(risk.lossCount, 0);
    // Index 8 is number 09. Row numbers carry a group name after the two digits, so row lookups
    // elsewhere use the plain two-digit text.
    EXPECT_EQ(a.rows()[8].number, QStringLiteral("09鼠"));
}

TEST(Allocation, SliderCaptionsRoundToEven)
{
    Allocation a = allocation({{1, 25}, {2, 10}});
    const AllocSlider &s = a.slider();
    // The maximum is the largest remaining, 25 on 01. Ten ticks of 2.5 give 11 captions for 0, 2.5
    // … 25, and halves go to the even neighbour.
    EXPECT_EQ(s.maximum, 25);
    EXPECT_EQ(s.tickSpacing, 2); // 2.5
    EXPECT_EQ(s.captions.size(), 11);
    EXPECT_EQ(s.captions[1], QStringLiteral("2"));  // 2.5
    EXPECT_EQ(s.captions[3], QStringLiteral("8"));  // 7.5
    EXPECT_EQ(s.captions[5], QStringLiteral("12")); // 12.5
    EXPECT_EQ(s.captions[10], QStringLiteral("25"));
    EXPECT_EQ(s.suggested, 0); // the numbers without bets
    // Percentages are taken of the slider maximum: 10 of 25 is 40%, and 1 of 3 is 33.33% to two
    // decimals.
    EXPECT_EQ(a.percentText(10), QStringLiteral("40%"));
    EXPECT_EQ(a.percentText(1), QStringLiteral("4%"));
    EXPECT_EQ(allocation({{1, 3}}).percentText(1), QStringLiteral("33.33%"));
}

TEST(Allocation, StakesRoundHalfAwayFromZero)
{
    const Allocation a = allocation({{1, 100.5}, {2, 0.4}}, {{1, 20.5}});
    // 100.5 and 20.5 go to 101 and 21, and 0.4 goes to 0. The grid holds whole amounts only.
    EXPECT_EQ(a.rows()[0].bet, 101);
    EXPECT_EQ(a.rows()[0].reported, 21);
    EXPECT_EQ(a.rows()[1].bet, 0);
}

TEST(Allocation, TargetsPerMode)
{
    struct Case {
        const char *name;
        bool keepMode;
        AllocMode mode;
        int remaining;
        int amount;
        int keep;
        int report;
    };
    // Each case loads only number 07, with c.remaining as its remaining. A positive remaining is
    // loaded as a bet; a negative one as a reported amount with no bet. Fixed amounts are capped
    // at the remaining, and the rest goes to the other column. Percent takes that share of the
    // remaining: 50 of 27 is 13.5, which rounds to the even 14.
    const Case cases[] = {
        {"fixed keep", true, AllocMode::Fixed, 100, 30, 30, 70},
        {"keep above remaining keeps all", true, AllocMode::Fixed, 100, 150, 100, 0},
        {"fixed report", false, AllocMode::Fixed, 100, 30, 70, 30},
        {"report above remaining reports all", false, AllocMode::Fixed, 100, 150, 0, 100},
        {"percent half goes to even", true, AllocMode::Percent, 25, 50, 12, 13},
        {"percent half goes to even upwards", true, AllocMode::Percent, 27, 50, 14, 13},
        {"negative remaining keep", true, AllocMode::Fixed, -40, 30, -40, 0},
        {"negative remaining report", false, AllocMode::Fixed, -40, 30, -40, 0},
        {"negative remaining percent", false, AllocMode::Percent, -40, 50, -40, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Allocation a = c.remaining >= 0 ? allocation({{7, double(c.remaining)}})
                                        : allocation({}, {{7, double(-c.remaining)}});
        // A negative remaining ends fully in keep whatever the mode or amount.
        a.WriteCmsb(c.keepMode, QStringLiteral("07"), c.mode, c.amount);
        EXPECT_EQ(a.row(QStringLiteral("07"))->keep, c.keep);
        EXPECT_EQ(a.row(QStringLiteral("07"))->report, c.report);
    }
}

TEST(Allocation, NegativeRemainingIsSuggestedButSliderStaysAtZero)
{
    Allocation a = allocation({{1, 100}}, {{2, 40}});
    // 02 has only a reported 40, so its remaining is -40. The suggestion follows that, while the
    // slider position is held at 0.
    EXPECT_EQ(a.slider().suggested, -40);
    EXPECT_EQ(a.slider().position, 0);
    // Even in Listed mode, the negative remaining of 02 goes to keep.
    a.WriteCmsb(false, QStringLiteral("02"), AllocMode::Listed, 0);
    EXPECT_EQ(a.row(QStringLiteral("02"))->keep, -40);
}

TEST(Allocation, ListedModeUsesEachItemsAmountAndSkipsUnknownNumbers)
{
    Allocation a = allocation({{7, 1150}, {12, 300}});
    // The uniform keep of 1000 is capped at each remaining: 07 keeps 1000 of 1150 and reports 150,
    // and 12 keeps all 300.
    a.applyUniform(true, 1000);
    // Listed mode takes each item's own amount and ignores the 999. The group name 鼠 and the
    // out-of-range 50 are passed over without an error.
    a.WriteCmsb(false, QStringLiteral("07=150,鼠=10,50=5"), AllocMode::Listed, 999);
    EXPECT_EQ(a.row(QStringLiteral("07"))->report, 150);
    EXPECT_EQ(a.row(QStringLiteral("07"))->keep, 1000);
    a.WriteCmsb(false, QStringLiteral("07=150.5"), AllocMode::Listed, 0); // an excess over a decimal figure
    EXPECT_EQ(a.row(QStringLiteral("07"))->report, 151);
    EXPECT_EQ(a.row(QStringLiteral("12"))->keep, 300); // not listed: unchanged
}

TEST(Allocation, OverAlertNeedsConfirmationAndReportsTheExcess)
{
    const AlertLineDecision none = checkOverAlert({});
    EXPECT_FALSE(none.needsConfirmation);
    EXPECT_EQ(none.message, QStringLiteral("没有超出警戒线的数据。"));

    const QStringList list{QStringLiteral("07=150"), QStringLiteral("12=20")};
    const AlertLineDecision some = checkOverAlert(list);
    EXPECT_TRUE(some.needsConfirmation);
    EXPECT_EQ(some.listText, QStringLiteral("07=150,12=20"));

    Allocation a = allocation({{7, 1150}, {12, 300}});
    a.applyUniform(true, 2000);
    // Reporting the excess moves it out of keep. 12 keeps all 300 under the 2000 uniform keep, and
    // reporting 20 leaves 280.
    reportOverAlert(a, list);
    EXPECT_EQ(a.row(QStringLiteral("07"))->report, 150);
    EXPECT_EQ(a.row(QStringLiteral("12"))->report, 20);
    EXPECT_EQ(a.row(QStringLiteral("12"))->keep, 280);
}

TEST(Allocation, EditingTheGrid)
{
    Allocation a = allocation({{7, 100}});
    a.applyUniform(true, 60);
    const QString n = a.row(QStringLiteral("07"))->number;

    // The last two arguments match the keep and report before the edit, and comparing them with
    // the first two shows which cell was typed. Here keep changed, and 150 is capped at the
    // remaining 100, so report becomes 0.
    ASSERT_TRUE(a.editRow(n, 150, 40, 60, 40)); // keep typed above the remaining
    EXPECT_EQ(a.row(QStringLiteral("07"))->keep, 100);
    EXPECT_EQ(a.row(QStringLiteral("07"))->report, 0);

    // Report changed instead, so keep becomes the remaining less the report: 100 - 130 = -30. The
    // report itself is not capped.
    ASSERT_TRUE(a.editRow(n, 100, 130, 100, 0)); // report typed above the remaining
    EXPECT_EQ(a.row(QStringLiteral("07"))->keep, -30);
    EXPECT_EQ(a.row(QStringLiteral("07"))->report, 130);

    // Keep was typed as 70 against the previous -30, so report becomes 100 - 70.
    ASSERT_TRUE(a.editRow(n, 70, 130, -30, 130));
    EXPECT_EQ(a.row(QStringLiteral("07"))->report, 30);
    EXPECT_FALSE(a.editRow(QStringLiteral("07"), 1, 1, 0, 0)); // the number alone is not the row's key
}

TEST(Allocation, SortingByStakeFillsTheLeftHalfWithTheLargest)
{
    QMap<int, double> bets;
    for (int n = 1; n <= 49; ++n)
        bets[n] = n * 10;
    const Allocation a = allocation(bets);
    // Rows are sorted descending by bet. The left half takes the extra row of the odd 49, so it
    // runs from 49 down to 25, leaving 24 rows on the right.
    const QList<AllocRow> order = a.sorted(AllocColumn::Bet, true);
    const QList<AllocRow> left = Allocation::leftHalf(order);
    ASSERT_EQ(left.size(), 25);
    EXPECT_EQ(Allocation::rightHalf(order).size(), 24);
    EXPECT_EQ(left.first().numberText(), QStringLiteral("49"));
    EXPECT_EQ(left.last().numberText(), QStringLiteral("25"));
}

TEST(Allocation, RiskOfTheProposedKeep)
{
    // Keeping 100 on 05: each number's risk is the total kept, less the 10 percent rebate, less 42
    // times the drawn number's keep. For 05 that is 100 - 4200 - 10 = -4110, and for every other
    // number 100 - 10 = 90.
    Allocation a = allocation({{5, 100}});
    a.applyUniform(true, 100);
    const AllocRiskSummary s = a.LoadFxlb();
    ASSERT_EQ(s.rows.size(), 49);
    EXPECT_EQ(s.rows.first().HM, QStringLiteral("05")); // worst first
    EXPECT_EQ(s.rows.first().risk, -4110);
    EXPECT_EQ(s.rows.first().ID, 1);
    EXPECT_EQ(s.rows[1].HM, QStringLiteral("01"));
    EXPECT_EQ(s.rows[1].risk, 90);
    EXPECT_EQ(s.profitCount, 48);
    EXPECT_EQ(s.lossCount, 1);
    EXPECT_EQ(s.smallest, -4110);
    EXPECT_EQ(s.largest, 90);
    EXPECT_EQ(s.smallestLabel(), QStringLiteral("最大亏损"));

    // The rebate goes to the even neighbour on a half: 10% of 25 is 2, of 35 is 4.
    for (auto [keep, risk] : {std::pair{25, 23}, std::pair{35, 31}}) {
        Allocation b = allocation({{5, double(keep)}});
        b.applyUniform(true, keep);
        EXPECT_EQ(b.LoadFxlb().largest, risk);
    }

    QList<AllocRisk> rows = s.rows;
    // Sorted ascending by amount. Every number except 05 risks 90, so the tie is settled by number
    // and 01 comes next.
    sortRisk(rows, AllocRiskColumn::Amount, false);
    EXPECT_EQ(rows.first().HM, QStringLiteral("05"));
    EXPECT_EQ(rows[1].HM, QStringLiteral("01")); // equal amounts by number
    EXPECT_EQ(rows[1].ID, 2);
}

TEST(Allocation, SummaryBoxes)
{
    // Remaining is 80 on 01, 50 on 02 and -10 on 03 (reported, no bet). A uniform keep of 30 keeps
    // 30, 30 and the whole -10. The keep count is 2 even though three numbers hold a keep.
    Allocation a = allocation({{1, 100}, {2, 50}}, {{1, 20}, {3, 10}});
    a.applyUniform(true, 30);
    const AllocHints h = a.loadHintMsg();
    EXPECT_EQ(h.keep.total, 30 + 30 - 10);
    EXPECT_EQ(h.keep.count, 2);
    EXPECT_EQ(h.keep.largest, 30);
    EXPECT_EQ(h.keep.smallest, -10);
    EXPECT_EQ(h.bet.total, 150);
    EXPECT_EQ(h.bet.count, 2);
    EXPECT_EQ(h.reported.total, 50 + 20 + 20 + 10); // proposed plus already reported
    // 01 reports 50 proposed plus 20 already reported, 70 in all, which is the largest.
    EXPECT_EQ(h.reported.largest, 70);
}

TEST(Allocation, MaximumLossSearch)
{
    struct Case {
        const char *name;
        qint64 target;
        int position;
        qint64 loss;
        QList<MaxLossStep> trail;
    };
    // One bet of 100 on 05, no rebate: keeping q on it loses 41 × q, so the book's losses run
    // from 0 (keep nothing) to 4100 (keep everything).
    const Case cases[] = {
        {"exact target", 410, 10, 410, {{50, 2050}, {24, 984}, {11, 451}, {5, 205}, {8, 328}, {9, 369}, {10, 410}}},
        {"between two positions stays within it",
         420,
         10,
         410,
         {{50, 2050}, {24, 984}, {11, 451}, {5, 205}, {8, 328}, {9, 369}, {10, 410}, {10, 410}}},
        {"just below a position",
         400,
         9,
         369,
         {{50, 2050}, {24, 984}, {11, 451}, {5, 205}, {8, 328}, {9, 369}, {10, 410}, {9, 369}}},
        {"below the book keeps nothing", 0, 0, 0, {{50, 2050}, {24, 984}, {11, 451}, {5, 205}, {2, 82}, {0, 0}}},
        {"negative target ends at nothing",
         -5,
         0,
         0,
         {{50, 2050}, {24, 984}, {11, 451}, {5, 205}, {2, 82}, {0, 0}, {0, 0}}},
        {"above the book keeps everything",
         50000,
         100,
         4100,
         {{50, 2050}, {75, 3075}, {88, 3608}, {94, 3854}, {97, 3977}, {99, 4059}, {100, 4100}, {100, 4100}}},
    };
    // Each trail entry is a probed position and the loss there, from a bisection over 0 to 100
    // that starts at 50. In these cases a final entry repeats the chosen position whenever the
    // last probe did not land exactly on the target. The chosen position is the largest whose loss
    // stays within the target, or 0 if none does.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Allocation a = allocation({{5, 100}});
        // Rebate 0 makes the loss exactly 41 per unit kept. Report mode with 0 starts from keeping
        // everything on 05.
        a.setRiskSettings(42, 0);
        a.applyUniform(false, 0);
        MaxLossSearch search(a, c.target);
        // run drives the search to its end and returns the position. After that, step has nothing
        // left to do.
        EXPECT_EQ(search.run(), c.position);
        EXPECT_TRUE(search.finished());
        EXPECT_FALSE(search.step());
        EXPECT_EQ(search.loss(), c.loss);
        EXPECT_EQ(search.trail(), c.trail);
        // The allocation holds the answer in keep mode.
        EXPECT_EQ(a.row(QStringLiteral("05"))->keep, c.position);
        EXPECT_EQ(a.row(QStringLiteral("05"))->report, 100 - c.position);
        // The search's loss equals the worst entry of the risk table, negated.
        EXPECT_EQ(-a.LoadFxlb().smallest, c.loss);
    }
}

TEST(Allocation, MaximumLossSearchWithARebateAndADealerSurplus)
{
    // 07 carries more reported than staked: its keep stays negative at every position, so even
    // keeping nothing loses; a target under that loss ends at 0.
    Allocation a = allocation({{5, 1000}, {12, 400}}, {{7, 50}});
    MaxLossSearch search(a, 10);
    EXPECT_EQ(search.run(), 0);
    EXPECT_GT(search.loss(), 10);
    EXPECT_EQ(a.row(QStringLiteral("07"))->keep, -50);

    MaxLossSearch wide(a, 20000);
    const int position = wide.run();
    EXPECT_LE(wide.loss(), 20000);
    EXPECT_EQ(wide.loss(), -a.LoadFxlb().smallest);
    // One more on the uniform keep would pass the target.
    Allocation next = a;
    next.applyUniform(true, position + 1);
    EXPECT_GT(-next.LoadFxlb().smallest, 20000);
}

TEST(Allocation, PicksFromTheDialogs)
{
    struct Case {
        const char *name;
        bool keepMode;
        PickKind kind;
        const char *result;
        QMap<int, int> keeps; // expected keep per number; every other number keeps 50
    };
    // Every number has 100 remaining and a uniform keep of 50 before the pick.
    const Case cases[] = {
        {"range keep", true, PickKind::Range, "03-05|20", {{3, 20}, {4, 20}, {5, 20}}},
        {"range report", false, PickKind::Range, "48-49|30", {{48, 70}, {49, 70}}},
        {"list skips group names", true, PickKind::List, "07,鼠,12|10", {{7, 10}, {12, 10}}},
        {"percentage keeps that share", true, PickKind::Percent, "01,02|25", {{1, 25}, {2, 25}}},
        {"percentage reports that share", false, PickKind::Percent, "01|30", {{1, 70}}},
        {"cancelled dialog changes nothing", true, PickKind::List, "", {}},
    };
    // Every number gets 100, so every remaining is 100 and keep plus report must come back to 100
    // after any pick.
    QMap<int, double> bets;
    for (int n = 1; n <= 49; ++n)
        bets[n] = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Allocation a = allocation(bets);
        a.applyUniform(true, 50);
        QString error;
        // The result string has the dialog's numbers or range, then | and the amount. An empty
        // string stands for a cancelled dialog and still succeeds.
        ASSERT_TRUE(applyPick(a, c.keepMode, c.kind, QString::fromUtf8(c.result), &error)) << error.toStdString();
        for (const AllocRow &r : a.rows()) {
            const int n = r.numberText().toInt();
            EXPECT_EQ(r.keep, c.keeps.value(n, 50)) << n;
            EXPECT_EQ(r.keep + r.report, 100) << n;
        }
    }
}

TEST(Allocation, APickWhoseAmountIsNotWholeChangesNothing)
{
    Allocation a = allocation({{7, 100}});
    a.applyUniform(true, 50);
    QString error;
    // The same-amount dialog's 平摊 gives tenths.
    EXPECT_FALSE(applyPick(a, true, PickKind::List, QStringLiteral("07,08,09|3.3"), &error));
    EXPECT_EQ(error, QStringLiteral("“3.3”不是整数。"));
    // A malformed range fails as well, and neither failure touches the uniform keep of 50.
    EXPECT_FALSE(applyPick(a, true, PickKind::Range, QStringLiteral("0x-09|3"), &error));
    EXPECT_EQ(a.row(QStringLiteral("07"))->keep, 50);
}

TEST(Allocation, TypedNumberLists)
{
    QString numbers, error;
    // Commas and spaces both separate items, and single digits are padded to two.
    ASSERT_TRUE(readNumberList(QStringLiteral("1,02 49"), &numbers, &error));
    EXPECT_EQ(numbers, QStringLiteral("01,02,49"));
    EXPECT_EQ(rangeNumbers(8, 11), QStringLiteral("08,09,10,11"));
    EXPECT_FALSE(readNumberList(QStringLiteral("01,50"), &numbers, &error));
    EXPECT_EQ(error, QStringLiteral("“50”不是 01 到 49 之间的号码。"));
    // Group names are rejected here, although picks skip over them. A list with no numbers fails
    // too.
    EXPECT_FALSE(readNumberList(QStringLiteral("01,鼠"), &numbers, &error));
    EXPECT_FALSE(readNumberList(QStringLiteral(" , "), &numbers, &error));
}

class AllocationDbTest : public DatabaseTest {};

TEST_P(AllocationDbTest, LoadDataCountsSpreadRowsOnlyWhenSpread)
{
    using namespace lhc::test;
    // Rows A to E: A is a client stake, B and C are 包特摊入 rows that differ only in their last
    // value, and D and E are 上庄 rows. Only B counts into 07's bet, giving 100 + 40 = 140. D makes
    // up the 60 reported, and E leaves 09 at 0 - 30.
    addSanMa(QStringLiteral("A"), QStringLiteral("玩家"), QStringLiteral("甲"), 7, 100);
    addSanMa(QStringLiteral("B"), QStringLiteral("玩家"), QStringLiteral("甲"), 7, 40, QStringLiteral("包特摊入"), -1);
    addSanMa(QStringLiteral("C"), QStringLiteral("玩家"), QStringLiteral("甲"), 7, 25, QStringLiteral("包特摊入"), 0);
    addSanMa(QStringLiteral("D"), QStringLiteral("上庄"), QStringLiteral("庄"), 7, 60);
    addSanMa(QStringLiteral("E"), QStringLiteral("上庄"), QStringLiteral("庄"), 9, 30);

    Allocation a;
    a.show(true);
    EXPECT_EQ(a.row(QStringLiteral("07"))->bet, 140);
    EXPECT_EQ(a.row(QStringLiteral("07"))->reported, 60);
    EXPECT_EQ(a.row(QStringLiteral("09"))->remaining(), -30);
    // The slider maximum is 07's remaining, 140 - 60 = 80, and the suggestion is 09's -30. The
    // slider clamps that to 0, so 07 keeps 0 and reports all 80.
    EXPECT_EQ(a.slider().maximum, 80);
    EXPECT_EQ(a.slider().suggested, -30);
    EXPECT_EQ(a.row(QStringLiteral("07"))->keep, 0); // the suggested amount, kept within the slider
    EXPECT_EQ(a.row(QStringLiteral("07"))->report, 80);
}

TEST_P(AllocationDbTest, EachShowingTakesTheRiskSettingsAsTheyAreNow)
{
    using namespace lhc::test;
    addSanMa(QStringLiteral("A"), QStringLiteral("玩家"), QStringLiteral("甲"), 7, 100);
    // Settings are read again on each show, not when the Allocation is constructed.
    Settings::instance().set(Key::FXPGPL, 42);
    Settings::instance().set(Key::FXPGHS, 10);
    Allocation a; // made once, as the screen is
    a.show(true);
    EXPECT_EQ(a.odds(), 42);

    Settings::instance().set(Key::FXPGPL, 41);
    Settings::instance().set(Key::FXPGHS, 5);
    a.show(true);
    EXPECT_EQ(a.odds(), 41);
    EXPECT_EQ(a.rebatePercent(), 5);
    // Keep 100 on 07: K = 100, R = 5; 07 drawn: 100 - 41 * 100 - 5.
    a.applyUniform(true, 100);
    const AllocRiskSummary risk = a.LoadFxlb();
    EXPECT_EQ(risk.smallest, 100 - 4100 - 5);
}

LHC_INSTANTIATE_BACKENDS(AllocationDbTest);
