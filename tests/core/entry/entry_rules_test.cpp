/*
 * Checks the entry rules that turn typed text and selections into orders, on the SqliteTest
 * fixture. The rules covered are the quick-input line and its preview, the per-number box that
 * posts only the change from its saved amount, selection, bundle and any-position bets, the Enter
 * and plus keys, and SubmitOrder. Each builder returns an EntryResult with either a message or
 * orders. describe flattens that result into one string, so every case compares text.
 */
#include "TestDatabase.h"

#include "entry/EntryRules.h"
#include "entry/OrderDeletion.h"
#include "store/DataAccess.h"
#include "store/DefaultData.h"

using namespace lhc;
using lhc::test::SqliteTest;

namespace {

// Stands in for the amount evaluator: numbers and one "+" or "-" between two numbers.
QString evaluate(const QString &expr)
{
    bool ok = false;
    if (const double v = expr.toDouble(&ok); ok)
        return QString::number(v);
    for (QChar op : {QLatin1Char('+'), QLatin1Char('-')}) {
        // The search starts at index 1, so a leading minus is read as a sign rather than as the
        // operator. For example, "100+50" splits at index 3 into 100 and 50, giving "150".
        const qsizetype i = expr.indexOf(op, 1);
        if (i > 0) {
            bool okA = false, okB = false;
            const double a = expr.left(i).toDouble(&okA), b = expr.mid(i + 1).toDouble(&okB);
            if (okA && okB)
                return QString::number(op == QLatin1Char('+') ? a + b : a - b);
        }
    }
    // Anything else yields "Error", which the "abc" case expects to turn into the
    // illegal-expression message.
    return QStringLiteral("Error");
}

QString describe(const TXzRec &o)
{
    return o.XzType + QLatin1Char(' ') + o.XzMethod + QLatin1Char(' ') + o.XzItem + QLatin1Char(' ') +
        QString::number(o.XzJe) + QLatin1Char(' ') + QString::number(o.XzZe);
}

QString describe(const EntryResult &r)
{
    // A message reads as caption:text; otherwise each order reads "type method item je ze", joined
    // by ';'.
    if (r.message)
        return r.message->caption + QLatin1Char(':') + r.message->text;
    QStringList orders;
    for (const TXzRec &o : r.orders)
        orders << describe(o);
    return orders.join(QLatin1Char(';'));
}

QStringList names(const char *text)
{
    // Empty pieces are skipped, so an empty text gives an empty selection.
    return QString::fromUtf8(text).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

} // namespace

class EntryRulesTest : public SqliteTest {};

TEST_F(EntryRulesTest, QuickInputLines)
{
    struct Case {
        const char *text;
        bool plus;
        int enterSet;
        const char *expected;
    };
    // The plus key flips the button that enterSet picks: set 0 books 每注 and plus books 平摊, while
    // set 1 reverses this. A "." ends the numbers, so "0512.20" stakes 20 on 05 and 12, a total of
    // 40. Code 51 stands for 鼠, so "0551.3" totals 15: 3 on 05 and 12 on 鼠's numbers. In "05.2.5"
    // the second "." and what follows are dropped. An amount of 0 is refused.
    const Case cases[] = {
        {"05100", false, 0, "散码 每注 05 100 100"},
        {"05100", true, 0, "散码 平摊 05 100 100"},
        {"05100", false, 1, "散码 平摊 05 100 100"},
        {"05100", true, 1, "散码 每注 05 100 100"},
        {"0512.20", false, 0, "散码 每注 05,12 20 40"},
        {"0512.20", false, 1, "散码 平摊 05,12 20 20"},
        {"0512 17.30", false, 0, "散码 每注 05,12,17 30 90"},
        {"05121.30.7", false, 0, "散码 每注 05,12 30 60"}, // a last single digit and a second "." are dropped
        {"0551.3", false, 0, "散码 每注 05,鼠 3 15"},
        {"5120", false, 0, "分组 每注 鼠 20 80"},
        {"5120", true, 0, "分组 平摊 鼠 20 20"},
        {"0599999", false, 0, "散码 每注 05 99999 99999"},
        {"05-100", false, 0, "散码 每注 05 -100 -100"},
        {"05", false, 0, "输入错误:请最少输入3位数字，前两位代表快捷代码，后面的位数代表金额。"},
        {" 05  ", false, 0, "输入错误:请最少输入3位数字，前两位代表快捷代码，后面的位数代表金额。"},
        {"059999999", false, 0, "提示:金额数值过大，可能是您输错了吧？"},
        {"05.9999999", false, 0, "提示:金额数值过大，可能是您输错了吧？"},
        {"05abc", false, 0, "输入错误:abc 不是一个有效的金额数字。"},
        {"050", false, 0, "输入错误:0 不是一个有效的金额数字。"},
        {"05.2.5", false, 0, "散码 每注 05 2 2"},
        {"05.2,5", false, 0, "输入错误:2,5 不是一个有效的金额数字。"},
        {"05.0", false, 0, "输入错误:0 不是一个有效的金额数字。"},
        {"ab10", false, 0, "输入错误:无法识别的快捷代码：ab"},
        {"6950", false, 0, "提示:您没有设置该代码：69 的对应分组。"},
        {"0569.30", false, 0, "提示:您没有设置该代码：69 的对应分组。"},
        {"x.30", false, 0, "输入错误:无法识别的快捷代码：x"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(describe(QuickInputOrder(kDefaultClient, QString::fromUtf8(c.text), c.plus, c.enterSet)),
                  QString::fromUtf8(c.expected))
            << c.text;

    // Called without enterSet, the result matches the enterSet-0 case.
    EXPECT_EQ(describe(QuickInputOrder(kDefaultClient, QStringLiteral("05100"), false)),
              QStringLiteral("散码 每注 05 100 100"));
    ASSERT_TRUE(QuickInputOrder(kDefaultClient, QStringLiteral("05100"), false).message == std::nullopt);
    // KhName is the name passed in, even a name not in the default data.
    EXPECT_EQ(QuickInputOrder(QStringLiteral("甲"), QStringLiteral("05100"), false).orders.first().KhName,
              QStringLiteral("甲"));
}

TEST_F(EntryRulesTest, QuickInputPreviewAndCodes)
{
    EXPECT_EQ(GroupOfCode(QStringLiteral("51")), QStringLiteral("鼠"));
    EXPECT_EQ(GroupOfCode(QStringLiteral("69")), QString());
    // A quoted SQL fragment is handled like any other unknown code and gives an empty group.
    EXPECT_EQ(GroupOfCode(QStringLiteral("' OR '1'='1")), QString());
    // The preview joins the parts with "-" and adds "=amount" only in the first case; "0512.0",
    // "0512." and "055" show no amount.
    EXPECT_EQ(QuickInputPreview(QStringLiteral("0551.30")), QStringLiteral("05-鼠=30"));
    EXPECT_EQ(QuickInputPreview(QStringLiteral("05 69")), QStringLiteral("05-未知分组"));
    EXPECT_EQ(QuickInputPreview(QStringLiteral("0512.0")), QStringLiteral("05-12"));
    EXPECT_EQ(QuickInputPreview(QStringLiteral("0512.")), QStringLiteral("05-12"));
    EXPECT_EQ(QuickInputPreview(QStringLiteral("055")), QStringLiteral("05"));
}

TEST_F(EntryRulesTest, NumberBoxPostsTheDifference)
{
    struct Case {
        const char *saved, *typed, *expected;
    };
    // The box posts the difference between the typed and the saved amount. For example, "100+50"
    // against 100 gives 150 − 100 = 50, and clearing 100 posts −100. An amount that is unchanged
    // posts nothing, so describe gives an empty string.
    const Case cases[] = {
        {"100", "100+50", "散码 每注 08 50 50"},
        {"150", "100", "散码 每注 08 -50 -50"},
        {"100", "", "散码 每注 08 -100 -100"},
        {"", "20", "散码 每注 08 20 20"},
        {"", "12.345", "散码 每注 08 12.3 12.3"},
        {"100", " 100 ", ""},
        {"100", "100.0", ""},
        {"100", "abc", "提示:“abc“ 是一个非法的表达式，本次下注失败！"},
    };
    for (const Case &c : cases) {
        // The box name EtSm08 here and the plain 08 below both book number 08.
        const EntryResult r = NumberBoxOrder(kDefaultClient, QStringLiteral("EtSm08"), QString::fromUtf8(c.saved),
                                             QString::fromUtf8(c.typed), evaluate);
        EXPECT_EQ(describe(r), QString::fromUtf8(c.expected)) << c.saved << " -> " << c.typed;
        // restoreText is set exactly when a message is shown.
        EXPECT_EQ(r.restoreText, r.message.has_value());
    }
    // the program's own evaluator by default
    EXPECT_EQ(describe(NumberBoxOrder(kDefaultClient, QStringLiteral("08"), QStringLiteral("100"),
                                      QStringLiteral("(100+50)*2"))),
              QStringLiteral("散码 每注 08 200 200"));
    EXPECT_TRUE(
        NumberBoxOrder(kDefaultClient, QStringLiteral("08"), QStringLiteral("100"), QStringLiteral("1/0")).message);
}

TEST_F(EntryRulesTest, SelectionBets)
{
    struct Case {
        EntryButton button;
        bool groupMode;
        const char *selection, *amount, *expected;
    };
    // Numbers are padded, deduplicated and sorted, so "12,5,05" becomes 05,12. 12.345 rounds to
    // 12.3, which is 24.6 over two numbers, and −12.36 rounds to −12.4. An amount of "abc" or " 0
    // " is met with the same request for an amount.
    const Case cases[] = {
        // numbers in both 红波 and 单 count twice in the total
        {EntryButton::Each, true, "红波,单", "10", "分组 每注 红波,单 10 420"},
        {EntryButton::Share, true, "红波,单", "10", "分组 平摊 红波,单 10 10"},
        {EntryButton::Each, false, "12,5,05", "12.345", "散码 每注 05,12 12.3 24.6"},
        {EntryButton::Share, false, "07", "-12.36", "散码 平摊 07 -12.4 -12.4"},
        {EntryButton::Each, true, "", "10", "提示:请选择下注项目。"},
        {EntryButton::Each, false, "", "10", "提示:请选择下注号码。"},
        {EntryButton::Each, false, "01", "abc", "提示:请输入下注金额。"},
        {EntryButton::Each, false, "01", " 0 ", "提示:请输入下注金额。"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(describe(SelectionOrder(kDefaultClient, c.button, c.groupMode, names(c.selection),
                                          QString::fromUtf8(c.amount))),
                  QString::fromUtf8(c.expected))
            << c.selection << ' ' << c.amount;
    // With no amount, focus goes to the amount box.
    EXPECT_EQ(SelectionOrder(kDefaultClient, EntryButton::Each, false, {QStringLiteral("01")}, QString()).focus,
              EntryFocus::AmountBox);
}

TEST_F(EntryRulesTest, BundleAndAnyPositionBets)
{
    struct Case {
        EntryResult (*build)(const QString &, const QStringList &, const QString &);
        const char *groups, *amount, *expected;
    };
    // 包特 names its method by the count, so two zodiac picks give 二肖, and more than six are
    // refused. Any-position items are quoted. The combined builders make one order per pick, with
    // methods 一肖, 波段, 一尾 and 单双. 12.34 becomes 12.3, while 0.04 rounds to nothing and is refused.
    const Case cases[] = {
        {BundleOrder, "鼠,牛", "100", "包特 二肖 鼠,牛 100 100"},
        {BundleOrder, "鼠,牛,虎,兔,龙,蛇,马", "100", "下注失败:[生肖] 最多只能选择 6 个包特项目！"},
        {BundleOrder, "单", "", "提示:请输入下注金额。"},
        {AnyPositionOrder, "鼠,牛", "10", "特平|平特二肖 每注 \"鼠,牛\" 10 10"},
        {AnyPositionOrder, "尾1,尾2,尾3", "10", "特平|平特三尾 每注 \"尾1,尾2,尾3\" 10 10"},
        {AnyPositionOrder, "", "10", "提示:请选择平特项目。"},
        {AnyPositionOrder, "鼠,牛,虎,兔,龙,蛇,马", "10", "提示:最多只支持平特六肖！"},
        {AnyPositionOrder, "尾1,尾2,尾3,尾4,尾5,尾6", "10", "提示:最多只支持平特五尾！"},
        {AnyPositionOrder, "红波,鼠", "10", "提示:您所选择的组合不符合平特规则！"},
        {AnyPositionOrder, "红波", "10", "提示:无效的平特项目，暂时只支持生肖和尾数平特！"},
        {CombinedBundleOrders, "鼠,牛", "100", "包特 一肖 鼠 100 100;包特 一肖 牛 100 100"},
        {CombinedBundleOrders, "红波,尾1,单", "12.34",
         "包特 波段 红波 12.3 12.3;包特 一尾 尾1 12.3 12.3;包特 单双 单 12.3 12.3"},
        {CombinedBundleOrders, "鼠,合3", "100", "提示:暂不支持 合数 的包特！"},
        {CombinedBundleOrders, "鼠", "0.04", "提示:请输入下注数！"},
        {CombinedBundleOrders, "", "100", "提示:请选择包特项目"},
        {CombinedAnyPositionOrders, "鼠,尾1", "5", "特平|平特一肖 每注 鼠 5 5;特平|平特一尾 每注 尾1 5 5"},
        {CombinedAnyPositionOrders, "鼠,红波", "5", "提示:波段该项目暂时不支持平特！"},
        {CombinedAnyPositionOrders, "", "5", "提示:请选择包特项目。"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(describe(c.build(kDefaultClient, names(c.groups), QString::fromUtf8(c.amount))),
                  QString::fromUtf8(c.expected))
            << c.groups;
    // This refusal uses the Information icon.
    EXPECT_EQ(CombinedAnyPositionOrders(kDefaultClient, names("红波"), QStringLiteral("5")).message->icon,
              MsgIcon::Information);
}

TEST_F(EntryRulesTest, EnterAndPlusKeys)
{
    struct Case {
        int enterSet;
        bool bundleEnabled;
        int unavailable;
        EntryButton enter, plus;
    };
    // With set 2 and bundles enabled, Enter gives Bundle. With bundles disabled it gives Each, or
    // Share when unavailable is nonzero, though with set 0 a nonzero unavailable still gives Each.
    // Plus gives Share for set 0 and set 2, and Each for set 1.
    const Case cases[] = {
        {0, true, 1, EntryButton::Each, EntryButton::Share},   {1, true, 0, EntryButton::Share, EntryButton::Each},
        {2, true, 0, EntryButton::Bundle, EntryButton::Share}, {2, false, 0, EntryButton::Each, EntryButton::Share},
        {2, false, 1, EntryButton::Share, EntryButton::Share},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(EnterKeyButton(c.enterSet, c.bundleEnabled, c.unavailable), c.enter) << c.enterSet;
        EXPECT_EQ(PlusKeyButton(c.enterSet), c.plus) << c.enterSet;
    }
}

TEST_F(EntryRulesTest, SubmittedOrdersArePostedOrRefused)
{
    // 05 and 12 at 20 each are posted, and the row stored under the order's XzGuid gets the
    // summary "05,12=20".
    const EntryResult r = QuickInputOrder(kDefaultClient, QStringLiteral("0512.20"), false, 0);
    const SubmitOutcome posted = SubmitOrder(r.orders.first());
    ASSERT_EQ(posted.status, SubmitOutcome::Posted);
    EXPECT_EQ(GetFieldValue(QStringLiteral("xzlb"), QStringLiteral("摘要"), QStringLiteral("ID = ?"),
                            {posted.order.XzGuid}),
              QStringLiteral("05,12=20"));

    // A copy with an unknown client name is Refused, and the list still holds only the first
    // order.
    TXzRec unknown = r.orders.first();
    unknown.KhName = QStringLiteral("无此人");
    EXPECT_EQ(SubmitOrder(unknown).status, SubmitOutcome::Refused);
    EXPECT_EQ(ListOrders().size(), 1);
}
