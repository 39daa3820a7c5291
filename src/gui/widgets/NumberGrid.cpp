/*
 * Builds 49 cells, each a caller-made caption beside an amount box, plus three spacers. They are
 * placed into the grid only when relayout receives a slot list.
 */
#include "widgets/NumberGrid.h"

#include "numbers/CellNavigation.h"
#include "numbers/Groups.h"
#include "widgets/FigureWidths.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>

namespace lhc {

QString numberCaption(int n)
{
    return numberText(n) + GroupOfNumber(numberText(n), QStringLiteral("生肖"));
}

NumberGrid::NumberGrid(const Names &names, const CaptionMaker &makeCaption, QWidget *parent) : QWidget(parent)
{
    setObjectName(names.grid);
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(2, 2, 2, 2);
    m_grid->setHorizontalSpacing(2);
    m_grid->setVerticalSpacing(1);
    // All captions are made first, so each caption maker can size against the widest.
    QStringList captions;
    for (int n = 1; n <= 49; ++n)
        captions << numberCaption(n);
    for (int n = 1; n <= 49; ++n) {
        auto *cell = new QWidget(this);
        cell->setObjectName(names.cell(n));
        auto *row = new QHBoxLayout(cell);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(1);
        QWidget *caption = makeCaption(n, captions, cell);
        auto *box = new QLineEdit(cell);
        box->setObjectName(names.boxPrefix + numberText(n));
        box->setFont(figureFont(box->font()));
        fitFigures(box, FigureKind::Amount);
        row->addWidget(caption);
        // Stretch 1 lets the box take the cell's spare width.
        row->addWidget(box, 1);
        m_cells << cell;
        m_boxes << box;
        m_captions << caption;
    }
    for (int i = 1; i <= 3; ++i) {
        auto *spacer = new QWidget(this);
        spacer->setObjectName(names.spacerPrefix + QString::number(i));
        m_spacers << spacer;
    }
}

void NumberGrid::relayout(const QList<int> &cellSlots)
{
    m_order.clear();
    setUpdatesEnabled(false);
    for (int i = 0; i < cellSlots.size(); ++i) {
        const int s = cellSlots.at(i);
        // A positive slot is number s's cell; a negative one is spacer -s - 1, so -1 is the first
        // spacer and -3 the third.
        QWidget *w = s > 0 ? m_cells.at(s - 1) : m_spacers.at(-s - 1);
        if (s > 0)
            m_order << s;
        // Slot i goes to row i % kCellRows, column i / kCellRows, which fills each column downward
        // before the next.
        m_grid->addWidget(w, i % kCellRows, i / kCellRows);
    }
    setUpdatesEnabled(true);
}

} // namespace lhc
