#include "main/MainWindow.h"

#include "app/DigitSound.h"
#include "app/MsgBox.h"
#include "app/Runtime.h"
#include "app/Settings.h"
#include "entry/Posting.h"
#include "entry/EntryDialogs.h"
#include "entry/PrepareOrder.h"
#include "main/ElidedLabel.h"
#include "main/FontScaler.h"
#include "main/GroupPanel.h"
#include "main/KeepCells.h"
#include "main/LinkLabel.h"
#include "main/LogPane.h"
#include "main/MainWindowWidths.h"
#include "main/NameList.h"
#include "main/NetControl.h"
#include "main/NumberCells.h"
#include "main/NumberPad.h"
#include "main/RiskGrid.h"
#include "net/UpstreamClient.h"
#include "numbers/GroupCodes.h"
#include "numbers/Groups.h"
#include "store/DataAccess.h"
#include "store/Refresh.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

namespace lhc {

namespace {

MainWindow *g_main = nullptr;

QLabel *label(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(objectName);
    return l;
}

} // namespace

MainWindow *mainWindow()
{
    return g_main;
}

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    g_main = this;
    setObjectName(QStringLiteral("Tfrm_Main"));
    setMinimumSize(1016, 742);
    resize(1016, 742);

    auto *central = new QWidget(this);
    auto *row = new QHBoxLayout(central);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(3);
    row->addWidget(buildLeftColumn());

    auto *middle = new QVBoxLayout;
    middle->setSpacing(3);
    m_cells = new NumberCells;
    m_groups = new GroupPanel(m_cells);
    middle->addWidget(m_groups);
    middle->addWidget(buildEntryArea());
    middle->addWidget(buildClientTabs(), 1);
    row->addLayout(middle, 11);

    auto *right = new QVBoxLayout;
    right->setSpacing(3);
    right->addWidget(buildSummaryTabs());
    m_log = new LogPane;
    right->addWidget(m_log, 1);
    row->addLayout(right, 9);

    m_riskGrid = new RiskGrid;
    row->addWidget(m_riskGrid);
    setCentralWidget(central);
    buildStatusBar();

    fitMainWindowWidths(this);
    m_pad = new NumberPad(this);
    m_entryDialogs = new EntryDialogs(this, EntryHost{[this] { return currentName(); }, [this] { DataRefresh(); },
                                                      [this](EntryPages pages) { showPages(pagesOf(pages)); }});
    if (Settings::instance().flag(Key::AUTOFS)) {
        m_fontScaler = std::make_unique<FontScaler>(this, QSize(1016, 742));
        // The risk grid keeps its small font so that all 49 rows stay readable in one column.
        m_fontScaler->keep(m_riskGrid);
    }
    m_log->load(runtime().dataDir + QStringLiteral("Czjl.Log"));

    connect(m_groups, &GroupPanel::modeChanged, this,
            [this](SelectionMode mode) { m_btnBundle->setEnabled(mode == SelectionMode::Whole); });
    connect(m_groups, &GroupPanel::pickTraceChanged, m_log, &LogPane::showTrace);
    connect(m_groups, &GroupPanel::focusAmountRequested, this, [this] { m_amount->setFocus(); });
    connect(m_groups, &GroupPanel::focusQuickInputRequested, this, &MainWindow::focusQuickInput);
    connect(m_cells, &NumberCells::boxChanged, this, &MainWindow::numberBoxChanged);
    connect(m_cells, &NumberCells::boxEntered, this, [this](int n) { m_pad->showFor(m_cells->box(n)); });
    connect(m_cells, &NumberCells::boxLeft, this, [this] { m_pad->hide(); });
    connect(m_cells, &NumberCells::keypadToggleRequested, m_pad, &NumberPad::toggleKeyboard);
    connect(m_riskGrid, &RiskGrid::sorted, this, &MainWindow::focusQuickInput);

    qApp->installEventFilter(this);

    // Posting hands its log line from any thread; it is queued here without waiting.
    QPointer<MainWindow> self(this);
    setOrderLogSink([self](const QString &line) {
        if (self)
            QMetaObject::invokeMethod(self, [self, line] {
                if (self)
                    self->AddLog(line);
            }, Qt::QueuedConnection);
    });
    setNetworkClientConfirm([](const TXzRec &) {
        return askYesNo(QStringLiteral("对网络玩家下注将会造成您的数据与对方的数据不符，继续吗？"), QStringLiteral("提示"));
    });
}

MainWindow::~MainWindow()
{
    setOrderLogSink({});
    setNetworkClientConfirm({});
    UpstreamClient::instance().setRetryPrompt({});
    UpstreamClient::instance().setRetryOffer({});
    UpstreamClient::instance().setWaitText({});
    UpstreamClient::instance().setStatusText({});
    qApp->removeEventFilter(this);
    if (g_main == this)
        g_main = nullptr;
}

QPushButton *MainWindow::screenButton(const QString &objectName, const QString &caption)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(objectName);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QWidget *MainWindow::buildLeftColumn()
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("PanelNames"));
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);

    const LevelButtons levels = makeLevelButtons(w);
    m_levelClient = levels.client;
    m_levelDealer = levels.dealer;
    m_levelClient->setFocusPolicy(Qt::NoFocus);
    m_levelDealer->setFocusPolicy(Qt::NoFocus);
    connect(m_levelClient, &QToolButton::clicked, this, [this] { pressLevel(kLevelClient); });
    connect(m_levelDealer, &QToolButton::clicked, this, [this] { pressLevel(kLevelDealer); });
    col->addLayout(levels.row);

    m_names = new QListWidget;
    m_names->setObjectName(QStringLiteral("RzListBox1"));
    m_names->setFocusPolicy(Qt::NoFocus);
    connect(m_names, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            nameSelected();
    });
    col->addWidget(m_names, 1);
    m_nameTotal = label(QStringLiteral("StxtWjHz"), QString(), w);
    m_nameTotal->setWordWrap(true);
    col->addWidget(m_nameTotal);

    struct ScreenDef {
        const char *name;
        const char *caption;
    };
    const ScreenDef screens[] = {
        {"RzBitBtn9", "系统设置"},    {"RzBitBtn10", "玩家上庄设置"}, {"RzBitBtn14", "历史帐单"},
        {"RzBitBtn15", "操作记录"},   {"RzBitBtn16", "客户清单"},     {"RzBitBtn17", "吃码上报"},
        {"RzBitBtn18", "对奖/分析"},
    };
    for (const ScreenDef &s : screens) {
        QPushButton *b = screenButton(QString::fromLatin1(s.name), QString::fromUtf8(s.caption));
        connect(b, &QPushButton::clicked, this, [this, b] { openScreen(b->objectName()); });
        col->addWidget(b);
    }
    QPushButton *clear = screenButton(QStringLiteral("Rb_ClearData"), QStringLiteral("数据清空"));
    connect(clear, &QPushButton::clicked, this, &MainWindow::clearPeriod);
    col->addWidget(clear);
    QPushButton *period = screenButton(QStringLiteral("RzBitBtn20"), QStringLiteral("导入导出"));
    connect(period, &QPushButton::clicked, this, &MainWindow::periodMenu);
    col->addWidget(period);
    QPushButton *refresh = screenButton(QStringLiteral("RzBitBtn3"), QStringLiteral("刷新数据"));
    connect(refresh, &QPushButton::clicked, this, [this] {
        DataRefresh();
        focusQuickInput();
    });
    col->addWidget(refresh);
    m_net = new NetControl(this);
    connect(m_net, &NetControl::logLine, this, [this](const QString &line) { AddLog(line); });
    connect(m_net, &NetControl::refreshRequested, this, [this] { DataRefresh(); });
    col->addWidget(m_net->button());
    return w;
}

QWidget *MainWindow::buildEntryArea()
{
    auto *w = new QWidget;
    w->setStyleSheet(QStringLiteral("QPushButton { padding: 2px 3px; }"));
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);

    auto *amountRow = new QHBoxLayout;
    amountRow->setSpacing(2);
    amountRow->addWidget(new QLabel(QStringLiteral("金额:")));
    m_amount = new QLineEdit;
    m_amount->setObjectName(QStringLiteral("RzEditje"));
    m_amount->setMaxLength(8);
    m_amount->setFixedWidth(70);
    m_amount->installEventFilter(this);
    amountRow->addWidget(m_amount);
    auto entryButton = [&](const char *name, const char *caption) {
        QPushButton *b = screenButton(QString::fromLatin1(name), QString::fromUtf8(caption));
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        amountRow->addWidget(b);
        return b;
    };
    m_btnEach = entryButton("xzbtn_mz", "每注&J");
    m_btnShare = entryButton("xzbtn_pt", "平摊&P");
    m_btnBundle = entryButton("xzbtn_bt", "包特&B");
    QPushButton *anyPos = entryButton("xzbtn_pte", "平特&T");
    QPushButton *combBundle = entryButton("xzbtn_hbt", "合包特");
    QPushButton *combAny = entryButton("xzbtn_hpt", "合平特");
    connect(m_btnEach, &QPushButton::clicked, this, [this] { pressEntry(EntryButton::Each); });
    connect(m_btnShare, &QPushButton::clicked, this, [this] { pressEntry(EntryButton::Share); });
    connect(m_btnBundle, &QPushButton::clicked, this, [this] { pressEntry(EntryButton::Bundle); });
    connect(anyPos, &QPushButton::clicked, this, &MainWindow::pressAnyPosition);
    connect(combBundle, &QPushButton::clicked, this, [this] { pressCombined(true); });
    connect(combAny, &QPushButton::clicked, this, [this] { pressCombined(false); });
    col->addLayout(amountRow);

    auto *dialogRow = new QHBoxLayout;
    // Six long captions share the middle column's width at the smallest window size.
    dialogRow->setSpacing(1);
    struct DialogButton {
        const char *name;
        const char *caption;
        void (EntryDialogs::*show)();
    };
    const DialogButton dialogs[] = {
        {"xzbtn_dhte", "多号同额(*)", &EntryDialogs::showSameAmount},
        {"xzbtn_dhye", "多号异额(/)", &EntryDialogs::showDifferentAmounts},
        {"xzbtn_ds", "特段(D)", &EntryDialogs::showRange},
        {"xzbtn_qq", "接收QQ数据Q", &EntryDialogs::showChat},
        {"xzbtn_pm", "平码/平特", &EntryDialogs::showLinked},
    };
    for (const DialogButton &d : dialogs) {
        QPushButton *b = screenButton(QString::fromLatin1(d.name), QString::fromUtf8(d.caption));
        connect(b, &QPushButton::clicked, this, [this, show = d.show] {
            focusQuickInput();
            (m_entryDialogs->*show)();
        });
        dialogRow->addWidget(b);
    }
    QPushButton *undoButton = screenButton(QStringLiteral("BtnUndo"), QStringLiteral("撤消(Esc)"));
    connect(undoButton, &QPushButton::clicked, this, &MainWindow::undo);
    dialogRow->addWidget(undoButton);
    for (int i = 0; i < dialogRow->count(); ++i)
        dialogRow->itemAt(i)->widget()->setStyleSheet(QStringLiteral("QPushButton { padding: 2px 1px; }"));
    col->addLayout(dialogRow);

    m_quickGroup = new QGroupBox;
    m_quickGroup->setObjectName(QStringLiteral("RzGroupBox2"));
    auto *quickRow = new QHBoxLayout(m_quickGroup);
    quickRow->setContentsMargins(4, 2, 4, 2);
    m_quick = new QLineEdit;
    m_quick->setObjectName(QStringLiteral("RzEditKjsr"));
    m_quick->installEventFilter(this);
    QFont qf = m_quick->font();
    qf.setPointSize(qf.pointSize() + 3);
    m_quick->setFont(qf);
    m_quickPreview = new QPlainTextEdit;
    m_quickPreview->setObjectName(QStringLiteral("Mmo_HmList"));
    m_quickPreview->setReadOnly(true);
    m_quickPreview->setFocusPolicy(Qt::NoFocus);
    m_quickPreview->setFixedHeight(m_quick->sizeHint().height() + 4);
    quickRow->addWidget(m_quick, 1);
    quickRow->addWidget(m_quickPreview, 1);
    connect(m_quick, &QLineEdit::textChanged, this, &MainWindow::updateQuickPreview);
    col->addWidget(m_quickGroup);
    return w;
}

QWidget *MainWindow::buildClientTabs()
{
    m_clientTabs = new QTabWidget;
    m_clientTabs->setObjectName(QStringLiteral("RzPageWJ"));

    auto *smPage = new QWidget;
    smPage->setObjectName(QStringLiteral("RzTabWJSM"));
    auto *sm = new QVBoxLayout(smPage);
    sm->setContentsMargins(0, 0, 0, 0);
    sm->setSpacing(1);
    sm->addWidget(m_cells, 1);
    auto *smFoot = new QHBoxLayout;
    m_smTotal = label(QStringLiteral("LeSmHj"), QStringLiteral("散码合计："), smPage);
    m_smCount = label(QStringLiteral("LesmGs"), QStringLiteral("下注个数："), smPage);
    auto *byNumber = new QRadioButton(QStringLiteral("按号码排序"));
    byNumber->setObjectName(QStringLiteral("Rdb_SmAhOrder"));
    byNumber->setChecked(true);
    m_smByAmount = new QRadioButton(QStringLiteral("按大小排序"));
    m_smByAmount->setObjectName(QStringLiteral("Rdb_SmAdxOrder"));
    for (QRadioButton *r : {byNumber, m_smByAmount}) {
        r->setFocusPolicy(Qt::NoFocus);
        connect(r, &QRadioButton::clicked, this, &MainWindow::relayoutClientCells);
    }
    auto *clearSm = new LinkLabel(QStringLiteral("StaticText4"), QStringLiteral("清空散码"), smPage);
    clearSm->onClick = [this](const QPoint &) { clearLines(LineKind::SingleNumber); };
    auto *clearSel = new LinkLabel(QStringLiteral("StClearSel"), QStringLiteral("清除选定"), smPage);
    clearSel->onClick = [this](const QPoint &) { m_groups->clearSelection(); };
    auto *smTotals = new QHBoxLayout;
    smTotals->addWidget(m_smTotal);
    smTotals->addWidget(m_smCount);
    smTotals->addStretch();
    sm->addLayout(smTotals);
    smFoot->addWidget(byNumber);
    smFoot->addWidget(m_smByAmount);
    smFoot->addWidget(clearSm);
    smFoot->addWidget(clearSel);
    smFoot->addStretch();
    sm->addLayout(smFoot);
    m_clientTabs->addTab(smPage, QStringLiteral("散码"));

    auto linesPage = [this](const char *pageName, const char *gridName, QTableWidget *&grid, const char *totalName,
                            const char *totalCaption, QLabel *&total, const char *clearName, const char *clearCaption,
                            const char *deleteName, bool bundle) {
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
        total = label(QString::fromLatin1(totalName), QString::fromUtf8(totalCaption), page);
        foot->addWidget(total);
        foot->addStretch();
        QPushButton *clear = screenButton(QString::fromLatin1(clearName), QString::fromUtf8(clearCaption));
        QPushButton *one = screenButton(QString::fromLatin1(deleteName), QStringLiteral("删除一条"));
        connect(clear, &QPushButton::clicked, this,
                [this, bundle] { clearLines(bundle ? LineKind::Bundle : LineKind::Linked); });
        connect(one, &QPushButton::clicked, this, [this, bundle] { deleteOneLine(bundle); });
        foot->addWidget(clear);
        foot->addWidget(one);
        v->addLayout(foot);
        return page;
    };
    m_clientTabs->addTab(linesPage("RzTabWJBT", "DBGridEh2", m_btGrid, "LeWjBthz", "当前包特合计:", m_btTotal,
                                   "RzButton1", "清空当前玩家包特", "RzButton2", true),
                         QStringLiteral("包特"));
    m_clientTabs->addTab(linesPage("RzTabWJPLM", "DBGridEh3", m_pmGrid, "leWjPlmhz", "当前平码合计:", m_pmTotal,
                                   "RzButton3", "清空当前平码", "RzButton4", false),
                         QStringLiteral("平码/平特"));
    connect(m_clientTabs, &QTabWidget::currentChanged, this, [this](int page) {
        if (!m_shown)
            return;
        m_summaryTabs->setCurrentIndex(page);
        reloadClientTab();
    });
    return m_clientTabs;
}

QWidget *MainWindow::buildSummaryTabs()
{
    m_summaryTabs = new QTabWidget;
    m_summaryTabs->setObjectName(QStringLiteral("RzPageTJ"));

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
    for (QRadioButton *r : {m_viewKeep, m_viewClient, m_viewDealer}) {
        r->setFocusPolicy(Qt::NoFocus);
        views->addWidget(r);
        connect(r, &QRadioButton::clicked, this, [this] {
            DataRefresh();
        });
    }
    m_trbt = new QCheckBox(QStringLiteral("摊入包特"));
    m_trbt->setObjectName(QStringLiteral("ChkTRBT"));
    m_trbt->setFocusPolicy(Qt::NoFocus);
    connect(m_trbt, &QCheckBox::clicked, this, [this](bool on) {
        Settings::instance().set(Key::TRBT, on);
        DataRefresh();
        focusQuickInput();
    });
    views->addWidget(m_trbt);
    views->addStretch();
    kv->addLayout(views);
    m_keep = new KeepCells;
    kv->addWidget(m_keep, 1);
    auto *foot = new QHBoxLayout;
    m_keepTotal = label(QStringLiteral("LeHz"), QStringLiteral("合计："), keepPage);
    foot->addWidget(m_keepTotal);
    foot->addWidget(new QLabel(QStringLiteral("个数:")));
    m_keepCount = label(QStringLiteral("StGs"), QString(), keepPage);
    foot->addWidget(m_keepCount);
    foot->addStretch();
    auto *byNumber = new QRadioButton(QStringLiteral("按号码排序"));
    byNumber->setObjectName(QStringLiteral("Rdb_HzAhOrder"));
    byNumber->setChecked(true);
    m_keepByAmount = new QRadioButton(QStringLiteral("按大小排序"));
    m_keepByAmount->setObjectName(QStringLiteral("Rdb_HzAdxOrder"));
    for (QRadioButton *r : {byNumber, m_keepByAmount}) {
        r->setFocusPolicy(Qt::NoFocus);
        connect(r, &QRadioButton::clicked, this, &MainWindow::relayoutKeepCells);
        foot->addWidget(r);
    }
    kv->addLayout(foot);
    auto *counters = new QHBoxLayout;
    counters->setSpacing(6);
    counters->addWidget(new QLabel(QStringLiteral("盈利:")));
    m_profit = label(QStringLiteral("StYl"), QString(), keepPage);
    counters->addWidget(m_profit);
    counters->addWidget(new QLabel(QStringLiteral("亏损:")));
    m_loss = label(QStringLiteral("StKs"), QString(), keepPage);
    counters->addWidget(m_loss);
    counters->addWidget(new QLabel(QStringLiteral("风险:")));
    m_risk = label(QStringLiteral("StFx"), QString(), keepPage);
    counters->addWidget(m_risk);
    counters->addStretch();
    auto *stats = new LinkLabel(QStringLiteral("StaticText7"), QStringLiteral("分组统计"), keepPage);
    stats->onClick = [this](const QPoint &) { openGroupStats(); };
    counters->addWidget(stats);
    kv->addLayout(counters);
    // The copy links have a row of their own: the current name's link grows with the name.
    auto *copies = new QHBoxLayout;
    copies->addStretch();
    m_copyName = new LinkLabel(QStringLiteral("StCopy"), QStringLiteral("复制数据"), keepPage);
    auto *copyAll = new LinkLabel(QStringLiteral("stCopy_All"), QStringLiteral("复制汇总数据"), keepPage);
    copies->addWidget(m_copyName);
    copies->addWidget(copyAll);
    kv->addLayout(copies);

    static_cast<LinkLabel *>(m_copyName)->onClick = [this](const QPoint &at) {
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("CpUserDataMenu"));
        const std::pair<const char *, const char *> entries[] = {
            {"N4", "散码数据"}, {"N5", "包特数据"}, {"N6", "平码数据"}, {"N18", "平特数据"}, {"N8", "所有数据"}};
        int i = 0;
        for (const auto &e : entries) {
            QAction *a = menu.addAction(QString::fromUtf8(e.second));
            a->setObjectName(QString::fromLatin1(e.first));
            const int which = i++;
            connect(a, &QAction::triggered, this, [this, which] { copyName(which); });
        }
        menu.exec(at);
    };
    static_cast<LinkLabel *>(copyAll)->onClick = [this](const QPoint &at) {
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("cpAllDataMenu"));
        struct Entry {
            const char *name;
            const char *caption;
            CopyKind kind;
            const char *view;
        };
        const Entry entries[] = {
            {"N9", "散码吃码数据", CopyKind::SanMa, "吃码"},   {"N10", "散码玩家数据", CopyKind::SanMa, "玩家"},
            {"N11", "散码上庄数据", CopyKind::SanMa, "上庄"},  {"N13", "包特玩家数据", CopyKind::BaoTe, "玩家"},
            {"N14", "包特上庄数据", CopyKind::BaoTe, "上庄"},  {"N16", "平码玩家数据", CopyKind::PingMa, "玩家"},
            {"N17", "平码上庄数据", CopyKind::PingMa, "上庄"}, {"N20", "平特玩家数据", CopyKind::PingTe, "玩家"},
            {"N21", "平特上庄数据", CopyKind::PingTe, "上庄"},
        };
        for (const Entry &e : entries) {
            QAction *a = menu.addAction(QString::fromUtf8(e.caption));
            a->setObjectName(QString::fromLatin1(e.name));
            const CopyKind kind = e.kind;
            const QString view = QString::fromUtf8(e.view);
            connect(a, &QAction::triggered, this, [this, kind, view] { copyView(kind, view); });
        }
        menu.exec(at);
    };
    m_summaryTabs->addTab(keepPage, QStringLiteral("散码汇总"));

    auto itemsPage = [this](const char *gridName, const char *levelName, const QStringList &levels,
                            QList<QRadioButton *> &levelButtons, const char *modeName, QList<QRadioButton *> &modeButtons,
                            QTableWidget *&grid, const char *totalName, QLabel *&total) {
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
            connect(r, &QRadioButton::clicked, this, &MainWindow::reloadSummaryTab);
        }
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
            connect(r, &QRadioButton::clicked, this, &MainWindow::reloadSummaryTab);
        }
        modeButtons.first()->setChecked(true);
        v->addWidget(levelBox);
        v->addWidget(modeBox);
        grid = new QTableWidget(0, 0);
        grid->setObjectName(QString::fromLatin1(gridName));
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->verticalHeader()->hide();
        grid->setFocusPolicy(Qt::NoFocus);
        v->addWidget(grid, 1);
        total = label(QString::fromLatin1(totalName), QStringLiteral("汇总合计:"), page);
        v->addWidget(total);
        return page;
    };
    m_summaryTabs->addTab(itemsPage("DBGridEh4", "RdgBt", {QStringLiteral("玩家包特汇总"), QStringLiteral("上庄包特汇总")},
                                    m_btLevel, "RdgBtHzfs", m_btMode, m_btSummary, "LeHzBthz", m_btSummaryTotal),
                          QStringLiteral("包特汇总"));
    m_summaryTabs->addTab(itemsPage("DBGridEh5", "RdgPm",
                                    {QStringLiteral("玩家平连码汇总"), QStringLiteral("上庄平连码汇总")}, m_pmLevel,
                                    "RdgPmHzfs", m_pmMode, m_pmSummary, "LeHzPmhz", m_pmSummaryTotal),
                          QStringLiteral("平码/平特汇总"));
    connect(m_summaryTabs, &QTabWidget::currentChanged, this, [this] {
        if (m_shown)
            reloadSummaryTab();
    });
    return m_summaryTabs;
}

void MainWindow::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    m_paneOperator = label(QStringLiteral("RSPopr"), QStringLiteral("操作员："), bar);
    m_paneName = label(QStringLiteral("RSPName"), QStringLiteral("客户："), bar);
    m_paneIp = label(QStringLiteral("RzStatusPane4"), QStringLiteral("IP：未获取"), bar);
    bar->addWidget(m_paneOperator);
    bar->addWidget(m_paneName);
    bar->addWidget(m_net->serverPane());
    bar->addWidget(m_paneIp);
    bar->addWidget(m_net->addressPane());
    // The fixed notice fills what the panes leave; it is the one text that may be shortened.
    auto *notice = new ElidedLabel(
        QStringLiteral("本软件系娱乐软件，只能用于娱乐或技术探讨，不得用于赌博或其它非法用途，否则后果自负！"), bar);
    notice->setObjectName(QStringLiteral("RzStatusPane1"));
    notice->setEnabled(false);
    bar->addWidget(notice, 1);
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (m_fontScaler) {
        m_fontScaler->resized(event->size());
        m_keep->shrinkCaptions();
    }
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shown)
        firstShow();
}

void MainWindow::firstShow()
{
    m_shown = true;
    createScreens();
    m_net->startRefreshListener();
    runShowSteps();
    MainCaption();
}

void MainWindow::runShowSteps()
{
    UpgradeSchema();
    refitMainWindowWidths(this);
    setEntryHints();
    runtime().stationId = NewGuidStr();
    m_paneOperator->setText(QStringLiteral("操作员：") + runtime().operatorName);
    m_groups->ViewCode(Settings::instance().flag(Key::VIEWCODE), groupShortCodes());
    m_trbt->setChecked(Settings::instance().flag(Key::TRBT));
    clearOverAlertList();
    m_levelClient->setChecked(true);
    pressLevel(kLevelClient);
    DataRefresh();
    m_paneIp->setText(QStringLiteral("IP： ") + LocalIP());
    focusQuickInput();
}

void MainWindow::setEntryHints()
{
    switch (Settings::instance().integer(Key::ENTERSET)) {
    case 0:
        m_amount->setToolTip(QStringLiteral("输入下注数：按回车每注，按 + 号平摊。"));
        m_quick->setToolTip(QStringLiteral("输入号码和下注数：按回车每注，按 + 号平摊。"));
        break;
    case 1:
        m_amount->setToolTip(QStringLiteral("输入下注数：按回车平摊，按 + 号每注。"));
        m_quick->setToolTip(QStringLiteral("输入号码和下注数：按回车平摊，按 + 号每注。"));
        break;
    default:
        m_amount->setToolTip(QStringLiteral("输入下注数：按回车包特，按 + 号平摊。"));
        m_quick->setToolTip(QStringLiteral("输入号码和下注数：按回车每注，按 + 号平摊。"));
        break;
    }
}

void MainWindow::MainCaption()
{
    const Runtime &rt = runtime();
    setWindowTitle(rt.productName + QStringLiteral(" V") + rt.versionText + QStringLiteral("   ") + rt.contactText);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_confirmClose && !askYesNo(QStringLiteral("确定要退出程序吗？"), QStringLiteral("提示"))) {
        event->ignore();
        return;
    }
    m_pad->hide();
    event->accept();
}

QString MainWindow::currentName() const
{
    QListWidgetItem *item = m_names->currentItem();
    return item ? item->text() : QString();
}

void MainWindow::pressLevel(const QString &level)
{
    const bool clients = level == kLevelClient;
    (clients ? m_levelClient : m_levelDealer)->setChecked(true);
    const QSignalBlocker block(m_names);
    fillNameList(m_names, level);
    QPalette p = m_names->palette();
    p.setColor(QPalette::Text, clients ? palette().color(QPalette::WindowText) : QColor(220, 0, 0));
    m_names->setPalette(p);
    const int remembered = clients ? m_clientIndex : m_dealerIndex;
    m_names->setCurrentRow(remembered >= 0 && remembered < m_names->count() ? remembered : m_names->count() - 1);
    m_level = level;
    nameSelected();
}

void MainWindow::nameSelected()
{
    const QString name = currentName();
    m_paneName->setText(QStringLiteral("客户：") + name);
    m_copyName->setText(QStringLiteral("复制") + name + QStringLiteral("数据"));
    if (m_level == kLevelClient) {
        m_clientIndex = m_names->currentRow();
        m_quickGroup->setTitle(QStringLiteral("玩家『") + name + QStringLiteral("』快捷输入"));
    } else {
        m_dealerIndex = m_names->currentRow();
        m_quickGroup->setTitle(QStringLiteral("上庄『") + name + QStringLiteral("』快捷输入"));
        const Tkhzl dealer = GetKhzlByName(name);
        if (dealer.Network && dealer.Grade == kLevelDealer)
            // A failed connection offers its retry dialog without taking the keyboard.
            UpstreamClient::instance().ConnectDealer(dealer, RetryStyle::Offer);
    }
    if (m_shown)
        reloadClientTab();
    focusQuickInput();
}

void MainWindow::focusQuickInput()
{
    if (m_quick)
        m_quick->setFocus();
}

void MainWindow::AddLog(const QString &text)
{
    if (QThread::currentThread() != thread()) {
        QPointer<MainWindow> self(this);
        QMetaObject::invokeMethod(this, [self, text] {
            if (self)
                self->appendLogLine(text);
        }, Qt::QueuedConnection);
        return;
    }
    appendLogLine(text);
}

void MainWindow::appendLogLine(const QString &text)
{
    m_log->addLine(text);
    if (m_groups->mode() != SelectionMode::Whole)
        m_groups->setMode(SelectionMode::Whole);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (event->type() == QEvent::KeyPress && w && w->window() == this) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == m_amount || watched == m_quick) {
            if (key->key() == Qt::Key_J && (key->modifiers() & Qt::ControlModifier)) {
                m_pad->setTarget(static_cast<QLineEdit *>(watched));
                m_pad->toggleKeyboard();
                return true;
            }
        }
        if (handleWindowKey(key))
            return true;
        if (watched == m_amount || watched == m_quick) {
            const bool amount = watched == m_amount;
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                amount ? amountKey(false) : quickInputSubmit(false);
                return true;
            case Qt::Key_Backspace:
            case Qt::Key_Delete:
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Home:
            case Qt::Key_End:
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                return false;
            default:
                break;
            }
            const QString text = key->text();
            if (text.isEmpty() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
                return false;
            const QChar ch = text.at(0);
            if (ch == QLatin1Char('+')) {
                amount ? amountKey(true) : quickInputSubmit(true);
                return true;
            }
            if (ch.isDigit() || ch == QLatin1Char('.')) {
                PlayDigit(ch);
                return false;
            }
            if (ch == QLatin1Char('-'))
                return false;
            if (!amount && ch == QLatin1Char(' '))
                return false; // blanks are ignored by the line's reading
            return true;
        }
    } else if (event->type() == QEvent::FocusIn && (watched == m_amount || watched == m_quick)) {
        auto *box = static_cast<QLineEdit *>(watched);
        m_pad->setTarget(box);
        QPalette p = box->palette();
        p.setColor(QPalette::Base, focusedColour());
        box->setPalette(p);
    } else if (event->type() == QEvent::FocusOut && (watched == m_amount || watched == m_quick)) {
        auto *box = static_cast<QLineEdit *>(watched);
        QPalette p = box->palette();
        p.setColor(QPalette::Base, palette().color(QPalette::Base));
        box->setPalette(p);
        if (!m_pad->underMouse())
            m_pad->hide();
    } else if (event->type() == QEvent::MouseButtonPress && (watched == m_amount || watched == m_quick)) {
        m_pad->showFor(static_cast<QLineEdit *>(watched));
    } else if (event->type() == QEvent::MouseButtonDblClick && qobject_cast<QLineEdit *>(watched) &&
               w->window() == this) {
        m_pad->hide();
    }
    return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::handleWindowKey(QKeyEvent *key)
{
    if (!isActiveWindow() && QApplication::activeModalWidget())
        return false;
    const int k = key->key();
    if (k == Qt::Key_Escape) {
        undo();
        return true;
    }
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) {
        const QStringList signs = {QStringLiteral("鼠"), QStringLiteral("牛"), QStringLiteral("虎"), QStringLiteral("兔"),
                                   QStringLiteral("龙"), QStringLiteral("蛇"), QStringLiteral("马"), QStringLiteral("羊"),
                                   QStringLiteral("猴"), QStringLiteral("鸡"), QStringLiteral("狗"), QStringLiteral("猪")};
        const QStringList kjj = Settings::instance().text(Key::KJJ).split(QLatin1Char(','));
        const int slot = k - Qt::Key_F1;
        bool ok = false;
        const int index = slot < kjj.size() ? kjj.at(slot).trimmed().toInt(&ok) : -1;
        // A key without a valid entry does nothing.
        if (ok && index >= 0 && index < 12)
            m_groups->clickGroup(signs.at(index));
        return true;
    }
    const QString text = key->text();
    if (text == QStringLiteral("*")) {
        findChild<QPushButton *>(QStringLiteral("xzbtn_dhte"))->click();
        return true;
    }
    if (text == QStringLiteral("/")) {
        findChild<QPushButton *>(QStringLiteral("xzbtn_dhye"))->click();
        return true;
    }
    if (text.compare(QStringLiteral("d"), Qt::CaseInsensitive) == 0) {
        findChild<QPushButton *>(QStringLiteral("xzbtn_ds"))->click();
        return true;
    }
    if (text.compare(QStringLiteral("q"), Qt::CaseInsensitive) == 0) {
        findChild<QPushButton *>(QStringLiteral("xzbtn_qq"))->click();
        return true;
    }
    return false;
}

} // namespace lhc
