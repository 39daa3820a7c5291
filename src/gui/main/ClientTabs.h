#pragma once

#include "entry/OrderDeletion.h"
#include "exposure/Refresh.h"

#include <QTabWidget>

#include <functional>

class QLabel;
class QRadioButton;
class QTableWidget;

namespace lhc {

class NumberCells;

// The current name's bets (RzPageWJ): the per-number boxes with their totals, and the bundle and
// flat lines with their clear and delete buttons.
class ClientTabs : public QTabWidget {
    Q_OBJECT
public:
    // currentName gives the name whose lines the clear and delete buttons remove.
    ClientTabs(NumberCells *cells, std::function<QString()> currentName, QWidget *parent = nullptr);

    // Sets the client page of a refresh.
    void fillRequest(RefreshRequest &request) const;
    void showFigures(const RefreshResult &result);

Q_SIGNALS:
    // Lines were removed: the figures need reloading.
    void linesChanged();
    void logLine(const QString &text);
    void clearSelectionRequested();
    void focusQuickInputRequested();

private:
    QWidget *buildNumbersPage();
    QWidget *buildLinesPage(const char *pageName, const char *gridName, QTableWidget *&grid, const char *totalName,
                            const char *totalCaption, QLabel *&total, const char *clearName, const char *clearCaption,
                            const char *deleteName, bool bundle);
    void relayoutCells();
    void clearLines(LineKind kind);
    void deleteOneLine(bool bundle);

    NumberCells *m_cells;
    std::function<QString()> m_currentName;
    NumberFigures m_lastNumbers;
    QLabel *m_smTotal = nullptr;
    QLabel *m_smCount = nullptr;
    QRadioButton *m_smByAmount = nullptr;
    QTableWidget *m_btGrid = nullptr;
    QLabel *m_btTotal = nullptr;
    QTableWidget *m_pmGrid = nullptr;
    QLabel *m_pmTotal = nullptr;
};

} // namespace lhc
