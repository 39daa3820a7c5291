/*
 * Maps the 49 list positions onto a flow of four columns of thirteen cells, where a spacer closes
 * each of the first three columns, and moves a cursor over that flow by arrow key. Up and Down
 * walk the flow and wrap between its two ends. Left and Right jump 13 indexes, and every move
 * steps over the spacers.
 */
#include "numbers/CellNavigation.h"

namespace lhc {

bool isSpacerIndex(int flowIndex)
{
    return flowIndex == 12 || flowIndex == 25 || flowIndex == 38;
}

int flowIndexOfPosition(int position)
{
    if (position < 12)
        return position;
    if (position < 24)
        return position + 1;
    if (position < 36)
        return position + 2;
    return position + 3;
}

int positionOfFlowIndex(int flowIndex)
{
    if (flowIndex < 0 || flowIndex > kLastFlowIndex || isSpacerIndex(flowIndex))
        return -1;
    if (flowIndex < 12)
        return flowIndex;
    if (flowIndex < 25)
        return flowIndex - 1;
    if (flowIndex < 38)
        return flowIndex - 2;
    return flowIndex - 3;
}

int moveFlowIndex(int i, CellMove move)
{
    switch (move) {
    case CellMove::Up:
        if (i == 0)
            return 51;
        if (i == 13 || i == 26 || i == 39)
            return i - 2;
        return i - 1;
    case CellMove::Down:
        if (i == 51)
            return 0;
        if (i == 11 || i == 24 || i == 37)
            return i + 2;
        return i + 1;
    case CellMove::Left: {
        if (i == 0)
            return 51;
        if (i == 51)
            return 50;
        const int to = i - 13;
        // Left from the first column lands in the last column one row up: 5 goes to 43.
        return to < 0 ? i + 38 : to;
    }
    case CellMove::Right: {
        if (i == 51)
            return 0;
        if (i == 50)
            return 51;
        const int to = i + 13;
        return to > kLastFlowIndex ? i - 38 : to;
    }
    }
    return i;
}

} // namespace lhc
