// The main window's period-data buttons: "数据清空" and the "导入导出" menu.
#include "main/MainWindow.h"

#include "app/MsgBox.h"
#include "app/Runtime.h"
#include "main/LogPane.h"
#include "store/PeriodData.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QStatusBar>

namespace lhc {

// Declining the question leaves the data untouched and only hands the keyboard focus back to the
// quick input.
void MainWindow::clearPeriod()
{
    if (!askYesNo(kClearQuestion, QStringLiteral("提问"), true)) {
        focusQuickInput();
        return;
    }
    // The wait text and cursor go up first, and processEvents lets them paint before
    // ClearPeriodData blocks this thread; user input is excluded, so no click is handled in the
    // meantime.
    statusBar()->showMessage(kClearWaitText);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QString message, archive;
    // On failure `message` holds the reason; on success `archive` may hold the path of the copy
    // saved before the delete.
    const bool ok = ClearPeriodData(&message, &archive);
    // The cursor is restored and the status text cleared before either outcome shows anything, so
    // no dialog appears under the wait cursor.
    QApplication::restoreOverrideCursor();
    statusBar()->clearMessage();
    if (!ok) {
        showWarning(message);
        focusQuickInput();
        return;
    }
    // An empty archive path means no copy to point at; otherwise the hint stays for 30000 ms, that
    // is 30 seconds.
    if (!archive.isEmpty())
        statusBar()->showMessage(QStringLiteral("清空前的数据已保存为 ") + QDir::toNativeSeparators(archive) +
                                     QStringLiteral("，可用“载入保存过的数据”打开。"),
                                 30000);
    // The figures are reloaded from the emptied data before the log pane is wiped.
    DataRefresh();
    m_log->clear();
    focusQuickInput();
}

void MainWindow::periodMenu()
{
    // The menu lives only for this call; exec blocks, and a chosen action's slot runs inside it,
    // so the focus moves back only after that command has finished.
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("PopupMenuDr"));
    QAction *save = menu.addAction(QStringLiteral("保存本期数据"));
    save->setObjectName(QStringLiteral("N1"));
    QAction *open = menu.addAction(QStringLiteral("载入保存过的数据"));
    open->setObjectName(QStringLiteral("N2"));
    QAction *restore = menu.addAction(QStringLiteral("恢复系统主数据"));
    restore->setObjectName(QStringLiteral("N3"));
    connect(save, &QAction::triggered, this, &MainWindow::savePeriod);
    connect(open, &QAction::triggered, this, &MainWindow::openPeriod);
    connect(restore, &QAction::triggered, this, &MainWindow::restoreMainData);
    menu.exec(QCursor::pos());
    focusQuickInput();
}

void MainWindow::savePeriod()
{
    // The dialog opens in the data folder, and the default suffix is added when the typed name has
    // none.
    QFileDialog dialog(this, QStringLiteral("保存本期数据"), runtime().dataDir, kPeriodFileFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(kPeriodFileExtension);
    // Cancelling, or accepting with no file selected, saves nothing and shows nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The dialog has asked before replacing an existing file.
    QString message;
    // An empty failure message falls back to a generic one, so the operator always sees a warning.
    if (!SavePeriodFile(dialog.selectedFiles().first(), true, &message))
        showWarning(message.isEmpty() ? QStringLiteral("保存数据失败。") : message);
}

void MainWindow::openPeriod()
{
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("载入保存过的数据"), runtime().dataDir, kPeriodFileFilter);
    if (path.isEmpty())
        return;
    QString message;
    // A file that fails to open leaves the window and its title as they were.
    if (!OpenPeriodFile(path, &message)) {
        showError(message);
        return;
    }
    // The show steps run against the newly opened data before the title names the file.
    runShowSteps();
    setWindowTitle(periodFileTitle(path));
}

void MainWindow::restoreMainData()
{
    QString message;
    if (!RestoreMainData(&message)) {
        showError(message);
        return;
    }
    // MainCaption puts the usual caption back in place of a period file's title before the window
    // is shown again.
    MainCaption();
    runShowSteps();
}

} // namespace lhc
