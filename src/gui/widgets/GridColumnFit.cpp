/*
 * Sets a table's column widths from designed widths. Figure columns get exactly the width of their
 * widest figure or title. Text columns share what is left of the viewport, or get their designed
 * widths when that fits. One GridColumnFit belongs to each grid through of(). setColumns stores
 * the columns and applies them. After that, viewport resizes and font or style changes apply them
 * again.
 */
#include "widgets/GridColumnFit.h"

#include "widgets/FigureWidths.h"

#include <QEvent>
#include <QHeaderView>
#include <QStyle>
#include <QTableWidget>

namespace lhc {

GridColumnFit::GridColumnFit(QTableWidget *grid) : QObject(grid), m_grid(grid)
{
    // The last section must not stretch, or it would override the computed widths. A horizontal
    // scroll bar appears when titles alone overflow the viewport.
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grid->setTextElideMode(Qt::ElideRight);
    grid->horizontalHeader()->setStretchLastSection(false);
    grid->installEventFilter(this);
    // Resizes are watched on the viewport, whose width is the width being shared. Font and style
    // changes arrive on the grid itself.
    grid->viewport()->installEventFilter(this);
}

GridColumnFit *GridColumnFit::of(QTableWidget *grid)
{
    // Reusing the existing child keeps a single filter and column list per grid.
    if (auto *fit = grid->findChild<GridColumnFit *>(QString(), Qt::FindDirectChildrenOnly))
        return fit;
    return new GridColumnFit(grid);
}

void GridColumnFit::setColumns(const QList<Column> &columns, FigureKind figures)
{
    m_columns = columns;
    m_figures = figures;
    // Only columns present in both the list and the grid are touched, so a shorter list leaves the
    // grid's other columns as they are.
    for (int c = 0; c < m_columns.size() && c < m_grid->columnCount(); ++c)
        m_grid->setColumnHidden(c, m_columns.at(c).designed == 0);
    apply();
}

int GridColumnFit::titleWidth(int column) const
{
    const QTableWidgetItem *title = m_grid->horizontalHeaderItem(column);
    const QHeaderView *header = m_grid->horizontalHeader();
    const int margin = m_grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // The header font and margin are used, because the title is drawn in the header, not in the
    // cells. A missing header item counts as zero text.
    return (title ? textWidth(header->font(), title->text()) : 0) + 2 * margin;
}

void GridColumnFit::apply()
{
    const int figureWidth = figureTextWidth(m_grid->font(), m_figures) + gridCellPadding(m_grid);
    // Figure columns are sized first, and their widths come off the viewport width. The text
    // columns then divide only what remains.
    int rest = m_grid->viewport()->width();
    int designedText = 0;
    for (int c = 0; c < m_columns.size() && c < m_grid->columnCount(); ++c) {
        const Column &col = m_columns.at(c);
        if (col.designed == 0)
            continue;
        if (col.figure) {
            const int w = std::max(figureWidth, titleWidth(c));
            m_grid->setColumnWidth(c, w);
            rest -= w;
        } else {
            designedText += col.designed;
        }
    }
    int lastText = -1;
    int given = 0;
    for (int c = 0; c < m_columns.size() && c < m_grid->columnCount(); ++c) {
        const Column &col = m_columns.at(c);
        if (col.designed == 0 || col.figure)
            continue;
        // Text columns shrink in proportion only if their designed total does not fit. For
        // example, with rest 301 and two columns designed at 200 each, each gets 301·200/400 =
        // 150.
        const int share = designedText > rest && designedText > 0 ? rest * col.designed / designedText : col.designed;
        // A column is never narrower than its title, even when that makes the total wider than the
        // viewport.
        const int w = std::max(titleWidth(c), share);
        m_grid->setColumnWidth(c, w);
        given += w;
        lastText = c;
    }
    // What rounding left over goes to the last text column.
    if (lastText >= 0 && designedText > rest && given < rest)
        m_grid->setColumnWidth(lastText, m_grid->columnWidth(lastText) + rest - given);
}

bool GridColumnFit::eventFilter(QObject *watched, QEvent *event)
{
    const bool resized = watched == m_grid->viewport() && event->type() == QEvent::Resize;
    const bool restyled = watched == m_grid &&
        (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange);
    // Events are ignored until setColumns has run once, so the grid is left alone before it has
    // columns.
    if ((resized || restyled) && !m_columns.isEmpty())
        apply();
    return false;
}

} // namespace lhc
