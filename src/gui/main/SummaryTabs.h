#pragma once

#include "exposure/Exposure.h"
#include "exposure/Refresh.h"

#include <QTabWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QRadioButton;
class QTableWidget;

namespace lhc {

class KeepCells;

// The exposure summaries (RzPageTJ): the keep summary per number with its counters and copy
// links, and the bundle and flat item summaries.
class SummaryTabs : public QTabWidget {
    Q_OBJECT
public:
    // currentName gives the name the "复制数据" copies are about.
    explicit SummaryTabs(std::function<QString()> currentName, QWidget *parent = nullptr);

    // Sets the summary's part of a refresh: the page, the keep view and the item levels and modes.
    void fillRequest(RefreshRequest &request) const;
    void showFigures(const RefreshResult &result);
    // The copy link names the current name.
    void setName(const QString &name);
    void setTrbt(bool on);
    // Shows the clients' or the dealers' items on the bundle (1) or flat (2) page.
    void checkLevel(int page, bool clients);
    void shrinkCaptions();

Q_SIGNALS:
    void refreshRequested();
    void focusQuickInputRequested();
    void groupStatsRequested();

private:
    QWidget *buildKeepPage();
    QWidget *buildItemsPage(const char *gridName, const char *levelName, const QStringList &levels,
                            QList<QRadioButton *> &levelButtons, const char *modeName,
                            QList<QRadioButton *> &modeButtons, QTableWidget *&grid, const char *totalName,
                            QLabel *&total);
    void showNameCopyMenu(const QPoint &at);
    void showViewCopyMenu(const QPoint &at);
    void relayoutKeepCells();
    void copyName(int which);
    void showCopyOutcome(const CopyOutcome &outcome);

    std::function<QString()> m_currentName;
    KeepSummary m_lastKeep;
    KeepCells *m_keep = nullptr;
    QRadioButton *m_viewKeep = nullptr;
    QRadioButton *m_viewClient = nullptr;
    QRadioButton *m_viewDealer = nullptr;
    QCheckBox *m_trbt = nullptr;
    QLabel *m_keepTotal = nullptr;
    QLabel *m_keepCount = nullptr;
    QRadioButton *m_keepByAmount = nullptr;
    QLabel *m_profit = nullptr;
    QLabel *m_loss = nullptr;
    QLabel *m_risk = nullptr;
    QLabel *m_copyName = nullptr;
    QList<QRadioButton *> m_btLevel;
    QList<QRadioButton *> m_btMode;
    QList<QRadioButton *> m_pmLevel;
    QList<QRadioButton *> m_pmMode;
    QTableWidget *m_btSummary = nullptr;
    QLabel *m_btSummaryTotal = nullptr;
    QTableWidget *m_pmSummary = nullptr;
    QLabel *m_pmSummaryTotal = nullptr;
};

} // namespace lhc
