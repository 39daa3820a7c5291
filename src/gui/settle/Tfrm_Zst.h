#pragma once

#include "settle/trend/TrendDraws.h"
#include "settle/trend/TrendStats.h"
#include "settle/trend/TrendViews.h"

#include <QWidget>

class QButtonGroup;
class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableView;
class QTableWidget;
class QTimer;

namespace lhc {

class DrawInputRow;
class TrendTableModel;

// The trend window (开奖记录走势图): the draw history with its miss counts by number and by group,
// the hit counts of a range of periods, and two plots — the miss count of one number or group
// over the range, and how often each came up.
class Tfrm_Zst : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_Zst(QWidget *parent = nullptr);

    // Reloads the period lists and the current view (each showing does).
    void reload();
    TrendRange range() const;
    int view() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildFilters();
    QWidget *buildViews();
    void LoadBase();
    void LoadData();
    void CxCs();
    void plot();
    void addDraw();
    void deleteDraw();
    void clearDraws();
    void download();
    void importFile();
    void importText(const QString &text);
    void layoutGrid();
    void scheduleReload(QRadioButton *option);

    DrawInputRow *m_draw;
    QRadioButton *m_all;
    QRadioButton *m_last;
    QLineEdit *m_lastCount;
    QRadioButton *m_fromTo;
    QComboBox *m_from;
    QComboBox *m_to;
    QRadioButton *m_byYear;
    QComboBox *m_year;
    QButtonGroup *m_views;
    QTableView *m_grid;
    TrendTableModel *m_model;
    QTableWidget *m_counts;
    QComboBox *m_plotItem;
    QChartView *m_missView;
    QChartView *m_frequencyView;
    QLabel *m_status;
    QTimer *m_reloadTimer;
    QList<HitCount> m_hitCounts;
};

// Shows the one trend window of the program (created on first use), maximized, and reloads it.
// A window of its own with its own task-bar entry, deleted with `owner` (the main window) if given.
Tfrm_Zst *showTrendScreen(QWidget *owner);
// The trend window when it exists.
Tfrm_Zst *trendScreen();

} // namespace lhc
