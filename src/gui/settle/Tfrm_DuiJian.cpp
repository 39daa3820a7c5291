/*
 * Settlement screen. settle validates the typed draw with CheckDraw, then runs Settle as a
 * background task with progress reports. On success it stores the SettleResult in m_result and
 * rebuilds the grid. post, exportXlsx and showDetails all read m_result, so they act on the last
 * successful settlement; a failed or cancelled run leaves both the old result and the old table in
 * place. The chosen year's index persists in Settings under Key::NF. A double-click or right-click
 * on a grid row opens that row person's 包特 or 平码 detail list.
 */
#include "settle/Tfrm_DuiJian.h"

#include "app/BackgroundTask.h"
#include "app/MsgBox.h"
#include "app/Prompts.h"
#include "app/ScreenButton.h"
#include "app/Settings.h"
#include "settle/Calculator.h"
#include "settle/DrawInputRow.h"
#include "settle/GroupedHeader.h"
#include "settle/ReadOnlyGrid.h"
#include "settle/SettlementExport.h"
#include "settle/Tfrm_BtPmMx.h"
#include "settle/Tfrm_Zst.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lhc {

namespace {

// These widths also set the initial window width in the constructor's resize.
constexpr int kNameWidth = 55;
constexpr int kFigureWidth = 62;

} // namespace

Tfrm_DuiJian::Tfrm_DuiJian(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrm_DuiJian"));
    setWindowTitle(QStringLiteral("对奖统计"));

    m_draw = new DrawInputRow(2015, this);
    m_draw->setPeriodClearsNumbers(true);
    QComboBox *years = m_draw->yearBox();
    const DrawNumbers last = LastDraw();
    // Until a year is chosen here, the year of the last settled draw, else this year: never the
    // first of the list, whose bills would carry a period key years old.
    const int stored = Settings::instance().integer(Key::NF);
    // A stored index is used only while it is below the list's count. Otherwise the choice falls
    // back to the last draw's year, then to the current year; if neither is listed, index -1
    // leaves the box with no selection.
    int year = stored < years->count() ? stored : -1;
    if (year < 0)
        year = years->findText(last.year);
    if (year < 0)
        year = years->findText(QString::number(QDate::currentDate().year()));
    years->setCurrentIndex(year);
    // The connection is made after the initial choice, so only the user's later changes are
    // written back to Settings.
    connect(years, &QComboBox::currentIndexChanged, this, [](int index) { Settings::instance().set(Key::NF, index); });
    m_draw->setDraw(last.period, last.regular, last.special);

    QPushButton *settleButton = screenButton(QStringLiteral("RzBtDj"), QStringLiteral("开始计算盈亏"));
    QPushButton *postButton = screenButton(QStringLiteral("BtGz"), QStringLiteral("过帐至帐单"));
    QPushButton *exportButton = screenButton(QStringLiteral("RzBtExcel"), QStringLiteral("打印/导出Excel"));
    QPushButton *baoteButton = screenButton(QStringLiteral("BtBt"), QStringLiteral("包特明细(双击)"));
    QPushButton *plmButton = screenButton(QStringLiteral("BtPm"), QStringLiteral("平码明细(右键)"));
    QPushButton *trendButton = screenButton(QStringLiteral("BtZst"), QStringLiteral("走势图分析"));
    QPushButton *calcButton = screenButton(QStringLiteral("BtJsq"), QStringLiteral("计算器"));
    // When input in the draw row is finished, focus moves to the settle button.
    connect(m_draw, &DrawInputRow::entered, settleButton, [settleButton] { settleButton->setFocus(); });
    connect(settleButton, &QPushButton::clicked, this, &Tfrm_DuiJian::settle);
    connect(postButton, &QPushButton::clicked, this, &Tfrm_DuiJian::post);
    connect(exportButton, &QPushButton::clicked, this, &Tfrm_DuiJian::exportXlsx);
    connect(baoteButton, &QPushButton::clicked, this, [this] { showDetails(true); });
    connect(plmButton, &QPushButton::clicked, this, [this] { showDetails(false); });
    // The trend window outlives this dialog: it goes with the window that opened the dialog.
    connect(trendButton, &QPushButton::clicked, this, [this] { showTrendScreen(parentWidget()); });
    connect(calcButton, &QPushButton::clicked, this, [] { startCalculator(); });

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("DB1"));
    auto *header = new GroupedHeader(m_grid);
    m_grid->setHorizontalHeader(header);
    const QStringList titles = resultFieldNames();
    m_grid->setColumnCount(static_cast<int>(titles.size()));
    m_grid->setHorizontalHeaderLabels(titles);
    // Columns 1–4, 5–8 and 9–12 get group titles; the name column 0 and any columns after 12 stay
    // ungrouped.
    header->setBands({{1, 4, QStringLiteral("散码统计"), {}},
                      {5, 8, QStringLiteral("包特统计"), {}},
                      {9, 12, QStringLiteral("平码统计"), {}}});
    m_grid->setColumnWidth(0, kNameWidth);
    for (int c = 1; c < titles.size(); ++c)
        m_grid->setColumnWidth(c, kFigureWidth);
    makeReadOnlyGrid(m_grid, 22);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { showDetails(true); });
    // A right click does not change the current row by itself. The row under the cursor is
    // selected first so showDetails reads that row; a click below the last row keeps the previous
    // current row.
    connect(m_grid, &QTableWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        const int row = m_grid->rowAt(at.y());
        if (row >= 0)
            m_grid->selectRow(row);
        showDetails(false);
    });

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {settleButton, postButton, exportButton, baoteButton, plmButton, trendButton, calcButton})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_draw);
    layout->addLayout(buttons);
    layout->addWidget(m_grid, 1);
    // Sized for the name column, fourteen figure columns and 40 extra pixels: 55 + 14×62 + 40 =
    // 963 wide.
    resize(kNameWidth + kFigureWidth * 14 + 40, 520);
    m_draw->periodEdit()->setFocus();
}

void Tfrm_DuiJian::settle()
{
    const DrawCheck check = CheckDraw(m_draw->year(), m_draw->period(), m_draw->regular(), m_draw->special());
    if (!check.ok) {
        // The special number's and conversion errors come with the warning icon, the regular ones without.
        const bool regular = check.field >= 1 && check.message.startsWith(QStringLiteral("无效的平码"));
        MsgBox(check.message, {}, regular ? QMessageBox::Information : QMessageBox::Warning);
        // CheckDraw's field number is one above DrawInputRow's field index, so field 3 focuses
        // index 2; field 0 maps to index 6.
        m_draw->focusField(check.field == 0 ? 6 : check.field - 1);
        return;
    }
    SettleResult result;
    runInBackground(this, QStringLiteral("正在进行对奖统计,请稍候..."), true, [&](TaskProgress &progress) {
        // Settle receives progress.report's return value at each step. A run that comes back
        // cancelled is shown below with the information icon instead of the warning icon.
        result = Settle(check.draw, [&progress](qint64 done, qint64 total) { return progress.report(done, total); });
    });
    if (!result.ok) {
        MsgBox(result.message, {}, result.cancelled ? QMessageBox::Information : QMessageBox::Warning);
        return;
    }
    // The result is replaced only on success, so posting and exporting never see a half-finished
    // or failed run.
    m_result = result;
    fillTable();
}

void Tfrm_DuiJian::fillTable()
{
    m_grid->setRowCount(static_cast<int>(m_result.rows.size()));
    const QBrush face = palette().button();
    for (int r = 0; r < m_result.rows.size(); ++r) {
        const ResultRow &row = m_result.rows.at(r);
        // Client and dealer total rows get the button face colour with black text, which sets them
        // apart from the person rows.
        const bool total = row.kind == ResultRow::Kind::ClientTotal || row.kind == ResultRow::Kind::DealerTotal;
        QStringList cells{row.name};
        // The name comes first and then one cell per value, so the grid's column count must match
        // 1 + values.size() for the cells to line up under resultFieldNames.
        for (double v : row.values)
            cells << resultCellText(v);
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            if (total) {
                item->setBackground(face);
                item->setForeground(Qt::black);
            }
            m_grid->setItem(r, c, item);
        }
    }
    // Selecting the first row gives showDetails a current row before the user clicks anything.
    if (!m_result.rows.isEmpty())
        m_grid->selectRow(0);
}

void Tfrm_DuiJian::post()
{
    const PostBillsResult posted = PostToBills(m_result, [](const QString &question) {
        return askYesNo(question, QStringLiteral("警告，提问"), true);
    });
    // The "please settle first" message counts as a notice rather than a failure, so it gets the
    // information box like a success.
    if (posted.ok || posted.message == QStringLiteral("请先计算盈亏。"))
        showInfo(posted.message);
    else
        showWarning(posted.message);
}

void Tfrm_DuiJian::exportXlsx()
{
    // Exporting needs a successful result with at least one row; the default result fails this
    // test until settle succeeds.
    if (!m_result.ok || m_result.rows.isEmpty()) {
        showInfo(QStringLiteral("请先对奖。"));
        return;
    }
    const QString path = askSaveFile(this, QStringLiteral("导出Excel"), QStringLiteral("Excel 文件(*.xlsx)"),
                                     QStringLiteral("xlsx"),
                                     QStringLiteral("对奖报表") + m_result.draw.periodKey() + QStringLiteral(".xlsx"));
    if (path.isEmpty())
        return;
    QString message;
    if (!ExportSettlementXlsx(m_result, path, &message)) {
        MsgBox(message, QStringLiteral("导出失败"), QMessageBox::Warning);
        return;
    }
    showInfo(QStringLiteral("已导出到 ") + path);
}

void Tfrm_DuiJian::showDetails(bool baote)
{
    const int row = m_grid->currentRow();
    // Only person rows open details: total rows, no selection (-1) and rows past m_result are
    // ignored.
    if (row < 0 || row >= m_result.rows.size() || !m_result.rows.at(row).isPerson())
        return;
    Tfrm_BtPmMx::showFor(m_result.rows.at(row).name, baote, this);
}

} // namespace lhc
