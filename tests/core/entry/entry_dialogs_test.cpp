// The rules of the same-amount, different-amounts and range dialogs and of the custom picks.
#include "entry/CustomPicks.h"
#include "entry/DifferentAmountEntry.h"
#include "entry/RangeEntry.h"
#include "entry/SameAmountEntry.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace lhc;

// Lets gtest print a QString as its text when an expectation on it fails.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << text.toStdString();
}

namespace {

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// Short codes of a small xmdm: 61 is 红波.
QString codeOf(const QString &code)
{
    // Every code other than 61 maps to an empty QString. The cases show such codes ending up as
    // 未知分组 or as the unrecognised-code message.
    return code == QStringLiteral("61") ? u8("红波") : QString();
}

// One outcome as text: "message:…", "post:type method item je ze", "result:…" or "close".
QString describe(const DialogOutcome &o)
{
    switch (o.action) {
    case DialogOutcome::Action::Close:
        return QStringLiteral("close");
    case DialogOutcome::Action::Message:
        return QStringLiteral("message:") + o.message.text;
    case DialogOutcome::Action::Result:
        return QStringLiteral("result:") + o.result;
    case DialogOutcome::Action::Post:
        // Post breaks out of the switch so the order's fields are formatted below, as does any
        // action not listed.
        break;
    }
    // XzJe and XzZe go through QString::number, so 12.3 prints as "12.3" and 50 as "50".
    return QStringLiteral("post:%1 %2 %3 %4 %5")
        .arg(o.order.XzType, o.order.XzMethod, o.order.XzItem, QString::number(o.order.XzJe),
             QString::number(o.order.XzZe));
}

} // namespace

TEST(SameAmountEntries, DigitsArePairedFromTheLeftAndCodesNameTheirGroups)
{
    // Separators are dropped and the digits paired from the left, so "1,2" gives 12 and the odd 3
    // of "123" is lost. A pair outside the numbers is looked up as a code: 61 gives 红波, while 50
    // and 00 give 未知分组.
    const struct {
        const char *typed;
        const char *entries;
    } cases[] = {
        {"01,02/132527-36", "01,02,13,25,27,36"},
        {"1,2", "12"},
        {"2323", "23,23"},
        {"123", "12"},
        {"0561", "05,红波"},
        {"50", "未知分组"},
        {"00", "未知分组"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SameAmountEntries(u8(c.typed), codeOf).join(QLatin1Char(',')), u8(c.entries)) << c.typed;
    // The counter wraps the count in brackets with a space on each side.
    EXPECT_EQ(SameAmountCounter(6), QStringLiteral("[ 6 ]"));
}

TEST(SameAmountSubmit, PostsOrRefusesOrHandsBack)
{
    // 每注 stakes the amount on every entry, so five numbers at 10 give 50, while 平摊 keeps the total
    // at 10. 12.345 rounds to 12.3, and two numbers give 24.6. 红波's total of 180 is 10 on 05 plus
    // 170 on the numbers of 红波. In 吃码 and 上报 modes nothing is posted: the picks and the amount
    // come back as a result, with 10 shared over three numbers as 3.3.
    const struct {
        const char *numbers;
        const char *amount;
        bool share;
        const char *mode;
        const char *outcome;
    } cases[] = {
        {"0102030405", "10", false, "下注", "post:散码 每注 01,02,03,04,05 10 50"},
        {"0102030405", "10", true, "下注", "post:散码 平摊 01,02,03,04,05 10 10"},
        {"0102", "12.345", false, "下注", "post:散码 每注 01,02 12.3 24.6"},
        // a group entry stakes the amount on each of its numbers, and so counts in the total
        {"0561", "10", false, "下注", "post:散码 每注 05,红波 10 180"},
        {"010203", "10", true, "吃码", "result:01,02,03|3.3"},
        {"010203", "10", false, "上报", "result:01,02,03|10"},
        {"", "", false, "下注", "close"},
        {"1", "10", false, "下注", "message:您还没输入号码。"},
        {"01", "", false, "下注", "message:您还没输入金额。"},
        {"0150", "10", false, "下注", "message:下注项目中有未能识别的分组代码，请检查。"},
        {"01", "-", false, "下注", "message:“-” 不是一个有效的金额数字。"},
    };
    for (const auto &c : cases) {
        const QString numbers = u8(c.numbers);
        // The entries are built from the same typed numbers by SameAmountEntries, the same way the
        // dialog pairs them.
        const DialogOutcome o = SameAmountSubmit(u8("张三"), numbers, SameAmountEntries(numbers, codeOf), u8(c.amount),
                                                 c.share, u8(c.mode));
        EXPECT_EQ(describe(o), u8(c.outcome)) << c.numbers << ' ' << c.amount;
    }
}

TEST(DifferentAmounts, QuickEntriesAreCheckedAndKeptAsTyped)
{
    // The first two digits are the code and the rest is the amount. A minus sign is kept, 12.345
    // becomes 12.3, fewer than three digits is refused, and code 50 has no meaning here.
    const struct {
        const char *typed;
        const char *entry;
        const char *message;
    } cases[] = {
        {"0550", "05=50", ""},
        {"05-10", "05=-10", ""},
        {"0512.345", "05=12.3", ""},
        {"05", "", "请最少输入3位数字，前两位代表快捷代码，后面的位数代表金额。"},
        {"5050", "", "无法识别的快捷代码：50"},
        {"05-", "", "- 不是一个有效的金额数字。"},
    };
    for (const auto &c : cases) {
        const QuickEntry q = ReadQuickEntry(u8(c.typed));
        EXPECT_EQ(q.entry, u8(c.entry)) << c.typed;
        EXPECT_EQ(q.message.text, u8(c.message)) << c.typed;
        // The caption is checked only when a message is given; a good entry has empty message
        // text.
        if (!q.message.text.isEmpty()) {
            EXPECT_EQ(q.message.caption, u8("输入错误"));
        }
    }
}

TEST(DifferentAmounts, GridAndQuickEntriesMakeOneOrder)
{
    // Box i holds the amount for number i + 1, so index 4 is 05.
    QStringList boxes(49);
    boxes[4] = QStringLiteral("10");   // 05
    boxes[6] = QStringLiteral("0");    // 07: no entry
    boxes[7] = QStringLiteral("abc");  // 08: not a number, skipped
    boxes[8] = QStringLiteral("0.04"); // 09: 0 after rounding
    QStringList entries = GridEntries(boxes);
    EXPECT_EQ(entries, QStringList{QStringLiteral("05=10")});
    // A quick entry for 05 is added as a second entry, not merged with the grid's 05=10. That
    // makes a count of 2 and a total of 30.
    entries << ReadQuickEntry(QStringLiteral("0520")).entry;
    const EntryCounters counters = CountEntries(entries);
    EXPECT_EQ(counters.count, u8("个数：2"));
    EXPECT_EQ(counters.total, u8("总额：30"));
    // A 异额 order joins the entries into its item, leaves XzJe at 0 and carries the sum 30 in XzZe.
    EXPECT_EQ(describe(DifferentAmountSubmit(u8("张三"), entries)), u8("post:散码 异额 05=10,05=20 0 30"));
    // With no entries the dialog only closes.
    EXPECT_EQ(describe(DifferentAmountSubmit(u8("张三"), {})), QStringLiteral("close"));
}

TEST(DifferentAmounts, ArrowsMoveAsTheColumnsLieOnScreen)
{
    // Up and Down step through 1..49 and wrap at the ends. Right moves 12 ahead within the first
    // columns (1 to 13), and from the last column it wraps to the next row of the first (38 to 3).
    // 49 is reached from 37 and from 48 and leads on to 2; Left retraces these moves.
    const struct {
        int from;
        Arrow arrow;
        int to;
    } cases[] = {
        {1, Arrow::Down, 2},   {49, Arrow::Down, 1},   {1, Arrow::Up, 49},     {13, Arrow::Up, 12},
        {1, Arrow::Right, 13}, {37, Arrow::Right, 49}, {48, Arrow::Right, 49}, {49, Arrow::Right, 2},
        {38, Arrow::Right, 3}, {47, Arrow::Right, 12}, {13, Arrow::Left, 1},   {49, Arrow::Left, 37},
        {1, Arrow::Left, 48},  {2, Arrow::Left, 37},   {12, Arrow::Left, 47},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ArrowTarget(c.from, c.arrow), c.to) << c.from << ' ' << int(c.arrow);
}

TEST(RangeSubmit, ChecksInOrderAndBuildsTheRunOrTheBundle)
{
    const struct {
        const char *start;
        const char *end;
        const char *amount;
        RangeButton button;
        const char *mode;
        const char *outcome;
    } cases[] = {
        {"1", "24", "10", RangeButton::Each, "下注", "post:特段 每注 01-24 10 240"},
        {"01", "24", "240", RangeButton::Share, "下注", "post:特段 平摊 01-24 240 240"},
        {"01", "24", "100", RangeButton::Bundle, "下注", "post:包特 特段 01-24 100 100"},
        {"01", "25", "100", RangeButton::Bundle, "下注", "post:包特 特段 01-25 100 100"},
        {"01", "23", "100", RangeButton::Bundle, "下注", "message:特段包特只能是 24 或 25 个号码!"},
        {"01", "03", "10", RangeButton::Share, "吃码", "result:01-03|3.33"},
        {"01", "03", "10", RangeButton::Each, "上报", "result:01-03|10"},
        {"", "", "", RangeButton::Each, "下注", "close"},
        {"", "24", "10", RangeButton::Each, "下注", "message:请输入起始号码。"},
        {"01", " ", "10", RangeButton::Each, "下注", "message:请输入终止号码。"},
        {"0", "24", "10", RangeButton::Each, "下注",
         "message:合法的号码必须是在 01..49 之间的号码,您输入的起始号码不在此范围，请重输。"},
        {"01", "50", "10", RangeButton::Each, "下注",
         "message:合法的号码必须是在 01..49 之间的号码,您输入的终止号码不在此范围，请重输。"},
        {"24", "24", "10", RangeButton::Each, "下注", "message:终止号码必须大于起始号码。"},
        {"01", "24", "", RangeButton::Each, "下注", "message:请输入金额。"},
    };
    for (const auto &c : cases) {
        // A start typed as 1 shows up as 01 in the item, as the first case expects.
        const DialogOutcome o = RangeSubmit(u8("张三"), u8(c.start), u8(c.end), u8(c.amount), c.button, u8(c.mode));
        EXPECT_EQ(describe(o), u8(c.outcome)) << c.start << '-' << c.end;
    }
    // Single digits are padded to two places; two digits pass unchanged.
    EXPECT_EQ(PadRangeNumber(QStringLiteral("5")), QStringLiteral("05"));
    EXPECT_EQ(PadRangeNumber(QStringLiteral("15")), QStringLiteral("15"));
}

TEST(CustomPicks, ResultTextsAndWording)
{
    const QList<int> three{3, 1, 2};
    // The picks 3, 1, 2 come out sorted and padded as 01,02,03; sharing 100 over three gives the
    // whole number 33.
    EXPECT_EQ(CustomPickResult(three, CustomPickButton::Each, QStringLiteral("100"), {}).amount,
              QStringLiteral("01,02,03|100"));
    EXPECT_EQ(CustomPickResult(three, CustomPickButton::Share, QStringLiteral("100"), {}).amount,
              QStringLiteral("01,02,03|33"));
    // The percent button fills only the percent text and leaves the amount empty.
    const CustomPickResults percent = CustomPickResult(three, CustomPickButton::Percent, {}, QStringLiteral("40"));
    EXPECT_TRUE(percent.amount.isEmpty());
    EXPECT_EQ(percent.percent, QStringLiteral("01,02,03|40"));
    // With no picks, neither text is filled.
    const CustomPickResults none = CustomPickResult({}, CustomPickButton::Each, QStringLiteral("100"), {});
    EXPECT_TRUE(none.amount.isEmpty() && none.percent.isEmpty());

    EXPECT_EQ(ShareWhole(100, 8), 12); // 12.5: ties go to the even number
    EXPECT_EQ(ShareWhole(100, 24), 4); // 4.17
    EXPECT_EQ(ShareWhole(140, 8), 18); // 17.5
    // A percent above 100 is capped at 100, and an empty one reads as 0.
    EXPECT_EQ(ClampPercent(QStringLiteral("150")), 100);
    EXPECT_EQ(ClampPercent(QString()), 0);

    // The wording follows the mode word: for 吃码 the caption is 自定义吃码 and the percent button
    // 按此比例值吃码, and 上报 is handled the same way.
    const CustomPickWording keep = CustomPickWordingFor(u8("吃码"));
    EXPECT_EQ(keep.caption, u8("自定义吃码"));
    EXPECT_EQ(keep.percentButton, u8("按此比例值吃码"));
    const CustomPickWording report = CustomPickWordingFor(u8("上报"));
    EXPECT_EQ(report.caption, u8("自定义上报"));
    EXPECT_EQ(report.amountLabel, u8("上报金额"));
    EXPECT_EQ(report.percentGroup, u8("我要按比例上报"));
    EXPECT_EQ(report.percentButton, u8("按此比例值上报"));
}
