// The entry limit: one rule that every way into the books asks, from the main window's boxes to
// the network server, and the floor under posting that nothing books around.
#include "EntryTestSupport.h"
#include "TestDatabase.h"

#include "entry/ChatImport.h"
#include "entry/Combinations.h"
#include "entry/DifferentAmountEntry.h"
#include "entry/EntryLimit.h"
#include "entry/EntryRules.h"
#include "entry/LinkedOrder.h"
#include "entry/LinkedPlayTypes.h"
#include "entry/Posting.h"
#include "entry/RangeEntry.h"
#include "entry/SameAmountEntry.h"
#include "net/OrderCheck.h"
#include "store/DataAccess.h"
#include "store/DefaultData.h"

#include <functional>
#include <limits>

using namespace lhc;
using lhc::test::DatabaseTest;
using lhc::test::SqliteTest;

namespace {

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// Infinity and NaN feed the cases that must be refused because the amount is not finite.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// What an entry made of its input: the message it shows, or "posted" with its order's total.
QString outcome(const EntryResult &r)
{
    // A message takes precedence over orders, and with neither the result reads "nothing". Only
    // the first order's total is shown.
    if (r.message)
        return r.message->text;
    return r.orders.isEmpty() ? QStringLiteral("nothing")
                              : QStringLiteral("posted ") + formatAmount(r.orders.first().XzZe);
}

QString outcome(const DialogOutcome &o)
{
    // Only Message and Post are told apart; Close and Result both read "other".
    switch (o.action) {
    case DialogOutcome::Action::Message:
        return o.message.text;
    case DialogOutcome::Action::Post:
        return QStringLiteral("posted ") + formatAmount(o.order.XzZe);
    default:
        return QStringLiteral("other");
    }
}

QString outcome(const QuickEntry &q)
{
    // A quick entry gives either an entry or a message, so an empty entry shows the message.
    return q.entry.isEmpty() ? q.message.text : q.entry;
}

QString outcome(const ChatOrders &c)
{
    return c.ok ? QStringLiteral("posted ") + formatAmount(c.orders.first().XzZe) : c.message.text;
}

CombinationList oneNumber()
{
    // Builds a one-number combination list, with k set to 1 and 01 as the only banker, for the 平码
    // case of LinkedSubmit.
    CombinationInput in;
    in.k = 1;
    in.bankers = {QStringLiteral("01")};
    return GetZh(in);
}

} // namespace

TEST(EntryLimit, HoldsFiniteAmountsUpToTheLimitRoundedToWholeNumbers)
{
    struct Case {
        double amount;
        bool within;
    };
    // Amounts are rounded before the check: 9999999.4 becomes 9999999 and passes, while 9999999.5
    // becomes 10000000 and is refused. Negative amounts are bounded alike, and ±infinity, NaN and
    // 1e300 are refused.
    const Case cases[] = {
        {9999999, true},    {-9999999, true}, {9999999.4, true}, {9999999.5, false}, {10000000, false},
        {-10000000, false}, {1e300, false},   {kInf, false},     {-kInf, false},     {kNaN, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WithinEntryLimit(c.amount), c.within) << c.amount;
}

class EntryLimitPaths : public SqliteTest {};

// Each entry of the main window and the entry dialogs refuses a typed amount beyond the limit
// with the same message, and books the largest amount within it.
TEST_F(EntryLimitPaths, EveryEntryAsksTheOneRule)
{
    // Each refusal is compared with this one text, so every path must show the same message.
    const QString tooLarge = EntryLimitMessage();
    const QString name = kDefaultClient;
    struct Case {
        const char *entry;
        std::function<QString()> run;
        QString expected;
    };
    // "每注 at the limit" books 9999999 on each of 01 and 02, a total of 19999998. The limit is held
    // on the amount per entry, not on the order's total.
    const Case cases[] = {
        // The amount box with the group buttons.
        {"每注 over groups",
         [&] { return outcome(SelectionOrder(name, EntryButton::Each, true, {u8("鼠")}, u8("99999999"))); }, tooLarge},
        {"平摊 over numbers",
         [&] {
             return outcome(SelectionOrder(name, EntryButton::Share, false, {u8("01"), u8("02")}, u8("99999999")));
         },
         tooLarge},
        {"每注 at the limit",
         [&] {
             return outcome(SelectionOrder(name, EntryButton::Each, false, {u8("01"), u8("02")}, u8("9999999")));
         },
         u8("posted 19999998")},
        {"包特",
         [&] {
             return outcome(BundleOrder(name, {u8("鼠"), u8("牛")}, u8("99999999")));
         },
         tooLarge},
        {"平特",
         [&] {
             return outcome(AnyPositionOrder(name, {u8("鼠"), u8("牛")}, u8("99999999")));
         },
         tooLarge},
        {"合包特", [&] { return outcome(CombinedBundleOrders(name, {u8("鼠")}, u8("99999999"))); }, tooLarge},
        {"合平特", [&] { return outcome(CombinedAnyPositionOrders(name, {u8("鼠")}, u8("99999999"))); }, tooLarge},
        // A per-number box: the change it books.
        {"number box", [&] { return outcome(NumberBoxOrder(name, u8("01"), QString(), u8("99999999"))); }, tooLarge},
        {"number box, a huge expression",
         [&] {
             // The identity evaluator hands 1e300 through unchanged, so the limit, not the
             // evaluator, has to refuse it.
             return outcome(NumberBoxOrder(name, u8("01"), QString(), u8("1e300"), [](const QString &t) { return t; }));
         },
         tooLarge},
        {"number box at the limit", [&] { return outcome(NumberBoxOrder(name, u8("01"), u8("1"), u8("10000000"))); },
         u8("posted 9999999")},
        // The quick-input line keeps its own bound, one below the limit.
        {"quick line", [&] { return outcome(QuickInputOrder(name, u8("059999999"), false, 0)); }, tooLarge},
        // The entry dialogs.
        {"多号同额",
         [&] {
             return outcome(SameAmountSubmit(name, u8("0102"), {u8("01"), u8("02")}, u8("1e20"), false, u8("下注")));
         },
         tooLarge},
        {"多号同额 kept",
         [&] { return outcome(SameAmountSubmit(name, u8("01"), {u8("01")}, u8("1e20"), false, u8("吃码"))); },
         tooLarge},
        {"特段",
         [&] { return outcome(RangeSubmit(name, u8("01"), u8("24"), u8("1e20"), RangeButton::Each, u8("下注"))); },
         tooLarge},
        {"特段 包特",
         [&] {
             return outcome(RangeSubmit(name, u8("01"), u8("24"), u8("99999999"), RangeButton::Bundle, u8("下注")));
         },
         tooLarge},
        {"平码/平特",
         [&] { return outcome(LinkedSubmit(name, *findPlayType(u8("平码")), oneNumber(), u8("99999999"), false)); },
         tooLarge},
        {"平码/平特 总大",
         [&] { return outcome(LinkedSubmit(name, *findPlayType(u8("总大")), {}, u8("1e300"), false)); }, tooLarge},
        {"多号异额 quick box", [&] { return outcome(ReadQuickEntry(u8("0299999999"))); }, tooLarge},
        {"多号异额, entries adding up",
         [&] {
             // Each entry of 9000000 on 02 is within the limit, but together they make 18000000 on
             // one number and are refused. With 999999 as the second entry the sum is 9999999,
             // which is booked.
             return outcome(DifferentAmountSubmit(name, {u8("02=9000000"), u8("02=9000000")}));
         },
         tooLarge},
        {"多号异额 at the limit",
         [&] {
             return outcome(DifferentAmountSubmit(name, {u8("02=9000000"), u8("02=999999")}));
         },
         u8("posted 9999999")},
        // Chat text: entries that pass one by one but add up on one number.
        {"chat", [&] { return outcome(BuildChatOrders(name, u8("01=9000000 01=9000000"), ChatFormat{})); },
         u8("散码部份 01 的下注金额合计 18000000 过大，不符合常规。")},
        {"chat at the limit", [&] { return outcome(BuildChatOrders(name, u8("01=9000000 01=999999"), ChatFormat{})); },
         u8("posted 9999999")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.run(), c.expected) << c.entry;
}

class EntryLimitFloor : public DatabaseTest {};

// Orders beyond the limit that no screen built: posting, the submission of every screen and
// the command line, and the network server's check refuse them alike, and nothing is written.
TEST_P(EntryLimitFloor, NothingBeyondTheLimitIsBooked)
{
    struct Case {
        const char *type, *method, *item;
        double amount, total;
        const char *refusal;
    };
    // These orders come from makeOrder, and each goes through EntryLimitRefusal, SubmitOrder,
    // PostOrder and CheckNetworkOrder, all expecting the same refusal. The 鼠 total 399999996 is 4
    // × 99999999. A 异额 order with XzJe 0 is refused for the amount inside its item. A NaN or
    // infinite total gives 金额无效 even when the amount itself is 10.
    const Case cases[] = {
        {"散码", "每注", "02", 1e300, 1e300, "单项金额超过9999999"},
        {"散码", "平摊", "01,02", 20000000, 20000000, "单项金额超过9999999"},
        {"分组", "每注", "鼠", 99999999, 399999996, "单项金额超过9999999"},
        {"特段", "每注", "01-24", 1e20, 2.4e21, "单项金额超过9999999"},
        {"散码", "异额", "01=1e20", 0, 1e20, "单项金额超过9999999"},
        {"散码", "异额", "01=9000000,01=9000000", 0, 18000000, "单项金额超过9999999"},
        {"包特", "二肖", "鼠,牛", 10000000, 10000000, "单项金额超过9999999"},
        {"特平|二全中", "每注", "\"01,02\"", 1e300, 1e300, "单项金额超过9999999"},
        {"散码", "每注", "02", 10, kNaN, "金额无效"},
        {"散码", "每注", "02", kInf, kInf, "金额无效"},
    };
    for (const Case &c : cases) {
        const TXzRec order = makeOrder(kDefaultClient, u8(c.type), u8(c.method), u8(c.item), c.amount, c.total);
        SCOPED_TRACE(c.item);
        EXPECT_EQ(EntryLimitRefusal(order), u8(c.refusal));

        const SubmitOutcome submitted = SubmitOrder(order);
        EXPECT_EQ(submitted.status, SubmitOutcome::Failed);
        EXPECT_EQ(submitted.message, u8(c.refusal));

        // PostOrder gets the order from test::preparedOrder rather than the raw order used above.
        const TXzInfo posted = PostOrder(
            test::preparedOrder(kDefaultClient, u8(c.type), u8(c.method), u8(c.item), c.amount, c.total));
        EXPECT_FALSE(posted.Success);
        EXPECT_EQ(posted.ErrInfo, u8(c.refusal));

        const OrderCheck net = CheckNetworkOrder(order);
        EXPECT_EQ(net.verdict, OrderCheck::Verdict::Invalid);
        EXPECT_EQ(net.reason, u8(c.refusal));
    }
    // After all the refusals, xzlb and SanMa must hold no rows at all.
    EXPECT_EQ(GetRecordCount(QStringLiteral("xzlb"), QStringLiteral("1 = 1")), 0);
    EXPECT_EQ(GetRecordCount(QStringLiteral("SanMa"), QStringLiteral("1 = 1")), 0);

    // The largest line within the limit is booked.
    const TXzRec largest = test::preparedOrder(kDefaultClient, u8("散码"), u8("每注"), u8("01,02"), 9999999, 19999998);
    EXPECT_TRUE(PostOrder(largest).Success);
}

LHC_INSTANTIATE_BACKENDS(EntryLimitFloor);
