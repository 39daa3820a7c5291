/*
 * Parameterised tests check that roundDecimal rounds binary doubles as if they were exact
 * decimals, in both rounding modes and at extreme place counts. Separate tests check that
 * formatAmount prints the shortest decimal text.
 */
#include "app/Amount.h"

#include <gtest/gtest.h>

#include <limits>

using namespace lhc;

// One row of the table: the value is rounded to `decimals` places in `mode`, and the result should
// be `expected`.
struct RoundCase {
    double value;
    int decimals;
    Rounding mode;
    double expected;
};

class RoundDecimalTest : public testing::TestWithParam<RoundCase> {};

TEST_P(RoundDecimalTest, GivesTheDecimalAnswer)
{
    const auto c = GetParam();
    EXPECT_DOUBLE_EQ(roundDecimal(c.value, c.decimals, c.mode), c.expected) << c.value << " to " << c.decimals;
}

// 2.675 and 1.005 are stored as doubles a little below the written value, yet they must round up
// as the decimal would. A negative place count rounds to tens: 123.45 at -1 gives 120. HalfToEven
// breaks ties toward the even digit, so 2.5 gives 2 and 3.5 gives 4, while 0.251 is no tie and
// gives 0.3.
INSTANTIATE_TEST_SUITE_P(
    Halves, RoundDecimalTest,
    testing::Values(
        RoundCase{0.15, 1, Rounding::HalfAwayFromZero, 0.2}, RoundCase{2.675, 2, Rounding::HalfAwayFromZero, 2.68},
        RoundCase{1.005, 2, Rounding::HalfAwayFromZero, 1.01}, RoundCase{-0.15, 1, Rounding::HalfAwayFromZero, -0.2},
        RoundCase{2.5, 0, Rounding::HalfAwayFromZero, 3}, RoundCase{-2.5, 0, Rounding::HalfAwayFromZero, -3},
        RoundCase{0.04, 1, Rounding::HalfAwayFromZero, 0}, RoundCase{0.05, 1, Rounding::HalfAwayFromZero, 0.1},
        RoundCase{0.449, 1, Rounding::HalfAwayFromZero, 0.4}, RoundCase{123.45, -1, Rounding::HalfAwayFromZero, 120},
        RoundCase{155, -1, Rounding::HalfAwayFromZero, 160}, RoundCase{2.5, 0, Rounding::HalfToEven, 2},
        RoundCase{3.5, 0, Rounding::HalfToEven, 4}, RoundCase{0.25, 1, Rounding::HalfToEven, 0.2},
        RoundCase{0.35, 1, Rounding::HalfToEven, 0.4}, RoundCase{0.251, 1, Rounding::HalfToEven, 0.3},
        RoundCase{0.1 + 0.2, 1, Rounding::HalfAwayFromZero, 0.3}, RoundCase{7.0, 1, Rounding::HalfAwayFromZero, 7.0},
        // Places no setting allows any more still answer at once.
        RoundCase{10.55, -2000000000, Rounding::HalfAwayFromZero, 0},
        RoundCase{10.55, 2000000000, Rounding::HalfAwayFromZero, 10.55},
        RoundCase{1e300, -300, Rounding::HalfAwayFromZero, 1e300},
        RoundCase{10.55, std::numeric_limits<int>::min(), Rounding::HalfAwayFromZero, 0}));

// 0.1 + 0.2 must print "0.3" and not its full binary expansion. 1e-5 must print in plain notation,
// not with an exponent.
TEST(FormatAmount, ShortestDecimalForm)
{
    EXPECT_EQ(formatAmount(20), QStringLiteral("20"));
    EXPECT_EQ(formatAmount(0.5), QStringLiteral("0.5"));
    EXPECT_EQ(formatAmount(-12.3), QStringLiteral("-12.3"));
    EXPECT_EQ(formatAmount(0.1 + 0.2), QStringLiteral("0.3"));
    EXPECT_EQ(formatAmount(0), QStringLiteral("0"));
    EXPECT_EQ(formatAmount(1e-5), QStringLiteral("0.00001"));
    EXPECT_EQ(formatAmount(1234567), QStringLiteral("1234567"));
}
