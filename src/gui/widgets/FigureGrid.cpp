/*
 * Fills a table widget from column descriptions and rows of values, then hands the column widths
 * to the grid's GridColumnFit.
 */
#include "widgets/FigureGrid.h"

#include "app/Amount.h"
#include "widgets/GridColumnFit.h"

#include <QTableWidget>

namespace lhc {

void fillFigureGrid(QTableWidget *grid, const QList<GridColumn> &columns, const QList<QVariantList> &rows,
                    FigureKind figures)
{
    // Repainting is held off during the rebuild and turned back on at the end. Without that, every
    // cell set would be redrawn one at a time.
    grid->setUpdatesEnabled(false);
    grid->clear();
    grid->setColumnCount(int(columns.size()));
    QStringList titles;
    for (const GridColumn &c : columns)
        titles << c.title;
    grid->setHorizontalHeaderLabels(titles);
    QList<GridColumnFit::Column> fit;
    for (const GridColumn &c : columns)
        fit << GridColumnFit::Column{c.width, c.amount};
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const QVariantList &row = rows.at(r);
        // A row shorter than the column list leaves its last cells without items. Values beyond
        // the last column are ignored.
        for (int c = 0; c < columns.size() && c < row.size(); ++c) {
            auto *item = new QTableWidgetItem;
            if (columns.at(c).amount) {
                const double v = row.at(c).toDouble();
                // The unformatted number is kept next to the displayed text, so the value can be
                // read back exactly even when the cell is blank.
                item->setData(Qt::UserRole, v);
                item->setText(v == 0 ? QString() : formatAmount(v)); // zero amounts stay invisible
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            } else {
                item->setText(row.at(c).toString());
                item->setToolTip(item->text()); // the column may be narrower than a long item
            }
            grid->setItem(r, c, item);
        }
    }
    // Each column's width value counts as its designed width and its amount flag marks it as a
    // figure column. A width of 0 hides the column.
    GridColumnFit::of(grid)->setColumns(fit, figures);
    // An empty grid has no current cell. If a refill leaves no current row, the cursor goes to the
    // first row, second column. An existing current row stays where it is.
    if (rows.isEmpty())
        grid->setCurrentCell(-1, -1);
    else if (grid->currentRow() < 0)
        grid->setCurrentCell(0, 1);
    grid->setUpdatesEnabled(true);
}

} // namespace lhc
