/*
 * Tests the step from chat text to orders. BuildChatOrders parses one client's text and turns the
 * parsed lists into TXzRec orders, SingleNumberTotal prices the single-number entries, and
 * PreviewChatOrders with ChatPreviewText renders what would be booked. In these cases the
 * single-number entries all become one 散码/异额 order, with XzJe 0 and the rounded total in XzZe.
 * Every other entry becomes its own order, with XzJe and XzZe both equal to its amount.
 */
#include "entry/ChatImport.h"
#include "entry/ChatPreview.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using namespace lhc;

// Lets gtest print QString values as text in failure messages.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << text.toStdString();
}

namespace {

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

const char *const kHelpText = "上报散码数据:\n"
                              "01=20 02=30 42=50 49=60 龙=100\n"
                              "上报包特数据:\n"
                              "大=100 特段01-24=100 三肖龙虎兔=100 三尾尾0尾1尾2=200\n"
                              "上报特平数据:\n"
                              "三肖龙虎兔=100 四尾尾0尾3尾4尾7=100\n"
                              "上报平码数据:\n"
                              "平码 05=50 五不中 03 04 05 06 07=100 三中二 02 03 04=300 总双=100";

// type, method, item, per-unit amount, total of one built order
struct Expected {
    const char *type;
    const char *method;
    const char *item;
    // je is the per-unit amount, which is 0 in the combined single-number order.
    double je;
    double ze;
};

// Besides the expected fields, requires XzGuid and Sbdh to be empty in every built order.
void expectOrder(const TXzRec &order, const Expected &e)
{
    EXPECT_EQ(order.KhName, u8("张三"));
    EXPECT_EQ(order.XzType, u8(e.type));
    EXPECT_EQ(order.XzMethod, u8(e.method));
    EXPECT_EQ(order.XzItem, u8(e.item));
    EXPECT_DOUBLE_EQ(order.XzJe, e.je) << e.item;
    EXPECT_DOUBLE_EQ(order.XzZe, e.ze) << e.item;
    EXPECT_TRUE(order.XzGuid.isEmpty());
    EXPECT_TRUE(order.Sbdh.isEmpty());
}

} // namespace

TEST(BuildChatOrders, SingleNumbersAndAGroupUnderTheSingleNumberHeaderMakeOneOrder)
{
    // Under the 散码 header 龙=100 counts once per number of its group: 20 + 30 + 100 * 4 = 450, so 龙
    // covers four numbers.
    const ChatOrders c = BuildChatOrders(u8("张三"), u8("上报散码数据:\n01=20 02=30 龙=100"), ChatFormat{});
    ASSERT_TRUE(c.ok);
    ASSERT_EQ(c.orders.size(), 1);
    expectOrder(c.orders[0], {"散码", "异额", "01=20,02=30,龙=100", 0, 450});
}

// Without a header a group key is a bundle-special bet, as the parser, the dialog's help text
// and the command line all read it; under "上报散码" it counts once per number of the group.
TEST(BuildChatOrders, EveryHeaderKindReadsAGroupKeyItsOwnWay)
{
    struct Case {
        const char *text;
        std::vector<Expected> orders;
    };
    // 大=100 under 散码 totals 2500, so 大 is priced over 25 numbers. Any-position and linked entries
    // get a 特平| type with the section's kind, method 每注, and their items in double quotes.
    const Case cases[] = {
        {"01=20 02=30 龙=100 三肖鼠牛虎=50",
         {{"散码", "异额", "01=20,02=30", 0, 50},
          {"包特", "一肖", "龙", 100, 100},
          {"包特", "三肖", "鼠,牛,虎", 50, 50}}},
        {"大=100", {{"包特", "大小", "大", 100, 100}}},
        {"上报散码数据:\n大=100", {{"散码", "异额", "大=100", 0, 2500}}},
        {"上报包特数据:\n大=100", {{"包特", "大小", "大", 100, 100}}},
        {"上报特平数据:\n一肖龙=100", {{"特平|平特一肖", "每注", "\"龙\"", 100, 100}}},
        {"上报平码数据:\n二全中 01 02=100", {{"特平|二全中", "每注", "\"01,02\"", 100, 100}}},
    };
    for (const Case &c : cases) {
        const ChatOrders built = BuildChatOrders(u8("张三"), u8(c.text), ChatFormat{});
        ASSERT_TRUE(built.ok) << c.text << built.message.text.toStdString();
        ASSERT_EQ(built.orders.size(), qsizetype(c.orders.size())) << c.text;
        for (size_t i = 0; i < c.orders.size(); ++i)
            expectOrder(built.orders[qsizetype(i)], c.orders[i]);
    }
}

TEST(BuildChatOrders, EveryListBecomesItsOrdersInPostingOrder)
{
    const ChatOrders c = BuildChatOrders(u8("张三"), u8(kHelpText), ChatFormat{});
    ASSERT_TRUE(c.ok) << c.message.text.toStdString();
    // The single-number total is 20 + 30 + 50 + 60 + 4 * 100 = 560. Orders follow the lists:
    // single, bundle, any-position, linked. Any-position kinds gain the 平特 prefix, and 总双 uses its
    // own name as item, unquoted.
    const Expected expected[] = {
        {"散码", "异额", "01=20,02=30,42=50,49=60,龙=100", 0, 560},
        {"包特", "大小", "大", 100, 100},
        {"包特", "特段", "01-24", 100, 100},
        {"包特", "三肖", "龙,虎,兔", 100, 100},
        {"包特", "三尾", "尾0,尾1,尾2", 200, 200},
        {"特平|平特三肖", "每注", "\"龙,虎,兔\"", 100, 100},
        {"特平|平特四尾", "每注", "\"尾0,尾3,尾4,尾7\"", 100, 100},
        {"特平|平码", "每注", "\"05\"", 50, 50},
        {"特平|五不中", "每注", "\"03,04,05,06,07\"", 100, 100},
        {"特平|三中二", "每注", "\"02,03,04\"", 300, 300},
        {"特平|总双", "每注", "总双", 100, 100},
    };
    ASSERT_EQ(c.orders.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
        expectOrder(c.orders[static_cast<qsizetype>(i)], expected[i]);
}

TEST(BuildChatOrders, NegatedTextReducesStakes)
{
    ChatFormat format;
    format.negate = true;
    const ChatOrders c = BuildChatOrders(u8("张三"), u8("01=20 三肖龙虎兔=5\n上报散码\n龙=10"), format);
    ASSERT_TRUE(c.ok);
    ASSERT_EQ(c.orders.size(), 2);
    // Negated: -20 plus 龙's four numbers at -10 each gives -60.
    expectOrder(c.orders[0], {"散码", "异额", "01=-20,龙=-10", 0, -60});
    expectOrder(c.orders[1], {"包特", "三肖", "龙,虎,兔", -5, -5});
}

TEST(BuildChatOrders, OtherSeparatorAndTerminator)
{
    // The first two ChatFormat values here are the key separator '/' and the entry terminator ';'.
    const ChatOrders c = BuildChatOrders(u8("张三"), u8("01/20;02/30"), ChatFormat{u'/', u';', false});
    ASSERT_TRUE(c.ok);
    ASSERT_EQ(c.orders.size(), 1);
    expectOrder(c.orders[0], {"散码", "异额", "01=20,02=30", 0, 50});
}

TEST(BuildChatOrders, NoSingleNumbersMeansNoEmptySingleNumberOrder)
{
    const ChatOrders c = BuildChatOrders(u8("张三"), u8("上报平码数据:\n总大=5"), ChatFormat{});
    ASSERT_TRUE(c.ok);
    ASSERT_EQ(c.orders.size(), 1);
    expectOrder(c.orders[0], {"特平|总大", "每注", "总大", 5, 5});
}

TEST(BuildChatOrders, ARefusedEntryAnywhereGivesNoOrdersAtAll)
{
    const ChatOrders c = BuildChatOrders(u8("张三"), u8("01=20 02=30\n上报平码数据:\n三中二 02 03=300"), ChatFormat{});
    EXPECT_FALSE(c.ok);
    EXPECT_TRUE(c.orders.isEmpty());
    EXPECT_EQ(c.message.text,
              u8("平码部份 三中二|02,03|300 描述的项目个数与实际个数不符，或者字符有误，请查证！三中二"));
}

struct TotalCase {
    const char *entries;
    double total;
};

class SingleNumberTotalTest : public testing::TestWithParam<TotalCase> {};

TEST_P(SingleNumberTotalTest, RoundsEveryEntryAsStored)
{
    const auto c = GetParam();
    // Entries are split on commas. Each entry's total is rounded half away from zero before
    // summing: 0.15 + 0.15 gives 0.2 + 0.2 = 0.4, 猴's five numbers at 0.05 give 0.25 → 0.3, and
    // 红波=1 totals 17, one per number of the group.
    EXPECT_DOUBLE_EQ(SingleNumberTotal(u8(c.entries).split(u',', Qt::SkipEmptyParts)), c.total) << c.entries;
}

// One decimal is kept (the default): each entry's product is rounded half away from zero.
INSTANTIATE_TEST_SUITE_P(Halves, SingleNumberTotalTest,
                         testing::Values(TotalCase{"", 0}, TotalCase{"01=0.25", 0.3}, TotalCase{"01=-0.25", -0.3},
                                         TotalCase{"01=0.04", 0},
                                         TotalCase{"猴=0.05", 0.3}, // 5 numbers: 0.25 rounded, not 0.1 x 5
                                         TotalCase{"01=0.15,02=0.15", 0.4}, TotalCase{"01=0.1,02=0.2", 0.3},
                                         TotalCase{"红波=1", 17}, TotalCase{"龙=100,01=20", 420}));

TEST(ChatPreview, ShowsWhatReceivingWouldBookOrWhyNot)
{
    // Preview rows are tab-separated: type, item, per-unit, total. The single-number row has no
    // per-unit value and 总双 has no item. The last row sums 60 (20 + 4 * 10) + 100 + 5 + 3 = 168.
    const ChatOrders built = BuildChatOrders(
        u8("张三"), u8("01=20 大=100\n上报散码数据:\n龙=10\n上报平码数据:\n二全中 01 02=5 总双=3"), ChatFormat{});
    const ChatPreview preview = PreviewChatOrders(built);
    ASSERT_TRUE(preview.ok);
    EXPECT_EQ(ChatPreviewText(preview),
              u8("类型\t项目\t每注\t总额\n"
                 "散码 异额\t01=20,龙=10\t\t60\n"
                 "包特 大小\t大\t100\t100\n"
                 "二全中\t01,02\t5\t5\n"
                 "总双\t\t3\t3\n"
                 "合计\t\t\t168"));
    // A refused build previews as the parser's message alone.
    const ChatPreview refused = PreviewChatOrders(BuildChatOrders(u8("张三"), u8("01=20 50=5"), ChatFormat{}));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(ChatPreviewText(refused), u8("散码部份 50=5 有误，请查证！"));
}
