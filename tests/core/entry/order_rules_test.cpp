/*
 * Checks CheckOrderRules against a table of orders. Each order is paired with the exact refusal
 * text it must produce, or with an empty string when it must pass. The table covers bundle bets
 * with too many or repeated items, kinds that do not match their items, and bad ranges. It also
 * covers any-position bets whose quoted combinations break their rules, and the forms sent by
 * entry screens and other stations, which must all pass. A last test sends a refused order through
 * SubmitOrder: it must come back Refused with the same text and leave xzlb empty.
 */
#include "TestDatabase.h"

#include "entry/EntryRules.h"
#include "entry/OrderRules.h"
#include "store/DataAccess.h"
#include "store/DefaultData.h"

using namespace lhc;
using lhc::test::SqliteTest;

namespace {

// Converts the UTF-8 literals of the tables so they compare equal to the QString messages the
// rules return.
QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// Only type, method and item vary between cases; amount and total are both 10, so no case turns on
// the amount.
TXzRec order(const char *type, const char *method, const char *item)
{
    TXzRec o;
    o.XzType = u8(type);
    o.XzMethod = u8(method);
    o.XzItem = u8(item);
    o.XzJe = o.XzZe = 10;
    return o;
}

} // namespace

// Bets whose items do not fit their kind: several cannot lose, others pay odds of a kind they are not.
TEST(CheckOrderRules, ItemsMustFitTheirKind)
{
    // An empty refusal means the check must report ok and leave ErrInfo empty, not merely skip the
    // message.
    struct Case {
        TXzRec order;
        const char *refusal; // empty: the order passes
    };
    // Range counts: 01-49 covers 49 numbers and 01-23 covers 23, neither 24 nor 25, so both are
    // refused on count. The passing 01-24 and 25-49 cover exactly 24 and 25. A reversed range like
    // 24-01 and a one-digit bound like 1-24 are refused as invalid, not on count.
    const Case cases[] = {
        {order("包特", "一肖", "鼠,牛,虎,兔,龙,蛇,马,羊,猴,鸡,狗,猪"), "[生肖] 最多只能选择 6 个包特项目！"},
        {order("包特", "二肖", "鼠,牛,虎,兔,龙,蛇,马,羊,猴,鸡,狗,猪"), "[生肖] 最多只能选择 6 个包特项目！"},
        {order("包特", "大小", "大,小"), "[大小] 最多只能选择 1 个包特项目！"},
        {order("包特", "单双", "单,双"), "[单双] 最多只能选择 1 个包特项目！"},
        {order("包特", "二尾", "尾0,尾1,尾2,尾3,尾4,尾5,尾6,尾7,尾8,尾9"), "[尾数] 最多只能选择 5 个包特项目！"},
        {order("包特", "五肖", "鼠,鼠,鼠,鼠,鼠"), "包特项目重复：鼠"},
        {order("包特", "二肖", "鼠"), "包特类型 二肖 与项目 鼠 不符"},
        {order("包特", "一肖", "鼠,单"), "您所选择的组合不符合包特规则！"},
        {order("包特", "七肖", "鼠"), "未知的下注类型：包特 七肖"},
        {order("包特", "特段", "01-49"), "特段包特只能是 24 或 25 个号码!"},
        {order("包特", "特段", "01-23"), "特段包特只能是 24 或 25 个号码!"},
        {order("包特", "特段", "24-01"), "无效的特段：24-01"},
        {order("包特", "特段", "1-24"), "无效的特段：1-24"},
        {order("特段", "每注", "30-54"), "无效的特段：30-54"},
        {order("特平|平特二肖", "每注", "鼠"), "平特二肖 与项目 鼠 不符"},
        {order("特平|平特二肖", "每注", "\"鼠,鼠\""), "平特项目重复：鼠"},
        {order("特平|平特二肖", "每注", "\"鼠,牛\",\"鼠,尾1\""), "您所选择的组合不符合平特规则！"},
        {order("特平|平特七肖", "每注", "鼠"), "未知的下注类型：特平|平特七肖 每注"},
        {order("特平|五不中", "每注", "01"), "五不中 每注须是 5 个不同的号码：01"},
        {order("特平|五不中", "每注", "\"01,02,03,04,04\""), "五不中 每注须是 5 个不同的号码：01,02,03,04,04"},
        {order("特平|三中二", "每注", "\"01,02,03\",\"01,02,50\""), "三中二 每注须是 3 个不同的号码：01,02,50"},
        {order("特平|总大", "每注", "01"), "总大 不带项目：01"},
        {order("散码", "包特", "01"), "未知的下注类型：散码 包特"},
        {order("ZZZ", "每注", "01"), "未知的下注类型：ZZZ 每注"},
        // What the entry screens, the chat reading and other stations send.
        {order("散码", "每注", "01,02"), ""},
        {order("散码", "异额", "01=5,鼠=10"), ""},
        {order("分组", "平摊", "红波"), ""},
        {order("特段", "每注", "05-07"), ""},
        {order("包特", "一肖", "鼠"), ""},
        {order("包特", "六肖", "鼠,牛,虎,兔,龙,蛇"), ""},
        {order("包特", "五尾", "尾0,尾1,尾2,尾3,尾4"), ""},
        {order("包特", "大小", "大"), ""},
        {order("包特", "特段", "01-24"), ""},
        {order("包特", "特段", "25-49"), ""},
        {order("特平|平特一肖", "每注", "鼠"), ""},
        {order("特平|平特二肖", "每注", "\"鼠,牛\""), ""},
        {order("特平|平特三尾", "平摊", "\"尾1,尾2,尾3\",\"尾1,尾2,尾4\""), ""},
        {order("特平|五不中", "每注", "\"01,02,03,04,05\""), ""},
        {order("特平|平码", "每注", "05"), ""},
        {order("特平|总双", "每注", "总双"), ""},
        {order("特平|总单", "每注", ""), ""},
    };
    for (const Case &c : cases) {
        const OrderRuleCheck r = CheckOrderRules(c.order);
        const QString expected = u8(c.refusal);
        // Several rows share one refusal text, so the type and item are streamed into the failure
        // output to name the failing row.
        EXPECT_EQ(r.ok, expected.isEmpty()) << c.order.XzType.toStdString() << ' ' << c.order.XzItem.toStdString();
        EXPECT_EQ(r.ErrInfo, expected) << c.order.XzType.toStdString() << ' ' << c.order.XzItem.toStdString();
    }
}

// Local entry asks the rule before the order is sent to a dealer or written, whatever screen built it.
TEST_F(SqliteTest, LocalEntryRefusesAnOrderThatBreaksTheRules)
{
    // The same bundle order the table refuses, given the default client so that only the rule can
    // stop it.
    TXzRec o = order("包特", "大小", "大,小");
    o.KhName = kDefaultClient;
    const SubmitOutcome out = SubmitOrder(o);
    EXPECT_EQ(out.status, SubmitOutcome::Refused);
    EXPECT_EQ(out.message, u8("[大小] 最多只能选择 1 个包特项目！"));
    // An empty xzlb shows the refusal came before anything was written.
    EXPECT_EQ(GetRecordCount(QStringLiteral("xzlb"), QStringLiteral("1 = 1")), 0);
}
