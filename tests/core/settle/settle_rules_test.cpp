/*
 * Tests the settlement rules without a database. The checks cover whether a Plm bet wins and under
 * which win type, and how odds and rebates come from a person's odds with fallbacks. They also
 * cover the payout and result of Plm and BaoTe rows, including ties, the default special-number
 * odds, and the checks and formatting of an entered draw. Each case builds a DrawNumbers value and
 * compares the returned fields.
 */
#include "settle/SettleRules.h"

#include <gtest/gtest.h>

using namespace lhc;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Builds a draw for year 2016, period 005, with six regular numbers from a comma list and one
// special number.
DrawNumbers draw(const char *regular, const char *special)
{
    DrawNumbers d;
    d.year = QStringLiteral("2016");
    d.period = QStringLiteral("005");
    d.regular = s(regular).split(QLatin1Char(','));
    d.special = s(special);
    return d;
}

// The sum includes the special number: 1+2+3+4+5+6+7 = 28.
const DrawNumbers kDraw = draw("01,02,03,04,05,06", "07"); // sum 28
// 10+20+30+40+45+23 = 168, plus 7 gives 175, which wins 总大 and 总单.
const DrawNumbers kSum175 = draw("10,20,30,40,45,23", "07");
// The same regular numbers with special 06 sum to 174, which wins 总小 and 总双, so the big/small line
// falls between 174 and 175.
const DrawNumbers kSum174 = draw("10,20,30,40,45,23", "06");

} // namespace

TEST(PlmWinning, EveryPlayTypeWinsOnlyOnItsRule)
{
    struct Case {
        const DrawNumbers *draw;
        const char *method;
        const char *item;
        const char *winType; // empty: lost
    };
    // kDraw's regular numbers are 01 to 06 and its special number is 07. In 二中特, two regular hits
    // win 中二, and one regular hit plus the special number wins 中特. 三中二 wins 中三 with three hits and
    // 中二 with two. The 不中 plays win only when none of their numbers is drawn, special included.
    const Case cases[] = {
        {&kDraw, "平码", "01", "平码"},
        {&kDraw, "平码", "07", ""}, // the special number is no regular hit
        {&kDraw, "二全中", "01,02", "二全中"},
        {&kDraw, "二全中", "01,07", ""},
        {&kDraw, "二中特", "01,02", "二中特中二"},
        {&kDraw, "二中特", "01,07", "二中特中特"},
        {&kDraw, "二中特", "07,10", ""},
        {&kDraw, "三全中", "01,02,03", "三全中"},
        {&kDraw, "三全中", "01,02,07", ""},
        {&kDraw, "三中二", "01,02,03", "三中二中三"},
        {&kDraw, "三中二", "01,02,10", "三中二中二"},
        {&kDraw, "三中二", "01,10,07", ""},
        {&kDraw, "五不中", "10,11,12,13,14", "五不中"},
        {&kDraw, "五不中", "07,10,11,12,13", ""}, // one of them is the special number
        {&kDraw, "六不中", "01,10,11,12,13,14", ""},
        {&kDraw, "十不中", "10,11,12,13,14,15,16,17,18,19", "十不中"},
        {&kDraw, "硬碰", "07,01", "硬碰"},
        {&kDraw, "硬碰", "01,07", ""}, // order matters: special first
        {&kDraw, "硬碰", "07,10", ""},
        {&kDraw, "特串", "01,07", "特串"},
        {&kDraw, "特串", "01,02", ""},
        {&kDraw, "平特一尾", "尾7", "平特一尾"}, // the special number counts for any-position bets
        {&kDraw, "平特一尾", "尾9", ""},
        {&kDraw, "平特二尾", "尾1,尾7", "平特二尾"},
        {&kDraw, "平特二尾", "尾1,尾9", ""},
        {&kDraw, "平特一肖", "", ""}, // an empty bet never wins
        {&kSum175, "总大", "", "总大"},
        {&kSum175, "总小", "", ""},
        {&kSum174, "总大", "", ""},
        {&kSum174, "总小", "", "总小"},
        {&kSum175, "总单", "", "总单"},
        {&kSum175, "总双", "", ""},
        {&kSum174, "总双", "", "总双"},
        {&kDraw, "未知玩法", "01", ""},
        {&kDraw, "", "10,11", ""}, // an empty method is no miss bet
    };
    for (const Case &c : cases) {
        // Starts non-empty, so a losing bet must clear it.
        QString winType = QStringLiteral("x");
        const bool won = PlmWins(*c.draw, s(c.method), s(c.item), &winType);
        EXPECT_EQ(winType, s(c.winType)) << c.method << ' ' << c.item;
        // A win and a non-empty win type always go together.
        EXPECT_EQ(won, !winType.isEmpty()) << c.method << ' ' << c.item;
    }
}

TEST(PlmSettlement, OddsRebatesAndResults)
{
    PersonOdds odds;
    // Every 二中特 case is rebated at 10 percent and every 三中二 case at 5 percent, win or lose; only
    // the odds follow the win type.
    odds.add(s("二中特中二"), 31, 8);
    odds.add(s("二中特中特"), 51, 10);
    odds.add(s("三中二中二"), 20, 5);
    odds.add(s("三中二中三"), 100, 7);
    odds.add(s("平码"), 7.8, 5);
    odds.add(s("平特一肖"), 2, 1);
    odds.add(s("平特一肖猴"), 0, 3); // 0 odds: the plain sign's odds apply
    odds.add(s("平特一尾"), 1.9, 0);
    odds.add(s("平特一尾尾0"), 2.2, 0);            // 0 rebate: the plain tail's rebate (0) applies
    odds.add(s("总大"), QStringLiteral("abc"), 2); // unreadable odds count as 0

    struct Case {
        const DrawNumbers *draw;
        const char *method;
        const char *item;
        double stake;
        double odds, rebatePercent, rebate, payout, result;
    };
    // Rebate is stake × rebatePercent / 100. A win pays stake − stake × odds, and result is stake
    // − rebate − stake × odds, or stake − rebate when lost. For 二中特 01,02: payout is 10 − 310 =
    // −300, rebate is 1 and result is −301. For a loss, result is 10 − 1 = 9.
    const Case cases[] = {
        // The win type's odds, the lower prize's rebate.
        {&kDraw, "二中特", "01,02", 10, 31, 10, 1, -300, -301},
        {&kDraw, "二中特", "01,07", 10, 51, 10, 1, -500, -501},
        {&kDraw, "二中特", "10,11", 10, 51, 10, 1, 0, 9},
        {&kDraw, "三中二", "01,02,03", 10, 100, 5, 0.5, -990, -990.5},
        {&kDraw, "三中二", "01,02,10", 10, 20, 5, 0.5, -190, -190.5},
        {&kDraw, "三中二", "10,11,12", 10, 20, 5, 0.5, 0, 9.5},
        {&kDraw, "平码", "01", 10, 7.8, 5, 0.5, -68, -68.5},
        {&kDraw, "平码", "10", 10, 7.8, 5, 0.5, 0, 9.5},
        // The monkey and tail-0 rows fall back to the plain play type for a 0, each value on its own.
        {&kDraw, "平特一肖", "猴", 100, 2, 3, 3, -100, -103}, // 01 is a monkey number
        {&kDraw, "平特一尾", "尾0", 100, 2.2, 0, 0, 0, 100},
        {&kSum175, "总大", "", 100, 0, 2, 2, 100, 98},
        // Rebate amounts round half away from zero to one decimal.
        {&kDraw, "平码", "10", 0.5, 7.8, 5, 0, 0, 0.5},
        {&kDraw, "平码", "10", 1, 7.8, 5, 0.1, 0, 0.9},
    };
    for (const Case &c : cases) {
        // 总大 wins at 0 odds, so payout is 100 − 0 = 100 and result is 100 − 2 = 98. The rounding
        // cases give 0.025 → 0 and 0.05 → 0.1.
        const RowOutcome o = SettlePlmRow(*c.draw, s(c.method), s(c.item), c.stake, odds);
        const std::string where = std::string(c.method) + ' ' + c.item;
        EXPECT_DOUBLE_EQ(o.odds, c.odds) << where;
        EXPECT_DOUBLE_EQ(o.rebatePercent, c.rebatePercent) << where;
        EXPECT_DOUBLE_EQ(o.rebate, c.rebate) << where;
        EXPECT_DOUBLE_EQ(o.payout, c.payout) << where;
        EXPECT_DOUBLE_EQ(o.result, c.result) << where;
    }
}

TEST(BaoteSettlement, WinsTiesAndOdds)
{
    PersonOdds odds;
    odds.add(s("单双"), 1.95, 2);
    odds.add(s("一肖"), 11.5, 0);
    // For a 猴 item, 一肖猴 takes the place of 一肖, so 9.2 applies. 二尾尾0 does not apply below, because
    // the 二尾 item is 尾0,尾7 rather than 尾0, so 4.6 is used.
    odds.add(s("一肖猴"), 9.2, 0);
    odds.add(s("二尾"), 4.6, 1);
    odds.add(s("二尾尾0"), 0, 0);
    odds.add(s("鼠,牛"), 5, 4); // a play type named after the whole item text wins over the method

    // All 25 odd numbers from 01 to 49.
    const char *odd = "01,03,05,07,09,11,13,15,17,19,21,23,25,27,29,31,33,35,37,39,41,43,45,47,49";
    // Its special number 49 is the tie number of the 单双 cases.
    const DrawNumbers on49 = draw("01,02,03,04,05,06", "49");
    struct Case {
        const DrawNumbers *draw;
        const char *method;
        const char *item;
        const char *numbers;
        const char *tieNumber;
        bool noRebateOnTie;
        bool won, tied;
        double odds, rebate, payout, result;
    };
    // At stake 100, a 单 win at 1.95 pays 100 − 195 = −95 and also costs the rebate of 2, giving
    // −97. The lost 双 bet keeps 100 − 2 = 98.
    const Case cases[] = {
        {&kDraw, "单双", "单", odd, "49", true, true, false, 1.95, 2, -95, -97},
        {&kDraw, "单双", "双", "02,04", "49", true, false, false, 1.95, 2, 0, 98},
        // The tie number drawn: stake back, no rebate with DHHS on, the rebate paid with it off.
        {&on49, "单双", "单", odd, "49", true, true, true, 1.95, 0, 0, 0},
        {&on49, "单双", "单", odd, "49", false, true, true, 1.95, 2, 0, -2},
        {&on49, "单双", "单", odd, "", true, true, false, 1.95, 2, -95, -97}, // the type cannot tie
        {&kDraw, "一肖", "猴", "01,13,25,37,49", "", true, false, false, 9.2, 0, 0, 100},
        {&kDraw, "二尾", "尾0,尾7", "10,20,30,40,07,17,27,37,47", "", true, true, false, 4.6, 1, -360, -361},
        {&kDraw, "二肖", "鼠,牛", "10,22", "", true, false, false, 5, 4, 0, 96},
    };
    for (const Case &c : cases) {
        // A tie has payout 0 and a result of minus the rebate: 0 with noRebateOnTie, −2 without. A
        // tied row still reports won.
        const RowOutcome o = SettleBaoteRow(*c.draw, s(c.method), s(c.item), s(c.numbers), 100, odds, s(c.tieNumber),
                                            c.noRebateOnTie);
        // Includes the special number, because several cases share method and item.
        const std::string where = std::string(c.method) + ' ' + c.item + " special " + c.draw->special.toStdString();
        EXPECT_EQ(o.won, c.won) << where;
        EXPECT_EQ(o.tied, c.tied) << where;
        EXPECT_DOUBLE_EQ(o.odds, c.odds) << where;
        EXPECT_DOUBLE_EQ(o.rebate, c.rebate) << where;
        EXPECT_DOUBLE_EQ(o.payout, c.payout) << where;
        EXPECT_DOUBLE_EQ(o.result, c.result) << where;
    }
}

TEST(SpecialOdds, AbsentOrUnreadableMeansOne)
{
    PersonOdds none;
    // With no 特码 row, the special odds default to 1 and its rebate to 0.
    EXPECT_DOUBLE_EQ(none.specialOdds(), 1);
    EXPECT_DOUBLE_EQ(none.rebate(QStringLiteral("特码")), 0);
    PersonOdds bad;
    bad.add(QStringLiteral("特码"), QString(), QStringLiteral("x"));
    // Empty 特码 odds text also gives 1, unlike the unreadable 总大 odds earlier, which count as 0.
    EXPECT_DOUBLE_EQ(bad.specialOdds(), 1);
    PersonOdds zero;
    zero.add(QStringLiteral("特码"), 0, 10);
    // An explicit 0 is kept as 0.
    EXPECT_DOUBLE_EQ(zero.specialOdds(), 0);
}

TEST(DrawCheckTest, MessagesAndPadding)
{
    struct Case {
        const char *regular;
        const char *special;
        bool ok;
        const char *message;
        int field;
    };
    // field is 0 for the special number, 1 to 6 for the faulty regular position, and -1 when the
    // draw is accepted. With two bad regular numbers, only the first is reported. A regular 0
    // passes, but a special 0 does not.
    const Case cases[] = {
        {"1,2,3,4,5,6", "7", true, "", -1},
        {"0,0,3,3,49,6", "49", true, "", -1}, // zero and repeats are accepted
        {"1,2,3,4,5,6", "0", false, "无效的特码，请重输。", 0},
        {"1,2,3,4,5,6", "50", false, "无效的特码，请重输。", 0},
        {"50,2,3,4,5,60", "7", false, "无效的平码1，请重输。", 1},
        {"1,2,3,4,5,50", "7", false, "无效的平码6，请重输。", 6},
        {"1,2,,4,5,6", "7", false, "\"\" 不是有效的数字。", 3},
        {"1,2,3,4,5,6", "x", false, "\"x\" 不是有效的数字。", 0},
    };
    for (const Case &c : cases) {
        // The year and period are valid here, so only the numbers decide the outcome.
        const DrawCheck check = CheckDraw(QStringLiteral("2016"), QStringLiteral("5"),
                                          s(c.regular).split(QLatin1Char(',')), s(c.special));
        EXPECT_EQ(check.ok, c.ok) << c.special;
        EXPECT_EQ(check.message, s(c.message)) << c.special;
        EXPECT_EQ(check.field, c.field) << c.special;
    }
    const DrawCheck check = CheckDraw(QStringLiteral("2016"), QStringLiteral("5"),
                                      s("1,2,3,4,5,6").split(QLatin1Char(',')), QStringLiteral("7"));
    // The period is padded to three digits after the four-digit year, and both number texts pad
    // every number to two digits.
    EXPECT_EQ(check.draw.periodKey(), QStringLiteral("2016005"));
    EXPECT_EQ(check.draw.billText(), QStringLiteral("01-02-03-04-05-06 特:07"));
    EXPECT_EQ(check.draw.kjhmText(), QStringLiteral("2016,005,01,02,03,04,05,06,07"));
}

TEST(DrawCheckTest, PeriodKeyIsAFourDigitYearAndAPeriodOfAtMostThreeDigits)
{
    struct Case {
        const char *year;
        const char *period;
        const char *message; // empty: accepted
    };
    // The period is checked as text, so 0005 fails although its value is 5. 0 and a leading sign
    // fail as well.
    const Case cases[] = {
        {"2026", "1", ""},
        {"2026", "999", ""},
        {"2026", "005", ""},
        {"2026", "1234", "无效的期号，请重输。"}, // would be stored as 20261234
        {"2026", "0005", "无效的期号，请重输。"},
        {"2026", "0", "无效的期号，请重输。"},
        {"2026", "+5", "无效的期号，请重输。"},
        {"2026", "", "\"\" 不是有效的数字。"},
        {"26", "5", "无效的年份，请重输。"},
        {"20266", "5", "无效的年份，请重输。"},
    };
    for (const Case &c : cases) {
        const DrawCheck check = CheckDraw(s(c.year), s(c.period), s("1,2,3,4,5,6").split(QLatin1Char(',')),
                                          QStringLiteral("7"));
        // An empty expected message means the draw must be accepted.
        EXPECT_EQ(check.ok, *c.message == 0) << c.year << ' ' << c.period;
        EXPECT_EQ(check.message, s(c.message)) << c.year << ' ' << c.period;
        if (check.ok)
            EXPECT_EQ(check.draw.periodKey().size(), 7);
        else
            EXPECT_EQ(check.field, -1);
    }
}
