#pragma once

#include "exposure/Allocation.h"
#include "exposure/AllocationPicks.h"
#include "exposure/KeepReportPickers.h"

#include <QTimer>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace lhc {

class AllocationGrid;
class AllocationRiskList;
class ReportPanel;

// "吃码上报": how much of the clients' single-number stake the operator keeps and how much goes to
// a dealer, number by number; the report texts and their posting as a report batch. Created once
// by the main window; every showing rebuilds it from the database, and the allocation lives only
// here until a batch is posted.
class Tfrm_Cmsb : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_Cmsb(QWidget *parent = nullptr);
    ~Tfrm_Cmsb() override;

    // The dialogs of the 段数, 多号同额 and 自定义 menu commands; without them those commands are off.
    void setPickers(const KeepReportPickers &pickers);
    const Allocation &allocation() const { return m_alloc; }
    // The allocation in the order of the grids (a title click sorts it).
    QList<AllocRow> orderedRows() const;

Q_SIGNALS:
    // Bet data changed here (a batch posted or withdrawn): the main window reloads its figures.
    void dataChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildTopBar();
    QWidget *buildFigures();
    void buildMenus(QPushButton *keepMenu, QPushButton *reportMenu);

    // Everything from the database as on showing; `asShown` also clears the search target and
    // puts the risk list back in its first order.
    void reload(bool asShown);
    void setSlider(const AllocSlider &slider);
    // The uniform amount on all 49 numbers in the checked mode.
    void applySlider(int position);
    // After any change of the allocation: percent, halves, risk, summaries, report texts.
    void afterAllocation();
    void showHalves();
    void showRisk();
    void showHints();

    bool keepMode() const;
    void sortBy(AllocColumn column);
    void rowEdited(const QString &number, int keep, int report, int rememberedKeep, int rememberedReport);
    void searchMaxLoss();
    void applyEverything(bool keep);
    // A range or a number list from its dialog; a result that is not whole changes nothing.
    void applyPicked(bool keep, PickKind kind, const std::function<QString(const QString &)> &picker);
    void applyCustomPicks(bool keep);
    void reportOverAlertLine();
    void openReportedData();
    void openBundleOptions();
    void batchPosted();

    Allocation m_alloc;
    KeepReportPickers m_pickers;
    std::optional<AllocColumn> m_sort;
    bool m_sortDescending = true;
    bool m_silent = false; // the slider is being set, not moved

    QSlider *m_slider;
    QLineEdit *m_amount;     // EtCm
    QLineEdit *m_maxLoss;    // EtKui
    QLabel *m_percent;       // Label2
    QLabel *m_hint;          // RzLabel3
    QList<QLabel *> m_marks; // St0 … St10
    QRadioButton *m_keep;    // RdbCm
    QRadioButton *m_report;  // RdbSb
    QList<QAction *> m_pickActions;
    AllocationGrid *m_left;
    AllocationGrid *m_right;
    AllocationRiskList *m_risk;
    QLabel *m_lossCaption;
    QMap<QString, QLineEdit *> m_figures; // LeYlgs, LeKsgs, … by objectName
    ReportPanel *m_panel;
    QTimer m_searchTimer; // Timer1
};

} // namespace lhc
