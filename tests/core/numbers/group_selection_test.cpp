/*
 * Tests the group panel and the selection helpers built on it. Chosen groups are joined in panel
 * order. Pick mode unites groups of one category, intersects across categories and writes a step
 * trace. Kill mode removes group numbers from all 49. The tests also cover stake counting per
 * mode, the numbers each mode marks after a group click, and the hover hint text.
 */
#include "numbers/GroupSelection.h"
#include "numbers/Groups.h"

#include <gtest/gtest.h>

using namespace lhc;

TEST(GroupPanel, PagesHoldEveryButtonOnceAndOnlyKnownGroups)
{
    EXPECT_EQ(groupPanelFirstPage().size(), 67);
    EXPECT_EQ(groupPanelSecondPage().size(), 39);
    // Every button name on both pages must resolve to a known group.
    for (const QStringList *page : {&groupPanelFirstPage(), &groupPanelSecondPage()})
        for (const QString &name : *page)
            EXPECT_NE(findGroup(name), nullptr) << name.toStdString();
    // groupPanelSpacerIndex is an index into the second page.
    EXPECT_EQ(groupPanelSecondPage().at(groupPanelSpacerIndex()), QStringLiteral("阴肖"));
}

TEST(GroupPanel, SelectedGroupsFollowPanelOrderAcrossPages)
{
    // The output follows panel order, not input order, and an empty selection gives a null string.
    EXPECT_EQ(joinSelectedGroups({QStringLiteral("阴肖"), QStringLiteral("单"), QStringLiteral("鼠")}),
              QStringLiteral("鼠,单,阴肖"));
    EXPECT_EQ(joinSelectedGroups({}), QString());
    // Numbers are sorted and padded to two digits.
    EXPECT_EQ(joinSelectedNumbers({12, 5, 49}), QStringLiteral("05,12,49"));
}

TEST(Pick, IntersectsCategoriesInTheOrderOfTheFirstUnion)
{
    // 鼠 and 牛 share a category, so step 1 unites them. Step 2 intersects that union with 红波, which
    // leaves 45 and 08.
    const TselStr r = Gettmjg(QStringLiteral("鼠,牛,红波"));
    EXPECT_EQ(r.hm, QStringLiteral("45,08"));
    EXPECT_TRUE(r.gc.startsWith(QStringLiteral("挑码过程：\r\n第1次：")));
    EXPECT_TRUE(r.gc.contains(QStringLiteral("(鼠,牛)")));
    EXPECT_TRUE(r.gc.endsWith(QStringLiteral("\r\n第2次：45,08(红波)")));
}

TEST(Pick, SameCategoryIsUnitedInOneStep)
{
    const TselStr r = Gettmjg(QStringLiteral("红波,绿波"));
    EXPECT_EQ(r.hm, GroupNumbers(QStringLiteral("红波,绿波")));
    // Both groups belong to one category, so the trace has no second step.
    EXPECT_FALSE(r.gc.contains(QStringLiteral("第2次")));
}

TEST(Pick, DisjointGroupsEndWithTheNoResultLine)
{
    // 头0 holds 01 to 09 and 尾0 holds 10, 20, 30 and 40, so their intersection is empty.
    const TselStr r = Gettmjg(QStringLiteral("头0,尾0"));
    EXPECT_TRUE(r.hm.isEmpty());
    EXPECT_TRUE(r.gc.endsWith(QStringLiteral("您挑选的分组组合没有结果,请重新调整挑码方案！")));
    // With no groups the trace stays empty and shows no no-result line.
    EXPECT_TRUE(Gettmjg(QString()).gc.isEmpty());
}

TEST(Kill, StartsFromAllNumbersAndRemovesTheGroups)
{
    EXPECT_EQ(GetListCount(GetSmjg(QString())), 49);
    const QString left = GetSmjg(QStringLiteral("鼠"));
    // 鼠 holds four numbers, so 49 − 4 = 45 remain.
    EXPECT_EQ(GetListCount(left), 45);
    for (int n : findGroup(QStringLiteral("鼠"))->numbers)
        EXPECT_FALSE(SplitList(left).contains(numberText(n)));
}

TEST(StakeCount, WholeGroupsCountOverlapsTwiceOtherModesCountNumbers)
{
    const int single = findGroup(QStringLiteral("单"))->numbers.size();
    const int bigOdd = findGroup(QStringLiteral("大单"))->numbers.size();
    // Whole mode adds the group sizes, so an odd number that is also big odd counts twice. Numbers
    // mode counts the number list passed as the third argument instead.
    EXPECT_EQ(GetSelSmGs(SelectionMode::Whole, QStringLiteral("单,大单"), QString()), single + bigOdd);
    EXPECT_EQ(GetSelSmGs(SelectionMode::Numbers, QStringLiteral("单,大单"), QStringLiteral("01,03")), 2);
}

TEST(Marks, EachModeMarksItsOwnNumbers)
{
    struct Case {
        SelectionMode mode;
        bool changes;
        QString numbers;
    };
    const QString groups = QStringLiteral("鼠,牛,红波");
    const Case cases[] = {
        {SelectionMode::Whole, false, QString()},
        {SelectionMode::Numbers, true, GroupNumbers(groups)},
        {SelectionMode::Pick, true, QStringLiteral("45,08")},
        {SelectionMode::Kill, true, GetSmjg(groups)},
    };
    for (const Case &c : cases) {
        const SelectionMarks m = marksAfterGroupClick(c.mode, groups);
        EXPECT_EQ(m.changes, c.changes);
        EXPECT_EQ(m.numbers, c.numbers);
        // Only Pick mode produces a trace.
        EXPECT_EQ(m.trace.isEmpty(), c.mode != SelectionMode::Pick);
    }
}

TEST(Hint, ShowsCountAndNumbers)
{
    // The hint gives the name, the count of numbers, a carriage return, then the numbers separated
    // by spaces.
    EXPECT_TRUE(groupHint(QStringLiteral("头0")).startsWith(QStringLiteral("头0(9码)：\r01 02 03")));
}
