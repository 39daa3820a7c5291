/*
 * Builds three summary tabs: the keep summary per number, the bundle item summary and the flat
 * item summary. Every choice the user makes on them only emits refreshRequested. The owner then
 * reads the choices back with fillRequest and hands the outcome to showFigures. The copy links
 * open menus whose actions call CopyNameData, CopyAllNameData or CopyViewData and pass the outcome
 * to showCopyOutcome. The last KeepSummary is kept so the number or amount order can re-lay the
 * cells without a refresh.
 */
#include "main/SummaryTabs.h"

#include "app/Amount.h"
#include "app/MsgBox.h"
#include "app/Settings.h"
#include "domain/BetOrder.h"
#include "main/CellSlots.h"
#include "widgets/FigureGrid.h"
#include "widgets/KeepCells.h"
#include "widgets/LinkLabel.h"
#include "widgets/NamedLabel.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lhc {

namespace {

// Expects the three mode buttons in buildItemsPage's order: all rows, by name, by type item. Index
// 0, or no check on 1 or 2, gives AllRows.
ItemMode modeOf(const QList<QRadioButton *> &buttons)
{
    if (buttons.at(1)->isChecked())
        return ItemMode::ByName;
    if (buttons.at(2)->isChecked())
        return ItemMode::ByTypeItem;
    return ItemMode::AllRows;
}

} // namespace

// The tab order matters: fillRequest, showFigures and checkLevel treat index 1 as the bundle page
// and index 2 as the flat page.
SummaryTabs::SummaryTabs(std::function<QString()> currentName, QWidget *parent)
    : QTabWidget(parent), m_currentName(std::move(currentName))
{
    setObjectName(QStringLiteral("RzPageTJ"));
    addTab(buildKeepPage(), QStringLiteral("散码汇总"));
    // Both item pages are built by one function, which fills this class's button lists, grid and
    // total label through its reference parameters.
    addTab(buildItemsPage("DBGridEh4", "RdgBt", {QStringLiteral("玩家包特汇总"), QStringLiteral("上庄包特汇总")},
                          m_btLevel, "RdgBtHzfs", m_btMode, m_btSummary, "LeHzBthz", m_btSummaryTotal),
           QStringLiteral("包特汇总"));
    addTab(buildItemsPage("DBGridEh5", "RdgPm", {QStringLiteral("玩家平连码汇总"), QStringLiteral("上庄平连码汇总")},
                          m_pmLevel, "RdgPmHzfs", m_pmMode, m_pmSummary, "LeHzPmhz", m_pmSummaryTotal),
           QStringLiteral("平码/平特汇总"));
    // Switching tabs asks for a refresh, since each tab shows a different summary.
    connect(this, &QTabWidget::currentChanged, this, &SummaryTabs::refreshRequested);
}

QWidget *SummaryTabs::buildKeepPage()
{
    auto *keepPage = new QWidget;
    auto *kv = new QVBoxLayout(keepPage);
    kv->setContentsMargins(0, 0, 0, 0);
    kv->setSpacing(1);
    auto *views = new QHBoxLayout;
    m_viewKeep = new QRadioButton(QStringLiteral("吃码汇总"));
    m_viewKeep->setObjectName(QStringLiteral("RdbCmHz"));
    m_viewKeep->setChecked(true);
    m_viewClient = new QRadioButton(QStringLiteral("玩家汇总"));
    m_viewClient->setObjectName(QStringLiteral("RdbWjHz"));
    m_viewDealer = new QRadioButton(QStringLiteral("上庄汇总"));
    m_viewDealer->setObjectName(QStringLiteral("RdbSzHz"));
    // The view and the sort order are two choices on one page: each its own group.
    auto *viewGroup = new QButtonGroup(keepPage);
    // NoFocus keeps keyboard focus where it was when a view is clicked. Every click asks for a
    // refresh so the owner reads the new view through fillRequest.
    for (QRadioButton *r : {m_viewKeep, m_viewClient, m_viewDealer}) {
        viewGroup->addButton(r);
        r->setFocusPolicy(Qt::NoFocus);
        views->addWidget(r);
        connect(r, &QRadioButton::clicked, this, &SummaryTabs::refreshRequested);
    }
    m_trbt = new QCheckBox(QStringLiteral("摊入包特"));
    m_trbt->setObjectName(QStringLiteral("ChkTRBT"));
    m_trbt->setFocusPolicy(Qt::NoFocus);
    // The choice is saved to the settings at once, then the figures are refreshed and focus is
    // handed back to the quick input.
    connect(m_trbt, &QCheckBox::clicked, this, [this](bool on) {
        Settings::instance().set(Key::TRBT, on);
        Q_EMIT refreshRequested();
        Q_EMIT focusQuickInputRequested();
    });
    views->addWidget(m_trbt);
    views->addStretch();
    kv->addLayout(views);
    // Stretch factor 1 gives the cells all spare height on the page.
    m_keep = new KeepCells;
    kv->addWidget(m_keep, 1);
    auto *foot = new QHBoxLayout;
    m_keepTotal = namedLabel(QStringLiteral("LeHz"), QStringLiteral("合计："), keepPage);
    foot->addWidget(m_keepTotal);
    // Twelve pixels of space between the total and the count.
    foot->addSpacing(12); // a long total would otherwise run into the count's caption
    foot->addWidget(new QLabel(QStringLiteral("个数:")));
    m_keepCount = namedLabel(QStringLiteral("StGs"), QString(), keepPage);
    foot->addWidget(m_keepCount);
    foot->addStretch();
    auto *byNumber = new QRadioButton(QStringLiteral("按号码排序"));
    byNumber->setObjectName(QStringLiteral("Rdb_HzAhOrder"));
    byNumber->setChecked(true);
    m_keepByAmount = new QRadioButton(QStringLiteral("按大小排序"));
    m_keepByAmount->setObjectName(QStringLiteral("Rdb_HzAdxOrder"));
    auto *sortGroup = new QButtonGroup(keepPage);
    // The sort buttons do not refresh; they only re-lay the cells from m_lastKeep.
    for (QRadioButton *r : {byNumber, m_keepByAmount}) {
        sortGroup->addButton(r);
        r->setFocusPolicy(Qt::NoFocus);
        connect(r, &QRadioButton::clicked, this, &SummaryTabs::relayoutKeepCells);
        foot->addWidget(r);
    }
    kv->addLayout(foot);
    auto *counters = new QHBoxLayout;
    counters->setSpacing(6);
    counters->addWidget(new QLabel(QStringLiteral("盈利:")));
    m_profit = namedLabel(QStringLiteral("StYl"), QString(), keepPage);
    counters->addWidget(m_profit);
    counters->addWidget(new QLabel(QStringLiteral("亏损:")));
    m_loss = namedLabel(QStringLiteral("StKs"), QString(), keepPage);
    counters->addWidget(m_loss);
    counters->addWidget(new QLabel(QStringLiteral("风险:")));
    m_risk = namedLabel(QStringLiteral("StFx"), QString(), keepPage);
    counters->addWidget(m_risk);
    counters->addStretch();
    auto *stats = new LinkLabel(QStringLiteral("StaticText7"), QStringLiteral("分组统计"), keepPage);
    // The click point is not needed here; the owner opens the group statistics.
    stats->onClick = [this](const QPoint &) { Q_EMIT groupStatsRequested(); };
    counters->addWidget(stats);
    kv->addLayout(counters);
    // The copy links have a row of their own: the current name's link grows with the name.
    auto *copies = new QHBoxLayout;
    copies->setSpacing(12); // two links side by side read as one without a gap
    copies->addStretch();
    auto *copyName = new LinkLabel(QStringLiteral("StCopy"), QStringLiteral("复制数据"), keepPage);
    auto *copyAll = new LinkLabel(QStringLiteral("stCopy_All"), QStringLiteral("复制汇总数据"), keepPage);
    // Each menu opens at the point the link was clicked.
    copyName->onClick = [this](const QPoint &at) { showNameCopyMenu(at); };
    copyAll->onClick = [this](const QPoint &at) { showViewCopyMenu(at); };
    // Kept so setName can rewrite this link's text.
    m_copyName = copyName;
    copies->addWidget(copyName);
    copies->addWidget(copyAll);
    kv->addLayout(copies);
    return keepPage;
}

// Builds one item page and returns its widgets through the reference parameters. The levels come
// first as clients and then dealers, since fillRequest and checkLevel read index 1 as dealers. The
// three modes are fixed and read by modeOf.
QWidget *SummaryTabs::buildItemsPage(const char *gridName, const char *levelName, const QStringList &levels,
                                     QList<QRadioButton *> &levelButtons, const char *modeName,
                                     QList<QRadioButton *> &modeButtons, QTableWidget *&grid, const char *totalName,
                                     QLabel *&total)
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    auto *levelBox = new QGroupBox;
    levelBox->setObjectName(QString::fromLatin1(levelName));
    auto *lh = new QHBoxLayout(levelBox);
    lh->setContentsMargins(4, 0, 4, 0);
    for (const QString &l : levels) {
        auto *r = new QRadioButton(l);
        r->setFocusPolicy(Qt::NoFocus);
        levelButtons << r;
        lh->addWidget(r);
        connect(r, &QRadioButton::clicked, this, &SummaryTabs::refreshRequested);
    }
    // Requires at least one level; the first is checked by default.
    levelButtons.first()->setChecked(true);
    auto *modeBox = new QGroupBox(QStringLiteral("汇总依据(方式)"));
    modeBox->setObjectName(QString::fromLatin1(modeName));
    auto *mh = new QHBoxLayout(modeBox);
    mh->setContentsMargins(4, 0, 4, 0);
    for (const QString &m : {QStringLiteral("所有明细"), QStringLiteral("玩家汇总"), QStringLiteral("类型项目汇总")}) {
        auto *r = new QRadioButton(m);
        r->setFocusPolicy(Qt::NoFocus);
        modeButtons << r;
        mh->addWidget(r);
        connect(r, &QRadioButton::clicked, this, &SummaryTabs::refreshRequested);
    }
    modeButtons.first()->setChecked(true);
    v->addWidget(levelBox);
    v->addWidget(modeBox);
    // Starts empty; fillFigureGrid later sets its columns and rows.
    grid = new QTableWidget(0, 0);
    grid->setObjectName(QString::fromLatin1(gridName));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->setFocusPolicy(Qt::NoFocus);
    v->addWidget(grid, 1);
    total = namedLabel(QString::fromLatin1(totalName), QStringLiteral("汇总合计:"), page);
    v->addWidget(total);
    return page;
}

// Menu entries 0 to 3 copy one kind of data for the current name; entry 4 reaches copyName's
// default and copies all of that name's data.
void SummaryTabs::showNameCopyMenu(const QPoint &at)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("CpUserDataMenu"));
    const std::pair<const char *, const char *> entries[] = {
        {"N4", "散码数据"}, {"N5", "包特数据"}, {"N6", "平码数据"}, {"N18", "平特数据"}, {"N8", "所有数据"}};
    int i = 0;
    for (const auto &e : entries) {
        QAction *a = menu.addAction(QString::fromUtf8(e.second));
        a->setObjectName(QString::fromLatin1(e.first));
        // Each action captures its own index by value.
        const int which = i++;
        connect(a, &QAction::triggered, this, [this, which] { copyName(which); });
    }
    // exec blocks until an entry is chosen or the menu is dismissed. The chosen action fires
    // during exec, before the menu on the stack is destroyed.
    menu.exec(at);
}

void SummaryTabs::showViewCopyMenu(const QPoint &at)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("cpAllDataMenu"));
    struct Entry {
        const char *name;
        const char *caption;
        PlayKind kind;
        const char *view;
    };
    // Each entry pairs a play kind with the view text that CopyViewData receives.
    const Entry entries[] = {
        {"N9", "散码吃码数据", PlayKind::Single, "吃码"},       {"N10", "散码玩家数据", PlayKind::Single, "玩家"},
        {"N11", "散码上庄数据", PlayKind::Single, "上庄"},      {"N13", "包特玩家数据", PlayKind::Bundle, "玩家"},
        {"N14", "包特上庄数据", PlayKind::Bundle, "上庄"},      {"N16", "平码玩家数据", PlayKind::Regular, "玩家"},
        {"N17", "平码上庄数据", PlayKind::Regular, "上庄"},     {"N20", "平特玩家数据", PlayKind::AnyPosition, "玩家"},
        {"N21", "平特上庄数据", PlayKind::AnyPosition, "上庄"},
    };
    for (const Entry &e : entries) {
        QAction *a = menu.addAction(QString::fromUtf8(e.caption));
        a->setObjectName(QString::fromLatin1(e.name));
        const PlayKind kind = e.kind;
        // The view text is converted once and captured by value, so each action keeps its own
        // copy.
        const QString view = QString::fromUtf8(e.view);
        connect(a, &QAction::triggered, this, [this, kind, view] { showCopyOutcome(CopyViewData(kind, view)); });
    }
    menu.exec(at);
}

void SummaryTabs::fillRequest(RefreshRequest &request) const
{
    // Tab 1 maps to BaoTe and tab 2 to PingMa; every other index, tab 0 included, maps to SanMa.
    const int summary = currentIndex();
    request.summaryPage = summary == 1 ? SummaryPage::BaoTe : summary == 2 ? SummaryPage::PingMa : SummaryPage::SanMa;
    // A checked client or dealer view wins; otherwise the keep view is sent.
    request.keepView = m_viewClient->isChecked() ? kViewClient : m_viewDealer->isChecked() ? kViewDealer : kViewKeep;
    request.trbt = m_trbt->isChecked();
    // The level button at index 1 means dealers; anything else means clients.
    request.baoteLevel = m_btLevel.at(1)->isChecked() ? kLevelDealer : kLevelClient;
    request.baoteMode = modeOf(m_btMode);
    request.plmLevel = m_pmLevel.at(1)->isChecked() ? kLevelDealer : kLevelClient;
    request.plmMode = modeOf(m_pmMode);
}

void SummaryTabs::showFigures(const RefreshResult &result)
{
    // Each part of the result is optional, and only the parts present are redrawn.
    if (result.keep) {
        m_lastKeep = *result.keep;
        m_keep->showSummary(*result.keep);
        m_keepTotal->setText(QStringLiteral("合计：") + result.keep->totalText);
        m_keepCount->setText(result.keep->countText);
        // With amount order chosen, the cells are re-laid from the new figures just stored in
        // m_lastKeep.
        if (m_keepByAmount->isChecked())
            relayoutKeepCells();
    }
    if (result.items) {
        // The items go to the current tab's page: index 1 fills the bundle page and any other
        // index fills the flat page.
        const bool bundle = currentIndex() == 1;
        // One line's amount, or a sum over a name's or an item's lines.
        const FigureKind figures = modeOf(bundle ? m_btMode : m_pmMode) == ItemMode::AllRows ? FigureKind::Amount
                                                                                             : FigureKind::Total;
        fillFigureGrid(bundle ? m_btSummary : m_pmSummary, result.items->columns, result.items->rows, figures);
        (bundle ? m_btSummaryTotal : m_pmSummaryTotal)
            ->setText(QStringLiteral("汇总合计:") + formatAmount(result.items->footer));
    }
    // The keep cells are recoloured only when colours arrive.
    if (!result.keepColours.isEmpty())
        m_keep->colour(result.keepColours);
    // The profit, loss and risk counters are rewritten on every call.
    m_profit->setText(result.risk.profitText());
    m_loss->setText(result.risk.lossText());
    m_risk->setText(result.risk.smallestRiskText());
}

void SummaryTabs::setName(const QString &name)
{
    // For example, the name "A" gives "复制A数据".
    m_copyName->setText(QStringLiteral("复制") + name + QStringLiteral("数据"));
}

void SummaryTabs::setTrbt(bool on)
{
    m_trbt->setChecked(on);
}

// Any page other than 1 or 2 is ignored. Clients check button 0 and dealers check button 1.
void SummaryTabs::checkLevel(int page, bool clients)
{
    if (page == 1)
        m_btLevel.at(clients ? 0 : 1)->setChecked(true);
    if (page == 2)
        m_pmLevel.at(clients ? 0 : 1)->setChecked(true);
}

void SummaryTabs::shrinkCaptions()
{
    m_keep->shrinkCaptions();
}

void SummaryTabs::relayoutKeepCells()
{
    // Re-lays the cells from the stored summary, so it works before any refresh only with that
    // summary's empty lines.
    const CellOrder order = m_keepByAmount->isChecked() ? CellOrder::ByAmount : CellOrder::ByNumber;
    m_keep->relayout(cellSlots(m_lastKeep.figures.lines, order));
}

void SummaryTabs::showCopyOutcome(const CopyOutcome &outcome)
{
    // Copied data goes to the clipboard with an info message. A type error shows only an info
    // message. Any other failure shows a warning. In every case focus then returns to the quick
    // input.
    if (outcome.copied) {
        QApplication::clipboard()->setText(outcome.clipboard);
        showInfo(outcome.message);
    } else if (outcome.typeError) {
        showInfo(outcome.message);
    } else {
        showWarning(outcome.message);
    }
    Q_EMIT focusQuickInputRequested();
}

void SummaryTabs::copyName(int which)
{
    // The name is read at click time, not when the menu was built.
    const QString name = m_currentName();
    switch (which) {
    case 0:
        showCopyOutcome(CopyNameData(PlayKind::Single, name));
        break;
    case 1:
        showCopyOutcome(CopyNameData(PlayKind::Bundle, name));
        break;
    case 2:
        showCopyOutcome(CopyNameData(PlayKind::Regular, name));
        break;
    case 3:
        showCopyOutcome(CopyNameData(PlayKind::AnyPosition, name));
        break;
    // Index 4 and any other index copy all of the name's data.
    default:
        showCopyOutcome(CopyAllNameData(name));
        break;
    }
}

} // namespace lhc
