/*
 * Checks EvalAmount, which turns an amount expression into the text of its value or "Error". Each
 * parameterised case pairs an expression with the exact text expected. The groups cover valid
 * expressions (precedence, left-to-right chains, unary signs, blanks), division results printed to
 * at most 15 significant digits, and inputs that must be refused. Two plain tests check that very
 * deep bracket nesting is refused while long runs of signs or terms still evaluate.
 */
#include "entry/BetParser.h"

#include <gtest/gtest.h>

using namespace lhc;

// One expression and the exact text EvalAmount must return; both are UTF-8 literals, so the
// full-width digits and the multiplication sign in the Invalid group reach the parser as written.
struct EvalCase {
    const char *expr;
    const char *expected;
};

class EvalAmountTest : public testing::TestWithParam<EvalCase> {};

TEST_P(EvalAmountTest, GivesTheValueText)
{
    const auto c = GetParam();
    // The expression is streamed after a mismatch so each failing case names its own input.
    EXPECT_EQ(EvalAmount(QString::fromUtf8(c.expr)), QString::fromUtf8(c.expected)) << c.expr;
}

// "10-4-3" gives 3 and "100/4/5" gives 5 only when chains associate left to right. "-0" prints as
// "0", not "-0". Empty and whitespace-only text both give "0".
INSTANTIATE_TEST_SUITE_P(Valid, EvalAmountTest,
                         testing::Values(EvalCase{"100+50", "150"}, EvalCase{"20", "20"},
                                         EvalCase{" 2 * ( 3 + 4 ) ", "14"}, EvalCase{"2+3*4", "14"},
                                         EvalCase{"(2+3)*4", "20"}, EvalCase{"10-4-3", "3"}, EvalCase{"100/4/5", "5"},
                                         EvalCase{"-5+2", "-3"}, EvalCase{"3*-2", "-6"}, EvalCase{"-(2+3)", "-5"},
                                         EvalCase{"+7", "7"}, EvalCase{"- -4", "4"}, EvalCase{"1.5*2", "3"},
                                         EvalCase{".5+5.", "5.5"}, EvalCase{"0-0", "0"}, EvalCase{"-0", "0"},
                                         EvalCase{"", "0"}, EvalCase{"   ", "0"}));

// 1/3 prints fifteen 3s and 2/3 rounds its fifteenth digit up to 7, so output is capped at 15
// significant digits. 0.1+0.2 still prints exactly 0.3. A 15-digit integer is kept whole.
INSTANTIATE_TEST_SUITE_P(HalvesAndPrecision, EvalAmountTest,
                         testing::Values(EvalCase{"1/2", "0.5"}, EvalCase{"5/2", "2.5"}, EvalCase{"-5/2", "-2.5"},
                                         EvalCase{"0.15*1", "0.15"}, EvalCase{"2.675", "2.675"},
                                         EvalCase{"0.1+0.2", "0.3"}, EvalCase{"1/3", "0.333333333333333"},
                                         EvalCase{"2/3", "0.666666666666667"}, EvalCase{"9999999.6", "9999999.6"},
                                         EvalCase{"123456789012345", "123456789012345"}));

// Exponent notation, the words Infinity and NaN, any division by zero, unbalanced or empty
// brackets, dangling operators, a comma decimal and full-width digits are all refused. The
// 16-digit 1000000000000000 and the product 99999999*99999999 are refused as too large, as is the
// 38-digit literal.
INSTANTIATE_TEST_SUITE_P(Invalid, EvalAmountTest,
                         testing::Values(EvalCase{"abc", "Error"}, EvalCase{"10a", "Error"}, EvalCase{"1e3", "Error"},
                                         EvalCase{"Infinity", "Error"}, EvalCase{"NaN", "Error"},
                                         EvalCase{"1/0", "Error"}, EvalCase{"0/0", "Error"},
                                         EvalCase{"5/(2-2)", "Error"}, EvalCase{"(1+2", "Error"},
                                         EvalCase{"1+2)", "Error"}, EvalCase{"()", "Error"}, EvalCase{"1+", "Error"},
                                         EvalCase{"*2", "Error"}, EvalCase{"1..2", "Error"}, EvalCase{"1 2", "Error"},
                                         EvalCase{"1,5", "Error"}, EvalCase{"１００", "Error"},
                                         EvalCase{"100×2", "Error"}, EvalCase{"1000000000000000", "Error"},
                                         EvalCase{"99999999*99999999", "Error"},
                                         EvalCase{"99999999999999999999999999999999999999", "Error"}));

// With 100000 open brackets the result must be Error, with or without the matching closes. Twenty
// levels around 1+1 must still give 2, so the nesting limit lies between the two.
TEST(EvalAmountLimits, DeepNestingIsRefusedNotFollowed)
{
    const int depth = 100000;
    const QString deep = QString(depth, u'(') + QStringLiteral("1") + QString(depth, u')');
    EXPECT_EQ(EvalAmount(deep), QStringLiteral("Error"));
    EXPECT_EQ(EvalAmount(QString(depth, u'(')), QStringLiteral("Error"));

    const QString moderate = QString(20, u'(') + QStringLiteral("1+1") + QString(20, u')');
    EXPECT_EQ(EvalAmount(moderate), QStringLiteral("2"));
}

TEST(EvalAmountLimits, LongRunsOfSignsAndTermsAreEvaluatedIteratively)
{
    // 100000 minus signs is an even count, so they cancel in pairs and the value stays 3.
    EXPECT_EQ(EvalAmount(QString(100000, u'-') + QStringLiteral("3")), QStringLiteral("3"));
    QString sum = QStringLiteral("1");
    for (int i = 0; i < 50000; ++i)
        sum += QStringLiteral("+1");
    // 50001 ones joined by plus signs must sum to exactly 50001 without being refused.
    EXPECT_EQ(EvalAmount(sum), QStringLiteral("50001"));
}
