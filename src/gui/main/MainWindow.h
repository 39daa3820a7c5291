#pragma once

#include "entry/EntryHost.h"
#include "entry/EntryRules.h"
#include "entry/OrderDeletion.h"
#include "exposure/FigureRange.h"
#include "exposure/Refresh.h"
#include "numbers/GroupSelection.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace lhc {

class BetEntry;
class ClientTabs;
class EntryDialogs;
class FontScaler;
class GroupPanel;
class KeepCells;
class LogPane;
class NetControl;
class NumberCells;
class NumberPad;
class PeriodCommands;
class RiskGrid;
class SummaryTabs;
class Tfrm_Cmsb;
class WindowKeys;

// The operator's working window (Tfrm_Main): names, group panel, bet entry, the current
// name's bets, the exposure summaries, the risk grid, the log and the status bar.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Reloads the client tab, the summary tab and the risk grid.
    void DataRefresh();
    // Adds a line to the operation log; safe from any thread (queued to this window's thread).
    void AddLog(const QString &text);
    void MainCaption();

    QString currentName() const;
    QString currentLevel() const { return m_level; }
    // Closing asks first; tests and the program's own end may skip the question.
    void setConfirmClose(bool on) { m_confirmClose = on; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // layout
    QWidget *buildLeftColumn();
    QWidget *buildEntryArea();
    void buildStatusBar();
    QPushButton *screenButton(const QString &objectName, const QString &caption);

    // frame
    void firstShow();
    // The show steps, again after another database was opened.
    void runShowSteps();
    void setEntryHints();
    // The administration screens, and what the window does after the settings dialog's "确定".
    void openSystemSettings();
    void openAccounts();
    void openOrderHistory();
    void openAuditTrail();
    void applySettings();
    void pressLevel(const QString &level);
    void nameSelected();
    // The screens the main window keeps (created at its first show) and opens.
    void createScreens();
    void openScreen(const QString &objectName);
    void openGroupStats();
    void appendLogLine(const QString &text);
    void focusQuickInput();

    // Turns the client and summary pages to those that show a new bet.
    void showPages(EntryPages pages);

    // figures
    RefreshRequest refreshRequest() const;
    void applyRefresh(const RefreshResult &result);

    // state
    bool m_shown = false;
    bool m_confirmClose = true;
    QString m_level;
    int m_clientIndex = -1;
    int m_dealerIndex = -1;

    // widgets
    QToolButton *m_levelClient = nullptr;
    QToolButton *m_levelDealer = nullptr;
    QListWidget *m_names = nullptr;
    QLabel *m_nameTotal = nullptr;
    GroupPanel *m_groups = nullptr;
    NumberCells *m_cells = nullptr;
    QLineEdit *m_amount = nullptr;
    QPushButton *m_btnEach = nullptr;
    QPushButton *m_btnShare = nullptr;
    QPushButton *m_btnBundle = nullptr;
    QGroupBox *m_quickGroup = nullptr;
    QLineEdit *m_quick = nullptr;
    QPlainTextEdit *m_quickPreview = nullptr;
    ClientTabs *m_clientTabs = nullptr;
    SummaryTabs *m_summary = nullptr;
    RiskGrid *m_riskGrid = nullptr;
    LogPane *m_log = nullptr;
    NumberPad *m_pad = nullptr;
    NetControl *m_net = nullptr;
    PeriodCommands *m_period = nullptr;
    EntryDialogs *m_entryDialogs = nullptr;
    BetEntry *m_entry = nullptr;
    Tfrm_Cmsb *m_cmsb = nullptr;
    // Set when fonts follow the window's size (read once at start-up).
    std::unique_ptr<FontScaler> m_fontScaler;
    std::unique_ptr<WindowKeys> m_keys;
    QLabel *m_paneOperator = nullptr;
    QLabel *m_paneName = nullptr;
    QLabel *m_paneIp = nullptr;
};

} // namespace lhc
