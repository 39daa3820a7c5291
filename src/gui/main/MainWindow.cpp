/*
 * Builds the main window in four columns: the name list and command buttons, then the group panel
 * with entry area and client tabs, then the summary and log, then the risk grid, with a status bar
 * below. Figures flow one way. DataRefresh builds a RefreshRequest from the current name and both
 * tab widgets, computes it, and applyRefresh pushes the result to every display. m_shown blocks
 * refreshes until the first show, which runs the show steps. The constructor installs global
 * callbacks for order log lines, data changes and the network confirm, and the destructor clears
 * them. Log lines from any thread reach the pane on the GUI thread.
 */
#include "main/MainWindow.h"

#include "admin/GroupCodes.h"
#include "app/MsgBox.h"
#include "app/Runtime.h"
#include "app/Settings.h"
#include "entry/EntryDialogs.h"
#include "entry/Posting.h"
#include "entry/PrepareOrder.h"
#include "main/BetEntry.h"
#include "main/ClientTabs.h"
#include "main/FontScaler.h"
#include "main/GroupPanel.h"
#include "main/HelpMenu.h"
#include "main/LogPane.h"
#include "main/MainWindowWidths.h"
#include "main/NetControl.h"
#include "main/PeriodCommands.h"
#include "main/RiskGrid.h"
#include "main/SummaryTabs.h"
#include "main/WindowKeys.h"
#include "net/UpstreamClient.h"
#include "numbers/Groups.h"
#include "store/ChangeNotice.h"
#include "store/DataAccess.h"
#include "store/Refresh.h"
#include "widgets/ElidedLabel.h"
#include "widgets/NameList.h"
#include "widgets/NamedLabel.h"
#include "widgets/NumberCells.h"
#include "widgets/NumberPad.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

namespace lhc {

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Tfrm_Main"));
    // The minimum and starting size equal the designed size passed to FontScaler, so the font
    // factor starts at 1.
    setMinimumSize(1016, 742);
    resize(1016, 742);

    auto *central = new QWidget(this);
    auto *row = new QHBoxLayout(central);
    // Narrow gaps leave the columns the room of a 1016 x 742 screen less a title bar and borders.
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    row->addWidget(buildLeftColumn());

    auto *middle = new QVBoxLayout;
    middle->setSpacing(2);
    // The cells are created before GroupPanel and ClientTabs because both are constructed with
    // them.
    m_cells = new NumberCells;
    m_groups = new GroupPanel(m_cells);
    middle->addWidget(m_groups);
    middle->addWidget(buildEntryArea());
    // The name is passed as a function, so the clear and delete buttons read the current name at
    // click time.
    m_clientTabs = new ClientTabs(m_cells, [this] { return currentName(); });
    middle->addWidget(m_clientTabs, 1);
    // The stretch factors 11 and 9 split spare width between the middle and right columns; for
    // example, 200 spare pixels give 110 and 90.
    row->addLayout(middle, 11);

    auto *right = new QVBoxLayout;
    right->setSpacing(2);
    m_summary = new SummaryTabs([this] { return currentName(); });
    right->addWidget(m_summary);
    m_log = new LogPane;
    right->addWidget(m_log, 1);
    row->addLayout(right, 9);

    m_riskGrid = new RiskGrid;
    row->addWidget(m_riskGrid);
    setCentralWidget(central);
    buildStatusBar();

    // This runs after every widget exists. The font scaler records fixed widths only on its first
    // apply, so it sees the widths set here.
    fitMainWindowWidths(this);
    m_pad = new NumberPad(this);
    const EntryHost host{[this] { return currentName(); }, [this] { DataRefresh(); },
                         [this](EntryPages pages) { showPages(pages); }};
    m_entryDialogs = new EntryDialogs(this, host);
    // BetEntry receives the amount box, the entry buttons and the quick input, so buildEntryArea
    // must already have run.
    m_entry = new BetEntry({m_groups, m_cells, m_amount, m_btnEach, m_btnShare, m_btnBundle, m_quick, m_quickPreview},
                           {host, [this] { focusQuickInput(); }, [this](const QString &line) { AddLog(line); }}, this);
    // When AUTOFS is off, m_fontScaler stays null and resizeEvent skips scaling.
    if (Settings::instance().flag(Key::AUTOFS)) {
        m_fontScaler = std::make_unique<FontScaler>(this, QSize(1016, 742));
        // The risk grid keeps its small font so that all 49 rows stay readable in one column.
        m_fontScaler->keep(m_riskGrid);
    }
    m_log->load(runtime().dataDir + QStringLiteral("Czjl.Log"));

    // The bundle entry button is enabled only in Whole mode.
    connect(m_groups, &GroupPanel::modeChanged, this,
            [this](SelectionMode mode) { m_btnBundle->setEnabled(mode == SelectionMode::Whole); });
    connect(m_groups, &GroupPanel::pickTraceChanged, m_log, &LogPane::showTrace);
    connect(m_groups, &GroupPanel::focusAmountRequested, this, [this] { m_amount->setFocus(); });
    connect(m_groups, &GroupPanel::focusQuickInputRequested, this, &MainWindow::focusQuickInput);
    connect(m_cells, &NumberCells::boxChanged, m_entry, &BetEntry::numberBoxChanged);
    // The number pad follows the box being edited and hides when the box is left.
    connect(m_cells, &NumberCells::boxEntered, this, [this](int n) { m_pad->showFor(m_cells->box(n)); });
    connect(m_cells, &NumberCells::boxLeft, this, [this] { m_pad->hide(); });
    connect(m_cells, &NumberCells::keypadToggleRequested, m_pad, &NumberPad::toggleKeyboard);
    connect(m_riskGrid, &RiskGrid::sorted, this, &MainWindow::focusQuickInput);
    connect(m_clientTabs, &ClientTabs::linesChanged, this, &MainWindow::DataRefresh);
    connect(m_clientTabs, &ClientTabs::logLine, this, &MainWindow::AddLog);
    connect(m_clientTabs, &ClientTabs::clearSelectionRequested, m_groups, &GroupPanel::clearSelection);
    connect(m_clientTabs, &ClientTabs::focusQuickInputRequested, this, &MainWindow::focusQuickInput);
    // A client tab change moves the summary to the same page and reloads the figures. Changes made
    // before the first show are ignored.
    connect(m_clientTabs, &QTabWidget::currentChanged, this, [this](int page) {
        if (!m_shown)
            return;
        m_summary->setCurrentIndex(page);
        DataRefresh();
    });
    connect(m_summary, &SummaryTabs::refreshRequested, this, &MainWindow::DataRefresh);
    connect(m_summary, &SummaryTabs::focusQuickInputRequested, this, &MainWindow::focusQuickInput);
    connect(m_summary, &SummaryTabs::groupStatsRequested, this, &MainWindow::openGroupStats);

    m_keys = std::make_unique<WindowKeys>(this, m_amount, m_quick, m_pad, m_groups,
                                          WindowKeys::Actions{[this] { m_entry->undo(); },
                                                              [this](bool plus) { m_entry->amountKey(plus); },
                                                              [this](bool plus) { m_entry->quickInputSubmit(plus); }});

    // Posting hands its log line from any thread; it is queued here without waiting.
    QPointer<MainWindow> self(this);
    // self is checked both when the line is posted and when the queued call runs, because the
    // window may be destroyed in between.
    setOrderLogSink([self](const QString &line) {
        if (self)
            QMetaObject::invokeMethod(
                self,
                [self, line] {
                    if (self)
                        self->AddLog(line);
                },
                Qt::QueuedConnection);
    });
    // Every committed change of data tells the other stations and the owner's web view.
    setChangeSink([this](const QList<DataChange> &) {
        SendRefresh();
        if (m_net)
            m_net->noteChange();
    });
    // The network order goes ahead only when the user answers yes.
    setNetworkClientConfirm([](const TXzRec &) {
        return askYesNo(QStringLiteral("对网络玩家下注将会造成您的数据与对方的数据不符，继续吗？"),
                        QStringLiteral("提示"));
    });
}

// Every callback installed for this window is cleared here, so no other code calls into a
// destroyed window. m_keys is released while the widgets it was given still exist.
MainWindow::~MainWindow()
{
    setOrderLogSink({});
    setChangeSink({});
    setNetworkClientConfirm({});
    UpstreamClient::instance().setRetryPrompt({});
    UpstreamClient::instance().setRetryOffer({});
    UpstreamClient::instance().setWaitText({});
    UpstreamClient::instance().setStatusText({});
    m_keys.reset();
}

// The button has no parent; adding it to a layout gives it one. NoFocus keeps keyboard focus on
// the entry boxes.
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
    // A row of -1, as when the list is emptied, is ignored.
    connect(m_names, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            nameSelected();
    });
    col->addWidget(m_names, 1);
    m_nameTotal = namedLabel(QStringLiteral("StxtWjHz"), QString(), w);
    m_nameTotal->setWordWrap(true);
    col->addWidget(m_nameTotal);

    struct ScreenDef {
        const char *name;
        const char *caption;
    };
    const ScreenDef screens[] = {
        {"RzBitBtn9", "系统设置"},  {"RzBitBtn10", "玩家上庄设置"}, {"RzBitBtn14", "历史帐单"},
        {"RzBitBtn15", "操作记录"}, {"BtnSjjl", "审计记录"},        {"RzBitBtn16", "客户清单"},
        {"RzBitBtn17", "吃码上报"}, {"RzBitBtn18", "对奖/分析"},
    };
    for (const ScreenDef &s : screens) {
        QPushButton *b = screenButton(QString::fromLatin1(s.name), QString::fromUtf8(s.caption));
        // The screen is chosen by the button's object name.
        connect(b, &QPushButton::clicked, this, [this, b] { openScreen(b->objectName()); });
        col->addWidget(b);
    }
    m_period = new PeriodCommands(this);
    connect(m_period, &PeriodCommands::periodCleared, this, &MainWindow::DataRefresh);
    // A newly opened database reruns the show steps. An empty title brings back the standard
    // caption.
    connect(m_period, &PeriodCommands::databaseOpened, this, [this](const QString &title) {
        runShowSteps();
        if (title.isEmpty())
            MainCaption();
        else
            setWindowTitle(title);
    });
    connect(m_period, &PeriodCommands::finished, this, &MainWindow::focusQuickInput);
    QPushButton *clear = screenButton(QStringLiteral("Rb_ClearData"), QStringLiteral("数据清空"));
    connect(clear, &QPushButton::clicked, m_period, &PeriodCommands::clearPeriod);
    col->addWidget(clear);
    QPushButton *period = screenButton(QStringLiteral("RzBitBtn20"), QStringLiteral("导入导出"));
    connect(period, &QPushButton::clicked, m_period, &PeriodCommands::popUpMenu);
    col->addWidget(period);
    QPushButton *refresh = screenButton(QStringLiteral("RzBitBtn3"), QStringLiteral("刷新数据"));
    connect(refresh, &QPushButton::clicked, this, [this] {
        DataRefresh();
        focusQuickInput();
    });
    col->addWidget(refresh);
    col->addWidget(makeHelpButton(this));
    m_net = new NetControl(this);
    connect(m_net, &NetControl::logLine, this, [this](const QString &line) { AddLog(line); });
    connect(m_net, &NetControl::refreshRequested, this, [this] { DataRefresh(); });
    col->addWidget(m_net->button());
    return w;
}

QWidget *MainWindow::buildEntryArea()
{
    auto *w = new QWidget;
    // Because of this style sheet, FontScaler treats every control below this widget as styled and
    // records a font of its own for each.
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
    // The "&" makes the next letter the button's Alt shortcut.
    m_btnEach = entryButton("xzbtn_mz", "每注&J");
    m_btnShare = entryButton("xzbtn_pt", "平摊&P");
    m_btnBundle = entryButton("xzbtn_bt", "包特&B");
    QPushButton *anyPos = entryButton("xzbtn_pte", "平特&T");
    QPushButton *combBundle = entryButton("xzbtn_hbt", "合包特");
    QPushButton *combAny = entryButton("xzbtn_hpt", "合平特");
    connect(m_btnEach, &QPushButton::clicked, this, [this] { m_entry->pressEntry(EntryButton::Each); });
    connect(m_btnShare, &QPushButton::clicked, this, [this] { m_entry->pressEntry(EntryButton::Share); });
    connect(m_btnBundle, &QPushButton::clicked, this, [this] { m_entry->pressEntry(EntryButton::Bundle); });
    connect(anyPos, &QPushButton::clicked, this, [this] { m_entry->pressAnyPosition(); });
    connect(combBundle, &QPushButton::clicked, this, [this] { m_entry->pressCombined(true); });
    connect(combAny, &QPushButton::clicked, this, [this] { m_entry->pressCombined(false); });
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
        // Focus moves to the quick input before the dialog opens, so it is there again when the
        // dialog closes.
        connect(b, &QPushButton::clicked, this, [this, show = d.show] {
            focusQuickInput();
            (m_entryDialogs->*show)();
        });
        dialogRow->addWidget(b);
    }
    QPushButton *undoButton = screenButton(QStringLiteral("BtnUndo"), QStringLiteral("撤消(Esc)"));
    connect(undoButton, &QPushButton::clicked, this, [this] { m_entry->undo(); });
    dialogRow->addWidget(undoButton);
    // Each dialogRow item is one of the six buttons added above, so widget() is never null here.
    // The tighter horizontal padding replaces the container's.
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
    // The preview is kept to the quick box's height plus 4 pixels, so the two sit level.
    m_quickPreview->setFixedHeight(m_quick->sizeHint().height() + 4);
    quickRow->addWidget(m_quick, 1);
    quickRow->addWidget(m_quickPreview, 1);
    connect(m_quick, &QLineEdit::textChanged, this, [this] { m_entry->updateQuickPreview(); });
    col->addWidget(m_quickGroup);
    return w;
}

// The name is set first, then the client tabs and the summary each fill in their own part.
RefreshRequest MainWindow::refreshRequest() const
{
    RefreshRequest r;
    r.name = currentName();
    m_clientTabs->fillRequest(r);
    m_summary->fillRequest(r);
    return r;
}

// This does nothing before the first show, so construction and name-list filling cause no loads.
void MainWindow::DataRefresh()
{
    if (!m_shown)
        return;
    applyRefresh(RefreshFigures(refreshRequest()));
}

void MainWindow::applyRefresh(const RefreshResult &result)
{
    // Updates are off while the four areas change, so the window repaints once.
    setUpdatesEnabled(false);
    m_clientTabs->showFigures(result);
    m_nameTotal->setText(result.nameTotal.text);
    m_summary->showFigures(result);
    m_riskGrid->showTable(result.risk);
    setUpdatesEnabled(true);
}

void MainWindow::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    m_paneOperator = namedLabel(QStringLiteral("RSPopr"), QStringLiteral("操作员："), bar);
    m_paneName = namedLabel(QStringLiteral("RSPName"), QStringLiteral("客户："), bar);
    m_paneIp = namedLabel(QStringLiteral("RzStatusPane4"), QStringLiteral("IP：未获取"), bar);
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
    // Stretch 1 gives the notice all the width the panes leave. Disabling it greys the text.
    bar->addWidget(notice, 1);
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (m_fontScaler) {
        m_fontScaler->resized(event->size());
        // Captions are shrunk after the scaler has changed the box fonts they are sized from.
        m_summary->shrinkCaptions();
    }
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // showEvent arrives on every show, but firstShow sets m_shown, so it runs only once.
    if (!m_shown)
        firstShow();
}

void MainWindow::firstShow()
{
    // m_shown is set first, because DataRefresh inside runShowSteps does nothing while it is
    // false.
    m_shown = true;
    createScreens();
    runShowSteps();
    MainCaption();
}

void MainWindow::runShowSteps()
{
    UpgradeSchema();
    refitMainWindowWidths(this);
    setEntryHints();
    // A new station id is made each time these steps run, both at first show and after each
    // database open.
    runtime().stationId = NewGuidStr();
    m_net->followChanges();
    m_paneOperator->setText(QStringLiteral("操作员：") + runtime().operatorName);
    m_groups->ViewCode(Settings::instance().flag(Key::VIEWCODE), groupShortCodes());
    m_summary->setTrbt(Settings::instance().flag(Key::TRBT));
    clearOverAlertList();
    m_levelClient->setChecked(true);
    // pressLevel refreshes through nameSelected. The DataRefresh below repeats the refresh after
    // the alert list has been cleared.
    pressLevel(kLevelClient);
    DataRefresh();
    m_paneIp->setText(QStringLiteral("IP： ") + LocalIP());
    focusQuickInput();
}

void MainWindow::setEntryHints()
{
    // ENTERSET 0 and 1 swap Enter and "+" between each and share. Any other value makes Enter the
    // bundle key for the amount box.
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
    // When m_confirmClose is false, the window closes without asking.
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
    // Any level other than kLevelClient is treated as the dealer list.
    const bool clients = level == kLevelClient;
    (clients ? m_levelClient : m_levelDealer)->setChecked(true);
    // Signals are blocked while the list is refilled, so nameSelected runs once, explicitly,
    // below. A remembered row of 5 in a list of 3 selects row 2, the last. An empty list selects
    // row -1, which leaves the current name empty.
    const QSignalBlocker block(m_names);
    fillNameList(m_names, level);
    QPalette p = m_names->palette();
    p.setColor(QPalette::Text, clients ? palette().color(QPalette::WindowText) : QColor(220, 0, 0));
    m_names->setPalette(p);
    const int remembered = clients ? m_clientIndex : m_dealerIndex;
    m_names->setCurrentRow(remembered >= 0 && remembered < m_names->count() ? remembered : m_names->count() - 1);
    // m_level is set before nameSelected, which reads it to decide which row to remember.
    m_level = level;
    nameSelected();
}

void MainWindow::nameSelected()
{
    const QString name = currentName();
    m_paneName->setText(QStringLiteral("客户：") + name);
    m_summary->setName(name);
    if (m_level == kLevelClient) {
        m_clientIndex = m_names->currentRow();
        m_quickGroup->setTitle(QStringLiteral("玩家『") + name + QStringLiteral("』快捷输入"));
    } else {
        m_dealerIndex = m_names->currentRow();
        m_quickGroup->setTitle(QStringLiteral("上庄『") + name + QStringLiteral("』快捷输入"));
        const Tkhzl dealer = GetKhzlByName(name);
        // Only a network dealer whose grade is kLevelDealer is connected.
        if (dealer.Network && dealer.Grade == kLevelDealer)
            // A failed connection offers its retry dialog without taking the keyboard.
            UpstreamClient::instance().ConnectDealer(dealer, RetryStyle::Offer);
    }
    if (m_shown)
        DataRefresh();
    focusQuickInput();
}

void MainWindow::showPages(EntryPages pages)
{
    // SanMa maps to page 0, BaoTe to page 1, and every other value to page 2.
    const int page = pages == EntryPages::SanMa ? 0 : pages == EntryPages::BaoTe ? 1 : 2;
    const bool clients = m_level == kLevelClient;
    m_summary->checkLevel(page, clients);
    // Changing the tab reloads through the currentChanged handler. On the same tab, SanMa skips
    // the reload.
    if (m_clientTabs->currentIndex() != page)
        m_clientTabs->setCurrentIndex(page); // switches the summary page and reloads
    else if (pages != EntryPages::SanMa)
        DataRefresh();
    // The summary is set here too, because the tab handler ignores changes before the first show.
    if (m_summary->currentIndex() != page)
        m_summary->setCurrentIndex(page);
}

void MainWindow::focusQuickInput()
{
    if (m_quick)
        m_quick->setFocus();
}

void MainWindow::AddLog(const QString &text)
{
    // Off the GUI thread the line is queued and guarded by QPointer. On it, the line is added at
    // once.
    if (QThread::currentThread() != thread()) {
        QPointer<MainWindow> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, text] {
                if (self)
                    self->appendLogLine(text);
            },
            Qt::QueuedConnection);
        return;
    }
    appendLogLine(text);
}

void MainWindow::appendLogLine(const QString &text)
{
    m_log->addLine(text);
    // Every logged line returns the group panel to Whole mode, which clears the group and number
    // selection.
    if (m_groups->mode() != SelectionMode::Whole)
        m_groups->setMode(SelectionMode::Whole);
}

} // namespace lhc
