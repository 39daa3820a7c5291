/*
 * Checks that both number panels, stakes and keeps, name their grid, cells, boxes and spacers
 * alike and lay them out the same way. Numbers run down four columns of 13, and the first three
 * columns each end in a spacer. relayout takes a new order in which negative entries stand for
 * spacers.
 */
#include "widgets/KeepCells.h"
#include "widgets/NumberCells.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace lhc;

namespace {

// Row and column of a child widget in the grid's layout; (-1, -1) when it is not laid out.
std::pair<int, int> placeOf(QWidget *grid, const QString &name)
{
    // Looks the widget up by name and asks the grid layout where it sits. A missing layout, a
    // missing widget or one outside the layout all give index -1.
    auto *layout = qobject_cast<QGridLayout *>(grid->layout());
    QWidget *w = grid->findChild<QWidget *>(name);
    const int index = layout && w ? layout->indexOf(w) : -1;
    if (index < 0)
        return {-1, -1};
    int row = 0, column = 0, rows = 0, columns = 0;
    layout->getItemPosition(index, &row, &column, &rows, &columns);
    return {row, column};
}

// A button's text is preferred over a label's when a cell has both.
QString captionText(QWidget *cell)
{
    if (auto *b = cell->findChild<QAbstractButton *>())
        return b->text();
    if (auto *l = cell->findChild<QLabel *>())
        return l->text();
    return {};
}

// One panel kind: how to build it, its grid name, its first and last cell names, and the prefixes
// of its boxes and spacers.
struct GridCase {
    const char *what;
    std::function<NumberGrid *()> make;
    QString grid, firstCell, lastCell, box, spacer;
};

TEST(NumberGrid, BothPanelsNameAndPlaceTheirCellsAlike)
{
    const GridCase cases[] = {
        {"stakes", [] { return new NumberCells; }, QStringLiteral("FlowPanelwjsm"), QStringLiteral("panw01"),
         QStringLiteral("Panw49"), QStringLiteral("EtSm"), QStringLiteral("panelsm")},
        {"keeps", [] { return new KeepCells; }, QStringLiteral("FlowPanelHz"), QStringLiteral("PSmHz01"),
         QStringLiteral("PSmHz49"), QStringLiteral("leSmHz"), QStringLiteral("PeSmHz")},
    };
    for (const GridCase &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<NumberGrid> grid(c.make());
        EXPECT_EQ(grid->objectName(), c.grid);
        QWidget *first = grid->findChild<QWidget *>(c.firstCell);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(grid->findChild<QWidget *>(c.lastCell), nullptr);
        EXPECT_EQ(grid->box(1)->objectName(), c.box + QStringLiteral("01"));
        // Each box sits inside its cell widget, not directly in the grid.
        EXPECT_EQ(grid->box(1)->parentWidget(), first);
        EXPECT_EQ(captionText(first), numberCaption(1));
        // Four columns of 13: numbers by number, a spacer closing each of the first three columns.
        const struct {
            QString name;
            std::pair<int, int> place;
        } places[] = {
            {c.box + QStringLiteral("01"), {0, 0}},    {c.box + QStringLiteral("12"), {11, 0}},
            {c.spacer + QStringLiteral("1"), {12, 0}}, {c.box + QStringLiteral("13"), {0, 1}},
            {c.spacer + QStringLiteral("2"), {12, 1}}, {c.spacer + QStringLiteral("3"), {12, 2}},
            {c.box + QStringLiteral("37"), {0, 3}},    {c.box + QStringLiteral("49"), {12, 3}},
        };
        for (const auto &p : places) {
            QWidget *w = grid->findChild<QWidget *>(p.name);
            ASSERT_NE(w, nullptr) << p.name.toStdString();
            // A box sits in its cell; the cell (or the spacer) is what the grid places.
            QWidget *placed = w->parentWidget() == grid.get() ? w : w->parentWidget();
            EXPECT_EQ(placeOf(grid.get(), placed->objectName()), p.place) << p.name.toStdString();
        }
        // Laid out again in another order, the cells move and none is lost.
        QList<int> reversed;
        // Builds 52 entries: 49 down to 38, then -1, 37 to 26, then -2, 25 to 14, then -3, then 13
        // to 1. That is 12 + 12 + 12 + 13 numbers plus three spacers.
        for (int i = 0, n = 49, spacer = 0; i < 52; ++i)
            reversed << ((i == 12 || i == 25 || i == 38) ? -(++spacer) : n--);
        grid->relayout(reversed);
        // Column-major placement of the reversed list puts 49 first at (0, 0) and 1 last at (12,
        // 3).
        EXPECT_EQ(placeOf(grid.get(), grid->box(49)->parentWidget()->objectName()), std::make_pair(0, 0));
        EXPECT_EQ(placeOf(grid.get(), grid->box(1)->parentWidget()->objectName()), std::make_pair(12, 3));
        // 49 cells plus 3 spacers, so no cell was dropped or doubled.
        EXPECT_EQ(grid->layout()->count(), 52);
    }
}

} // namespace
