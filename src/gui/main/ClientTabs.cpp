/*
 * A three-page tab widget for the current client's bets. 散码 hosts the shared number cells with
 * totals and sort choices. 包特 and 平码/平特 each hold a read-only line grid with a total and clear and
 * delete buttons. It never reloads data itself: fillRequest tells the refresh which page shows,
 * and showFigures paints the result. Clears and deletes emit linesChanged and logLine for the
 * window, and end with focusQuickInputRequested.
 */
#include "main/ClientTabs.h"

#include "app/Amount.h"
#include "app/MsgBox.h"
#include "entry/Posting.h"
#include "main/CellSlots.h"
#include "widgets/FigureGrid.h"
#include "widgets/LinkLabel.h"
#include "widgets/NamedLabel.h"
#include "widgets/NumberCells.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lhc {

namespace {

QPushButton *button(const QString &objectName, const QString &caption)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(objectName);
    // No focus on click, so pressing a footer button leaves keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

ClientTabs::ClientTabs(NumberCells *cells, std::function<QString()> currentName, QWidget *parent)
    : QTabWidget(parent), m_cells(cells), m_currentName(std::move(currentName))
{
    setObjectName(QStringLiteral("RzPageWJ"));
    // Tab order matters: fillRequest and showFigures read indices 0, 1 and 2 back as 散码, 包特 and
    // 平码.
    addTab(buildNumbersPage(), QStringLiteral("散码"));
    addTab(buildLinesPage("RzTabWJBT", "DBGridEh2", m_btGrid, "LeWjBthz", "当前包特合计:", m_btTotal, "RzButton1",
                          "清空当前玩家包特", "RzButton2", true),
           QStringLiteral("包特"));
    addTab(buildLinesPage("RzTabWJPLM", "DBGridEh3", m_pmGrid, "leWjPlmhz", "当前平码合计:", m_pmTotal, "RzButton3",
                          "清空当前平码", "RzButton4", false),
           QStringLiteral("平码/平特"));
}

QWidget *ClientTabs::buildNumbersPage()
{
    auto *smPage = new QWidget;
    smPage->setObjectName(QStringLiteral("RzTabWJSM"));
    auto *sm = new QVBoxLayout(smPage);
    sm->setContentsMargins(0, 0, 0, 0);
    sm->setSpacing(1);
    // The cells widget comes from outside and is placed into this page; stretch 1 gives it the
    // spare height.
    sm->addWidget(m_cells, 1);
    auto *smFoot = new QHBoxLayout;
    m_smTotal = namedLabel(QStringLiteral("LeSmHj"), QStringLiteral("散码合计："), smPage);
    m_smCount = namedLabel(QStringLiteral("LesmGs"), QStringLiteral("下注个数："), smPage);
    auto *byNumber = new QRadioButton(QStringLiteral("按号码排序"));
    byNumber->setObjectName(QStringLiteral("Rdb_SmAhOrder"));
    byNumber->setChecked(true);
    m_smByAmount = new QRadioButton(QStringLiteral("按大小排序"));
    m_smByAmount->setObjectName(QStringLiteral("Rdb_SmAdxOrder"));
    // Both radios lay the cells out again on click; only the checked state of m_smByAmount decides
    // the order.
    for (QRadioButton *r : {byNumber, m_smByAmount}) {
        r->setFocusPolicy(Qt::NoFocus);
        connect(r, &QRadioButton::clicked, this, &ClientTabs::relayoutCells);
    }
    auto *clearSm = new LinkLabel(QStringLiteral("StaticText4"), QStringLiteral("清空散码"), smPage);
    clearSm->onClick = [this](const QPoint &) { clearLines(LineKind::SingleNumber); };
    auto *clearSel = new LinkLabel(QStringLiteral("StClearSel"), QStringLiteral("清除选定"), smPage);
    clearSel->onClick = [this](const QPoint &) { Q_EMIT clearSelectionRequested(); };
    auto *smTotals = new QHBoxLayout;
    smTotals->addWidget(m_smTotal);
    smTotals->addSpacing(12); // a long total would otherwise run into the count's caption
    smTotals->addWidget(m_smCount);
    smTotals->addStretch();
    sm->addLayout(smTotals);
    smFoot->addWidget(byNumber);
    smFoot->addWidget(m_smByAmount);
    smFoot->addSpacing(6);
    smFoot->addWidget(clearSm);
    smFoot->addSpacing(6); // two links side by side read as one without a gap
    smFoot->addWidget(clearSel);
    smFoot->addStretch();
    sm->addLayout(smFoot);
    return smPage;
}

// grid and total are out-parameters, so each call fills a different pair of members. bundle picks
// the clear kind, Bundle or Linked, and the delete path.
QWidget *ClientTabs::buildLinesPage(const char *pageName, const char *gridName, QTableWidget *&grid,
                                    const char *totalName, const char *totalCaption, QLabel *&total,
                                    const char *clearName, const char *clearCaption, const char *deleteName,
                                    bool bundle)
{
    auto *page = new QWidget;
    page->setObjectName(QString::fromLatin1(pageName));
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    grid = new QTableWidget(0, 4);
    grid->setObjectName(QString::fromLatin1(gridName));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->setFocusPolicy(Qt::NoFocus);
    v->addWidget(grid, 1);
    auto *foot = new QHBoxLayout;
    total = namedLabel(QString::fromLatin1(totalName), QString::fromUtf8(totalCaption), page);
    foot->addWidget(total);
    foot->addStretch();
    QPushButton *clear = button(QString::fromLatin1(clearName), QString::fromUtf8(clearCaption));
    QPushButton *one = button(QString::fromLatin1(deleteName), QStringLiteral("删除一条"));
    connect(clear, &QPushButton::clicked, this,
            [this, bundle] { clearLines(bundle ? LineKind::Bundle : LineKind::Linked); });
    connect(one, &QPushButton::clicked, this, [this, bundle] { deleteOneLine(bundle); });
    foot->addWidget(clear);
    foot->addWidget(one);
    v->addLayout(foot);
    return page;
}

void ClientTabs::fillRequest(RefreshRequest &request) const
{
    const int client = currentIndex();
    // Any index other than 1 or 2 counts as 散码.
    request.clientPage = client == 1 ? ClientPage::BaoTe : client == 2 ? ClientPage::PingMa : ClientPage::SanMa;
}

void ClientTabs::showFigures(const RefreshResult &result)
{
    if (result.nameNumbers) {
        // Keeps the lines for relayoutCells. When sorting by amount, the boxes are laid out again
        // because new amounts can change the order.
        m_lastNumbers = *result.nameNumbers;
        m_cells->showFigures(result.nameNumbers->values);
        m_smTotal->setText(QStringLiteral("散码合计：") + formatAmount(result.nameNumbers->total));
        m_smCount->setText(QStringLiteral("下注个数：") + QString::number(result.nameNumbers->count));
        if (m_smByAmount->isChecked())
            relayoutCells();
    } else if (m_currentName().isEmpty()) {
        m_cells->showFigures(QList<double>(49, 0));
    }
    if (result.nameLines) {
        // Lines go to the grid of the page showing: the 包特 grid for index 1, the 平码 grid for any
        // other index.
        const bool bundle = currentIndex() == 1;
        fillFigureGrid(bundle ? m_btGrid : m_pmGrid, result.nameLines->columns, result.nameLines->rows,
                       FigureKind::Amount);
        (bundle ? m_btTotal : m_pmTotal)
            ->setText((bundle ? QStringLiteral("当前包特合计:") : QStringLiteral("当前平码合计:")) +
                      formatAmount(result.nameLines->footer));
    }
}

void ClientTabs::relayoutCells()
{
    const CellOrder order = m_smByAmount->isChecked() ? CellOrder::ByAmount : CellOrder::ByNumber;
    // Before any figures arrive the stored lines are empty, and cellSlots lays out 49 zero
    // amounts.
    m_cells->relayout(cellSlots(m_lastNumbers.lines, order));
    Q_EMIT focusQuickInputRequested();
}

void ClientTabs::clearLines(LineKind kind)
{
    const QString name = m_currentName();
    // Clearing single numbers needs only a client name. Bundle and linked clearing also need at
    // least one row in their grid; otherwise nothing is asked.
    const bool needsRow = kind != LineKind::SingleNumber;
    QTableWidget *grid = kind == LineKind::Bundle ? m_btGrid : m_pmGrid;
    if (name.isEmpty() || (needsRow && grid->rowCount() == 0)) {
        Q_EMIT focusQuickInputRequested();
        return;
    }
    if (askYesNo(ClearQuestion(kind), QStringLiteral("提问"), true)) {
        QString error;
        // On success the window is told to reload and a log line is emitted; a failure shows the
        // error text.
        if (ClearOrdersOfKind(name, kind, &error)) {
            Q_EMIT linesChanged();
            Q_EMIT logLine(ClearLogLine(kind, name));
        } else {
            showWarning(error);
        }
    }
    Q_EMIT focusQuickInputRequested();
}

void ClientTabs::deleteOneLine(bool bundle)
{
    QTableWidget *grid = bundle ? m_btGrid : m_pmGrid;
    const int row = grid->currentRow();
    if (row < 0) {
        Q_EMIT focusQuickInputRequested();
        return;
    }
    // Columns 0 to 3 are read as id, type, item and amount text; the numeric amount comes from the
    // amount cell's UserRole data.
    const QString id = grid->item(row, 0)->text();
    const QString type = grid->item(row, 1)->text();
    const QString item = grid->item(row, 2)->text();
    const QString amountText = grid->item(row, 3)->text();
    const double amount = grid->item(row, 3)->data(Qt::UserRole).toDouble();
    const QString question = QStringLiteral("类型：") + type + QStringLiteral("\r项目：") + item +
        QStringLiteral("\r金额：") + amountText + QStringLiteral("\r\r确定要删除该记录吗？");
    if (askYesNo(question, QStringLiteral("提问"), true)) {
        QString error;
        // A bundle line is deleted as a whole order by id; a linked line is deleted by id, type,
        // item and amount together.
        const bool ok = bundle ? DeleteOrder(id, &error) : DeleteLinkedLine(id, type, item, amount, &error);
        if (ok) {
            Q_EMIT linesChanged();
            const QString name = m_currentName();
            // Example log line: 删除包特[name type item amount], using the displayed amount text.
            Q_EMIT logLine((bundle ? QStringLiteral("删除包特[") : QStringLiteral("删除特平/平码[")) + name +
                           QLatin1Char(' ') + type + QLatin1Char(' ') + item + QLatin1Char(' ') + amountText +
                           QLatin1Char(']'));
        } else {
            showWarning(error);
        }
    }
    // Focus goes back whether the delete happened, was declined or failed.
    Q_EMIT focusQuickInputRequested();
}

} // namespace lhc
