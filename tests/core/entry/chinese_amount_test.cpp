/*
 * Checks ChineseAmount, which reads an amount written in Chinese numerals and returns no value for
 * anything outside the whole standard form. It also checks isChineseNumeral, which tells which
 * characters count as numerals. Each case pairs a written form with the value it must give.
 */
#include "entry/ChineseAmount.h"

#include <QString>

#include <gtest/gtest.h>

using namespace lhc;

namespace {

struct Case {
    const char *written;
    qint64 value; // -1: not read
};

} // namespace

TEST(ChineseAmount, ReadsWholeFormsOnly)
{
    // Forms that must be read sit next to near misses. For example, 一百零五 is 100, then 零 for the
    // empty tens, then 5 = 105, while 一百十 lacks the 一 before 十 and is refused.
    const Case cases[] = {
        // whole forms
        {"五", 5},
        {"十", 10},
        {"十五", 15},
        {"一十五", 15},
        {"二十", 20},
        {"二十五", 25},
        {"一百", 100},
        {"两百", 200},
        {"一百一十", 110},
        {"一百零五", 105},
        {"三千五百", 3500},
        {"一千零五十", 1050},
        {"两千两百", 2200},
        {"一万", 10000},
        {"十万", 100000},
        {"两万", 20000},
        {"一万五千", 15000},
        {"一万零五百", 10500},
        {"九百九十九万九千九百九十九", 9999999},
        {"一千万", 10000000}, // read; the entry limit refuses it later
        // colloquial shortenings are never read
        {"一百五", -1},
        {"一千二", -1},
        {"一万五", -1},
        {"三千五", -1},
        // not a number in standard form
        {"一百十", -1},     // 一百一十
        {"一千零五百", -1}, // no place skipped: no 零
        {"一千五百零", -1},
        {"零", -1},
        {"零五", -1},
        {"两", -1},
        {"两十", -1},
        {"三十两万", -1},
        {"一二", -1},
        {"十十", -1},
        {"百", -1},
        {"万", -1},
        {"一万万", -1},
        {"一万十五", -1},
        {"", -1},
    };
    for (const Case &c : cases) {
        const auto value = ChineseAmount(QString::fromUtf8(c.written));
        // A negative expected value means the reader must return an empty optional; value_or(0)
        // only feeds the failure text.
        if (c.value < 0)
            EXPECT_FALSE(value.has_value()) << c.written << " read as " << value.value_or(0);
        else
            EXPECT_EQ(value.value_or(-1), c.value) << c.written;
    }
}

TEST(ChineseAmount, NumeralCharactersAreTheDigitsAndPlaces)
{
    // Covers the nine digits, the places 十百千万, and 两 and 零.
    for (QChar c : QStringLiteral("一二三四五六七八九十百千万两零"))
        EXPECT_TRUE(isChineseNumeral(c)) << QString(c).toStdString();
    // The ASCII 0 and a, and the other characters listed, must not count as numerals.
    for (QChar c : QStringLiteral("肖尾中元块号各0a"))
        EXPECT_FALSE(isChineseNumeral(c)) << QString(c).toStdString();
}
