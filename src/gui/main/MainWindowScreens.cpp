// The main window's buttons that open other screens.
#include "main/MainWindow.h"

#include "admin/GroupCodes.h"
#include "admin/Tfrm_Czjl.h"
#include "admin/Tfrm_Sjjl.h"
#include "admin/Tfrm_SysSet.h"
#include "admin/Tfrm_Wjset.h"
#include "app/BackgroundTask.h"
#include "app/MsgBox.h"
#include "app/Runtime.h"
#include "app/Settings.h"
#include "app/WindowFit.h"
#include "entry/Baote.h"
#include "entry/Tfrm_Dhte.h"
#include "entry/Tfrm_TeDuan.h"
#include "entry/Tfrm_ZdyCm.h"
#include "exposure/Tfrm_Cmsb.h"
#include "exposure/Tfrm_FzTj.h"
#include "main/GroupPanel.h"
#include "main/MainWindowWidths.h"
#include "settle/SettleScreens.h"

#include <QApplication>
#include <QStatusBar>

namespace lhc {

// The exposure screen is made once, parented to the main window, and every data change it reports
// reloads the main figures.
void MainWindow::createScreens()
{
    m_cmsb = new Tfrm_Cmsb(this);
    // Kept beside the main window all day: it reopens where the operator put it.
    rememberPlace(m_cmsb);
    connect(m_cmsb, &Tfrm_Cmsb::dataChanged, this, &MainWindow::DataRefresh);
    // The three pickers go in this order: special ranges, pairs, then the custom pick, whose
    // result is reduced to an amount and a percent; each dialog is parented to the exposure
    // screen.
    m_cmsb->setPickers({[this](const QString &mode) { return Tfrm_TeDuan::pick(mode, m_cmsb); },
                        [this](const QString &mode) { return Tfrm_Dhte::pick(mode, m_cmsb); },
                        [this](const QString &mode) {
                            const CustomPickResults r = Tfrm_ZdyCm::pick(mode, m_cmsb);
                            return std::pair{r.amount, r.percent};
                        }});
}

void MainWindow::openScreen(const QString &objectName)
{
    // RzBitBtn17 reuses the screen kept since createScreens and only brings it forward; it returns
    // before focusQuickInput, so the focus stays on that screen.
    if (objectName == QStringLiteral("RzBitBtn17") && m_cmsb) {
        m_cmsb->show();
        m_cmsb->raise();
        m_cmsb->activateWindow();
        return;
    }
    // These four branches return at once, because each of those methods hands the focus back
    // itself.
    if (objectName == QStringLiteral("RzBitBtn9"))
        return openSystemSettings();
    if (objectName == QStringLiteral("RzBitBtn10"))
        return openAccounts();
    if (objectName == QStringLiteral("RzBitBtn15"))
        return openOrderHistory();
    if (objectName == QStringLiteral("BtnSjjl"))
        return openAuditTrail();
    // Any other name is left to openSettleScreen, which gets the current level and the current
    // name.
    openSettleScreen(objectName, this, m_level, currentName());
    focusQuickInput();
}

void MainWindow::openGroupStats()
{
    // A fresh modal screen on the stack each time, so nothing of it outlives the call.
    Tfrm_FzTj screen(this);
    screen.exec();
    focusQuickInput();
}

void MainWindow::openSystemSettings()
{
    // The inner scope destroys the settings dialog before applySettings runs, so it is gone while
    // the window recomputes.
    bool confirmed = false;
    {
        Tfrm_SysSet dialog(this);
        confirmed = dialog.exec() == QDialog::Accepted;
    }
    if (confirmed)
        applySettings();
    focusQuickInput();
}

void MainWindow::applySettings()
{
    statusBar()->showMessage(QStringLiteral("正在应用系统设置,请稍候..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString message;
    bool respread = false;
    // Every bundle bet is spread again: with many of them the window keeps painting meanwhile. Not
    // cancellable: the new settings are saved already, and the bets must follow them.
    runInBackground(this, QStringLiteral("正在应用系统设置,请稍候..."), false, [&](TaskProgress &progress) {
        // RespreadAll reports how many bets are done out of the total, and each report goes to the
        // progress display; `respread` and `message` are read after the call.
        respread = RespreadAll(&message, [&progress](qint64 done, qint64 total) { progress.report(done, total); });
    });
    setEntryHints();
    // The group panel shows codes or not by the VIEWCODE flag, with the current short codes.
    m_groups->ViewCode(Settings::instance().flag(Key::VIEWCODE), groupShortCodes());
    // Decimals, odds and rebate decide how wide the largest figures are.
    refitMainWindowWidths(this);
    // A window showing a period file keeps that file's title rather than the usual caption.
    if (runtime().loginType != LoginType::PeriodFile)
        MainCaption();
    DataRefresh();
    QApplication::restoreOverrideCursor();
    statusBar()->clearMessage();
    // The failure is shown only after the cursor and the status text are reset.
    if (!respread)
        showError(message);
    focusQuickInput();
}

void MainWindow::openAccounts()
{
    {
        Tfrm_Wjset dialog(this);
        dialog.showLevelAndName(m_level, currentName());
        dialog.exec();
    }
    // The current level is pressed again once the accounts dialog is destroyed, so the level view
    // is rebuilt with whatever the dialog changed.
    pressLevel(m_level);
    focusQuickInput();
}

void MainWindow::openOrderHistory()
{
    {
        Tfrm_Czjl dialog(this);
        // Each order withdrawn in the history is logged and the figures reloaded while the dialog
        // stays open; the connection ends with the dialog at the close of the scope.
        connect(&dialog, &Tfrm_Czjl::orderWithdrawn, this, [this](const QString &line) {
            AddLog(line);
            DataRefresh();
        });
        dialog.exec();
    }
    focusQuickInput();
}

void MainWindow::openAuditTrail()
{
    {
        Tfrm_Sjjl dialog(this);
        dialog.exec();
    }
    focusQuickInput();
}

} // namespace lhc
