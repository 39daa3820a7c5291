/*
 * Runs the period-data commands for a main window and reports back by signals, touching only the
 * window's status bar. clearPeriod and popUpMenu emit finished on every path; the menu items
 * connect straight to the other commands, which run while the menu is open, so finished follows
 * them. Clearing, saving and backing up go through runInBackground. Opening a file or restoring
 * the main data emits databaseOpened so the window can show itself again.
 */
#include "main/PeriodCommands.h"

#include "app/BackgroundTask.h"
#include "app/MsgBox.h"
#include "app/Prompts.h"
#include "app/Runtime.h"
#include "store/Backup.h"
#include "store/Database.h"
#include "store/PeriodData.h"

#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>

namespace lhc {

namespace {

// Backups are offered as .db files, with "db" as the default suffix.
const QString kBackupFilter = QStringLiteral("数据库备份(*.db)");

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

PeriodCommands::PeriodCommands(QMainWindow *window) : QObject(window), m_window(window) {}

void PeriodCommands::clearPeriod()
{
    // Declining still emits finished, so the focus returns to the quick input.
    if (!askYesNo(kClearQuestion, QStringLiteral("提问"), true)) {
        Q_EMIT finished();
        return;
    }
    QStatusBar *bar = m_window->statusBar();
    bar->showMessage(kClearWaitText);
    QString message, archive;
    bool ok = false;
    // The archive copy and the deletes of a full period take a while.
    runInBackground(m_window, kClearWaitText, false, [&](TaskProgress &) { ok = ClearPeriodData(&message, &archive); });
    bar->clearMessage();
    if (!ok) {
        showWarning(message);
        Q_EMIT finished();
        return;
    }
    // The archive hint stays in the status bar for 30 seconds.
    if (!archive.isEmpty())
        bar->showMessage(QStringLiteral("清空前的数据已保存为 ") + shownPath(archive) +
                             QStringLiteral("，可用“载入保存过的数据”打开。"),
                         30000);
    // periodCleared comes before finished, so the figures reload before the focus moves back.
    Q_EMIT periodCleared();
    Q_EMIT finished();
}

void PeriodCommands::popUpMenu()
{
    QMenu menu(m_window);
    menu.setObjectName(QStringLiteral("PopupMenuDr"));
    // Each row gives an item's object name, its caption and the command it runs; a new item needs
    // only a new row.
    const struct {
        const char *name;
        const char *caption;
        void (PeriodCommands::*command)();
    } items[] = {
        {"N1", "保存本期数据", &PeriodCommands::savePeriod},
        {"N2", "载入保存过的数据", &PeriodCommands::openPeriod},
        {"N3", "恢复系统主数据", &PeriodCommands::restoreMainData},
        {"N4", "备份数据库", &PeriodCommands::backupDatabase},
    };
    for (const auto &item : items) {
        QAction *action = menu.addAction(QString::fromUtf8(item.caption));
        action->setObjectName(QString::fromLatin1(item.name));
        connect(action, &QAction::triggered, this, item.command);
    }
    menu.exec(QCursor::pos());
    // finished is emitted whether an item was chosen or the menu dismissed.
    Q_EMIT finished();
}

void PeriodCommands::savePeriod()
{
    // The save dialog suggests a file name made from today's date.
    const QString path = askSaveFile(m_window, QStringLiteral("保存本期数据"), kPeriodFileFilter, kPeriodFileExtension,
                                     SuggestedPeriodFileName(QDate::currentDate()));
    if (path.isEmpty())
        return;
    // The dialog has asked before replacing an existing file.
    QString message;
    bool ok = false;
    runInBackground(m_window, QStringLiteral("正在保存本期数据,请稍候..."), false,
                    [&](TaskProgress &) { ok = SavePeriodFile(path, true, &message); });
    if (!ok) {
        showWarning(message.isEmpty() ? QStringLiteral("保存数据失败。") : message);
        return;
    }
    showInfo(QStringLiteral("本期数据已保存为 ") + shownPath(path) + QStringLiteral("。"));
}

void PeriodCommands::openPeriod()
{
    const QString path = askOpenFile(m_window, QStringLiteral("载入保存过的数据"), kPeriodFileFilter,
                                     runtime().dataDir);
    if (path.isEmpty())
        return;
    QString message;
    if (!OpenPeriodFile(path, &message)) {
        showError(message);
        return;
    }
    // The window gets a title made from the opened file's path; restoreMainData sends an empty
    // title for the usual caption.
    Q_EMIT databaseOpened(periodFileTitle(path));
}

void PeriodCommands::restoreMainData()
{
    QString message;
    if (!RestoreMainData(&message)) {
        showError(message);
        return;
    }
    Q_EMIT databaseOpened(QString());
}

void PeriodCommands::backupDatabase()
{
    // A PostgreSQL database is not copied here; the operator only gets a pg_dump command to run on
    // the server.
    if (Database::instance().engine() == Engine::Postgres) {
        showInfo(QStringLiteral("共享的 PostgreSQL 数据库由数据库服务器备份，请在服务器上用 pg_dump，例如：\n\n") +
                     pgDumpCommand(QStringLiteral("lhc.dump")),
                 QStringLiteral("备份数据库"));
        return;
    }
    const QString path = askSaveFile(m_window, QStringLiteral("备份数据库"), kBackupFilter, QStringLiteral("db"),
                                     backupFileName(runtime().dataDir, QDateTime::currentDateTime()));
    if (path.isEmpty())
        return;
    bool ok = false, cancelled = false;
    QString message;
    // The copy reads one state of the data; other stations go on booking meanwhile.
    runInBackground(m_window, QStringLiteral("正在备份数据库,请稍候..."), true, [&](TaskProgress &progress) {
        ok = BackupSqliteDatabase(
            path, true, [&](qint64 done, qint64 total) { return progress.report(done, total); }, &message);
        cancelled = progress.cancelled();
    });
    if (cancelled)
        return;
    if (!ok) {
        showWarning(QStringLiteral("备份数据库失败：") + message);
        return;
    }
    // The success message also names the current database file, which is the one a restore must
    // replace.
    showInfo(QStringLiteral("数据库已备份为 ") + shownPath(path) +
                 QStringLiteral("。\n恢复时先退出所有使用该数据库的程序，再用这个文件替换 ") +
                 shownPath(runtime().currentDbPath) + QStringLiteral("。"),
             QStringLiteral("备份数据库"));
}

} // namespace lhc
