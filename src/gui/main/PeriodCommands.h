#pragma once

#include <QObject>

class QMainWindow;

namespace lhc {

// The main window's period-data buttons: "数据清空" and the "导入导出" menu (PopupMenuDr) with
// "保存本期数据", "载入保存过的数据", "恢复系统主数据" and "备份数据库".
class PeriodCommands : public QObject {
    Q_OBJECT
public:
    explicit PeriodCommands(QMainWindow *window);

    void clearPeriod();
    void popUpMenu();

    void savePeriod();
    void openPeriod();
    void restoreMainData();
    void backupDatabase();

Q_SIGNALS:
    // The period was emptied (its log line is already on its way to the log pane): the figures reload.
    void periodCleared();
    // Another database is open: the window runs its show steps and takes `title` (empty: its usual one).
    void databaseOpened(const QString &title);
    // A command ended: the keyboard focus goes back to the quick input.
    void finished();

private:
    QMainWindow *m_window;
};

} // namespace lhc
