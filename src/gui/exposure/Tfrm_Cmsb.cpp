/*
 * Keep/report screen built around one allocation, m_alloc. It is shown as two grid halves, a risk
 * list and four groups of figures, with a ReportPanel below. Every whole-allocation change (slider
 * position, menu command, maximum-loss search) ends in afterAllocation, which refreshes the
 * percent, both halves, the risk, the figures and the memo from m_alloc. A single cell edit
 * refreshes only its rows, the risk, the figures and the memo. Showing the window fills the
 * dealers and reloads, and a posted batch or a withdrawal reloads and emits dataChanged. m_silent
 * lets code move the slider without reallocating, and focus checks keep the amount box and the
 * slider from overwriting each other while the operator types.
 */
#include "exposure/Tfrm_Cmsb.h"

#include "app/MsgBox.h"
#include "app/ScreenButton.h"
#include "exposure/AllocationGrid.h"
#include "exposure/AllocationPicks.h"
#include "exposure/AllocationRiskList.h"
#include "exposure/Exposure.h"
#include "exposure/ReportPanel.h"
#include "exposure/ReportReview.h"
#include "exposure/Tfrm_Btxx.h"
#include "exposure/Tfrm_JJx.h"
#include "exposure/Tfrm_Ysbsj.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace lhc {

namespace {

const QString kKeepMode = QStringLiteral("吃码");
const QString kReportMode = QStringLiteral("上报");

// A caption under the slider that moves it when clicked.
class SliderMark : public QLabel {
public:
    // setSlider rewrites the label text, so a click passes the slider value that the mark
    // currently stands for.
    SliderMark(const QString &objectName, std::function<void(const QString &)> clicked) : m_clicked(std::move(clicked))
    {
        setObjectName(objectName);
        setText(QStringLiteral("0"));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *) override { m_clicked(text()); }

private:
    std::function<void(const QString &)> m_clicked;
};

QLineEdit *digitsBox(const QString &objectName)
{
    auto *e = new QLineEdit;
    e->setObjectName(objectName);
    // Nine digits at most means at most 999,999,999, which is below the int limit, so toInt on
    // this text does not overflow; an empty text is accepted.
    e->setMaxLength(9);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), e));
    return e;
}

} // namespace

Tfrm_Cmsb::Tfrm_Cmsb(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Tfrm_Cmsb"));
    setWindowTitle(QStringLiteral("吃码上报"));
    // Closing only hides the window, so the window and m_alloc survive to be shown again, and
    // showEvent reloads on each showing.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(4);
    v->addWidget(buildTopBar());
    v->addWidget(buildFigures(), 1);
    m_panel = new ReportPanel;
    // The panel reads m_alloc by reference and gets the rows in the screen's current sort, so
    // copies and posts follow the order shown.
    m_panel->setAllocation([this]() -> const Allocation & { return m_alloc; }, [this] { return orderedRows(); });
    m_panel->setFixedHeight(140);
    connect(m_panel, &ReportPanel::posted, this, &Tfrm_Cmsb::batchPosted);
    v->addWidget(m_panel);

    // Each textChanged in the maximum-loss box restarts this timer, so the search waits for 200 ms
    // without typing.
    m_searchTimer.setInterval(200);
    connect(&m_searchTimer, &QTimer::timeout, this, &Tfrm_Cmsb::searchMaxLoss);
    // Starting with no pickers disables the six pick actions; buildTopBar has already filled
    // m_pickActions through buildMenus.
    setPickers({});
}

Tfrm_Cmsb::~Tfrm_Cmsb() = default;

QWidget *Tfrm_Cmsb::buildTopBar()
{
    auto *w = new QWidget;
    auto *grid = new QGridLayout(w);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(0);

    auto *controls = new QHBoxLayout;
    m_keep = new QRadioButton(kKeepMode);
    m_keep->setObjectName(QStringLiteral("RdbCm"));
    m_keep->setChecked(true);
    m_report = new QRadioButton(kReportMode);
    m_report->setObjectName(QStringLiteral("RdbSb"));
    for (QRadioButton *r : {m_keep, m_report}) {
        // A mode switch reapplies the current position in the new mode; setChecked does not emit
        // clicked, so the search ticking 吃码 does not come through here.
        connect(r, &QRadioButton::clicked, this, [this] {
            if (!m_maxLoss->hasFocus())
                applySlider(m_slider->value());
        });
        controls->addWidget(r);
    }
    controls->addSpacing(8);
    m_amount = digitsBox(QStringLiteral("EtCm"));
    m_amount->setFixedWidth(80);
    controls->addWidget(m_amount);
    auto *upDown = new QWidget;
    upDown->setObjectName(QStringLiteral("UpDown1"));
    auto *ud = new QVBoxLayout(upDown);
    ud->setContentsMargins(0, 0, 0, 0);
    ud->setSpacing(0);
    for (const auto &[arrow, step] : {std::pair{Qt::UpArrow, 1}, std::pair{Qt::DownArrow, -1}}) {
        auto *b = new QToolButton;
        b->setObjectName(step > 0 ? QStringLiteral("UpDown1Up") : QStringLiteral("UpDown1Down"));
        b->setArrowType(arrow);
        b->setFixedSize(16, 11);
        b->setAutoRepeat(true);
        // step is copied into the capture. Moving the slider drives the amount box and the
        // allocation through valueChanged, and setValue clamps the value at the range ends.
        connect(b, &QToolButton::clicked, this, [this, step = step] { m_slider->setValue(m_slider->value() + step); });
        ud->addWidget(b);
    }
    controls->addWidget(upDown);
    m_percent = new QLabel(QStringLiteral("0%"));
    m_percent->setObjectName(QStringLiteral("Label2"));
    m_percent->setMinimumWidth(60);
    controls->addWidget(m_percent);
    m_hint = new QLabel(QStringLiteral("建议平均吃码 0"));
    m_hint->setObjectName(QStringLiteral("RzLabel3"));
    controls->addWidget(m_hint);
    controls->addStretch();
    controls->addWidget(new QLabel(QStringLiteral("我打算最多亏：")));
    m_maxLoss = digitsBox(QStringLiteral("EtKui"));
    m_maxLoss->setFixedWidth(80);
    connect(m_maxLoss, &QLineEdit::textChanged, this, [this] { m_searchTimer.start(); });
    controls->addWidget(m_maxLoss);
    controls->addSpacing(8);
    buildMenus(screenButton(QStringLiteral("BtnCmMenu"), kKeepMode, controls),
               screenButton(QStringLiteral("BtnSbMenu"), kReportMode, controls));
    connect(screenButton(QStringLiteral("BtnYsbsj"), QStringLiteral("已上报数据"), controls), &QPushButton::clicked,
            this, &Tfrm_Cmsb::openReportedData);
    connect(screenButton(QStringLiteral("BtnBtxx"), QStringLiteral("包特选项"), controls), &QPushButton::clicked, this,
            &Tfrm_Cmsb::openBundleOptions);
    grid->addLayout(controls, 0, 0);

    m_slider = new QSlider(Qt::Horizontal);
    m_slider->setObjectName(QStringLiteral("TrackBar1"));
    m_slider->setTickPosition(QSlider::TicksBelow);
    m_slider->setRange(0, 0);
    connect(m_slider, &QSlider::valueChanged, this, [this](int position) {
        // The code that moves the slider quietly sets the amount text itself.
        if (m_silent)
            return;
        // While the operator types in the amount box, the typed text stays. For example, typing
        // 150 with a maximum of 100 clamps the slider to 100, but the box still shows 150.
        if (!m_amount->hasFocus())
            m_amount->setText(QString::number(position));
        applySlider(position);
    });
    grid->addWidget(m_slider, 1, 0);
    // textEdited fires only for typing, not for setText, so the slider handler's setText does not
    // loop back here.
    connect(m_amount, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!m_slider->hasFocus())
            m_slider->setValue(text.toInt()); // empty reads as 0
    });

    auto *marks = new QHBoxLayout;
    marks->setContentsMargins(0, 0, 0, 0);
    // Eleven marks, St0 to St10. The end marks have stretch 1 and the inner ones 2, for a total of
    // 20, so mark i is centred at 2i/20, which is i tenths of the width: mark 5 sits in the
    // middle.
    for (int i = 0; i <= 10; ++i) {
        auto *mark = new SliderMark(QStringLiteral("St%1").arg(i), [this](const QString &caption) {
            m_slider->setFocus(); // first, so that the box shows the new amount
            m_slider->setValue(caption.toInt());
        });
        mark->setAlignment(i == 0 ? Qt::AlignLeft : i == 10 ? Qt::AlignRight : Qt::AlignHCenter);
        m_marks << mark;
        marks->addWidget(mark, i == 0 || i == 10 ? 1 : 2);
    }
    grid->addLayout(marks, 2, 0);
    return w;
}

void Tfrm_Cmsb::buildMenus(QPushButton *keepMenu, QPushButton *reportMenu)
{
    // Each menu is parented to its button and opens from it.
    auto *keep = new QMenu(keepMenu);
    keep->setObjectName(QStringLiteral("PopupMenuCm"));
    connect(keep->addAction(QStringLiteral("通吃")), &QAction::triggered, this, [this] { applyEverything(true); });
    QAction *keepRange = keep->addAction(QStringLiteral("段数吃码"));
    QAction *keepSame = keep->addAction(QStringLiteral("多号同额吃码"));
    QAction *keepCustom = keep->addAction(QStringLiteral("自定义吃码"));
    keepMenu->setMenu(keep);

    auto *report = new QMenu(reportMenu);
    report->setObjectName(QStringLiteral("PopupMenuSb"));
    connect(report->addAction(QStringLiteral("通报")), &QAction::triggered, this, [this] { applyEverything(false); });
    QAction *reportRange = report->addAction(QStringLiteral("段数上报"));
    QAction *reportSame = report->addAction(QStringLiteral("多号同额上报"));
    QAction *reportCustom = report->addAction(QStringLiteral("自定义上报"));
    connect(report->addAction(QStringLiteral("上报超警戒线数据")), &QAction::triggered, this,
            &Tfrm_Cmsb::reportOverAlertLine);
    reportMenu->setMenu(report);

    // Each loop wires a keep action and its report counterpart to the same handler, which differs
    // only in keepIt.
    for (const auto &[action, keepIt] : {std::pair{keepRange, true}, std::pair{reportRange, false}})
        connect(action, &QAction::triggered, this,
                [this, keepIt = keepIt] { applyPicked(keepIt, PickKind::Range, m_pickers.range); });
    for (const auto &[action, keepIt] : {std::pair{keepSame, true}, std::pair{reportSame, false}})
        connect(action, &QAction::triggered, this,
                [this, keepIt = keepIt] { applyPicked(keepIt, PickKind::List, m_pickers.sameAmount); });
    for (const auto &[action, keepIt] : {std::pair{keepCustom, true}, std::pair{reportCustom, false}})
        connect(action, &QAction::triggered, this, [this, keepIt = keepIt] { applyCustomPicks(keepIt); });
    // This order matters: setPickers enables action i from available[i % 3], so 0 and 3 need
    // range, 1 and 4 need sameAmount, and 2 and 5 need custom.
    m_pickActions = {keepRange, keepSame, keepCustom, reportRange, reportSame, reportCustom};
}

QWidget *Tfrm_Cmsb::buildFigures()
{
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    m_left = new AllocationGrid(QStringLiteral("DBGridEh1"));
    m_right = new AllocationGrid(QStringLiteral("DBGridEh2"));
    for (AllocationGrid *g : {m_left, m_right}) {
        connect(g, &AllocationGrid::rowEdited, this, &Tfrm_Cmsb::rowEdited);
        connect(g, &AllocationGrid::titleClicked, this, &Tfrm_Cmsb::sortBy);
        AllocationGrid *other = g == m_left ? m_right : m_left;
        // Leaving the last row of one grid moves the focus to the first row of the other grid, in
        // the same column; nothing happens if the other grid is empty.
        connect(g, &AllocationGrid::leftFromLastRow, this, [other](int column) {
            if (other->rowCount() == 0)
                return;
            other->setFocus();
            other->setCurrentCell(0, column);
        });
        h->addWidget(g);
    }
    m_risk = new AllocationRiskList;
    h->addWidget(m_risk);

    auto *boxes = new QVBoxLayout;
    boxes->setSpacing(2);
    // Adds a group of read-only, unfocusable boxes and registers each one in m_figures under its
    // object name, which showRisk and showHints look up. The LeZdfx label is kept so that showRisk
    // can recaption it.
    auto group = [this, boxes](const QString &title, const QList<QPair<QString, QString>> &fields) {
        auto *g = new QGroupBox(title);
        auto *form = new QGridLayout(g);
        form->setContentsMargins(6, 2, 6, 2);
        form->setVerticalSpacing(2);
        int row = 0;
        for (const auto &[name, caption] : fields) {
            auto *label = new QLabel(caption);
            auto *edit = new QLineEdit;
            edit->setObjectName(name);
            edit->setReadOnly(true);
            edit->setFocusPolicy(Qt::NoFocus);
            edit->setAlignment(Qt::AlignRight);
            edit->setMinimumWidth(76);
            label->setBuddy(edit);
            if (name == QStringLiteral("LeZdfx")) {
                label->setObjectName(QStringLiteral("LeZdfxCaption"));
                m_lossCaption = label;
            }
            form->addWidget(label, row, 0);
            form->addWidget(edit, row, 1);
            m_figures.insert(name, edit);
            ++row;
        }
        boxes->addWidget(g);
    };
    const QString total = QStringLiteral("总额"), count = QStringLiteral("个数"), largest = QStringLiteral("最大"),
                  smallest = QStringLiteral("最小");
    group(QStringLiteral("盈亏信息"),
          {{QStringLiteral("LeYlgs"), QStringLiteral("盈利个数")},
           {QStringLiteral("LeKsgs"), QStringLiteral("亏损个数")},
           {QStringLiteral("LeZdyl"), QStringLiteral("最大赢利")},
           {QStringLiteral("LeZdfx"), QStringLiteral("最大亏损")}});
    // The three groups share the suffixes ze, gs, zd and zx, and showHints builds the same keys
    // from the same prefixes.
    for (const auto &[title, prefix] :
         {std::pair{"吃码信息", "LeCm"}, std::pair{"下注信息", "LeXz"}, std::pair{"上报信息", "LeSb"}}) {
        const QString p = QString::fromLatin1(prefix);
        group(QString::fromUtf8(title),
              {{p + QStringLiteral("ze"), total},
               {p + QStringLiteral("gs"), count},
               {p + QStringLiteral("zd"), largest},
               {p + QStringLiteral("zx"), smallest}});
    }
    boxes->addStretch();
    h->addLayout(boxes, 1);
    return w;
}

void Tfrm_Cmsb::setPickers(const KeepReportPickers &pickers)
{
    m_pickers = pickers;
    // The three flags are indexed as range, same amount, custom, matching the order of
    // m_pickActions.
    const bool available[] = {bool(pickers.range), bool(pickers.sameAmount), bool(pickers.custom)};
    for (int i = 0; i < m_pickActions.size(); ++i)
        m_pickActions[i]->setEnabled(available[i % 3]);
}

QList<AllocRow> Tfrm_Cmsb::orderedRows() const
{
    // With no sort column chosen, the allocation's own order is used; sorting only reorders a copy
    // and does not change m_alloc.
    return m_sort ? m_alloc.sorted(*m_sort, m_sortDescending) : m_alloc.rows();
}

bool Tfrm_Cmsb::keepMode() const
{
    return m_keep->isChecked();
}

void Tfrm_Cmsb::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Dealers are refilled on each showing, so dealers added while the window was hidden appear.
    m_panel->fillDealers();
    reload(true);
}

void Tfrm_Cmsb::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the window, which only hides it.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Tfrm_Cmsb::reload(bool asShown)
{
    if (asShown) {
        // The blocker stops clearing the box from restarting the search timer, and the timer is
        // stopped in case a search was pending.
        QSignalBlocker block(m_maxLoss);
        m_maxLoss->clear();
        m_searchTimer.stop();
        m_risk->resetOrder();
    }
    m_alloc.LoadData();
    // setSlider moves the slider silently, so the allocation is then applied explicitly at the
    // restored position.
    setSlider(m_alloc.slider());
    applySlider(m_slider->value());
}

void Tfrm_Cmsb::setSlider(const AllocSlider &slider)
{
    // The range is set before the value, so the new position is clamped against the new maximum,
    // not the old one; m_silent stops valueChanged from applying the allocation halfway through.
    m_silent = true;
    m_slider->setRange(0, slider.maximum);
    // Keeps the tick interval at least 1, whatever tickSpacing holds.
    m_slider->setTickInterval(std::max(1, slider.tickSpacing));
    m_slider->setValue(slider.position);
    m_silent = false;
    // Captions beyond the eleven marks are ignored, and marks without a caption keep their old
    // text.
    for (int i = 0; i < m_marks.size() && i < slider.captions.size(); ++i)
        m_marks[i]->setText(slider.captions[i]);
    m_amount->setText(QString::number(slider.suggested));
    m_hint->setText(slider.hint());
}

void Tfrm_Cmsb::applySlider(int position)
{
    m_alloc.applyUniform(keepMode(), position);
    afterAllocation();
}

void Tfrm_Cmsb::afterAllocation()
{
    // The percent follows the slider value, which menu commands leave where it is.
    m_percent->setText(m_alloc.percentText(m_slider->value()));
    showHalves();
    showRisk();
    showHints();
    m_panel->loadMemoData();
}

void Tfrm_Cmsb::showHalves()
{
    // Both halves are cut from the same ordered list, so a sort runs across the two grids.
    const QList<AllocRow> rows = orderedRows();
    m_left->showRows(Allocation::leftHalf(rows));
    m_right->showRows(Allocation::rightHalf(rows));
    for (AllocationGrid *g : {m_left, m_right})
        g->setSortMarker(m_sort, m_sortDescending);
}

void Tfrm_Cmsb::showRisk()
{
    const AllocRiskSummary s = m_alloc.LoadFxlb();
    m_risk->showRisk(s.rows);
    m_figures[QStringLiteral("LeYlgs")]->setText(QString::number(s.profitCount));
    m_figures[QStringLiteral("LeZdyl")]->setText(QString::number(s.largest));
    m_figures[QStringLiteral("LeKsgs")]->setText(QString::number(s.lossCount));
    QLineEdit *loss = m_figures[QStringLiteral("LeZdfx")];
    loss->setText(QString::number(s.smallest));
    m_lossCaption->setText(s.smallestLabel());
    QPalette p = loss->palette();
    // The largest-loss figure is red when it is a loss and blue otherwise.
    p.setColor(QPalette::Text, s.isLoss() ? QColor(220, 0, 0) : QColor(0, 0, 220));
    loss->setPalette(p);
}

void Tfrm_Cmsb::showHints()
{
    const AllocHints h = m_alloc.loadHintMsg();
    for (const auto &[prefix, f] : {std::pair{QStringLiteral("LeCm"), h.keep}, std::pair{QStringLiteral("LeXz"), h.bet},
                                    std::pair{QStringLiteral("LeSb"), h.reported}}) {
        m_figures[prefix + QStringLiteral("ze")]->setText(QString::number(f.total));
        m_figures[prefix + QStringLiteral("gs")]->setText(QString::number(f.count));
        m_figures[prefix + QStringLiteral("zd")]->setText(QString::number(f.largest));
        m_figures[prefix + QStringLiteral("zx")]->setText(QString::number(f.smallest));
    }
}

void Tfrm_Cmsb::sortBy(AllocColumn column)
{
    // Clicking the current sort column flips the direction; a new column starts descending.
    m_sortDescending = m_sort == column ? !m_sortDescending : true;
    m_sort = column;
    showHalves();
}

void Tfrm_Cmsb::rowEdited(const QString &number, int keep, int report, int rememberedKeep, int rememberedReport)
{
    // A rejected edit refreshes nothing. An accepted one updates that number's row in place in
    // both grids, since either grid may show it, without rebuilding the halves or the percent.
    if (!m_alloc.editRow(number, keep, report, rememberedKeep, rememberedReport))
        return;
    for (const AllocRow &r : m_alloc.rows())
        if (r.number == number) {
            m_left->updateRow(r);
            m_right->updateRow(r);
        }
    showRisk();
    showHints();
    m_panel->loadMemoData();
}

void Tfrm_Cmsb::searchMaxLoss()
{
    // The search runs once when the timer fires while the box has the focus, and then the timer
    // stops.
    if (!m_maxLoss->hasFocus())
        return; // stays armed until the box has the focus
    m_searchTimer.stop();
    // The search works in keep mode; setChecked does not emit clicked, so this does not reapply
    // the slider.
    m_keep->setChecked(true);
    m_panel->clearMemo();
    // An empty box reads as 0.
    MaxLossSearch search(m_alloc, m_maxLoss->text().toLongLong());
    search.run();
    // The slider moves silently so valueChanged does not call applySlider; afterAllocation then
    // shows m_alloc as it stands.
    m_silent = true;
    m_slider->setValue(search.position());
    m_silent = false;
    m_amount->setText(QString::number(search.position()));
    afterAllocation();
}

void Tfrm_Cmsb::applyEverything(bool keep)
{
    // Every number gets a fixed amount equal to the slider maximum.
    m_alloc.WriteCmsb(keep, Allocation::allNumbers(), AllocMode::Fixed, m_alloc.slider().maximum);
    afterAllocation();
}

void Tfrm_Cmsb::applyPicked(bool keep, PickKind kind, const std::function<QString(const QString &)> &picker)
{
    // The pick actions are disabled without a picker, but the handler checks again so a missing
    // picker does nothing.
    if (!picker)
        return;
    QString error;
    // On failure the error is shown and the display is not refreshed.
    if (!applyPick(m_alloc, keep, kind, picker(keep ? kKeepMode : kReportMode), &error)) {
        showError(error);
        return;
    }
    afterAllocation();
}

void Tfrm_Cmsb::applyCustomPicks(bool keep)
{
    if (!m_pickers.custom)
        return;
    // The dialog returns two results, and either one may be blank to skip it; if both are blank,
    // nothing is written, but the display still refreshes.
    const auto [amount, percent] = m_pickers.custom(keep ? kKeepMode : kReportMode);
    // Both results are read before either is applied: a bad one changes nothing.
    AllocationPick amountPick, percentPick;
    QString error;
    const bool hasAmount = !amount.trimmed().isEmpty();
    const bool hasPercent = !percent.trimmed().isEmpty();
    // Because of short-circuiting, a bad amount result stops before the percentage result is read,
    // and the error shown is from the first one that failed.
    if ((hasAmount && !readPick(PickKind::List, amount, &amountPick, &error)) ||
        (hasPercent && !readPick(PickKind::Percent, percent, &percentPick, &error))) {
        showError(error);
        return;
    }
    // The amount result is written before the percentage result.
    if (hasAmount)
        m_alloc.WriteCmsb(keep, amountPick.numbers, amountPick.mode, amountPick.amount);
    if (hasPercent)
        m_alloc.WriteCmsb(keep, percentPick.numbers, percentPick.mode, percentPick.amount);
    afterAllocation();
}

void Tfrm_Cmsb::reportOverAlertLine()
{
    const QStringList overAlert = OverAlertList();
    const AlertLineDecision decision = checkOverAlert(overAlert);
    // When no confirmation is needed, only the message is shown and the allocation is untouched.
    if (!decision.needsConfirmation) {
        showInfo(decision.message);
        return;
    }
    // Declining the list in Tfrm_JJx leaves the allocation unchanged.
    if (!Tfrm_JJx::confirm(decision.listText, this))
        return;
    reportOverAlert(m_alloc, overAlert);
    afterAllocation();
}

void Tfrm_Cmsb::openReportedData()
{
    if (!hasReportBatches()) {
        showWarning(kNoReportBatches);
        return;
    }
    Tfrm_Ysbsj dialog(this);
    // The dialog is modal, and each withdrawal reloads at once and tells the main window, so this
    // may run several times before exec returns.
    connect(&dialog, &Tfrm_Ysbsj::withdrawn, this, [this] {
        reload(true);
        Q_EMIT dataChanged();
    });
    dialog.exec();
}

void Tfrm_Cmsb::openBundleOptions()
{
    if (!hasBundleOptions()) {
        showWarning(kNoBundleOptions);
        return;
    }
    Tfrm_Btxx dialog(this);
    dialog.exec();
    // Reloads whether the dialog was saved or cancelled; false keeps the maximum-loss text and the
    // risk order.
    reload(false);
}

void Tfrm_Cmsb::batchPosted()
{
    // The main window is told first, and the screen then reloads the allocation and clears the
    // search state.
    Q_EMIT dataChanged();
    reload(true);
    // The largest remaining, in the current mode.
    m_silent = true;
    // The silent move skips a second apply, and applySlider then applies once at the maximum.
    m_slider->setValue(m_alloc.slider().maximum);
    m_silent = false;
    m_amount->setText(QString::number(m_slider->value()));
    applySlider(m_slider->value());
}

} // namespace lhc
