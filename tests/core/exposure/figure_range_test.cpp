/*
 * Checks the widest text each figure kind can take, which grows with the decimal setting and the
 * risk setting. By default amounts and totals show one decimal. Key::DECLEN at -2 gives two
 * decimals and at 0 none, and Key::FXPGPL at 990 widens the risk text by two digits.
 */
#include "app/Settings.h"
#include "exposure/FigureRange.h"

#include "TestDatabase.h"

using namespace lhc;

namespace {

class FigureRangeTest : public test::SqliteTest {};

TEST_F(FigureRangeTest, WidestTextsFollowTheEntryLimitTheDecimalsAndTheOdds)
{
    EXPECT_EQ(widestFigureText(FigureKind::Amount), QStringLiteral("-9999999.9"));
    EXPECT_EQ(widestFigureText(FigureKind::Total), QStringLiteral("-999999999.9"));
    // 9999999 on one number at odds 42 against the rest of a book of 49 such numbers.
    EXPECT_EQ(widestFigureText(FigureKind::Risk), QStringLiteral("-999999999"));
    EXPECT_EQ(widestFigureText(FigureKind::Count), QStringLiteral("49"));

    Settings::instance().set(Key::DECLEN, -2);
    EXPECT_EQ(widestFigureText(FigureKind::Amount), QStringLiteral("-9999999.99"));
    Settings::instance().set(Key::DECLEN, 0);
    EXPECT_EQ(widestFigureText(FigureKind::Amount), QStringLiteral("-9999999"));
    Settings::instance().set(Key::FXPGPL, 990);
    EXPECT_EQ(widestFigureText(FigureKind::Risk), QStringLiteral("-99999999999"));
}

} // namespace
