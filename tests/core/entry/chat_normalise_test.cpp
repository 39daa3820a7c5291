/*
 * Tests the lenient reading of chat text. NormaliseChatText rewrites loosely written lines into
 * the strict form the bet parser reads, ParseChatText with a lenient ChatFormat parses that
 * rewrite, and BuildChatOrders books from it. For each written line the reading keeps its rewrite,
 * whether it changed, and any refusal. It also keeps the strict lines, each with the index of its
 * source line and its header. One unreadable line refuses the whole text with a message naming the
 * line number and text, and the strict parser still decides what the rewrite books.
 */
#include "entry/ChatImport.h"
#include "entry/ChatNormalise.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace lhc;

static void PrintTo(const QString &text, std::ostream *os)
{
    *os << text.toStdString();
}

namespace {

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// The strict text of a lenient reading, or "!" and the refusal.
QString strictOf(const char *text, char16_t separator = u'=', char16_t terminator = u' ')
{
    // Folds both outcomes into one string, the strict text or '!' followed by the refusal, so each
    // case is a single comparison.
    const ChatTextReading r = NormaliseChatText(u8(text), QChar(separator), QChar(terminator));
    return r.ok ? r.strictText() : QStringLiteral("!") + r.message;
}

struct Case {
    const char *written;
    const char *strict;
};

void expectReadings(const std::initializer_list<Case> &cases)
{
    for (const Case &c : cases)
        EXPECT_EQ(strictOf(c.written), u8(c.strict)) << c.written;
}

const char *const kHelpText = "上报散码数据:\n"
                              "01=20 02=30 42=50 49=60 龙=100\n"
                              "上报包特数据:\n"
                              "大=100 特段01-24=100 三肖龙虎兔=100 三尾尾0尾1尾2=200\n"
                              "上报特平数据:\n"
                              "三肖龙虎兔=100 四尾尾0尾3尾4尾7=100\n"
                              "上报平码数据:\n"
                              "平码 05=50 五不中 03 04 05 06 07=100 三中二 02 03 04=300 总双=100";

} // namespace

TEST(ToHalfWidth, FullWidthFormsAndTheIdeographicSpaceBecomeHalfWidth)
{
    // Full-width digits, letters, the listed punctuation and the ideographic space become ASCII,
    // while 、 and 。 are left as they are.
    EXPECT_EQ(ToHalfWidth(u8("０９ＡＺａｚ＝，．：－／　")), u8("09AZaz=,.:-/ "));
    EXPECT_EQ(ToHalfWidth(u8("鼠、牛。")), u8("鼠、牛。"));
}

TEST(NormaliseChatText, TextInTheStrictFormStaysAsItIs)
{
    // The help text is already strict: its reading equals it and no line is marked rewritten. The
    // short header 上报散码 gains its full form 上报散码数据: (second case).
    const ChatTextReading r = NormaliseChatText(u8(kHelpText));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.strictText(), u8(kHelpText));
    for (const ChatLineReading &line : r.lines)
        EXPECT_FALSE(line.rewritten) << line.written.toStdString();
    expectReadings({
        {"01=20 鼠,牛=100", "01=20 鼠,牛=100"},
        {"上报散码\n龙=100 红波=5", "上报散码数据:\n龙=100 红波=5"},
    });
}

TEST(NormaliseChatText, FullWidthDigitsAndPunctuation)
{
    // Full-width characters are mapped first, so full-width lists, decimals, the colon after a
    // header and range dashes read like their ASCII forms.
    expectReadings({
        {"０１＝２０　０２＝３０", "01=20 02=30"},
        {"０１，０２，０３各２０", "01=20 02=20 03=20"},
        {"０１．０２各５．５", "01=5.5 02=5.5"},
        {"上报散码数据：\n１＝５", "上报散码数据:\n01=5"},
        {"特段０１－２４＝１００", "特段01-24=100"},
    });
}

TEST(NormaliseChatText, NumberListBeforeEachPutsTheAmountOnEveryNumber)
{
    // 各, 每个, 每注 and 各个 put the following amount on every listed number. List marks may be blanks,
    // commas of either width, 、, '.' or '/'. A trailing '.' after the amount is dropped (20. →
    // 20), while 2.5 stays a decimal.
    expectReadings({
        {"01 02 03各20", "01=20 02=20 03=20"},
        {"01,02,03各20", "01=20 02=20 03=20"},
        {"01，02，03各20", "01=20 02=20 03=20"},
        {"01、02、03各20", "01=20 02=20 03=20"},
        {"01.02.03各20", "01=20 02=20 03=20"},
        {"01/02/03各20", "01=20 02=20 03=20"},
        {"01 02每个20", "01=20 02=20"},
        {"01 02每注20", "01=20 02=20"},
        {"01 02各个20", "01=20 02=20"},
        {"01 02 各 20", "01=20 02=20"},
        {"1 2 3各20 04.05各30", "01=20 02=20 03=20 04=30 05=30"},
        {"07=5 01 02各20", "07=5 01=20 02=20"},
        {"01 02各2.5", "01=2.5 02=2.5"},
        {"01.02各20.", "01=20 02=20"},
    });
}

TEST(NormaliseChatText, NumberWithHaoAndAmountsWithUnits)
{
    // 号 after a number marks it as a number; 元, 块 and 米 after an amount are dropped; 五十 reads as
    // 50.
    expectReadings({
        {"5号50", "05=50"},
        {"5号50元", "05=50"},
        {"5号50块 7号30米", "05=50 07=30"},
        {"01=20元", "01=20"},
        {"01 02各20块", "01=20 02=20"},
        {"5号 7号各50", "05=50 07=50"},
        {"5号,7号各50元", "05=50 07=50"},
        {"5号五十", "05=50"},
    });
}

TEST(NormaliseChatText, OneDigitNumbersArePadded)
{
    // Numbers 1 to 9 gain a leading zero; 10 is kept as it is.
    expectReadings({
        {"5=50", "05=50"},
        {"1=5 9=6 10=7", "01=5 09=6 10=7"},
    });
}

TEST(NormaliseChatText, AmountsInChineseNumeralsOnlyInTheirWholeForm)
{
    // 两百 reads as 200, 三千五百 as 3500 and 一百零五 as 105. The shortened 一百五 is refused.
    expectReadings({
        {"01各二十", "01=20"},
        {"5号一百", "05=100"},
        {"鼠马各两百", "鼠=200 马=200"},
        {"01=三千五百元", "01=3500"},
        {"01 02各一百零五", "01=105 02=105"},
    });
    EXPECT_EQ(strictOf("01各一百五"), u8("!第1行 01各一百五 无法识别：金额“一百五”不是完整的写法"));
}

TEST(NormaliseChatText, GroupNamesListedTogetherBeforeEach)
{
    // Each name or number before 各 gets the amount, in mixed lists too, and under a 散码 header the
    // split lines stay under that header.
    expectReadings({
        {"鼠马各50", "鼠=50 马=50"},
        {"鼠 马 猴各50", "鼠=50 马=50 猴=50"},
        {"红波 绿波各10", "红波=10 绿波=10"},
        {"尾0、尾5各20", "尾0=20 尾5=20"},
        {"01 鼠各10", "01=10 鼠=10"},
        {"上报散码\n鼠马各50", "上报散码数据:\n鼠=50 马=50"},
    });
    // Run together, only zodiac signs are split: 红波绿波 could be read more than one way.
    EXPECT_EQ(strictOf("红波绿波各10"), u8("!第1行 红波绿波各10 无法识别：“红波绿波”不是号码或组名"));
}

TEST(NormaliseChatText, LinesBeginningWithALinkedKindAreLinkedEntries)
{
    // 二中二 and 三中三 become 二全中 and 三全中, list marks between numbers become blanks, and such lines
    // move under a 上报平码数据: header. When a header was already given, the next plain line gets that
    // header again.
    expectReadings({
        {"二中二 01 02=10", "上报平码数据:\n二全中 01 02=10"},
        {"三中三 01 02 03=10", "上报平码数据:\n三全中 01 02 03=10"},
        {"二中二01,02=10元", "上报平码数据:\n二全中 01 02=10"},
        {"五不中 3 4 5 6 7=一百", "上报平码数据:\n五不中 03 04 05 06 07=100"},
        {"平码 05=50 总双=100", "上报平码数据:\n平码 05=50 总双=100"},
        {"特串 01.02=10 硬碰 03/04=20", "上报平码数据:\n特串 01 02=10 硬碰 03 04=20"},
        // Lines without a header stay before the ones put under one.
        {"01=20\n二中二 01 02=10\n02=30", "01=20\n02=30\n上报平码数据:\n二全中 01 02=10"},
        {"上报散码\n01=20\n二中二 01 02=10\n02=30",
         "上报散码数据:\n01=20\n上报平码数据:\n二全中 01 02=10\n上报散码数据:\n02=30"},
    });
}

TEST(NormaliseChatText, FormatCharactersSeparateKeysAndEntries)
{
    // Custom separator and terminator come out as '=' and blank in the strict text, and '=' still
    // reads as a separator, as 龙=5 shows.
    EXPECT_EQ(strictOf("01/20,02/30", u'/', u','), u8("01=20 02=30"));
    EXPECT_EQ(strictOf("01,02,03各20", u'/', u','), u8("01=20 02=20 03=20"));
    EXPECT_EQ(strictOf("０１：２０；龙=5", u'：', u'；'), u8("01=20 龙=5"));
    // A separator that is also a list mark is the separator: 01/02 is 01 for 2.
    EXPECT_EQ(strictOf("01/02 03各20", u'/', u','), u8("01=02 03=20"));
    // The second '/' is also taken as the separator, so 02/03各20 becomes the amount and is
    // refused.
    EXPECT_EQ(strictOf("01/02/03各20", u'/', u','), u8("!第1行 01/02/03各20 无法识别：金额“02/03各20”有误"));
    // A letter or digit as a format character is no mark: it would cut numbers and amounts apart.
    EXPECT_EQ(strictOf("01 02各20", u'=', u'0'), u8("01=20 02=20"));
    // With 'x' not counted as a separator, 01x20 is one unknown word.
    EXPECT_EQ(strictOf("01x20", u'x', u' '), u8("!第1行 01x20 无法识别：“01x20”不是号码或组名"));
}

TEST(NormaliseChatText, ALineWithAnythingLeftOverRefusesTheTextNamingTheLine)
{
    // Each refusal names the line number and text, then the reason. The cases cover unknown words,
    // numbers outside 01-49, missing amounts, leftovers after an amount, the ambiguous 20.03.04, a
    // non-linked entry after a linked one, a bet on a header line, and under 上报特平 any entry that
    // is not a 平特 kind.
    const Case cases[] = {
        {"今晚01=20", "第1行 今晚01=20 无法识别：“今晚01”不是号码或组名"},
        {"01=20\n老板好", "第2行 老板好 无法识别：“老板好”不是号码或组名"},
        {"50号20", "第1行 50号20 无法识别：号码 50 不在 01-49 之间"},
        {"01 50各20", "第1行 01 50各20 无法识别：号码 50 不在 01-49 之间"},
        {"0=5", "第1行 0=5 无法识别：号码 0 不在 01-49 之间"},
        {"01 02", "第1行 01 02 无法识别：“01 02”缺少金额"},
        {"01 02=20", "第1行 01 02=20 无法识别：“01”缺少金额"},
        {"各20", "第1行 各20 无法识别：“各”前面没有号码或组名"},
        {"01各", "第1行 01各 无法识别：缺少金额"},
        {"01各20a", "第1行 01各20a 无法识别：金额“20a”有误"},
        {"01=2O", "第1行 01=2O 无法识别：金额“2O”有误"},
        {"01各20块钱", "第1行 01各20块钱 无法识别：金额“20块钱”有误"},
        {"01.02各20.03.04各30", "第1行 01.02各20.03.04各30 无法识别：金额“20.03.04”有歧义"},
        {"=20", "第1行 =20 无法识别：“=”前面没有号码或组名"},
        {"二中二 01 02", "第1行 二中二 01 02 无法识别：“二中二 01 02”缺少金额"},
        {"二中二=10", "第1行 二中二=10 无法识别：二中二 缺少号码"},
        {"二中二 01 50=10", "第1行 二中二 01 50=10 无法识别：号码 50 不在 01-49 之间"},
        {"二中二 01 02=10 03=5", "第1行 二中二 01 02=10 03=5 无法识别：“03=5”不是平码玩法"},
        {"上报其它\n01=5", "第1行 上报其它 无法识别：未指明的标注"},
        {"上报散码数据:01=20", "第1行 上报散码数据:01=20 无法识别：标注行只能写标注，下注请另起一行"},
        {"上报特平\n鼠马各5", "第2行 鼠马各5 无法识别：“鼠马”不是平特玩法"},
        {"上报特平\n龙=5", "第2行 龙=5 无法识别：“龙”不是平特玩法"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(strictOf(c.written), QStringLiteral("!") + u8(c.strict)) << c.written;
}

TEST(NormaliseChatText, EachLineTellsWhatItBecameOrWhyNot)
{
    // Five written lines give five readings even when the text is refused. The blank line reads
    // empty, changed lines are flagged, and the unreadable last line carries its refusal.
    // strictLines stays empty.
    const ChatTextReading r = NormaliseChatText(u8("01=20\n\n01 02各5\n二中二 01 02=10\n今晚"));
    ASSERT_EQ(r.lines.size(), 5);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.lines[0].reading, u8("01=20"));
    EXPECT_FALSE(r.lines[0].rewritten);
    EXPECT_TRUE(r.lines[1].reading.isEmpty());
    EXPECT_EQ(r.lines[2].reading, u8("01=5 02=5"));
    EXPECT_TRUE(r.lines[2].rewritten);
    EXPECT_EQ(r.lines[3].reading, u8("二全中 01 02=10"));
    EXPECT_TRUE(r.lines[3].rewritten);
    EXPECT_EQ(r.lines[4].refusal, u8("“今晚”不是号码或组名"));
    EXPECT_TRUE(r.strictLines.isEmpty());
}

// Control characters count as blanks, as they do for the strict parser: such a line is empty.
TEST(NormaliseChatText, ALineOfControlCharactersIsBlank)
{
    // Three NULs, a lone \r line break and a line of a tab and \x01: only 01=5 remains, and the
    // first line reads empty.
    const QString text = QString(3, QChar(0)) + QStringLiteral("\r01=5\n\t\x01");
    const ChatTextReading r = NormaliseChatText(text);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.strictText(), QStringLiteral("01=5"));
    EXPECT_TRUE(r.lines[0].reading.isEmpty());
}

TEST(NormaliseChatText, StrictLinesKnowTheirSourceAndHeader)
{
    const ChatTextReading r = NormaliseChatText(u8("5号50\n平码 05=50"));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.strictLines.size(), 3);
    EXPECT_EQ(r.strictLines[0].source, 0);
    EXPECT_TRUE(r.strictLines[0].rewritten);
    EXPECT_EQ(r.strictLines[1].source, -1);
    EXPECT_EQ(r.strictLines[1].text, u8("上报平码数据:"));
    EXPECT_EQ(r.strictLines[2].source, 1);
    EXPECT_EQ(r.strictLines[2].header, u8("上报平码数据:"));
    // moved under a header of its own
    EXPECT_TRUE(r.strictLines[2].rewritten);
}

// The strict parser decides what the rewritten text books; its refusal names the line too.
TEST(ParseChatText, TheStrictRulesDecideTheRewrittenText)
{
    ChatFormat lenient;
    lenient.lenient = true;
    // These texts pass the lenient reading but fail the strict parser. The message says 无法接收
    // instead of 无法识别 and quotes the strict refusal after the line. 一千万 reads as 10000000, which
    // the strict limit refuses.
    const Case refused[] = {
        {"01=5\n二中二 01 02 03=10",
         "第2行 二中二 01 02 03=10 无法接收：平码部份 二全中|01,02,03|10 "
         "描述的项目个数与实际个数不符，或者字符有误，请查证！二全中"},
        {"01 02各10000000", "第1行 01 02各10000000 无法接收：散码部份 01=10000000 的下注金额过大，不符合常规。"},
        {"01=5\n特段01-23=100", "第2行 特段01-23=100 无法接收：包特部份： 特段01-23=100 不符合要求，请查证！"},
        {"01各一千万", "第1行 01各一千万 无法接收：散码部份 01=10000000 的下注金额过大，不符合常规。"},
    };
    for (const Case &c : refused) {
        const ParsedChat p = ParseChatText(u8(c.written), lenient);
        EXPECT_FALSE(p.ok) << c.written;
        EXPECT_EQ(p.message.text, u8(c.strict));
    }
    // The 各 list lands in single, 鼠马各5 becomes two 一肖 bundle entries because no header is given,
    // and 二中二 appears as 二全中 in the linked list.
    const ParsedChat p = ParseChatText(u8("01 02 03各20\n鼠马各5\n二中二 01 02=10"), lenient);
    ASSERT_TRUE(p.ok) << p.message.text.toStdString();
    EXPECT_EQ(p.single.join(u' '), u8("01=20 02=20 03=20"));
    EXPECT_EQ(p.bundle.join(u' '), u8("一肖|鼠|5 一肖|马|5"));
    EXPECT_EQ(p.linked.join(u' '), u8("二全中|01,02|10"));
}

TEST(ParseChatText, StrictFormatReadsAsTheStrictParserDoes)
{
    // Without lenient set, the 各 list goes straight to the strict parser, is refused, and no line
    // readings are made.
    const ParsedChat strict = ParseChatText(u8("01 02 03各20"), ChatFormat{});
    EXPECT_FALSE(strict.ok);
    EXPECT_TRUE(strict.reading.lines.isEmpty());
    ChatFormat lenient;
    lenient.lenient = true;
    lenient.negate = true;
    // negate also applies to amounts the lenient reading wrote.
    const ParsedChat negated = ParseChatText(u8("01 02各20"), lenient);
    ASSERT_TRUE(negated.ok);
    EXPECT_EQ(negated.single.join(u' '), u8("01=-20 02=-20"));
    // An empty text is refused even in lenient mode, while a text of only a header is accepted.
    EXPECT_FALSE(ParseChatText(QString(), lenient).ok);
    EXPECT_TRUE(ParseChatText(u8("上报散码数据:\n"), lenient).ok);
}

TEST(BuildChatOrders, LenientEachListIsOneSingleNumberOrder)
{
    ChatFormat lenient;
    lenient.lenient = true;
    // The lenient 各 list gives one 散码 order of 20 * 3 = 60, and the reading is returned along with
    // the orders.
    const ChatOrders c = BuildChatOrders(u8("张三"), u8("01 02 03各20"), lenient);
    ASSERT_TRUE(c.ok) << c.message.text.toStdString();
    ASSERT_EQ(c.orders.size(), 1);
    EXPECT_EQ(c.orders[0].XzType, u8("散码"));
    EXPECT_EQ(c.orders[0].XzItem, u8("01=20,02=20,03=20"));
    EXPECT_DOUBLE_EQ(c.orders[0].XzZe, 60);
    EXPECT_EQ(c.reading.strictText(), u8("01=20 02=20 03=20"));
}
