/*
 * Tests the static group table and the text helpers over it. The checks cover the table's size and
 * row order, the numbers behind named groups, and expansion of a comma list of groups and numbers.
 * They also cover lookup of a number's group within a category, splitting a selection by category,
 * and the shared list splitting rule with its quoting and empty items.
 */
#include "numbers/Groups.h"

#include <gtest/gtest.h>

using namespace lhc;

TEST(GroupTable, HasEveryRowInOrder)
{
    const auto &t = groupTable();
    // ASSERT stops the test here, because the row checks below index into the table.
    ASSERT_EQ(t.size(), 154);
    const std::pair<int, const char *> rows[] = {
        {1, "鼠"},       {12, "猪"},      {13, "家禽"},    {15, "家禽大"},  {23, "家大单"},  {31, "男肖"},
        {35, "天肖"},    {37, "天肖大"},  {45, "天大单"},  {53, "前六"},    {55, "单"},      {59, "大单"},
        {63, "尾大"},    {65, "头0"},     {70, "尾0"},     {80, "红波"},    {83, "红单"},    {89, "红大"},
        {95, "红单大"},  {107, "合单"},   {109, "合大"},   {111, "合单单"}, {115, "合单大"}, {119, "内围"},
        {121, "内围大"}, {125, "内围单"}, {129, "内大单"}, {137, "金"},     {142, "合1"},    {154, "合13"}};
    for (const auto &[row, name] : rows)
        EXPECT_EQ(t.at(row - 1).name, QString::fromUtf8(name)) << "row " << row;
    EXPECT_EQ(categoryTable().size(), 23);
}

TEST(GroupTable, NumbersFollowTheRules)
{
    const std::pair<const char *, const char *> cases[] = {
        {"鼠", "09,21,33,45"},
        {"猴", "01,13,25,37,49"},
        {"猪", "10,22,34,46"},
        {"家大单", "27,35,39,47"},
        {"红单大", "29,35,45"},
        {"合双双", "02,04,06,08,20,22,24,26,28,40,42,44,46,48"},
        {"头0", "01,02,03,04,05,06,07,08,09"},
        {"尾0", "10,20,30,40"},
        {"合13", "49"},
        {"外围", "01,02,03,04,05,06,07,08,14,15,21,22,28,29,35,36,42,43,44,45,46,47,48,49"},
    };
    for (const auto &[name, numbers] : cases)
        EXPECT_EQ(findGroup(QString::fromUtf8(name))->numbersText(), QString::fromUtf8(numbers)) << name;
    // 猪 is in neither 男肖 nor 女肖; the other pairs cover all 49 numbers.
    EXPECT_EQ(findGroup(QStringLiteral("男肖"))->numbers.size() + findGroup(QStringLiteral("女肖"))->numbers.size(),
              45);
    // 家禽 and 野兽 share all 49 numbers between them.
    EXPECT_EQ(findGroup(QStringLiteral("家禽"))->numbers.size() + findGroup(QStringLiteral("野兽"))->numbers.size(),
              49);
}

TEST(GroupNumbers, ExpandsInInputOrderKeepingDuplicates)
{
    // Items expand in order: 鼠 gives its four numbers, 01 stays as is, and 猴 adds 01 again with
    // the rest of its numbers. 00, 50 and unknown names expand to nothing. A space after a comma
    // is ignored.
    const std::pair<const char *, const char *> cases[] = {
        {"鼠,01,猴", "09,21,33,45,01,01,13,25,37,49"},
        {"00,50,无此组", ""},
        {"", ""},
        {"05, 龙", "05,05,17,29,41"},
    };
    for (const auto &[items, numbers] : cases)
        EXPECT_EQ(GroupNumbers(QString::fromUtf8(items)), QString::fromUtf8(numbers)) << items;
}

TEST(GroupOfNumber, LastMatchOfTheCategory)
{
    const std::tuple<const char *, const char *, const char *> cases[] = {
        {"05", "生肖", "龙"},     {"05", "波段", "绿波"}, {"49", "生肖", "猴"},
        {"49", "男女肖", "男肖"}, {"10", "男女肖", ""},   {"50", "生肖", ""},
    };
    // A number outside every group of the category gives an empty name, as 10 does for 男女肖. So
    // does an out-of-range number such as 50.
    for (const auto &[n, cat, group] : cases)
        EXPECT_EQ(GroupOfNumber(QString::fromUtf8(n), QString::fromUtf8(cat)), QString::fromUtf8(group)) << n << cat;
}

TEST(SplitByCategory, PairsInOrderOfFirstAppearance)
{
    // 鼠 and 牛 are merged under 生肖 even though 单 comes between them.
    const auto pairs = SplitByCategory(QStringLiteral("鼠,单,牛,家禽大"));
    ASSERT_EQ(pairs.size(), 3);
    EXPECT_EQ(pairs[0], qMakePair(QStringLiteral("生肖"), QStringLiteral("鼠,牛")));
    EXPECT_EQ(pairs[1], qMakePair(QStringLiteral("单双"), QStringLiteral("单")));
    EXPECT_EQ(pairs[2].second, QStringLiteral("家禽大")); // outside the bundle categories
    // An empty selection gives no pairs.
    EXPECT_TRUE(SplitByCategory(QString()).isEmpty());
}

TEST(ListSplitting, OneRuleEverywhere)
{
    struct Case {
        const char *text;
        char delimiter;
        QStringList items;
    };
    const Case cases[] = {
        {"鼠 牛|100", '|', {QStringLiteral("鼠"), QStringLiteral("牛"), QStringLiteral("100")}},
        {"a,b,", ',', {QStringLiteral("a"), QStringLiteral("b"), QString()}},
        {"", ',', {}},
        {"  a , b", ',', {QStringLiteral("a"), QStringLiteral("b")}},
        {"\"01,02\",03", ',', {QStringLiteral("01,02"), QStringLiteral("03")}},
        {"\"say \"\"hi\"\"\"", ',', {QStringLiteral("say \"hi\"")}},
        {"a,,b", ',', {QStringLiteral("a"), QString(), QStringLiteral("b")}},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(SplitList(text, QLatin1Char(c.delimiter)), c.items) << c.text;
        // GetListCount must agree with SplitList on every text.
        EXPECT_EQ(GetListCount(text, QLatin1Char(c.delimiter)), c.items.size()) << c.text;
    }
    // Items are numbered from 1. An index past the end, or 0, gives an empty string.
    EXPECT_EQ(GetListItem(QStringLiteral("鼠 牛|100"), 3, QLatin1Char('|')), QStringLiteral("100"));
    EXPECT_EQ(GetListItem(QStringLiteral("a,b"), 3), QString());
    EXPECT_EQ(GetListItem(QStringLiteral("a,b"), 0), QString());
}
