// The figures of the main window: the current name's bets, the summaries and the risk grid,
// all reloaded from the database through one aggregate of the exposure layer.

#include "main/MainWindow.h"

#include "app/Amount.h"
#include "app/MsgBox.h"
#include "main/GridColumnFit.h"
#include "main/KeepCells.h"
#include "main/NumberCells.h"
#include "main/RiskGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

namespace lhc {

namespace {

// Reads three radio buttons: index 1 gives ByName, index 2 ByTypeItem, anything else AllRows; the
// list needs at least three entries.
ItemMode modeOf(const QList<QRadioButton *> &buttons)
{
    if (buttons.at(1)->isChecked())
        return ItemMode::ByName;
    if (buttons.at(2)->isChecked())
        return ItemMode::ByTypeItem;
    return ItemMode::AllRows;
}

QString amountText(double v)
{
    return formatAmount(v);
}

} // namespace

RefreshRequest MainWindow::refreshRequest() const
{
    RefreshRequest r;
    r.name = currentName();
    const int client = m_clientTabs->currentIndex();
    // Tab index 1 is BaoTe and 2 is PingMa; any other index, such as -1, counts as SanMa.
    r.clientPage = client == 1 ? ClientPage::BaoTe : client == 2 ? ClientPage::PingMa : ClientPage::SanMa;
    const int summary = m_summaryTabs->currentIndex();
    r.summaryPage = summary == 1 ? SummaryPage::BaoTe : summary == 2 ? SummaryPage::PingMa : SummaryPage::SanMa;
    // When neither the client nor the dealer view is checked, the keep view is requested.
    r.keepView = m_viewClient->isChecked() ? kViewClient : m_viewDealer->isChecked() ? kViewDealer : kViewKeep;
    r.trbt = m_trbt->isChecked();
    r.baoteLevel = m_btLevel.at(1)->isChecked() ? kLevelDealer : kLevelClient;
    r.baoteMode = modeOf(m_btMode);
    r.plmLevel = m_pmLevel.at(1)->isChecked() ? kLevelDealer : kLevelClient;
    r.plmMode = modeOf(m_pmMode);
    return r;
}

void MainWindow::DataRefresh()
{
    // Does nothing before the first show has set m_shown, so the early signals made while building
    // the window reach no database.
    if (!m_shown)
        return;
    applyRefresh(RefreshFigures(refreshRequest()));
}

void MainWindow::applyRefresh(const RefreshResult &result)
{
    // Updates stay off for the whole apply, so the many labels and grids repaint once.
    setUpdatesEnabled(false);
    // Each part of the result is optional; a part that is absent leaves its widgets as they were,
    // except that with no name selected the 49 cells show zeros.
    if (result.nameNumbers) {
        // Cached so relayoutClientCells can re-sort without another database read.
        m_lastNameNumbers = *result.nameNumbers;
        m_cells->showFigures(result.nameNumbers->values);
        m_smTotal->setText(QStringLiteral("散码合计：") + amountText(result.nameNumbers->total));
        m_smCount->setText(QStringLiteral("下注个数：") + QString::number(result.nameNumbers->count));
        if (m_smByAmount->isChecked())
            relayoutClientCells();
    } else if (currentName().isEmpty()) {
        m_cells->showFigures(QList<double>(49, 0));
    }
    if (result.nameLines) {
        // The name's lines go to the grid of the client tab's current page: index 1 fills the
        // bundle grid, any other index the PingMa grid.
        const bool bundle = m_clientTabs->currentIndex() == 1;
        fillGrid(bundle ? m_btGrid : m_pmGrid, result.nameLines->columns, result.nameLines->rows, FigureKind::Amount);
        (bundle ? m_btTotal : m_pmTotal)
            ->setText((bundle ? QStringLiteral("当前包特合计:") : QStringLiteral("当前平码合计:")) +
                      amountText(result.nameLines->footer));
    }
    m_nameTotal->setText(result.nameTotal.text);

    if (result.keep) {
        m_lastKeep = *result.keep;
        m_keep->showSummary(*result.keep);
        m_keepTotal->setText(QStringLiteral("合计：") + result.keep->totalText);
        m_keepCount->setText(result.keep->countText);
        if (m_keepByAmount->isChecked())
            relayoutKeepCells();
    }
    if (result.items) {
        // Uses the summary tab's page, which may differ from the client tab's.
        const bool bundle = m_summaryTabs->currentIndex() == 1;
        // One line's amount, or a sum over a name's or an item's lines.
        const FigureKind figures =
            modeOf(bundle ? m_btMode : m_pmMode) == ItemMode::AllRows ? FigureKind::Amount : FigureKind::Total;
        fillGrid(bundle ? m_btSummary : m_pmSummary, result.items->columns, result.items->rows, figures);
        (bundle ? m_btSummaryTotal : m_pmSummaryTotal)->setText(QStringLiteral("汇总合计:") + amountText(result.items->footer));
    }
    // Colours are applied only when the result carries some.
    if (!result.keepColours.isEmpty())
        m_keep->colour(result.keepColours);

    // The risk grid and its three labels are set on every refresh.
    m_riskGrid->showTable(result.risk);
    m_profit->setText(result.risk.profitText());
    m_loss->setText(result.risk.lossText());
    m_risk->setText(result.risk.smallestRiskText());
    setUpdatesEnabled(true);
}

void MainWindow::reloadClientTab()
{
    DataRefresh();
}

void MainWindow::reloadSummaryTab()
{
    DataRefresh();
}

void MainWindow::relayoutClientCells()
{
    const CellOrder order = m_smByAmount->isChecked() ? CellOrder::ByAmount : CellOrder::ByNumber;
    QStringList lines = m_lastNameNumbers.lines;
    // If the cache does not hold exactly 49 lines, placeholders "01=0" to "49=0" keep every number
    // in the layout; the lines are sorted, then flowed into slots.
    if (lines.size() != 49) {
        lines.clear();
        for (int n = 1; n <= 49; ++n)
            lines << QString::asprintf("%02d=0", n);
    }
    m_cells->relayout(flowSlots(sortedLines(lines, order)));
    focusQuickInput();
}

void MainWindow::relayoutKeepCells()
{
    const CellOrder order = m_keepByAmount->isChecked() ? CellOrder::ByAmount : CellOrder::ByNumber;
    QStringList lines = m_lastKeep.figures.lines;
    if (lines.size() != 49) {
        lines.clear();
        for (int n = 1; n <= 49; ++n)
            lines << QString::asprintf("%02d=0", n);
    }
    m_keep->relayout(flowSlots(sortedLines(lines, order)));
}

// Rebuilds the grid from scratch; a row shorter than the column list leaves its last cells empty,
// and extra row values are ignored.
void MainWindow::fillGrid(QTableWidget *grid, const QList<GridColumn> &columns, const QList<QVariantList> &rows,
                          FigureKind figures)
{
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
        for (int c = 0; c < columns.size() && c < row.size(); ++c) {
            auto *item = new QTableWidgetItem;
            if (columns.at(c).amount) {
                const double v = row.at(c).toDouble();
                // The unformatted amount is kept in UserRole while the text shows it formatted.
                item->setData(Qt::UserRole, v);
                item->setText(v == 0 ? QString() : amountText(v)); // zero amounts stay invisible
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            } else {
                item->setText(row.at(c).toString());
                item->setToolTip(item->text()); // the column may be narrower than a long item
            }
            grid->setItem(r, c, item);
        }
    }
    // Fits the column widths from each column's width and amount flag, and the figure kind.
    GridColumnFit::of(grid)->setColumns(fit, figures);
    // An empty grid loses its current cell; otherwise row 0, column 1 becomes current only when no
    // row is current yet, so an existing selection survives the reload.
    if (rows.isEmpty())
        grid->setCurrentCell(-1, -1);
    else if (grid->currentRow() < 0)
        grid->setCurrentCell(0, 1);
    grid->setUpdatesEnabled(true);
}

void MainWindow::showCopyOutcome(const CopyOutcome &outcome)
{
    // Only a successful copy touches the clipboard; a type error is shown as information, other
    // failures as a warning.
    if (outcome.copied) {
        QApplication::clipboard()->setText(outcome.clipboard);
        showInfo(outcome.message);
    } else if (outcome.typeError) {
        showInfo(outcome.message);
    } else {
        showWarning(outcome.message);
    }
    focusQuickInput();
}

void MainWindow::copyName(int which)
{
    const QString name = currentName();
    // Values 0 to 3 copy one kind of the name's bets; any other value copies all of them.
    switch (which) {
    case 0:
        showCopyOutcome(CopyNameData(CopyKind::SanMa, name));
        break;
    case 1:
        showCopyOutcome(CopyNameData(CopyKind::BaoTe, name));
        break;
    case 2:
        showCopyOutcome(CopyNameData(CopyKind::PingMa, name));
        break;
    case 3:
        showCopyOutcome(CopyNameData(CopyKind::PingTe, name));
        break;
    default:
        showCopyOutcome(CopyAllNameData(name));
        break;
    }
}

void MainWindow::copyView(CopyKind kind, const QString &viewOrLevel)
{
    showCopyOutcome(CopyViewData(kind, viewOrLevel));
}

} // namespace lhc
