#pragma once

#include "exposure/Exposure.h"
#include "exposure/FigureRange.h"

#include <QList>
#include <QVariantList>

class QTableWidget;

namespace lhc {

// Fills a bet or summary grid with its columns and rows; amounts are right-aligned and zero
// amounts stay blank.
void fillFigureGrid(QTableWidget *grid, const QList<GridColumn> &columns, const QList<QVariantList> &rows,
                    FigureKind figures);

} // namespace lhc
