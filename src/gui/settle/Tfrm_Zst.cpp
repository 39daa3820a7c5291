/*
 * Trend screen for draw records. It is a top-level window kept as one instance in g_trend, with a
 * draw entry row and buttons to add, delete, clear, download and import records. It also holds a
 * range filter, a choice of analysis view, the trend table, a hit-count list and two charts.
 * reload runs LoadBase to refill the period lists, then LoadData. LoadData loads the chosen view
 * and range into the model, sizes the grid, recounts hits in CxCs, refills the plot items and
 * redraws the charts via plot. CxCs must come before the plot list is refilled, because the
 * fallback plot item comes from m_hitCounts. Edits to the range fields go through a single-shot
 * timer, so typing loads once after a pause; radio clicks and view changes load at once. Every
 * change to the records ends in reload.
 */
#include "settle/Tfrm_Zst.h"

#include "app/BackgroundTask.h"
#include "app/MsgBox.h"
#include "app/Prompts.h"
#include "app/ScreenButton.h"
#include "app/WaveColours.h"
#include "numbers/Groups.h"
#include "render/TrendCharts.h"
#include "settle/DrawInputRow.h"
#include "settle/GroupedHeader.h"
#include "settle/ReadOnlyGrid.h"
#include "settle/TrendTableModel.h"
#include "settle/trend/DrawList.h"

#include <QApplication>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace lhc {

namespace {

// QPointer becomes null when the window is deleted, so showTrendScreen builds a new one on the
// next call.
QPointer<Tfrm_Zst> g_trend;

// Pause after the last edit of a range field before LoadData runs.
constexpr int kReloadPauseMs = 400;

QComboBox *yearList(const char *objectName, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(objectName));
    const int thisYear = QDate::currentDate().year();
    // The list runs from 2013 to the year after this one, e.g. 2013–2026 in 2025, with this year
    // chosen.
    for (int y = 2013; y <= thisYear + 1; ++y)
        box->addItem(QString::number(y));
    box->setCurrentText(QString::number(thisYear));
    return box;
}

// Two-level titles of the group views: the view's bands, every second on the hint colour.
QList<GroupedHeader::Band> bandsOf(int view)
{
    const QList<TrendBand> core = trendViewBands(static_cast<TrendView>(view));
    QList<GroupedHeader::Band> bands;
    for (int i = 0; i < core.size(); ++i)
        bands.append({core[i].first, core[i].last, core[i].title,
                      i % 2 ? QApplication::palette().color(QPalette::ToolTipBase) : QColor()});
    return bands;
}

void replaceChart(QChartView *view, QChart *chart)
{
    // The view does not delete the chart it releases, so the old chart is deleted here after the
    // swap.
    QChart *old = view->chart();
    view->setChart(chart);
    delete old;
}

} // namespace

Tfrm_Zst::Tfrm_Zst(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Tfrm_Zst"));
    setWindowTitle(QStringLiteral("开奖记录走势图"));
    // A window of its own: Esc closes it as it closes the other secondary screens.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    m_draw = new DrawInputRow(2013, this);
    // The draw row's year starts at this year.
    m_draw->yearBox()->setCurrentText(QString::number(QDate::currentDate().year()));
    QPushButton *add = screenButton(QStringLiteral("BtnNew"), QStringLiteral("新增/修改"));
    QPushButton *remove = screenButton(QStringLiteral("RzButton2"), QStringLiteral("删除"));
    QPushButton *clear = screenButton(QStringLiteral("RzButton4"), QStringLiteral("清空"));
    QPushButton *download = screenButton(QStringLiteral("RzButton3"), QStringLiteral("更新开奖记录"));
    QPushButton *importFile = screenButton(QStringLiteral("BtImportFile"), QStringLiteral("从文件导入"));
    connect(m_draw, &DrawInputRow::entered, add, [add] { add->setFocus(); });
    connect(add, &QPushButton::clicked, this, &Tfrm_Zst::addDraw);
    connect(remove, &QPushButton::clicked, this, &Tfrm_Zst::deleteDraw);
    connect(clear, &QPushButton::clicked, this, &Tfrm_Zst::clearDraws);
    connect(download, &QPushButton::clicked, this, &Tfrm_Zst::download);
    connect(importFile, &QPushButton::clicked, this, &Tfrm_Zst::importFile);
    auto *inputRow = new QHBoxLayout;
    inputRow->addWidget(m_draw);
    for (QPushButton *b : {add, remove, clear, download, importFile})
        inputRow->addWidget(b);

    m_reloadTimer = new QTimer(this);
    // Each start() restarts the countdown, so a burst of edits yields a single LoadData 400 ms
    // after the last one.
    m_reloadTimer->setSingleShot(true);
    m_reloadTimer->setInterval(kReloadPauseMs);
    connect(m_reloadTimer, &QTimer::timeout, this, &Tfrm_Zst::LoadData);

    m_model = new TrendTableModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setHorizontalHeader(new GroupedHeader(m_grid));
    m_grid->setModel(m_model);
    makeReadOnlyGrid(m_grid, 18);
    m_grid->setWordWrap(false);

    m_counts = new QTableWidget(0, 2, this);
    m_counts->setObjectName(QStringLiteral("DBGridEh2"));
    m_counts->setHorizontalHeaderLabels({QStringLiteral("项目"), QStringLiteral("次数")});
    m_counts->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_counts->setColumnWidth(0, 45);
    m_counts->setColumnWidth(1, 45);
    makeReadOnlyGrid(m_counts, 18);
    m_counts->setFixedWidth(45 * 2 + 24);
    m_counts->horizontalHeader()->setSortIndicatorShown(true);
    // The table's own sorting stays off, so header clicks sort by hand. The first click on a
    // column sorts it descending; a second click on that descending column sorts ascending; the
    // next goes back to descending.
    connect(m_counts->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        QHeaderView *h = m_counts->horizontalHeader();
        const Qt::SortOrder order = h->sortIndicatorSection() == column &&
                h->sortIndicatorOrder() == Qt::DescendingOrder
            ? Qt::AscendingOrder
            : Qt::DescendingOrder;
        m_counts->sortItems(column, order);
        h->setSortIndicator(column, order);
    });
    // A click on a row puts its item into the plot box; the box's change signal then redraws the
    // charts.
    connect(m_counts, &QTableWidget::cellClicked, this, [this](int row) {
        if (QTableWidgetItem *item = m_counts->item(row, 0))
            m_plotItem->setCurrentText(item->text());
    });

    m_plotItem = new QComboBox(this);
    m_plotItem->setObjectName(QStringLiteral("CbPlotItem"));
    m_plotItem->setMinimumContentsLength(6);
    // Changing the plot item redraws both charts with the current view's table.
    connect(m_plotItem, &QComboBox::currentTextChanged, this, [this] { plot(); });
    m_missView = new QChartView(this);
    m_missView->setObjectName(QStringLiteral("MissChart"));
    m_missView->setRenderHint(QPainter::Antialiasing);
    m_frequencyView = new QChartView(this);
    m_frequencyView->setObjectName(QStringLiteral("FrequencyChart"));
    m_frequencyView->setRenderHint(QPainter::Antialiasing);
    auto *plotChoice = new QHBoxLayout;
    plotChoice->addWidget(new QLabel(QStringLiteral("遗漏走势:"), this));
    plotChoice->addWidget(m_plotItem);
    plotChoice->addStretch();
    auto *missBox = new QVBoxLayout;
    missBox->setContentsMargins(0, 0, 0, 0);
    missBox->addLayout(plotChoice);
    missBox->addWidget(m_missView, 1);
    auto *plots = new QWidget(this);
    auto *plotRow = new QHBoxLayout(plots);
    plotRow->setContentsMargins(0, 0, 0, 0);
    plotRow->addLayout(missBox, 3);
    plotRow->addWidget(m_frequencyView, 2);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(m_grid);
    splitter->addWidget(plots);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("LbStatus"));

    auto *middle = new QHBoxLayout;
    middle->addWidget(buildViews());
    middle->addWidget(splitter, 1);
    middle->addWidget(m_counts);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(inputRow);
    layout->addWidget(buildFilters());
    layout->addLayout(middle, 1);
    layout->addWidget(m_status);
    resize(1200, 800);
}

QWidget *Tfrm_Zst::buildFilters()
{
    auto *box = new QGroupBox(QStringLiteral("记录筛选"), this);
    auto *row = new QHBoxLayout(box);
    auto radio = [&](const char *objectName, const char *caption) {
        auto *r = new QRadioButton(QString::fromUtf8(caption), box);
        r->setObjectName(QString::fromLatin1(objectName));
        // A click on any range option loads at once, unlike the text and list edits that wait for
        // the timer.
        connect(r, &QRadioButton::clicked, this, &Tfrm_Zst::LoadData);
        return r;
    };
    m_all = radio("RadAll", "全部数据");
    m_all->setChecked(true);
    m_last = radio("RadZj", "最近");
    m_lastCount = new QLineEdit(QStringLiteral("50"), box);
    m_lastCount->setObjectName(QStringLiteral("EdtZj"));
    // Allows up to five digits, or none. An empty count reads as 0, which LoadData rejects.
    m_lastCount->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), m_lastCount));
    m_lastCount->setFixedWidth(50);
    m_fromTo = radio("RadC", "从");
    m_from = new QComboBox(box);
    m_from->setObjectName(QStringLiteral("ComQsqh"));
    m_to = new QComboBox(box);
    m_to->setObjectName(QStringLiteral("ComZzqh"));
    m_byYear = radio("RadNf", "年份");
    m_year = yearList("ComNf", box);
    // An edit reloads only while its own option is selected; editing the year list with 最近 chosen
    // does nothing.
    connect(m_lastCount, &QLineEdit::textChanged, this, [this] { scheduleReload(m_last); });
    connect(m_from, &QComboBox::currentTextChanged, this, [this] { scheduleReload(m_fromTo); });
    connect(m_to, &QComboBox::currentTextChanged, this, [this] { scheduleReload(m_fromTo); });
    connect(m_year, &QComboBox::currentTextChanged, this, [this] { scheduleReload(m_byYear); });
    row->addWidget(m_all);
    row->addSpacing(12);
    row->addWidget(m_last);
    row->addWidget(m_lastCount);
    row->addWidget(new QLabel(QStringLiteral("期"), box));
    row->addSpacing(12);
    row->addWidget(m_fromTo);
    row->addWidget(m_from);
    row->addWidget(new QLabel(QStringLiteral("到"), box));
    row->addWidget(m_to);
    row->addSpacing(12);
    row->addWidget(m_byYear);
    row->addWidget(m_year);
    row->addStretch();
    return box;
}

QWidget *Tfrm_Zst::buildViews()
{
    auto *box = new QGroupBox(QStringLiteral("分类分析"), this);
    box->setObjectName(QStringLiteral("RzRadioGroup1"));
    auto *col = new QVBoxLayout(box);
    m_views = new QButtonGroup(box);
    const QStringList names = trendViewNames();
    for (int i = 0; i < names.size(); ++i) {
        auto *r = new QRadioButton(names.at(i), box);
        r->setObjectName(QStringLiteral("RbView%1").arg(i));
        // A button's id is its index in trendViewNames, so view() returns it and plot() looks up
        // the name with it.
        m_views->addButton(r, i);
        col->addWidget(r);
    }
    m_views->button(0)->setChecked(true);
    connect(m_views, &QButtonGroup::idClicked, this, &Tfrm_Zst::LoadData);
    col->addStretch();
    return box;
}

int Tfrm_Zst::view() const
{
    return m_views->checkedId();
}

TrendRange Tfrm_Zst::range() const
{
    TrendRange r;
    if (m_last->isChecked()) {
        r.kind = TrendRange::Last;
        // Empty text reads as 0, which LoadData refuses before loading.
        r.last = m_lastCount->text().toInt();
    } else if (m_fromTo->isChecked()) {
        r.kind = TrendRange::FromTo;
        r.from = m_from->currentText();
        r.to = m_to->currentText();
    } else if (m_byYear->isChecked()) {
        r.kind = TrendRange::Year;
        r.year = m_year->currentText();
    }
    return r;
}

void Tfrm_Zst::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each time the window is shown it reloads, so records changed elsewhere appear.
    reload();
}

void Tfrm_Zst::reload()
{
    LoadBase();
    LoadData();
}

void Tfrm_Zst::scheduleReload(QRadioButton *option)
{
    // Edits to the fields of an unselected option change nothing, because range() reads only the
    // checked option.
    if (option->isChecked())
        m_reloadTimer->start();
}

void Tfrm_Zst::LoadBase()
{
    // Period keys fill both the from and to lists. Signals are blocked so refilling them does not
    // start the reload timer.
    const QStringList keys = periodKeys();
    for (QComboBox *box : {m_from, m_to}) {
        const QString kept = box->currentText();
        const QSignalBlocker block(box);
        box->clear();
        box->addItems(keys);
        // A kept period stays chosen. Otherwise the from list takes the first key and the to list
        // the last, spanning every record; with no keys, index -1 clears it.
        if (keys.contains(kept))
            box->setCurrentText(kept);
        else
            box->setCurrentIndex(box == m_from ? 0 : static_cast<int>(keys.size()) - 1);
    }
}

void Tfrm_Zst::LoadData()
{
    // Stopping the timer keeps a pending edit from repeating this load.
    m_reloadTimer->stop();
    const TrendRange r = range();
    // A 最近 count of 0 or an empty count loads nothing; the old table stays and focus goes to the
    // count.
    if (r.kind == TrendRange::Last && r.last < 1) {
        m_lastCount->setFocus();
        return;
    }
    m_status->setText(QStringLiteral("正在加载数据,请稍候...."));
    const int v = view();
    // The model gets the view number along with its rows; layoutGrid and CxCs below read from the
    // model.
    m_model->setTable(v, loadTrendView(v, r));
    layoutGrid();
    CxCs();
    {
        // The plot follows the view's items; the chosen one stays when the new view has it.
        const QString kept = m_plotItem->currentText();
        const QStringList items = trendItems(v);
        const QSignalBlocker block(m_plotItem);
        m_plotItem->clear();
        m_plotItem->addItems(items);
        // Signals are blocked while the list is rebuilt, so the kept or fallback item is set
        // without redrawing several times.
        if (items.contains(kept))
            m_plotItem->setCurrentText(kept);
        else if (!m_hitCounts.isEmpty())
            m_plotItem->setCurrentText(mostFrequentFirst(m_hitCounts).first().item);
    }
    // plot is called once here, because the blocked signals above did not call it.
    plot();
    m_status->setText(QStringLiteral("共 %1 期").arg(m_model->rowCount()));
}

void Tfrm_Zst::layoutGrid()
{
    const int v = view();
    auto *header = static_cast<GroupedHeader *>(m_grid->horizontalHeader());
    header->setBands(bandsOf(v));
    // The narrow number columns still show two digits whole, whatever the font.
    const int twoDigits = m_grid->fontMetrics().horizontalAdvance(QStringLiteral("49")) + 8;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        int width = 44;
        // Column 0 fits seven digits of period key, at least 50. Views 1 and 2 size every other
        // column for two digits; views 0 and 4 do so for columns 1–6. All others stay 44.
        if (c == 0)
            width = std::max(50, m_grid->fontMetrics().horizontalAdvance(QStringLiteral("2026000")) + 8);
        else if (v == 1 || v == 2)
            width = std::max(23, twoDigits);
        else if ((v == 0 || v == 4) && c <= 6)
            width = std::max(20, twoDigits);
        m_grid->setColumnWidth(c, width);
    }
    // Scrolls to the bottom, where the last rows of the table are.
    if (m_model->rowCount() > 0)
        m_grid->scrollToBottom();
}

void Tfrm_Zst::CxCs()
{
    const int v = view();
    m_hitCounts = HitCounts(v, m_model->table(), range());
    const QList<HitCount> sorted = mostFrequentFirst(m_hitCounts);
    // Sorting is turned off before the rows are refilled, and the indicator is then set to column
    // 1 descending to match the mostFrequentFirst order.
    m_counts->setSortingEnabled(false);
    m_counts->setRowCount(static_cast<int>(sorted.size()));
    for (int r = 0; r < sorted.size(); ++r) {
        auto *item = new QTableWidgetItem(sorted.at(r).item);
        item->setTextAlignment(Qt::AlignCenter);
        // In views 0–2 the item is a number whose colour comes from WaveOf; in the other views the
        // item text itself is passed to waveCaptionColour.
        const QColor colour = waveCaptionColour(v <= 2 ? WaveOf(sorted.at(r).item.toInt()) : sorted.at(r).item);
        if (colour.isValid())
            item->setForeground(colour);
        auto *count = new QTableWidgetItem;
        // The count is stored as a number, so the header-click sort orders it by value.
        count->setData(Qt::DisplayRole, sorted.at(r).count);
        count->setTextAlignment(Qt::AlignCenter);
        m_counts->setItem(r, 0, item);
        m_counts->setItem(r, 1, count);
    }
    m_counts->horizontalHeader()->setSortIndicator(1, Qt::DescendingOrder);
}

void Tfrm_Zst::plot()
{
    const int v = view();
    const QString item = m_plotItem->currentText();
    // With no item chosen, the miss chart gets an empty series.
    replaceChart(m_missView,
                 missChart(item.isEmpty() ? MissSeries{} : missSeries(v, item, m_model->table(), range()), item));
    replaceChart(m_frequencyView, frequencyChart(m_hitCounts, trendViewNames().value(v)));
}

void Tfrm_Zst::addDraw()
{
    TrendDraw draw;
    draw.key = periodKey(m_draw->year().toInt(), m_draw->period().toInt());
    const QStringList regular = m_draw->regular();
    // DrawInputRow's regular list is read at indexes 0–5, so it must hold at least six entries.
    for (int i = 0; i < 6; ++i)
        draw.regular[i] = regular.at(i).toInt();
    draw.special = m_draw->special().toInt();
    const TrendDrawCheck check = checkTrendDraw(draw);
    if (!check.ok) {
        MsgBox(check.message, {}, check.warningIcon ? QMessageBox::Warning : QMessageBox::Information);
        m_draw->focusField(check.field);
        return;
    }
    QString message;
    if (!lhc::addDraw(draw, &message)) {
        showWarning(message);
        return;
    }
    reload();
    // After the reload, the added or changed draw is selected and scrolled into view when the
    // chosen range includes it.
    const int row = m_model->rowOfKey(draw.key);
    if (row >= 0) {
        m_grid->selectRow(row);
        m_grid->scrollTo(m_model->index(row, 0));
    }
}

void Tfrm_Zst::deleteDraw()
{
    if (m_draw->period().isEmpty()) {
        showInfo(QStringLiteral("请先输入要删除的期号。"));
        // Field -1 focuses the period input.
        m_draw->focusField(-1);
        return;
    }
    if (!askYesNo(QStringLiteral("确定要删除此记录吗?"), QStringLiteral("询问")))
        return;
    QString message;
    if (!lhc::deleteDraw(periodKey(m_draw->year().toInt(), m_draw->period().toInt()), &message))
        showWarning(message);
    // The screen reloads even after a failed delete, so the table matches the stored records.
    reload();
}

void Tfrm_Zst::clearDraws()
{
    if (!askYesNo(QStringLiteral("确定要清空记录吗?"), QStringLiteral("询问")))
        return;
    QString message;
    if (!lhc::clearDraws(&message))
        showWarning(message);
    reload();
}

void Tfrm_Zst::download()
{
    // The fetch runs on the GUI thread. The grid is hidden and the wait cursor shown until it
    // returns, and the cursor is restored before any message box opens.
    m_grid->hide();
    m_status->setText(QStringLiteral("正在下载开奖记录,请稍候... "));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString text, message;
    const bool fetched = fetchDrawList(drawListUrl(), &text, &message);
    QApplication::restoreOverrideCursor();
    m_grid->show();
    if (!fetched) {
        m_status->clear();
        MsgBox(message, QStringLiteral("更新失败"), QMessageBox::Warning);
        return;
    }
    importText(text);
}

void Tfrm_Zst::importFile()
{
    const QString path = askOpenFile(this, QStringLiteral("导入开奖记录"),
                                     QStringLiteral("文本文件(*.txt);;所有文件(*)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        MsgBox(file.errorString(), QStringLiteral("更新失败"), QMessageBox::Warning);
        return;
    }
    importText(QString::fromUtf8(file.readAll()));
}

void Tfrm_Zst::importText(const QString &text)
{
    m_status->setText(QStringLiteral("下载完成, 正在更新,请稍候..."));
    int applied = 0;
    QString message;
    // The import reports progress, and applied counts the records it updated. Both the reload and
    // the status text follow whether or not a message came back.
    runInBackground(this, QStringLiteral("下载完成, 正在更新,请稍候..."), true, [&](TaskProgress &progress) {
        applied = importDrawList(text, &message,
                                 [&progress](qint64 done, qint64 total) { return progress.report(done, total); });
    });
    reload();
    if (!message.isEmpty())
        MsgBox(message, QStringLiteral("更新失败"), QMessageBox::Warning);
    m_status->setText(QStringLiteral("已更新 %1 期开奖记录，共 %2 期").arg(applied).arg(m_model->rowCount()));
}

Tfrm_Zst *showTrendScreen(QWidget *owner)
{
    if (!g_trend) {
        g_trend = new Tfrm_Zst;
        // The window has no parent. When the owner is destroyed it deletes the window; using
        // g_trend as the connection's context drops that connection if the window is deleted
        // first.
        if (owner)
            QObject::connect(owner, &QObject::destroyed, g_trend.data(), [] { delete g_trend.data(); });
    }
    // An already visible window gets no new show event, so it reloads directly; a hidden one
    // reloads through showEvent.
    if (g_trend->isVisible()) {
        g_trend->reload();
    } else {
        g_trend->showMaximized();
    }
    g_trend->raise();
    g_trend->activateWindow();
    return g_trend;
}

Tfrm_Zst *trendScreen()
{
    // Null until showTrendScreen has created the window, and again after the window is deleted.
    return g_trend;
}

} // namespace lhc
