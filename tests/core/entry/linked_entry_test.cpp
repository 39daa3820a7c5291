// Linked-number bets: play types, enabling, box reading, combinations, the order and its copy text.
#include "TestDatabase.h"

#include "EntryTestSupport.h"

#include "app/Settings.h"
#include "entry/Combinations.h"
#include "entry/LinkedInput.h"
#include "entry/LinkedOrder.h"
#include "entry/Posting.h"
#include "store/DataAccess.h"
#include "store/DefaultData.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace lhc;

// Lets gtest print QString values in failure messages as UTF-8 text.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << text.toStdString();
}

namespace {

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// Splits on single spaces and drops empty parts, so "" gives an empty list and doubled spaces add
// nothing.
QStringList list(const char *text)
{
    return u8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// All combinations as "a,b / c,d".
QString shown(const CombinationList &l)
{
    QStringList rows;
    for (qsizetype i = 0; i < l.size(); ++i)
        rows << l.text(i);
    return rows.join(QStringLiteral(" / "));
}

// Looks up a play type by its caption and records a failure naming the caption when none matches.
const PlayType &type(const char *caption)
{
    const PlayType *t = findPlayType(u8(caption));
    EXPECT_NE(t, nullptr) << caption;
    return *t;
}

} // namespace

TEST(LinkedPlayTypes, TableGivesSizeKindAndRule)
{
    // The table holds 28 types, written as the sum of five group sizes. Each case then checks k,
    // the number of items a bet picks, and the kind of item picked; k 0 with kind None is a play
    // with no selection.
    EXPECT_EQ(linkedPlayTypes().size(), 7 + 6 + 4 + 6 + 5);
    const struct {
        const char *caption;
        int k;
        ItemKind kind;
    } cases[] = {
        {"平码", 1, ItemKind::Numbers}, {"三中二", 3, ItemKind::Numbers},   {"十不中", 10, ItemKind::Numbers},
        {"总双", 0, ItemKind::None},    {"平特六肖", 6, ItemKind::Animals}, {"平特五尾", 5, ItemKind::Tails},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(type(c.caption).k, c.k) << c.caption;
        EXPECT_EQ(type(c.caption).kind, c.kind) << c.caption;
    }
    EXPECT_EQ(type("七不中").rule, u8("选7个号码，若7个号码都不在本次开奖的7个号码中就算中奖。"));
    EXPECT_EQ(type("平特三尾").rule, u8("选3个尾数,那么平码6个和特码1个,也就是7个号码中都有这3个尾数就中奖。"));
    EXPECT_TRUE(type("总大").regularFamily());
    EXPECT_FALSE(type("平特一肖").regularFamily());
}

// Each flags string has 13 digits in the order of the comment above and of the got array, with 1
// meaning on. For example, k 0 gives "0000000011001": only the banker and drag read-only flags and
// focusAmount are set.
TEST(LinkedPlayTypes, EnablingFollowsSizeKindAndMode)
{
    // k, kind, mode -> modes, multi, banker animals/tails/others, drag animals/tails/others,
    // banker read-only, drag read-only, delete panel, add, focus amount
    const struct {
        int k;
        ItemKind kind;
        InputMode mode;
        const char *flags;
    } cases[] = {
        {0, ItemKind::None, InputMode::Compound, "0000000011001"},
        {1, ItemKind::Numbers, InputMode::Compound, "1011100001000"},
        {2, ItemKind::Numbers, InputMode::BankerDrag, "1111111100000"},
        {3, ItemKind::Numbers, InputMode::CompoundBankerDrag, "1111111100010"},
        {1, ItemKind::Animals, InputMode::Compound, "1010000011001"},
        {2, ItemKind::Animals, InputMode::Consecutive, "1110000011101"},
        {2, ItemKind::Tails, InputMode::BankerDrag, "1101001011001"},
    };
    for (const auto &c : cases) {
        const LinkedEnabling e = KjEnabled(c.k, c.kind, c.mode);
        const bool got[] = {e.inputModes,  e.multiModes,   e.bankerAnimals, e.bankerTails,    e.bankerOthers,
                            e.dragAnimals, e.dragTails,    e.dragOthers,    e.bankerReadOnly, e.dragReadOnly,
                            e.deletePanel, e.addDragGroup, e.focusAmount};
        // Builds the digit string from got, so one comparison shows every position that differs.
        QString flags;
        for (bool on : got)
            flags += on ? QLatin1Char('1') : QLatin1Char('0');
        EXPECT_EQ(flags, QString::fromLatin1(c.flags)) << c.k << ' ' << int(c.kind) << ' ' << int(c.mode);
    }
}

// In CompoundBankerDrag the limit is k-1 held groups. With k 3, saving is allowed with 0 or 1 held
// and refused at 2, and the message names 2. With k 10 it is refused at 9. With k 2, and in the
// other modes, the limit is 0, so even the first group is refused.
TEST(LinkedPlayTypes, DragGroupsStopOneShortOfK)
{
    // k, mode, groups held -> whether "添加" may save one more, else the refusal
    const struct {
        int k;
        InputMode mode;
        int held;
        const char *refusal; // nullptr: allowed
    } cases[] = {
        {3, InputMode::CompoundBankerDrag, 0, nullptr},
        {3, InputMode::CompoundBankerDrag, 1, nullptr},
        {3, InputMode::CompoundBankerDrag, 2, "当前输入方式只允许存在 2 组拖码。"},
        {10, InputMode::CompoundBankerDrag, 8, nullptr},
        {10, InputMode::CompoundBankerDrag, 9, "当前输入方式只允许存在 9 组拖码。"},
        {2, InputMode::CompoundBankerDrag, 0, "当前输入方式只允许存在 0 组拖码。"}, // the drag box is the second row
        {3, InputMode::BankerDrag, 0, "当前输入方式只允许存在 0 组拖码。"},
        {0, InputMode::Compound, 0, "当前输入方式只允许存在 0 组拖码。"},
    };
    for (const auto &c : cases) {
        // Receives the refusal text; when adding is allowed it must stay a null QString.
        QString refusal;
        EXPECT_EQ(CanAddDragGroup(c.k, c.mode, c.held, &refusal), c.refusal == nullptr)
            << c.k << ' ' << int(c.mode) << ' ' << c.held;
        EXPECT_EQ(refusal, c.refusal ? u8(c.refusal) : QString()) << c.k << ' ' << int(c.mode) << ' ' << c.held;
    }
}

// Number boxes are read as digit pairs whatever the separators: "1,2,3" yields only "12", and
// "0150004902" yields 01 49 02, with 50 and 00 dropped. Animal boxes keep repeats and drop tail
// names, while tail boxes keep only tail names. CutBankers keeps k-1 bankers only in BankerDrag
// mode. SelectedGroupsText expands names into one run of number pairs for Numbers, keeping 21
// twice, and joins names with commas for Animals.
TEST(LinkedInput, BoxesAreReadAsPairsOrNames)
{
    EXPECT_EQ(ReadLinkedBox(QStringLiteral("1,2,3"), ItemKind::Numbers), QStringList{QStringLiteral("12")});
    EXPECT_EQ(ReadLinkedBox(QStringLiteral("0150004902"), ItemKind::Numbers), list("01 49 02"));
    EXPECT_EQ(ReadLinkedBox(u8("鼠,牛,鼠,尾1,龙"), ItemKind::Animals), list("鼠 牛 鼠 龙"));
    EXPECT_EQ(ReadLinkedBox(u8("尾1,鼠"), ItemKind::Tails), list("尾1"));
    EXPECT_EQ(CutBankers(list("01 02 03"), 3, InputMode::BankerDrag), list("01 02"));
    EXPECT_EQ(CutBankers(list("01 02 03"), 3, InputMode::Compound), list("01 02 03"));
    EXPECT_EQ(SelectedGroupsText(list("鼠 尾1"), ItemKind::Numbers), u8("092133450111213141"));
    EXPECT_EQ(SelectedGroupsText(list("鼠 牛"), ItemKind::Animals), u8("鼠,牛"));
}

// The expected count is what CountCombinations reports before generating, and it can exceed the
// distinct combinations produced. "compound banker drag" counts 2×2 = 4 pairs but yields 3,
// because 02,02 is dropped. "consecutive same set twice" counts 2 but yields one, because 02,01
// equals 01,02.
TEST(GetZh, EveryInputModeGivesItsCombinations)
{
    const struct {
        const char *name;
        int k;
        InputMode mode;
        const char *bankers;
        const char *drags;
        QList<const char *> groups;
        const char *combinations;
        std::uint64_t count; // counted before generating
    } cases[] = {
        {"compound", 2, InputMode::Compound, "01 02 03", "", {}, "01,02 / 01,03 / 02,03", 3},
        {"compound repeats", 2, InputMode::Compound, "01 02 01 03", "", {}, "01,02 / 01,03 / 02,03", 3},
        {"compound too few", 3, InputMode::Compound, "01 02", "", {}, "", 0},
        {"consecutive", 2, InputMode::Consecutive, "01 02 02 03 04 05", "", {}, "01,02 / 02,03 / 04,05", 3},
        {"consecutive repeat inside", 2, InputMode::Consecutive, "01 01 02 03", "", {}, "01,02", 1},
        {"consecutive same set twice", 2, InputMode::Consecutive, "01 02 02 01", "", {}, "01,02", 2},
        {"consecutive animals", 2, InputMode::Consecutive, "鼠 牛 鼠 虎", "", {}, "鼠,牛 / 鼠,虎", 2},
        {"banker drag cut", 3, InputMode::BankerDrag, "01 02 03", "04 05", {}, "01,02,04 / 01,02,05", 2},
        {"banker drag skips bankers", 3, InputMode::BankerDrag, "01", "01 02 03", {}, "01,02,03", 1},
        {"banker drag without bankers", 2, InputMode::BankerDrag, "", "01 02 03", {}, "01,02 / 01,03 / 02,03", 3},
        {"compound banker drag", 2, InputMode::CompoundBankerDrag, "01 02", "02 03", {}, "01,02 / 01,03 / 02,03", 4},
        {"compound banker drag same set", 2, InputMode::CompoundBankerDrag, "01 02", "01 02", {}, "01,02", 4},
        {"three rows", 3, InputMode::CompoundBankerDrag, "01", "", {"02 03", "04"}, "01,02,04 / 01,03,04", 2},
        {"rows still missing", 3, InputMode::CompoundBankerDrag, "01", "", {"02 03"}, "", 0},
    };
    for (const auto &c : cases) {
        CombinationInput in;
        in.k = c.k;
        in.mode = c.mode;
        in.bankers = list(c.bankers);
        in.drags = list(c.drags);
        for (const char *g : c.groups)
            in.dragGroups << list(g);
        EXPECT_EQ(shown(GetZh(in)), u8(c.combinations)) << c.name;
        EXPECT_EQ(CountCombinations(in), c.count) << c.name;
    }
}

// Binomial is exact in 64 bits, e.g. C(49,24) = 63205303218876, and is 0 when k exceeds n.
// CombinationBound defaults to 1000000 and follows ZHMAX 5000, but a ZHMAX of 500 falls back to
// the default. Restoring ZHMAX to 1000000 leaves the shared Settings instance at its default for
// later tests. A count within the bound gives no message; a count above it is refused with both
// numbers quoted.
TEST(GetZh, CountsAreExactBinomialsAndTheBoundRefusesWithTheCount)
{
    EXPECT_EQ(Binomial(20, 10), 184756u);
    EXPECT_EQ(Binomial(49, 10), 8217822536u);
    EXPECT_EQ(Binomial(49, 24), 63205303218876u);
    EXPECT_EQ(Binomial(3, 5), 0u);
    EXPECT_EQ(CombinationBound(), 1000000u);
    Settings::instance().set(Key::ZHMAX, 5000);
    EXPECT_EQ(CombinationBound(), 5000u);
    Settings::instance().set(Key::ZHMAX, 500); // too small to be meant
    EXPECT_EQ(CombinationBound(), 1000000u);
    Settings::instance().set(Key::ZHMAX, 1000000);
    EXPECT_TRUE(CombinationBoundMessage(184756, 1000000).isEmpty());
    EXPECT_EQ(CombinationBoundMessage(8217822536u, 1000000),
              u8("当前输入共有 8217822536 注组合，超过了 1000000 注的上限，请减少号码后再试。"));
}

// In the default mode, k 10 over 20 bankers gives C(20,10) = 184756 combinations in lexicographic
// order, from 01..10 to 11..20. Every progress call must carry that total, and the last done value
// must equal it.
TEST(GetZh, TenOutOfTwentyAndCancellation)
{
    CombinationInput in;
    in.k = 10;
    for (int n = 1; n <= 20; ++n)
        in.bankers << QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    std::uint64_t lastDone = 0;
    GenerationControl control;
    control.progress = [&](std::uint64_t done, std::uint64_t total) {
        EXPECT_EQ(total, 184756u);
        lastDone = done;
    };
    const CombinationList all = GetZh(in, control);
    ASSERT_EQ(all.size(), 184756);
    EXPECT_EQ(lastDone, 184756u);
    EXPECT_EQ(all.text(0), QStringLiteral("01,02,03,04,05,06,07,08,09,10"));
    EXPECT_EQ(all.text(all.size() - 1), QStringLiteral("11,12,13,14,15,16,17,18,19,20"));

    std::atomic_bool cancel{true};
    bool cancelled = false;
    // The control holds no progress callback and a cancel flag that is already set, so GetZh must
    // return empty and report the cancellation through the out pointer.
    EXPECT_TRUE(GetZh(in, {{}, &cancel}, &cancelled).isEmpty());
    EXPECT_TRUE(cancelled);
}

TEST(GetZh, RowsCanBeRemoved)
{
    CombinationInput in;
    in.k = 2;
    in.bankers = list("01 02 03 04");
    CombinationList l = GetZh(in);
    // Indices may come in any order and repeat. {4, 0, 4} removes rows 0 and 4, which are 01,02
    // and 02,04 of the six pairs from four numbers. itemsText quotes each remaining row and joins
    // them with commas.
    l.removeRows({4, 0, 4});
    EXPECT_EQ(shown(l), u8("01,03 / 01,04 / 02,03 / 03,04"));
    EXPECT_EQ(l.itemsText(), u8("\"01,03\",\"01,04\",\"02,03\",\"03,04\""));
}

TEST(LinkedSubmit, EachShareSumsAndRefusals)
{
    CombinationInput in;
    in.k = 2;
    in.bankers = list("01 02 03");
    const CombinationList three = GetZh(in);
    // Flattens an outcome into one comparable string: the message text, "close", or the type,
    // method, items, per-combination amount and total of the order.
    auto describe = [](const DialogOutcome &o) -> QString {
        if (o.action == DialogOutcome::Action::Message)
            return QStringLiteral("message:") + o.message.text;
        if (o.action == DialogOutcome::Action::Close)
            return QStringLiteral("close");
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(o.order.XzType, o.order.XzMethod, o.order.XzItem, QString::number(o.order.XzJe),
                 QString::number(o.order.XzZe));
    };
    // Without splitting, the amount applies to each combination: 3 × 10 gives a total of 30.
    EXPECT_EQ(describe(LinkedSubmit(u8("张三"), type("二全中"), three, QStringLiteral("10"), false)),
              u8("特平|二全中 每注 \"01,02\",\"01,03\",\"02,03\" 10 30"));
    EXPECT_EQ(describe(LinkedSubmit(u8("张三"), type("二全中"), three, QStringLiteral("30"), true)),
              u8("特平|二全中 平摊 \"01,02\",\"01,03\",\"02,03\" 10 30"));
    // With splitting, the total stays as entered and each combination gets an even share: 10 over
    // three gives 3.3 each.
    EXPECT_EQ(describe(LinkedSubmit(u8("张三"), type("二全中"), three, QStringLiteral("10"), true)),
              u8("特平|二全中 平摊 \"01,02\",\"01,03\",\"02,03\" 3.3 10"));
    // A k 0 type takes no combinations. Its item is empty and its method stays 每注 even when
    // splitting is asked for.
    EXPECT_EQ(describe(LinkedSubmit(u8("张三"), type("总大"), {}, QStringLiteral("100"), true)),
              u8("特平|总大 每注  100 100"));
    EXPECT_EQ(describe(LinkedSubmit(u8("张三"), type("总大"), {}, QStringLiteral("0"), false)),
              u8("message:请输入下注金额"));
    // A zero or non-numeric amount gives a message. A k>0 type with no combinations closes the
    // dialog and posts nothing.
    EXPECT_EQ(describe(LinkedSubmit(u8("张三"), type("二全中"), {}, QStringLiteral("10"), false)), u8("close"));
    EXPECT_EQ(describe(LinkedSubmit(u8("张三"), type("二全中"), three, QStringLiteral("abc"), false)),
              u8("message:请输入下注金额"));
}

// For 184756 combinations the summary starts with the first combination, then "|," and the quoted
// item list. It is cut with an ellipsis before "=1" and stays under 140 characters. With three
// combinations the whole list remains, and the split order ends in "/3.3" instead of "=amount".
TEST(LinkedSubmit, TheSummaryOfManyCombinationsNamesTheFirstOnes)
{
    CombinationInput in;
    in.k = 10;
    for (int n = 1; n <= 20; ++n)
        in.bankers << numberText(n);
    const DialogOutcome o = LinkedSubmit(u8("张三"), type("十不中"), GetZh(in), QStringLiteral("1"), false);
    const QString summary = OrderSummary(o.order);
    EXPECT_TRUE(summary.startsWith(u8("十不中 01,02,03,04,05,06,07,08,09,10|,\"01,02,"))) << summary.toStdString();
    EXPECT_TRUE(summary.endsWith(u8("…=1")));
    EXPECT_LT(summary.size(), 140);
    // A few combinations keep the whole summary.
    in.k = 2;
    in.bankers = list("01 02 03");
    EXPECT_EQ(OrderSummary(LinkedSubmit(u8("张三"), type("二全中"), GetZh(in), QStringLiteral("10"), true).order),
              u8("二全中 01,02|,\"01,03\",\"02,03\"/3.3"));
}

// Number-family types report under one heading as caption, space-separated numbers and =amount per
// pair, with pairs joined by spaces. Animal types report under another heading with a shorter
// caption and the names run together. The heading and the lines are separated by CRLF. An amount
// of 10.5 is refused with the no-amount message.
TEST(LinkedCopyText, ReportTextOfEitherFamily)
{
    const QList<QStringList> pairs{list("01 02"), list("01 03")};
    LinkedCopy copy = LinkedCopyText(type("二全中"), pairs, QStringLiteral("100"));
    ASSERT_TRUE(copy.ok);
    EXPECT_EQ(copy.text, u8("上报平码数据:\r\n二全中 01 02=100 二全中 01 03=100"));
    copy = LinkedCopyText(type("平特二肖"), {list("鼠 牛")}, QStringLiteral("50"));
    EXPECT_EQ(copy.text, u8("上报特平数据:\r\n二肖鼠牛=50"));
    copy = LinkedCopyText(type("二全中"), pairs, QStringLiteral("10.5"));
    EXPECT_FALSE(copy.ok);
    EXPECT_EQ(copy.message.text, u8("您还没有输入金额。"));
}

// Each TEST_P of this fixture runs once for every parameter that LHC_INSTANTIATE_BACKENDS
// supplies.
class LinkedPosting : public test::DatabaseTest {};

TEST_P(LinkedPosting, OneOrderWritesALinePerCombination)
{
    CombinationInput in;
    in.k = 2;
    in.bankers = list("01 02 03");
    // The order must go through LinkedSubmit, then PrepareOrder, then PostOrder. Afterwards xzlb
    // holds one header with total 30, and Plm holds one row per combination at 10, with each pair
    // stored in both 项目 and 号码.
    const DialogOutcome o = LinkedSubmit(kDefaultClient, type("二全中"), GetZh(in), QStringLiteral("10"), false);
    ASSERT_EQ(o.action, DialogOutcome::Action::Post);
    TXzRec order = o.order;
    ASSERT_TRUE(PrepareOrder(order));
    const TXzInfo info = PostOrder(order);
    ASSERT_TRUE(info.Success) << info.ErrInfo.toStdString();
    EXPECT_EQ(GetFieldSum(QStringLiteral("xzlb"), QStringLiteral("总额"), QStringLiteral("WHERE ID = ?"),
                          {order.XzGuid}),
              30);
    EXPECT_EQ(GetRecordCount(QStringLiteral("Plm"), QStringLiteral("ID = ? AND 方法 = ? AND 金额 = 10"),
                             {order.XzGuid, u8("二全中")}),
              3);
    EXPECT_EQ(GetFieldValue(QStringLiteral("Plm"), QStringLiteral("号码"), QStringLiteral("ID = ? AND 项目 = ?"),
                            {order.XzGuid, QStringLiteral("02,03")}),
              QStringLiteral("02,03"));
}

LHC_INSTANTIATE_BACKENDS(LinkedPosting);
