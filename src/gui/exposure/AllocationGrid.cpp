/*
 * Shows and edits one table of AllocRow figures: number, bet, keep, report and reported. showRows
 * replaces all rows and keeps the current cell. updateRow rewrites one number's figures.
 * cellEdited turns a keep or report edit into rowEdited, carrying the values from before the edit.
 * m_filling keeps the itemChanged signals caused by the code's own writes and recolouring away
 * from cellEdited. Enter walks down and, past the last row, emits leftFromLastRow. paintRows
 * recolours after each change of rows, current cell or focus.
 */
#include "exposure/AllocationGrid.h"

#include "exposure/QuietFill.h"

#include "widgets/FigureColours.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>

namespace lhc {

namespace {

const QStringList kTitles = {QStringLiteral("号码"), QStringLiteral("下注总额"), QStringLiteral("预备吃码"),
                             QStringLiteral("预备上报"), QStringLiteral("已经上报")};
// Maps a section index to its AllocColumn. Its order must match kTitles and the switch in value(),
// and setSortMarker searches it for the section.
const AllocColumn kColumns[] = {AllocColumn::Number, AllocColumn::Bet, AllocColumn::Keep, AllocColumn::Report,
                                AllocColumn::Reported};

// Whole amounts only: an optional minus and at most nine digits.
class AmountDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Only a line-edit editor gets the validator and right alignment; another editor type is
        // returned as it is.
        auto *edit = qobject_cast<QLineEdit *>(QStyledItemDelegate::createEditor(parent, option, index));
        if (edit) {
            // Nine digits at most keep the value inside int: 999999999 is below 2147483647, so
            // toInt cannot overflow.
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,9}")), edit));
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        return edit;
    }
};

bool editable(int column)
{
    return column == AllocationGrid::kKeepColumn || column == AllocationGrid::kReportColumn;
}

// Sections 1 to 4 map to bet, keep, report and reported; the number column and any other section
// give 0.
int value(const AllocRow &row, int column)
{
    switch (column) {
    case 1:
        return row.bet;
    case 2:
        return row.keep;
    case 3:
        return row.report;
    case 4:
        return row.reported;
    }
    return 0;
}

// Used for the row height and for the grid's minimum height of 25 rows.
constexpr int kRowHeight = 17;

} // namespace

AllocationGrid::AllocationGrid(const QString &objectName, QWidget *parent) : QTableWidget(0, 5, parent)
{
    setObjectName(objectName);
    setHorizontalHeaderLabels(kTitles);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows low enough for the whole screen, 25 rows a grid, to fit 1280 x 720 (1920 x 1080 at 150 %).
    verticalHeader()->setMinimumSectionSize(kRowHeight);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    setColumnWidth(0, 43);
    for (int c = 1; c < 5; ++c)
        setColumnWidth(c, 67);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    // AnyKeyPressed lets typing start an edit, but only keep and report items carry
    // ItemIsEditable.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    setItemDelegate(new AmountDelegate(this));
    // Tab leaves the grid instead of stepping between cells.
    setTabKeyNavigation(false);
    // 43 + 4 × 67 = 311 pixels plus both frames, with the horizontal scroll bar always off.
    setFixedWidth(43 + 4 * 67 + 2 * frameWidth());
    setMinimumHeight(horizontalHeader()->sizeHint().height() + 25 * kRowHeight + 2 * frameWidth());

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { Q_EMIT titleClicked(kColumns[section]); });
    connect(this, &QTableWidget::itemChanged, this, &AllocationGrid::cellEdited);
    // Repainting on every current-cell change moves the row and cell highlight.
    connect(this, &QTableWidget::currentCellChanged, this, &AllocationGrid::paintRows);
}

void AllocationGrid::showRows(const QList<AllocRow> &rows)
{
    // Set before setText runs in fillCells, so those itemChanged signals are not taken as edits.
    m_filling = true;
    const int current = currentRow();
    const int column = currentColumn();
    m_rows = rows;
    setRowCount(int(rows.size()));
    fillCells();
    // The old current cell is restored only if its row still exists, for example row 10 with a new
    // list of 8 rows is not restored.
    if (current >= 0 && current < rows.size())
        setCurrentCell(current, column);
    m_filling = false;
    // Runs after m_filling is cleared; paintRows sets the guard itself while it colours.
    paintRows();
}

void AllocationGrid::fillCells()
{
    const QuietFill quiet(this);
    for (int r = 0; r < m_rows.size(); ++r)
        for (int c = 0; c < 5; ++c) {
            // Items are created once per cell and reused; later fills only change their text.
            QTableWidgetItem *it = item(r, c);
            if (!it) {
                it = new QTableWidgetItem;
                it->setTextAlignment(c == 0 ? Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter)
                                            : Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
                it->setFlags(editable(c) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                                         : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                if (c == 0) {
                    QFont f = font();
                    f.setBold(true);
                    it->setFont(f);
                }
                setItem(r, c, it);
            }
            it->setText(c == 0 ? m_rows[r].number : QString::number(value(m_rows[r], c)));
        }
}

void AllocationGrid::updateRow(const AllocRow &row)
{
    // Finds the row by number text; a number not on this grid is ignored.
    for (int r = 0; r < m_rows.size(); ++r) {
        if (m_rows[r].number != row.number)
            continue;
        m_rows[r] = row;
        m_filling = true;
        // Column 0 is skipped, as the number does not change.
        for (int c = 1; c < 5; ++c)
            item(r, c)->setText(QString::number(value(row, c)));
        m_filling = false;
        paintRows();
        return;
    }
}

void AllocationGrid::setSortMarker(std::optional<AllocColumn> column, bool descending)
{
    // Section index is the column's position in kColumns, for example AllocColumn::Report gives 3.
    horizontalHeader()->setSortIndicatorShown(column.has_value());
    if (column)
        horizontalHeader()->setSortIndicator(int(std::find(std::begin(kColumns), std::end(kColumns), *column) -
                                                 std::begin(kColumns)),
                                             descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void AllocationGrid::cellEdited(QTableWidgetItem *item)
{
    if (m_filling || !item || item->row() >= m_rows.size())
        return;
    // m_rows is not changed here, so the cell shows the typed text until the window calls
    // updateRow or showRows. Example: typing "50" in keep on a row with keep 20 and report 30
    // emits rowEdited(number, 50, 30, 20, 30).
    const AllocRow before = m_rows[item->row()];
    int keep = before.keep;
    int report = before.report;
    const int typed = item->text().trimmed().toInt(); // empty or a lone "-" counts as 0
    if (item->column() == kKeepColumn)
        keep = typed;
    else if (item->column() == kReportColumn)
        report = typed;
    else
        return;
    Q_EMIT rowEdited(before.number, keep, report, before.keep, before.report);
}

void AllocationGrid::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Insert:
        // Swallowed so the base view does nothing with it.
        return; // no rows can be added
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // While an editor is open, the base handles Enter; closing the editor then moves down
        // through closeEditor.
        if (state() != QAbstractItemView::EditingState) {
            moveDown();
            return;
        }
        break;
    default:
        break;
    }
    QTableWidget::keyPressEvent(event);
}

void AllocationGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The base call goes first so the edit is committed, and cellEdited has run, before the cursor
    // moves.
    QTableWidget::closeEditor(editor, hint);
    // Enter stores the edit and moves one row down; Tab only stores it.
    if (hint == QAbstractItemDelegate::SubmitModelCache)
        moveDown();
}

void AllocationGrid::moveDown()
{
    const int row = currentRow();
    // With no current cell the column falls back to 0.
    const int column = std::max(0, currentColumn());
    if (row + 1 < rowCount())
        setCurrentCell(row + 1, column);
    else
        Q_EMIT leftFromLastRow(column);
}

void AllocationGrid::focusInEvent(QFocusEvent *event)
{
    QTableWidget::focusInEvent(event);
    // Entering a grid with no current cell starts at the first row's keep column.
    if (currentRow() < 0 && rowCount() > 0)
        setCurrentCell(0, kKeepColumn);
    paintRows();
}

void AllocationGrid::focusOutEvent(QFocusEvent *event)
{
    QTableWidget::focusOutEvent(event);
    // Repaints to drop the highlight, since the focused test in paintRows now fails.
    paintRows();
}

// Wave colours, zeros invisible, the fixed columns on the button face; in the focused half the
// current row is white on blue and its current amount cell black on white.
void AllocationGrid::paintRows()
{
    const QPalette pal = palette();
    // Editing counts as focused because the open editor, not the grid, holds focus.
    const bool focused = hasFocus() || (state() == QAbstractItemView::EditingState);
    const QScopedValueRollback<bool> filling(m_filling, true); // colours are no edits
    const QuietFill quiet(this);
    for (int r = 0; r < m_rows.size(); ++r) {
        // Colour comes from the number's wave, read from the row's number text.
        const TextColour wave = waveColour(m_rows[r].numberText().toInt());
        const bool currentRow = focused && r == this->currentRow();
        for (int c = 0; c < 5; ++c) {
            QTableWidgetItem *it = item(r, c);
            QColor bg = editable(c) ? pal.color(QPalette::Base) : pal.color(QPalette::Button);
            QColor fg = screenColour(wave, pal);
            if (currentRow) {
                // Only an editable current column gets the white cell; the rest of the current row
                // is blue.
                const bool cell = editable(c) && c == currentColumn();
                bg = cell ? QColor(Qt::white) : QColor(0, 128, 255);
                fg = cell ? QColor(Qt::black) : QColor(Qt::white);
            }
            // A zero amount is drawn in its background colour, so it looks blank yet can still be
            // edited; the number column is never hidden.
            if (c > 0 && value(m_rows[r], c) == 0)
                fg = bg;
            it->setBackground(bg);
            it->setForeground(fg);
        }
    }
}

} // namespace lhc
