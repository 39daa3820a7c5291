#pragma once

// How the cells of a trend view are drawn and what their hints say.

#include <QString>

namespace lhc {

// How a cell of a view is drawn: hit cells and drawn numbers on their wave colour, miss counts
// grey, group hits bold, the period column on the hint colour.
struct TrendCellStyle {
    enum class Fill { None, InfoTip, Red, Green, Blue, Olive, Purple } fill = Fill::None;
    enum class Ink { Normal, Grey, White, Red, Green, Blue } ink = Ink::Normal;
    bool bold = false;
};
TrendCellStyle trendCellStyle(int view, int column, const QString &title, const QString &cell);

// The hint of a cell: in view 0 the cell's value, in views 3 and up the column's title, followed by
// "：" and the numbers of the group of that name; a drawn number of view 0 (P1 … P6, 特码) as its
// column's title, "：" and the number; empty for other views or names of no group.
QString trendHint(int view, const QString &title, const QString &cell);

} // namespace lhc
