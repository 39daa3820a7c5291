/*
 * Shows per-group totals, read once from groupStats(), in three read-only grids that share one
 * sort state. A title click on any grid calls sortBy, which re-sorts m_totals in place and calls
 * showTotals. showTotals splits the sorted list across the three grids and redraws all of them
 * with the same sort indicator.
 */
#include "exposure/Tfrm_FzTj.h"

#include "app/Amount.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>

namespace lhc {

Tfrm_FzTj::Tfrm_FzTj(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrm_FzTj"));
    setWindowTitle(QStringLiteral("分组统计（单击表标题可排序）"));
    auto *h = new QHBoxLayout(this);
    for (int g = 0; g < 3; ++g) {
        auto *grid = new QTableWidget(0, 3);
        grid->setObjectName(QStringLiteral("DBGridEh%1").arg(g + 1));
        grid->setHorizontalHeaderLabels({QStringLiteral("大类"), QStringLiteral("分组"), QStringLiteral("金额汇总")});
        grid->verticalHeader()->hide();
        grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        grid->verticalHeader()->setDefaultSectionSize(18);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setColumnWidth(1, 50);
        grid->setColumnWidth(2, 70);
        grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
        grid->horizontalHeader()->setSectionsClickable(true);
        // Header sections 0, 1 and 2 map to category, group and total. A click on any of the three
        // grids sorts the shared list, so all three change together.
        connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
            sortBy(section == 0 ? GroupColumn::Category : section == 1 ? GroupColumn::Group : GroupColumn::Total);
        });
        m_grids << grid;
        h->addWidget(grid);
    }
    m_totals = groupStats();
    // The category column is as wide as the longest category name ("家禽野兽大小单双").
    int categoryWidth = 100;
    for (const GroupTotal &t : m_totals)
        categoryWidth = std::max(categoryWidth, m_grids.first()->fontMetrics().horizontalAdvance(t.category) + 12);
    for (QTableWidget *grid : m_grids) {
        grid->setColumnWidth(0, categoryWidth);
        // The width is the category column, plus the 50 and 70 pixels of the other two columns,
        // the vertical scroll bar and both frame edges. With the floor this is 100 + 120 + scroll
        // bar + 2 × frame.
        grid->setFixedWidth(categoryWidth + 120 + grid->verticalScrollBar()->sizeHint().width() +
                            2 * grid->frameWidth());
    }
    resize(sizeHint().width(), 35 * 18 + 60);
    showTotals();
}

void Tfrm_FzTj::sortBy(GroupColumn column)
{
    // Clicking the same column again flips the direction; a new column, or the first click, starts
    // descending. Example: Total gives descending, Total again gives ascending, then Group gives
    // descending.
    m_descending = m_sort == column ? !m_descending : true;
    m_sort = column;
    sortGroupTotals(m_totals, column, m_descending);
    showTotals();
}

void Tfrm_FzTj::showTotals()
{
    const QList<QList<GroupTotal>> parts = splitGroupTotals(m_totals);
    for (int g = 0; g < m_grids.size(); ++g) {
        QTableWidget *grid = m_grids[g];
        const QList<GroupTotal> &rows = parts[g];
        grid->setRowCount(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r) {
            const QString cells[] = {rows[r].category, rows[r].group, formatAmount(rows[r].total)};
            for (int c = 0; c < 3; ++c) {
                auto *it = new QTableWidgetItem(cells[c]);
                if (c == 2)
                    it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                grid->setItem(r, c, it);
            }
        }
        // No sort indicator is shown until the first title click. After it, the enum value of the
        // sort column is used directly as the header section, with the same arrow on all three
        // grids.
        grid->horizontalHeader()->setSortIndicatorShown(m_sort.has_value());
        if (m_sort)
            grid->horizontalHeader()->setSortIndicator(int(*m_sort),
                                                       m_descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
}

} // namespace lhc
