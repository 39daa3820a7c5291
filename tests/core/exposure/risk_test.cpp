/*
 * Checks the exposure risk figures: the per-number risk formula and its rounding, the saved sort
 * order and title clicks, cell colouring, and tables loaded from bets in a test database, up to
 * the refresh that builds every shown view from one request. The database tests add rows with the
 * row helpers and change Settings keys such as odds, rebate, sort order and keep colours. They
 * then load the table with LoadFxlb or RefreshFigures and compare rows found with rowOf or by
 * position.
 */
#include "ExposureRows.h"
#include "TestDatabase.h"

#include "app/Settings.h"
#include "exposure/Refresh.h"
#include "exposure/Risk.h"

using namespace lhc;
using namespace lhc::test;
using namespace lhc::test::rows;

namespace {

// Bettor names for added rows; in 吃码 tables kClient's bets count less kDealer's, as the worked
// numbers in OddsAndRebateComeFromTheSettings show.
const QString kClient = QStringLiteral("玩家");
const QString kDealer = QStringLiteral("上庄");

// The first numbers of the grid in its order, e.g. "03,09,20".
QString numbersInOrder(const RiskTable &t, int count)
{
    QStringList hm;
    // Stops at the end of the table, so a count above the row count gives the numbers there are.
    for (int i = 0; i < count && i < t.rows.size(); ++i)
        hm << t.rows.at(i).HM;
    return hm.join(QLatin1Char(','));
}

} // namespace

TEST(RiskFormula, RoundsHalvesAwayFromZero)
{
    struct Case {
        double value, total, odds, rebate, risk;
    };
    // The expected risks fit total − rebate% of total − value × odds, with rebate and payout each
    // rounded half away from zero before subtracting: 1000 of 1000 at 42 and 10% gives 1000 − 100
    // − 42000 = −41100, and 0 of 15 gives 15 − 2 = 13.
    const Case cases[] = {
        {1000, 1000, 42, 10, -41100},
        {0, 1000, 42, 10, 900},
        {0.25, 0, 42, 0, -11},      // payout 10.5 rounds to 11
        {0, 15, 42, 10, 13},        // rebate 1.5 rounds to 2
        {-100, 1000, 42, 10, 5100}, // more reported than taken: above T - u
        {0, 0, 42, 10, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(riskOf(c.value, c.total, {c.odds, c.rebate}), c.risk) << c.value << " of " << c.total;
    // EXPECT_EQ cannot tell −0 from +0, so the sign bit is checked on its own.
    EXPECT_FALSE(std::signbit(riskOf(0, 0, {42, 10}))) << "no negative zero";
}

TEST(RiskSortOrder, ParsingAndTitleClicks)
{
    struct Case {
        const char *fxsort;
        const char *parsed;
        const char *clickAmount; // FXSORT after a click on 金额
    };
    // Parsing upper-cases the direction, takes ASC when it is missing and falls back to HM ASC for
    // any column it does not know. A click on 金额 turns 金额 DESC into 金额 ASC, and every other order,
    // 金额 ASC included, into 金额 DESC.
    const Case cases[] = {
        {"HM ASC", "HM ASC", "金额 DESC"},     {"金额 DESC", "金额 DESC", "金额 ASC"},
        {"金额 ASC", "金额 ASC", "金额 DESC"}, {"风险 desc", "风险 DESC", "金额 DESC"},
        {"风险", "风险 ASC", "金额 DESC"},     {"x'; DROP", "HM ASC", "金额 DESC"}, // unknown column: number order
        {"", "HM ASC", "金额 DESC"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(parseRiskSort(QString::fromUtf8(c.fxsort)).text(), QString::fromUtf8(c.parsed)) << c.fxsort;
        EXPECT_EQ(nextRiskSort(QString::fromUtf8(c.fxsort), QStringLiteral("金额")), QString::fromUtf8(c.clickAmount))
            << c.fxsort;
    }
}

TEST(RiskGrid, CellStyles)
{
    // With amount 0 the amount cell is hidden, while the number and risk cells of 01 come out red.
    RiskRow row{QStringLiteral("01"), 0, 900, 1}; // 01 is a red-wave number
    struct Case {
        RiskColumn column;
        bool current;
        TextColour text;
        Background background;
    };
    // A current row overrides the colour with white on the highlight background.
    const Case cases[] = {
        {RiskColumn::HM, false, TextColour::Red, Background::Normal},
        {RiskColumn::Risk, false, TextColour::Red, Background::Normal},
        {RiskColumn::Amount, false, TextColour::Hidden, Background::Normal}, // zero amount
        {RiskColumn::ID, false, TextColour::Normal, Background::Normal},
        {RiskColumn::Risk, true, TextColour::White, Background::Highlight},
    };
    for (const Case &c : cases) {
        const RiskCellStyle s = riskCellStyle(row, c.column, c.current);
        EXPECT_EQ(s.text, c.text) << int(c.column) << c.current;
        EXPECT_EQ(s.background, c.background) << int(c.column) << c.current;
    }
    // 05 and 03 check the green and blue waves the same way.
    EXPECT_EQ(riskCellStyle({QStringLiteral("05"), 1, 1, 1}, RiskColumn::HM, false).text, TextColour::Green);
    EXPECT_EQ(riskCellStyle({QStringLiteral("03"), 1, 1, 1}, RiskColumn::HM, false).text, TextColour::Blue);
}

// The database tests get a fresh DatabaseTest fixture for each parameter the instantiation at the
// end supplies.
class RiskTest : public DatabaseTest {};

TEST_P(RiskTest, SingleBetMakesOneLossNumber)
{
    addSanMa(kClient, QStringLiteral("甲"), {{5, 1000}});
    const RiskTable t = LoadFxlb(QStringLiteral("吃码"), true);
    // One bet still gives a row for each of the 49 numbers.
    ASSERT_EQ(t.rows.size(), 49);
    // The rebate is 10% of the 1000 taken.
    EXPECT_EQ(t.rebate, 100);
    EXPECT_EQ(t.rowOf(5)->risk, -41100);
    EXPECT_EQ(t.rowOf(5)->amount, 1000);
    // A number nobody bet on keeps the 1000 less the 100 rebate.
    EXPECT_EQ(t.rowOf(6)->risk, 900);
    // 48 numbers end in profit and one in loss, and the smallest risk is that of 05.
    EXPECT_EQ(t.profitText(), QStringLiteral("48"));
    EXPECT_EQ(t.lossText(), QStringLiteral("1"));
    EXPECT_EQ(t.smallestRiskText(), QStringLiteral("-41100"));
    ASSERT_EQ(t.keepColours.size(), 49);
    // keepColours is indexed from zero, so index 4 is number 05.
    EXPECT_EQ(t.keepColours.at(4), TextColour::Loss);
    EXPECT_EQ(t.keepColours.at(5), TextColour::Normal);

    // With KSCOLOR off no keep colours are produced at all.
    Settings::instance().set(Key::KSCOLOR, false);
    EXPECT_TRUE(LoadFxlb(QStringLiteral("吃码"), true).keepColours.isEmpty());
}

TEST_P(RiskTest, EmptyPeriodHasNoProfitAndNoLoss)
{
    // With no bets every risk is 0, nothing counts as profit or loss, and the smallest risk reads
    // 0.
    const RiskTable t = LoadFxlb(QStringLiteral("吃码"));
    EXPECT_EQ(t.profitCount, 0);
    EXPECT_EQ(t.lossCount, 0);
    EXPECT_EQ(t.smallestRiskText(), QStringLiteral("0"));
    for (const RiskRow &r : t.rows)
        EXPECT_EQ(r.risk, 0);
}

TEST_P(RiskTest, OddsAndRebateComeFromTheSettings)
{
    Settings::instance().set(Key::FXPGPL, 40.5);
    Settings::instance().set(Key::FXPGHS, 0);
    addSanMa(kClient, QStringLiteral("甲"), {{1, 100}});
    addSanMa(kDealer, QStringLiteral("庄"), {{1, 100}, {2, 10}});
    // Odds 40.5 and no rebate: 100 on 01 gives 100 − 4050 = −3950 in the player view.
    EXPECT_EQ(LoadFxlb(QStringLiteral("玩家"), true).rowOf(1)->risk, -3950);
    const RiskTable keep = LoadFxlb(QStringLiteral("吃码"), true); // 01 = 0, 02 = -10, T = -10
    // 02 gets T − u × odds = −10 + 405 = 395, and 01, with nothing kept, gets T = −10.
    EXPECT_EQ(keep.rowOf(2)->risk, 395);
    EXPECT_EQ(keep.rowOf(1)->risk, -10);
}

TEST_P(RiskTest, SortOrderTiesByNumberAndClicksAreSaved)
{
    addSanMa(kClient, QStringLiteral("甲"), {{9, 100}, {3, 100}, {20, 50}});
    Settings::instance().set(Key::FXSORT, QStringLiteral("风险 ASC"));
    RiskTable t = LoadFxlb(QStringLiteral("吃码"), true);
    // Ascending risk: 03 and 09 tie at the lowest risk and are ordered by number, then 20, then
    // the unbet numbers from 01.
    EXPECT_EQ(numbersInOrder(t, 4), QStringLiteral("03,09,20,01"));
    // ID is the position after sorting, 1 to 49, not the number.
    EXPECT_EQ(t.rows.at(0).ID, 1);
    EXPECT_EQ(t.rows.at(48).ID, 49);

    Settings::instance().set(Key::FXSORT, QStringLiteral("HM ASC"));
    t = LoadFxlb(QStringLiteral("吃码"), true);
    EXPECT_EQ(numbersInOrder(t, 2), QStringLiteral("01,02"));
    // The click re-sorts t in place, returns the new order and saves it to FXSORT.
    EXPECT_EQ(ClickRiskTitle(t, QStringLiteral("金额")), QStringLiteral("金额 DESC"));
    EXPECT_EQ(Settings::instance().text(Key::FXSORT), QStringLiteral("金额 DESC"));
    EXPECT_EQ(numbersInOrder(t, 4), QStringLiteral("03,09,20,01"));
    EXPECT_EQ(t.rows.at(0).ID, 1);

    // A reload reads the saved order back, and the second click turns it ascending, so unbet
    // numbers come first and 09, the higher-numbered of the two largest amounts, comes last.
    t = LoadFxlb(QStringLiteral("吃码"), true);
    EXPECT_EQ(t.sort.column, QStringLiteral("金额"));
    EXPECT_TRUE(t.sort.descending);
    EXPECT_EQ(ClickRiskTitle(t, QStringLiteral("金额")), QStringLiteral("金额 ASC"));
    EXPECT_EQ(numbersInOrder(t, 2), QStringLiteral("01,02"));
    EXPECT_EQ(t.rows.at(48).HM, QStringLiteral("09"));
}

TEST_P(RiskTest, RefreshComputesTheShownViewsFromOneState)
{
    // This alert line is what puts 05 into overAlert below.
    setAlertLine(5, 500);
    addSanMa(kClient, QStringLiteral("甲"), {{5, 1000}, {6, 10}});
    addSanMa(kClient, QStringLiteral("甲"), {{7, 30}}, true, true);
    addBaoTe(kClient, QStringLiteral("甲"), QStringLiteral("一肖"), QStringLiteral("鼠"), 30);

    RefreshRequest r = defaultRefreshRequest(QStringLiteral("甲"));
    // With trbt off risk.total is the 1010 on 05 and 06; with trbt on, the 30 of 包特 joins it.
    r.trbt = false;
    RefreshResult out = RefreshFigures(r);
    ASSERT_TRUE(out.nameNumbers);
    EXPECT_EQ(out.nameNumbers->summary, QStringLiteral("2,1010"));
    EXPECT_FALSE(out.nameLines);
    EXPECT_EQ(out.nameTotal.text, QStringLiteral("甲总额：1040"));
    ASSERT_TRUE(out.keep);
    EXPECT_EQ(out.keep->overAlert, QStringList{QStringLiteral("05=500")});
    EXPECT_EQ(out.keep->cells.at(4).colour, TextColour::Alert);
    EXPECT_EQ(out.risk.total, 1010);
    EXPECT_EQ(out.keepColours.at(4), TextColour::Loss) << "loss colours replace the alert colours";

    Settings::instance().set(Key::KSCOLOR, false);
    r.trbt = true;
    r.clientPage = ClientPage::BaoTe;
    r.summaryPage = SummaryPage::BaoTe;
    r.baoteMode = ItemMode::ByTypeItem;
    // With both pages on 包特 the number views and the keep view are left empty, and the name lines
    // and items are filled instead.
    out = RefreshFigures(r);
    EXPECT_FALSE(out.nameNumbers);
    ASSERT_TRUE(out.nameLines);
    EXPECT_EQ(out.nameLines->rows.size(), 1);
    EXPECT_FALSE(out.keep);
    ASSERT_TRUE(out.items);
    EXPECT_EQ(out.items->rows.size(), 1);
    EXPECT_EQ(out.risk.total, 1040) << "the spread share counts in with 摊入包特";
    EXPECT_TRUE(out.keepColours.isEmpty());
}

// Registers the TEST_P cases of RiskTest with the backends this macro supplies.
LHC_INSTANTIATE_BACKENDS(RiskTest);
