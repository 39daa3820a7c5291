/*
 * Checks the per-group totals built from 49 lines of number=value. There are 154 groups, each
 * summing the values of its numbers, and they split into tables of 35, 35 and 84. The totals sort
 * either way by total, and with no argument they are read from the database's keep figures,
 * clients' stakes less dealers'.
 */
#include "AllocFixtures.h"
#include "TestDatabase.h"

#include "exposure/GroupStats.h"

#include <QMap>

using namespace lhc;
using namespace lhc::test;

namespace {

// Builds one line per number 01 to 49, zero-padded to two digits, with 0 for any number not in
// values; for example {7: 300} gives 07=300.
QStringList figures(const QMap<int, double> &values)
{
    QStringList lines;
    for (int n = 1; n <= 49; ++n)
        lines << QStringLiteral("%1=%2").arg(n, 2, 10, QLatin1Char('0')).arg(values.value(n, 0));
    return lines;
}

// Returns the total of the named group, or records a test failure and returns 0 when no such group
// exists.
double totalOf(const QList<GroupTotal> &totals, const QString &group)
{
    for (const GroupTotal &t : totals)
        if (t.group == group)
            return t.total;
    ADD_FAILURE() << "no group " << group.toStdString();
    return 0;
}

} // namespace

TEST(GroupStats, NoBetsSplitsIntoThreeTables)
{
    const QList<GroupTotal> totals = groupStats(figures({}));
    ASSERT_EQ(totals.size(), 154);
    for (const GroupTotal &t : totals)
        EXPECT_EQ(t.total, 0);
    const auto tables = splitGroupTotals(totals);
    ASSERT_EQ(tables.size(), 3);
    EXPECT_EQ(tables[0].size(), 35);
    EXPECT_EQ(tables[1].size(), 35);
    EXPECT_EQ(tables[2].size(), 84);
}

TEST(GroupStats, SumsOverTheGroupsNumbers)
{
    QMap<int, double> values;
    for (int n = 1; n <= 49; ++n)
        values[n] = 1;
    values[10] = -20; // dealers hold more than clients
    const QList<GroupTotal> totals = groupStats(figures(values));
    EXPECT_EQ(totalOf(totals, QStringLiteral("猴")), 5);
    // 尾0 covers four numbers: three at 1 and 10 at -20, so a negative figure lowers the group's
    // sum.
    EXPECT_EQ(totalOf(totals, QStringLiteral("尾0")), 1 + 1 + 1 - 20);
    EXPECT_EQ(totalOf(totals, QStringLiteral("尾1")), 5);
}

TEST(GroupStats, SortingByTotalPutsTheLargestFirst)
{
    QList<GroupTotal> totals = groupStats(figures({{1, 500}, {2, 0.5}}));
    sortGroupTotals(totals, GroupColumn::Total, true);
    const auto tables = splitGroupTotals(totals);
    EXPECT_GE(tables[0].first().total, 500);
    for (int i = 1; i < totals.size(); ++i)
        EXPECT_GE(totals[i - 1].total, totals[i].total);
    sortGroupTotals(totals, GroupColumn::Total, false);
    EXPECT_EQ(totals.first().total, 0);
}

class GroupStatsDbTest : public DatabaseTest {};

TEST_P(GroupStatsDbTest, ReadsTheKeepView)
{
    addSanMa(QStringLiteral("A"), QStringLiteral("玩家"), QStringLiteral("甲"), 9, 100);
    addSanMa(QStringLiteral("B"), QStringLiteral("上庄"), QStringLiteral("庄"), 21, 30);
    // Both 9 and 21 fall in 鼠, so the client's 100 less the dealer's 30 gives 70.
    EXPECT_EQ(totalOf(groupStats(), QStringLiteral("鼠")), 70);
}

LHC_INSTANTIATE_BACKENDS(GroupStatsDbTest);
