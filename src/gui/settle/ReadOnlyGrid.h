#pragma once

#include <QAbstractItemView>
#include <QHeaderView>
#include <QTableView>

namespace lhc {

// The grids of the settlement screens: read-only, whole rows selected one at a time, no row
// numbers, rows of the given height.
inline void makeReadOnlyGrid(QTableView *grid, int rowHeight)
{
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
}

} // namespace lhc
