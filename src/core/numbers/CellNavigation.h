#pragma once

namespace lhc {

// The 49 number cells and three spacers fill four columns of 13 cells, top to bottom then left
// to right; spacers stand at flow indexes 12, 25 and 38.
constexpr int kCellColumns = 4;
constexpr int kCellRows = 13;
constexpr int kLastFlowIndex = 51;

bool isSpacerIndex(int flowIndex);
// Flow index of the list position 0..48 (the number order of the cells).
int flowIndexOfPosition(int position);
// List position of a flow index, -1 for a spacer.
int positionOfFlowIndex(int flowIndex);

enum class CellMove { Up, Down, Left, Right };
// Where an arrow key moves from a flow index (never onto a spacer).
int moveFlowIndex(int flowIndex, CellMove move);

} // namespace lhc
