/*
 * Exercises ParseBetText, the strict reader of pasted bet text, and SqueezeBlanks. Text is cut
 * into entries by an entry separator and a key separator, and a header line starting with 上报
 * selects the section. Each accepted entry is appended, normalised, to one of four lists: single
 * numbers, bundle specials, any-position or linked entries. Accepted texts are checked list by
 * list through parameterised cases. Refused texts must return false with the exact message and
 * icon of the first bad entry.
 */
#include "entry/BetParser.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace lhc;

// Readable failure output for texts.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << text.toStdString();
}

namespace {

// Holds ParseBetText's result, its four output lists and its message so one call's outcome can be
// compared field by field.
struct Parsed {
    bool ok = false;
    QStringList single, bundle, linked, anyPosition;
    ParseMessage message;
};

// Hides ParseBetText's argument order, where the single and bundle lists come before the
// separators and the linked and any-position lists come after negate. By default entries are
// blank-separated with '=' between key and amount.
Parsed parse(const QString &text, QChar entrySep = u' ', QChar keySep = u'=', bool negate = false)
{
    Parsed p;
    p.ok = ParseBetText(text, p.single, p.bundle, entrySep, keySep, negate, p.linked, p.anyPosition, &p.message);
    return p;
}

// One text covers all four sections, matching the help text used in the other chat tests.
const char *const kHelpText = "上报散码数据:\n"
                              "01=20 02=30 42=50 49=60 龙=100\n"
                              "上报包特数据:\n"
                              "大=100 特段01-24=100 三肖龙虎兔=100 三尾尾0尾1尾2=200\n"
                              "上报特平数据:\n"
                              "三肖龙虎兔=100 四尾尾0尾3尾4尾7=100\n"
                              "上报平码数据:\n"
                              "平码 05=50 五不中 03 04 05 06 07=100 三中二 02 03 04=300 总双=100";

// Joins a list with blanks so a whole list compares as one string.
QString joined(const QStringList &list)
{
    return list.join(u' ');
}

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

TEST(ParseBetText, ReadsTheHelpTextIntoTheFourLists)
{
    const Parsed p = parse(QString::fromUtf8(kHelpText));
    ASSERT_TRUE(p.ok) << p.message.text.toStdString();
    EXPECT_EQ(joined(p.single), u8("01=20 02=30 42=50 49=60 龙=100"));
    // The bare 大 gains its category 大小, counted lists such as 三肖龙虎兔 become comma-separated items,
    // and ranges keep their dash. 总双 in the linked list has only kind and amount, two fields
    // instead of three.
    EXPECT_EQ(joined(p.bundle), u8("大小|大|100 特段|01-24|100 三肖|龙,虎,兔|100 三尾|尾0,尾1,尾2|200"));
    EXPECT_EQ(joined(p.anyPosition), u8("三肖|龙,虎,兔|100 四尾|尾0,尾3,尾4,尾7|100"));
    EXPECT_EQ(joined(p.linked), u8("平码|05|50 五不中|03,04,05,06,07|100 三中二|02,03,04|300 总双|100"));
    EXPECT_TRUE(p.message.text.isEmpty());
}

TEST(ParseBetText, NegateFlagPutsAMinusBeforeEveryAmount)
{
    const Parsed p = parse(QString::fromUtf8(kHelpText), u' ', u'=', true);
    ASSERT_TRUE(p.ok) << p.message.text.toStdString();
    EXPECT_EQ(joined(p.single), u8("01=-20 02=-30 42=-50 49=-60 龙=-100"));
    EXPECT_EQ(joined(p.bundle), u8("大小|大|-100 特段|01-24|-100 三肖|龙,虎,兔|-100 三尾|尾0,尾1,尾2|-200"));
    EXPECT_EQ(joined(p.anyPosition), u8("三肖|龙,虎,兔|-100 四尾|尾0,尾3,尾4,尾7|-100"));
    EXPECT_EQ(joined(p.linked), u8("平码|05|-50 五不中|03,04,05,06,07|-100 三中二|02,03,04|-300 总双|-100"));
}

TEST(ParseBetText, AppendsToTheListsWithoutClearingThem)
{
    // The single list already holds 07=1, and the parsed 01=20 must be added after it.
    QStringList single{QStringLiteral("07=1")}, bundle, linked, any;
    ASSERT_TRUE(ParseBetText(QStringLiteral("01=20"), single, bundle, u' ', u'=', false, linked, any));
    EXPECT_EQ(joined(single), u8("07=1 01=20"));
}

TEST(ParseBetText, EmptyTextIsRefusedWithoutAMessage)
{
    // A null text fails but leaves the message empty. A text of only blanks is accepted instead
    // (BlankTextHasNoEntries).
    const Parsed p = parse(QString());
    EXPECT_FALSE(p.ok);
    EXPECT_TRUE(p.message.text.isEmpty());
}

// Texts that are accepted, with the four lists they give (entries joined by a blank).
struct AcceptCase {
    const char *name;
    const char *text;
    // entrySep separates entries and keySep separates key from amount; both are rewritten to blank
    // and '=' in the output.
    char16_t entrySep;
    char16_t keySep;
    bool negate;
    // Expected lists, each joined by a blank; an empty string means the list stays empty.
    const char *single;
    const char *bundle;
    const char *any;
    const char *linked;
};

class ParseAccepts : public testing::TestWithParam<AcceptCase> {};

TEST_P(ParseAccepts, GivesTheNormalisedEntries)
{
    const auto c = GetParam();
    const Parsed p = parse(u8(c.text), QChar(c.entrySep), QChar(c.keySep), c.negate);
    ASSERT_TRUE(p.ok) << p.message.text.toStdString();
    EXPECT_EQ(joined(p.single), u8(c.single));
    EXPECT_EQ(joined(p.bundle), u8(c.bundle));
    EXPECT_EQ(joined(p.anyPosition), u8(c.any));
    EXPECT_EQ(joined(p.linked), u8(c.linked));
}

// With no header, a number key goes to the single list and a group key to the bundle list, but
// under 上报散码 group names stay single entries. One-digit numbers and range ends get a leading zero
// and a leading plus is dropped. 9999999.4 passes while 9999999.6 fails, so amounts are rounded
// before the limit. \r\n, a lone \r and \n all end lines, and ranges of 24 or 25 numbers pass.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseAccepts,
    testing::Values(
        AcceptCase{"UnmarkedSplitsByKey", "01=20 大=50 鼠,牛=100", u' ', u'=', false, "01=20",
                   "大小|大|50 二肖|鼠,牛|100", "", ""},
        AcceptCase{"NumberIsPadded", "上报散码\n1=5 +7=6", u' ', u'=', false, "01=5 07=6", "", "", ""},
        AcceptCase{"GroupNameInSingleSection", "上报散码\n龙=100 红波=5", u' ', u'=', false, "龙=100 红波=5", "", "",
                   ""},
        AcceptCase{"LargestAmount", "01=9999999 02=9999999.4", u' ', u'=', false, "01=9999999 02=9999999.4", "", "",
                   ""},
        AcceptCase{"LargestNegatedAmount", "01=9999999", u' ', u'=', true, "01=-9999999", "", "", ""},
        AcceptCase{"OtherSeparators", "01/20;02/30\n03/40", u';', u'/', false, "01=20 02=30 03=40", "", "", ""},
        AcceptCase{"GroupKeyWithOtherSeparator", "上报散码\n01/20,龙/100", u',', u'/', false, "01=20 龙=100", "", "",
                   ""},
        AcceptCase{"AllLineBreaks", "01=20\r\n02=30\r03=40\n\n  04=50   05=60", u' ', u'=', false,
                   "01=20 02=30 03=40 04=50 05=60", "", "", ""},
        AcceptCase{"RangeOf24And25", "上报包特\n特段01-24=100 特段01-25=5 特段25-49=6", u' ', u'=', false, "",
                   "特段|01-24|100 特段|01-25|5 特段|25-49|6", "", ""},
        AcceptCase{"RangeEndsPadded", "上报包特\n特段1-24=100", u' ', u'=', false, "", "特段|01-24|100", "", ""},
        AcceptCase{"SixSignsBothWays", "上报包特\n六肖鼠牛虎兔龙蛇=10\n上报平特\n六肖鼠牛虎兔龙蛇=20", u' ', u'=',
                   false, "", "六肖|鼠,牛,虎,兔,龙,蛇|10", "六肖|鼠,牛,虎,兔,龙,蛇|20", ""},
        AcceptCase{"AnyPositionCommaOrBlank", "上报特平\n二肖鼠牛=5,一尾尾3=6\n三肖龙虎兔=7", u' ', u'=', false, "", "",
                   "二肖|鼠,牛|5 一尾|尾3|6 三肖|龙,虎,兔|7", ""},
        AcceptCase{"LinkedAcrossLines", "上报平码\n五不中 03 04\n05   06 07=100 总大=5", u' ', u'=', false, "", "", "",
                   "五不中|03,04,05,06,07|100 总大|5"},
        AcceptCase{"LinkedNumbersPadded", "上报平码\n平码 5=50 二全中 1 49=3", u' ', u'=', false, "", "", "",
                   "平码|05|50 二全中|01,49|3"},
        AcceptCase{"FirstKnownWordOfHeaderWins", "上报包特散码\n01=5", u' ', u'=', false, "01=5", "", "", ""},
        AcceptCase{"BlankTextHasNoEntries", "  \n ", u' ', u'=', false, "", "", "", ""}),
    [](const testing::TestParamInfo<AcceptCase> &info) { return std::string(info.param.name); });

// Texts that are refused, with the exact message and its icon.
struct RefuseCase {
    // Refused cases always use blank and '=' as separators; only negate varies.
    const char *name;
    const char *text;
    bool negate;
    const char *message;
    // The cases use Information for bad values, Warning for format and amount-syntax errors, and
    // None for an unknown header.
    MessageIcon icon;
};

class ParseRefuses : public testing::TestWithParam<RefuseCase> {};

TEST_P(ParseRefuses, ShowsTheFirstBadEntry)
{
    const auto c = GetParam();
    const Parsed p = parse(u8(c.text), u' ', u'=', c.negate);
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.message.text, u8(c.message));
    EXPECT_EQ(p.message.icon, c.icon);
}

// Short names that keep the refusal tables readable.
constexpr auto kInfo = MessageIcon::Information;
constexpr auto kWarn = MessageIcon::Warning;

// An unknown 上报 header is refused even after a valid line, and its message carries no icon.
INSTANTIATE_TEST_SUITE_P(Headers, ParseRefuses,
                         testing::Values(RefuseCase{"UnknownHeader", "01=5\n上报其它\n02=5", false,
                                                    "未指明的标注： 上报其它", MessageIcon::None}),
                         [](const testing::TestParamInfo<RefuseCase> &info) { return std::string(info.param.name); });

// Keys must be 01..49 and amounts, once rounded, below 10000000. In 0=x the amount is reported,
// not the key, so the amount is checked first. With negate set, a written minus is refused, and
// words like inf do not count as numbers.
INSTANTIATE_TEST_SUITE_P(
    SingleNumbers, ParseRefuses,
    testing::Values(
        RefuseCase{"Zero", "0=5", false, "散码部份 0=5 有误，请查证！", kInfo},
        RefuseCase{"Fifty", "50=5", false, "散码部份 50=5 有误，请查证！", kInfo},
        RefuseCase{"Negative", "-3=5", false, "散码部份 -3=5 有误，请查证！", kInfo},
        RefuseCase{"UnknownName", "上报散码\n01=5 龙王=5", false, "散码部份 龙王=5 有误，请查证！", kInfo},
        RefuseCase{"TwoSeparators", "01=5=6", false, "散码部份 01=5=6 的格式有误，请查证。", kWarn},
        RefuseCase{"TooLarge", "01=10000000", false, "散码部份 01=10000000 的下注金额过大，不符合常规。", kInfo},
        RefuseCase{"RoundsToTooLarge", "01=9999999.6", false, "散码部份 01=9999999.6 的下注金额过大，不符合常规。",
                   kInfo},
        RefuseCase{"NegatedTooLarge", "01=10000000", true, "散码部份 01=10000000 的下注金额过大，不符合常规。", kInfo},
        RefuseCase{"AmountNotANumber", "01=2O", false,
                   "散码部份 01=2O 金额输入错误，必须是合法数字，请注意检查格式是否有误！", kWarn},
        RefuseCase{"AmountChecksBeforeKey", "0=x", false,
                   "散码部份 0=x 金额输入错误，必须是合法数字，请注意检查格式是否有误！", kWarn},
        RefuseCase{"NoAmount", "01", false, "散码部份 01 金额输入错误，必须是合法数字，请注意检查格式是否有误！",
                   kWarn},
        RefuseCase{"NegatedNegative", "01=-5", true,
                   "散码部份 01=-5 金额输入错误，必须是合法数字，请注意检查格式是否有误！", kWarn},
        RefuseCase{"NotANumberWord", "01=inf", false,
                   "散码部份 01=inf 金额输入错误，必须是合法数字，请注意检查格式是否有误！", kWarn}),
    [](const testing::TestParamInfo<RefuseCase> &info) { return std::string(info.param.name); });

// A range must cover 24 or 25 rising numbers within 49, and a counted list must name as many
// distinct items as its count word. In SingleBeforeBundle the bad 0=5 is reported although 大=abc
// comes first, so single entries are checked before bundle entries. The four cases from
// MixedCategories on give the same texts CheckBaote returns in baote_test.cpp.
INSTANTIATE_TEST_SUITE_P(
    BundleSpecials, ParseRefuses,
    testing::Values(
        RefuseCase{"RangeOf23", "特段01-23=100", false, "包特部份： 特段01-23=100 不符合要求，请查证！", kInfo},
        RefuseCase{"RangeReversed", "特段24-01=100", false, "包特部份： 特段24-01=100 不符合要求，请查证！", kInfo},
        RefuseCase{"RangeBeyond49", "特段30-54=100", false, "包特部份： 特段30-54=100 不符合要求，请查证！", kInfo},
        RefuseCase{"RangeNotNumbers", "特段a-b=100", false, "包特部份： 特段a-b=100 不符合要求，请查证！", kInfo},
        RefuseCase{"OneSignForTwo", "二肖鼠=100", false,
                   "包特部份： 二肖鼠=100 描述的项目个数与实际个数不符，或者字符有误，请查证！", kInfo},
        RefuseCase{"SameSignTwice", "二肖鼠鼠=100", false,
                   "包特部份： 二肖鼠鼠=100 描述的项目个数与实际个数不符，或者字符有误，请查证！", kInfo},
        RefuseCase{"TwoTailsForThree", "三尾尾0尾1=100", false,
                   "包特部份： 三尾尾0尾1=100 描述的项目个数与实际个数不符，或者字符有误，请查证！", kInfo},
        RefuseCase{"NotASign", "二肖鼠单=100", false, "不存在这个包特规则：二肖鼠单=100", kInfo},
        RefuseCase{"NotATail", "二尾尾1头2=100", false, "不存在这个包特规则：二尾尾1头2=100", kInfo},
        RefuseCase{"TooLarge", "大=10000000", false, "包特部份 大=10000000 的下注金额过大，不符合常规。", kInfo},
        RefuseCase{"NotANumber", "大=abc", false,
                   "包特部份 大=abc 金额输入错误，必须是合法数字，请注意检查格式是否有误！", kWarn},
        RefuseCase{"MixedCategories", "鼠,单=100", false, "您所选择的组合不符合包特规则！", kInfo},
        RefuseCase{"NotBundleable", "红单大=100", false, "暂不支持该项目的包特！", kInfo},
        RefuseCase{"SevenSigns", "鼠,牛,虎,兔,龙,蛇,马=100", false, "[生肖] 最多只能选择 6 个包特项目！", kInfo},
        RefuseCase{"UnknownName", "家禽大=100", false, "没有找到项目：家禽大", kInfo},
        RefuseCase{"SingleBeforeBundle", "大=abc 0=5", false, "散码部份 0=5 有误，请查证！", kInfo}),
    [](const testing::TestParamInfo<RefuseCase> &info) { return std::string(info.param.name); });

// These messages have their own shape: the too-large one names the key and amount, and the
// not-a-number one names only the amount text.
INSTANTIATE_TEST_SUITE_P(
    AnyPosition, ParseRefuses,
    testing::Values(RefuseCase{"UnknownPrefix", "上报平特\n七肖鼠牛虎兔龙蛇马=5", false,
                               "不存在这个平特规则：七肖鼠牛虎兔龙蛇马=5", kInfo},
                    RefuseCase{"OneSignForTwo", "上报平特\n二肖鼠=100", false,
                               "平特部份： 二肖鼠=100 描述的项目个数与实际个数不符，或者字符有误，请查证！", kInfo},
                    RefuseCase{"NotASign", "上报平特\n二肖鼠单=100", false, "不存在这个平特规则：二肖鼠单=100", kInfo},
                    RefuseCase{"TooLarge", "上报平特\n二肖鼠牛=10000000", false,
                               "二肖鼠牛 的下注金额 10000000 过大，不符合常规。", kInfo},
                    RefuseCase{"NotANumber", "上报平特\n二肖鼠牛=x1", false,
                               "平特部份 x1 金额输入错误，必须是合法数字，请注意检查格式是否有误！", kWarn}),
    [](const testing::TestParamInfo<RefuseCase> &info) { return std::string(info.param.name); });

// Linked messages quote the normalised kind|numbers|amount form, and count mismatches also append
// the kind. In SameNumberTwice, 05 and 5 count as one number, yet the quote keeps 5 as written.
// The too-large message for numbered kinds names the numbers, not the kind.
INSTANTIATE_TEST_SUITE_P(
    LinkedNumbers, ParseRefuses,
    testing::Values(
        RefuseCase{"TooFewNumbers", "上报平码\n三中二 02 03=300", false,
                   "平码部份 三中二|02,03|300 描述的项目个数与实际个数不符，或者字符有误，请查证！三中二", kInfo},
        RefuseCase{"SameNumberTwice", "上报平码\n二全中 05 5=10", false,
                   "平码部份 二全中|05,5|10 描述的项目个数与实际个数不符，或者字符有误，请查证！二全中", kInfo},
        RefuseCase{"NumberOutOfRange", "上报平码\n二全中 05 50=10", false, "平码部份 二全中|05,50|10 有误，请查证！",
                   kInfo},
        RefuseCase{"UnknownKind", "上报平码\n九肖 01=5", false, "平码部份 九肖|01|5 有误，请查证！", kInfo},
        RefuseCase{"TotalTooLarge", "上报平码\n总大=10000000", false, "总大 的下注金额 10000000 过大，不符合常规。",
                   kInfo},
        RefuseCase{"TotalNotANumber", "上报平码\n总单=a", false,
                   "平码部份 总单|a 金额输入错误，必须是合法数字，请注意检查格式是否有误！", kWarn},
        RefuseCase{"NumbersTooLarge", "上报平码\n二中特 01 02=10000000", false,
                   "01,02 的下注金额 10000000 过大，不符合常规。", kInfo},
        RefuseCase{"NoAmount", "上报平码\n三全中 01 02 03", false,
                   "平码部份 三全中|01,02,03 金额输入错误，必须是合法数字，请注意检查格式是否有误！", kWarn}),
    [](const testing::TestParamInfo<RefuseCase> &info) { return std::string(info.param.name); });

struct SqueezeCase {
    const char *text;
    const char *expected;
};

class SqueezeBlanksTest : public testing::TestWithParam<SqueezeCase> {};

// The cases show leading and trailing blanks removed and each inner run of blanks reduced to one.
// Empty and one-character texts come back unchanged.
TEST_P(SqueezeBlanksTest, CollapsesRunsOfBlanksAfterTheFirstTwoCharacters)
{
    const auto c = GetParam();
    EXPECT_EQ(SqueezeBlanks(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Cases, SqueezeBlanksTest,
                         testing::Values(SqueezeCase{"  01=20    02=30  ", "01=20 02=30"}, SqueezeCase{"a  b", "a b"},
                                         SqueezeCase{"a   b", "a b"}, SqueezeCase{"ab   c", "ab c"},
                                         SqueezeCase{"五不中  03   04", "五不中 03 04"}, SqueezeCase{"", ""},
                                         SqueezeCase{"x", "x"}));
