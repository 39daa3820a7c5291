#include "main/RiskGrid.h"

#include "main/FigureColours.h"

#include <QHeaderView>

namespace lhc {

namespace {
const QStringList kTitles = {QStringLiteral("HM"), QStringLiteral("金额"), QStringLiteral("风险"), QStringLiteral("ID")};
const RiskColumn kColumns[] = {RiskColumn::HM, RiskColumn::Amount, RiskColumn::Risk, RiskColumn::ID};
}

RiskGrid::RiskGrid(QWidget *parent)
    : QTableWidget(49, 4, parent)
{
    setObjectName(QStringLiteral("DBGridEh1"));
    setHorizontalHeaderLabels(kTitles);
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int widths[] = {36, 55, 55, 24};
    for (int c = 0; c < 4; ++c)
        setColumnWidth(c, widths[c]);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setMinimumSectionSize(16);
    QFont f = font();
    f.setPointSize(9);
    setFont(f);
    setFixedWidth(36 + 55 + 55 + 24 + 4);
    verticalHeader()->setMinimumSectionSize(8);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int r = 0; r < 49; ++r)
        for (int c = 0; c < 4; ++c) {
            auto *item = new QTableWidgetItem;
            item->setTextAlignment(c == 0 ? Qt::Alignment(Qt::AlignCenter) : (Qt::AlignRight | Qt::AlignVCenter));
            setItem(r, c, item);
        }
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section < 3)
            clickTitle(kTitles.at(section));
    });
    connect(this, &QTableWidget::cellClicked, this, [this](int row, int) {
        if (row >= 0 && row < m_table.rows.size()) {
            m_currentHM = m_table.rows.at(row).HM;
            paintRows();
        }
    });
}

void RiskGrid::showTable(const RiskTable &table)
{
    m_table = table;
    if (m_currentHM.isEmpty() && !m_table.rows.isEmpty())
        m_currentHM = m_table.rows.first().HM; // the first row after a reload
    paintRows();
}

void RiskGrid::clickTitle(const QString &title)
{
    ClickRiskTitle(m_table, title);
    paintRows();
    Q_EMIT sorted();
}

void RiskGrid::paintRows()
{
    setUpdatesEnabled(false);
    const QPalette pal = palette();
    for (int r = 0; r < 49; ++r) {
        const bool present = r < m_table.rows.size();
        for (int c = 0; c < 4; ++c) {
            QTableWidgetItem *it = item(r, c);
            if (!present) {
                it->setText(QString());
                continue;
            }
            const RiskRow &row = m_table.rows.at(r);
            const RiskCellStyle style = riskCellStyle(row, kColumns[c], row.HM == m_currentHM);
            it->setText(riskCellText(row, kColumns[c]));
            QColor fg = screenColour(style.text, pal);
            QColor bg = style.background == Background::Highlight ? QColor(0, 128, 255) : pal.color(QPalette::Base);
            if (style.text == TextColour::Hidden)
                fg = bg; // zeros vanish into the cell's own background
            it->setForeground(fg);
            it->setBackground(bg);
        }
    }
    const int column = int(kTitles.indexOf(m_table.sort.column));
    if (column >= 0)
        horizontalHeader()->setSortIndicator(column, m_table.sort.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    setUpdatesEnabled(true);
}

void RiskGrid::fitRows()
{
    // All 49 rows fit without scrolling.
    const int h = qMax(8, viewport()->height() / 49);
    verticalHeader()->setDefaultSectionSize(h);
    for (int r = 0; r < 49; ++r)
        setRowHeight(r, h);
}

void RiskGrid::resizeEvent(QResizeEvent *event)
{
    QTableWidget::resizeEvent(event);
    fitRows();
}

} // namespace lhc
