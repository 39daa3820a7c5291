/*
 * Checks how the 49 number positions map onto a flow of cells with spacer cells between columns,
 * and how arrow moves travel over that flow, wrapping at the edges and stepping over spacers.
 */
#include "numbers/CellNavigation.h"

#include <gtest/gtest.h>

using namespace lhc;

TEST(CellNavigation, PositionsSkipTheSpacers)
{
    EXPECT_EQ(flowIndexOfPosition(0), 0);
    // The spacers sit at flow indices 12, 25 and 38, so each later column shifts by one more:
    // position 24 lands on 24 + 2 = 26.
    EXPECT_EQ(flowIndexOfPosition(12), 13); // number 13
    EXPECT_EQ(flowIndexOfPosition(24), 26); // number 25
    EXPECT_EQ(flowIndexOfPosition(48), 51); // number 49
    // Every position survives a round trip through its flow index.
    for (int p = 0; p < 49; ++p)
        EXPECT_EQ(positionOfFlowIndex(flowIndexOfPosition(p)), p);
    // A spacer's flow index has no position and is reported as -1.
    EXPECT_EQ(positionOfFlowIndex(12), -1);
}

TEST(CellNavigation, ArrowsWrapAroundColumnsAndSpacers)
{
    struct Case {
        int from;
        CellMove move;
        int to;
    };
    const Case cases[] = {
        {0, CellMove::Up, 51},    {13, CellMove::Up, 11},   {26, CellMove::Up, 24},    {39, CellMove::Up, 37},
        {5, CellMove::Up, 4},     {51, CellMove::Down, 0},  {11, CellMove::Down, 13},  {24, CellMove::Down, 26},
        {37, CellMove::Down, 39}, {0, CellMove::Left, 51},  {51, CellMove::Left, 50},  {5, CellMove::Left, 43},
        {18, CellMove::Left, 5},  {51, CellMove::Right, 0}, {50, CellMove::Right, 51}, {45, CellMove::Right, 7},
        {5, CellMove::Right, 18},
    };
    // The streamed operands name the failing case.
    for (const Case &c : cases)
        EXPECT_EQ(moveFlowIndex(c.from, c.move), c.to) << c.from << " move " << int(c.move);
}
