/*
 * Shows a RiskTable in a read-only grid of 49 rows and four columns, built once, whose cells are
 * only refilled. showTable stores the table and repaints. Clicking one of the first three titles
 * sorts the stored table through ClickRiskTitle, repaints and emits sorted. The current row is
 * tracked by its HM value, not its index, so the highlight follows that HM after a sort or reload.
 * Column widths follow the font and style; row heights follow the viewport height.
 */
#include "main/RiskGrid.h"

#include "widgets/FigureColours.h"
#include "widgets/FigureWidths.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>

namespace lhc {

namespace {
// The title order matches kColumns and the header sections. paintRows finds the sort column's
// section by looking its title up here.
const QStringList kTitles = {QStringLiteral("HM"), QStringLiteral("金额"), QStringLiteral("风险"),
                             QStringLiteral("ID")};
const RiskColumn kColumns[] = {RiskColumn::HM, RiskColumn::Amount, RiskColumn::Risk, RiskColumn::ID};

// Titles with the sort marker as a small triangle above the title, so that a narrow column's
// title keeps its whole width (the grid has no room for a marker beside "HM").
class MarkerAboveHeader : public QHeaderView {
public:
    // Replaces the grid's header, so the grid owns it through the parent.
    explicit MarkerAboveHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
    {
        setSortIndicatorShown(false); // the marker is drawn here, from the same sort state
    }

    static constexpr int kMarkerHeight = 3;

    // Adds the marker's height and a one-pixel gap above the title.
    QSize sizeHint() const override { return QHeaderView::sizeHint() + QSize(0, kMarkerHeight + 1); }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        painter->save(); // the section's own painting leaves the clip empty
        QHeaderView::paintSection(painter, rect, logicalIndex);
        painter->restore();
        if (logicalIndex != sortIndicatorSection())
            return;
        // The marker is a triangle 6 px wide and 3 px tall, one pixel below the section top. For a
        // section centred at x = 20 it spans x 17 to 23. Descending points down and ascending
        // points up.
        const int half = kMarkerHeight;
        const int x = rect.center().x();
        const int top = rect.top() + 1;
        QPolygon marker;
        if (sortIndicatorOrder() == Qt::DescendingOrder)
            marker << QPoint(x - half, top) << QPoint(x + half, top) << QPoint(x, top + half);
        else
            marker << QPoint(x - half, top + half) << QPoint(x + half, top + half) << QPoint(x, top);
        painter->save();
        // Keeps the marker inside its own section.
        painter->setClipRect(rect);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette().color(QPalette::ButtonText));
        painter->drawPolygon(marker);
        painter->restore();
    }
};

} // namespace

// The size is fixed: rows past the table's length are blanked, and rows past 49 are never shown.
RiskGrid::RiskGrid(QWidget *parent) : QTableWidget(49, 4, parent)
{
    setObjectName(QStringLiteral("DBGridEh1"));
    setHorizontalHeader(new MarkerAboveHeader(this));
    setHorizontalHeaderLabels(kTitles);
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setMinimumSectionSize(16);
    // The font is set before fitColumns so the widths are measured in the font the cells use.
    QFont f = figureFont(font());
    f.setPointSize(9);
    setFont(f);
    fitColumns();
    // This matches the 8 px floor in fitRows.
    verticalHeader()->setMinimumSectionSize(8);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Items exist for every cell from the start; paintRows only sets their text and colours.
    for (int r = 0; r < 49; ++r)
        for (int c = 0; c < 4; ++c) {
            auto *item = new QTableWidgetItem;
            // The number column is centred and the figures are right-aligned.
            item->setTextAlignment(c == 0 ? Qt::Alignment(Qt::AlignCenter) : (Qt::AlignRight | Qt::AlignVCenter));
            setItem(r, c, item);
        }
    // Section 3 (ID) is not passed on, so it never sorts.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section < 3)
            clickTitle(kTitles.at(section));
    });
    // Clicks below the loaded rows are ignored. A click makes that row's HM current, so the
    // highlight moves with it.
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
    // The current HM is set only when empty. If a reload lacks it, no row is highlighted.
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
    // Stops updates so the grid repaints once after all 196 cells change.
    setUpdatesEnabled(false);
    const QPalette pal = palette();
    for (int r = 0; r < 49; ++r) {
        const bool present = r < m_table.rows.size();
        for (int c = 0; c < 4; ++c) {
            QTableWidgetItem *it = item(r, c);
            // Blanks the cells of rows the table does not fill.
            if (!present) {
                it->setText(QString());
                continue;
            }
            const RiskRow &row = m_table.rows.at(r);
            const RiskCellStyle style = riskCellStyle(row, kColumns[c], row.HM == m_currentHM);
            it->setText(riskCellText(row, kColumns[c]));
            QColor fg = screenColour(style.text, pal);
            // Only the Highlight background gets the fixed colour; every other cell uses the
            // palette's base.
            QColor bg = style.background == Background::Highlight ? QColor(0, 128, 255) : pal.color(QPalette::Base);
            if (style.text == TextColour::Hidden)
                fg = bg; // zeros vanish into the cell's own background
            it->setForeground(fg);
            it->setBackground(bg);
        }
    }
    // The sort column is stored as a title. If the title is not one of kTitles, the header's
    // marker is left where it was.
    const int column = int(kTitles.indexOf(m_table.sort.column));
    if (column >= 0)
        horizontalHeader()->setSortIndicator(column,
                                             m_table.sort.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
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

void RiskGrid::fitColumns()
{
    // Each column as wide as its widest content: a number, a keep figure, a risk, a position.
    const QString widest[] = {QStringLiteral("49"), widestFigureText(FigureKind::Amount),
                              widestFigureText(FigureKind::Risk), QStringLiteral("49")};
    // Each column gets the larger of its widest figure plus cell padding and its title plus the
    // header margin on both sides.
    const int padding = gridCellPadding(this);
    const int titleMargin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader());
    int total = 0;
    for (int c = 0; c < 4; ++c) {
        const int title = textWidth(horizontalHeader()->font(), kTitles.at(c)) + titleMargin;
        const int w = std::max(widestDigitsWidth(font(), widest[c]) + padding, title);
        setColumnWidth(c, w);
        total += w;
    }
    // The grid's width is fixed to the column total plus the frame on both sides. This leaves no
    // room for a vertical scroll bar, which is turned off.
    setFixedWidth(total + 2 * frameWidth());
}

void RiskGrid::changeEvent(QEvent *event)
{
    QTableWidget::changeEvent(event);
    // A new font or style changes text widths, so the columns are measured again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitColumns();
}

void RiskGrid::resizeEvent(QResizeEvent *event)
{
    QTableWidget::resizeEvent(event);
    // Row heights follow every resize of the viewport.
    fitRows();
}

} // namespace lhc
