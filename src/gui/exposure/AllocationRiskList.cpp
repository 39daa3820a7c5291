/*
 * Shows a read-only four-column list of AllocRisk rows and keeps its own sort column and
 * direction. showRisk sorts incoming rows with sortRisk and makes the first row current. Clicks on
 * the first three titles set or flip the order and sort again. The current row is kept as its HM
 * text rather than its index, so the highlight follows the number through a new sort. paintRows
 * sizes the table to the rows and rewrites every cell's text and colours.
 */
#include "exposure/AllocationRiskList.h"

#include "exposure/QuietFill.h"

#include "widgets/FigureColours.h"

#include <QHeaderView>
#include <QScrollBar>

namespace lhc {

AllocationRiskList::AllocationRiskList(QWidget *parent) : QTableWidget(0, 4, parent)
{
    setObjectName(QStringLiteral("DBGridEh3"));
    setHorizontalHeaderLabels(
        {QStringLiteral("HM"), QStringLiteral("金额"), QStringLiteral("风险"), QStringLiteral("ID")});
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // In line with the rows of the allocation grids.
    verticalHeader()->setMinimumSectionSize(17);
    verticalHeader()->setDefaultSectionSize(17);
    QFont small = font();
    small.setPointSize(9);
    setFont(small);
    // 30 + 58 + 58 + 24 = 170 pixels of columns; the fixed width below adds the always-shown
    // scroll bar and both frames.
    const int widths[] = {30, 58, 58, 24};
    for (int c = 0; c < 4; ++c)
        setColumnWidth(c, widths[c]);
    horizontalHeader()->setMinimumSectionSize(16);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSortIndicatorShown(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFixedWidth(30 + 58 + 58 + 24 + verticalScrollBar()->sizeHint().width() + 2 * frameWidth());

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        // Clicks on the ID title, section 3, are ignored.
        if (section < 3)
            clickTitle(section == 0       ? AllocRiskColumn::HM
                           : section == 1 ? AllocRiskColumn::Amount
                                          : AllocRiskColumn::Risk);
    });
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0 && row < m_rows.size()) {
            // Stores the number, not the row index, and repaints to move the highlight.
            m_current = m_rows[row].HM;
            paintRows();
        }
    });
    resetOrder();
}

void AllocationRiskList::resetOrder()
{
    m_column = AllocRiskColumn::Risk;
    m_ascending = true;
    // Section 2 is "风险", which matches m_column.
    horizontalHeader()->setSortIndicator(2, Qt::AscendingOrder);
}

void AllocationRiskList::showRisk(const QList<AllocRisk> &rows)
{
    m_rows = rows;
    // The incoming rows are sorted in the list's current order before they are shown.
    sortRisk(m_rows, m_column, m_ascending);
    // An empty list leaves no current number, so no row is highlighted.
    m_current = m_rows.isEmpty() ? QString() : m_rows.first().HM;
    paintRows();
    if (!m_rows.isEmpty())
        scrollToTop();
}

void AllocationRiskList::clickTitle(AllocRiskColumn column)
{
    // A column that shows the ascending marker turns descending; any other click sorts ascending.
    m_ascending = !(column == m_column && m_ascending);
    m_column = column;
    horizontalHeader()->setSortIndicator(column == AllocRiskColumn::HM           ? 0
                                             : column == AllocRiskColumn::Amount ? 1
                                                                                 : 2,
                                         m_ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    sortRisk(m_rows, m_column, m_ascending);
    paintRows();
}

void AllocationRiskList::paintRows()
{
    const QPalette pal = palette();
    // Resizes first, so items below the new count are dropped and missing ones are created in the
    // loop.
    setRowCount(int(m_rows.size()));
    const QuietFill quiet(this);
    for (int r = 0; r < m_rows.size(); ++r) {
        const AllocRisk &row = m_rows[r];
        // Rows are matched to the current number by HM, not by position.
        const bool current = row.HM == m_current;
        const QColor bg = current ? QColor(0, 128, 255) : pal.color(QPalette::Base);
        const QColor wave = current ? QColor(Qt::white) : screenColour(waveColour(row.HM.toInt()), pal);
        const QString texts[] = {row.HM, QString::number(row.amount), QString::number(row.risk),
                                 QString::number(row.ID)};
        // Zero amount or risk is drawn in its background colour; HM and ID are always visible.
        const bool zero[] = {false, row.amount == 0, row.risk == 0, false};
        for (int c = 0; c < 4; ++c) {
            QTableWidgetItem *it = item(r, c);
            if (!it) {
                it = new QTableWidgetItem;
                it->setTextAlignment(c == 0 ? Qt::Alignment(Qt::AlignCenter)
                                            : Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
                if (c == 0) {
                    QFont f = font();
                    f.setBold(true);
                    it->setFont(f);
                }
                setItem(r, c, it);
            }
            it->setText(texts[c]);
            it->setBackground(bg);
            it->setForeground(zero[c] ? bg : wave);
        }
    }
}

} // namespace lhc
