/*
 * Builds a two-page tab widget of group buttons and puts four mode radio buttons in the tab row's
 * corner, then turns clicks into marks on the shared NumberCells. Each group button's selected
 * state lives only in its "tag" property (0 or 1). paintButton colours the button from that tag,
 * and GetSelBtn collects the selection from it. A group click recomputes the marks from the whole
 * current selection and the mode. A mode change clears the tags, the pick trace and the cell marks
 * before modeChanged is emitted. Number clicks come back from the cells and switch Whole mode to
 * Numbers before toggling.
 */
#include "main/GroupPanel.h"

#include "numbers/Groups.h"
#include "widgets/NumberCells.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace lhc {

namespace {

// Grid columns on the first page; a button's row and column come from its slot index divided by,
// and modulo, this count.
constexpr int kButtonsPerRow = 12;
// The second page's three-character captions need wider buttons.
constexpr int kWideButtonsPerRow = 8;

// A group button that can show its short code small and purple in its top-left corner.
class GroupButton : public QPushButton {
public:
    using QPushButton::QPushButton;
    // update() schedules a repaint, so the code appears or disappears at once rather than on the
    // next paint.
    void setCode(const QString &code)
    {
        m_code = code;
        update();
    }

protected:
    // The base button is painted first, so the code is drawn over its face. The font is copied
    // from the button but forced to 8 pixels, so the code stays the same size whatever the
    // button's own font is. It is drawn inside a 10-pixel-high strip starting 2 pixels in from the
    // left edge.
    void paintEvent(QPaintEvent *event) override
    {
        QPushButton::paintEvent(event);
        if (m_code.isEmpty())
            return;
        QPainter p(this);
        QFont f = font();
        f.setPixelSize(8);
        p.setFont(f);
        p.setPen(QColor(128, 0, 128));
        p.drawText(QRect(2, 1, width() - 2, 10), Qt::AlignLeft | Qt::AlignTop, m_code);
    }

private:
    QString m_code;
};

} // namespace

GroupPanel::GroupPanel(NumberCells *cells, QWidget *parent) : QWidget(parent), m_cells(cells)
{
    setObjectName(QStringLiteral("GroupPanel"));
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("RzPageFz"));
    // A spacerAt of -1 matches no index, so the first page is one unbroken run of buttons.
    m_tabs->addTab(makePage(groupPanelFirstPage(), QStringLiteral("FlowPanelfz1"), -1, kButtonsPerRow),
                   QStringLiteral("分组"));
    m_tabs->addTab(makePage(groupPanelSecondPage(), QStringLiteral("FlowPanelfz2"), groupPanelSpacerIndex(),
                            kWideButtonsPerRow),
                   QStringLiteral("更多"));

    struct ModeDef {
        SelectionMode mode;
        const char *name;
        const char *caption;
        const char *hint;
    };
    // The order here is the order of the radio buttons in the corner row.
    const ModeDef modes[] = {
        {SelectionMode::Whole, "RzRdbZZ", "整组", "整组下注"},
        {SelectionMode::Numbers, "RzRdbSnm", "散码", "选中所选分组对应的号码，重复的号码无效。"},
        {SelectionMode::Pick, "RzRdbTM", "挑码", "挑出您所选择的分组中重复的号码。"},
        {SelectionMode::Kill, "RzRdbSM", "杀码", "从49号码中杀掉您所选定的分组。"},
    };
    // The modes sit beside the page tabs, in the tab row's free room: the window keeps that height
    // for the cells.
    auto *modeBox = new QWidget(m_tabs);
    modeBox->setObjectName(QStringLiteral("PanelSelMode"));
    auto *modeRow = new QHBoxLayout(modeBox);
    modeRow->setContentsMargins(0, 0, 2, 0);
    for (const ModeDef &d : modes) {
        auto *r = new QRadioButton(QString::fromUtf8(d.caption), modeBox);
        r->setObjectName(QString::fromLatin1(d.name));
        r->setToolTip(QString::fromUtf8(d.hint));
        r->setFocusPolicy(Qt::NoFocus);
        // setMode looks its radio button up here, so any mode passed to setMode must be one of
        // these four keys.
        m_radios.insert(d.mode, r);
        modeRow->addWidget(r);
        const SelectionMode mode = d.mode;
        // This uses clicked rather than toggled, so setChecked in setMode does not run the change
        // a second time. Clicking the radio that is already checked still clears the selection.
        connect(r, &QRadioButton::clicked, this, [this, mode] {
            m_mode = mode;
            applyModeChange();
        });
    }
    // This matches m_mode's initial Whole, so the checked radio and the stored mode agree from the
    // start.
    m_radios.value(SelectionMode::Whole)->setChecked(true);
    m_tabs->setCornerWidget(modeBox, Qt::TopRightCorner);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);

    // Number clicks go through clickNumber so that the mode rule is applied before the cell is
    // toggled.
    connect(m_cells, &NumberCells::numberButtonClicked, this, &GroupPanel::clickNumber);
}

// slot counts grid positions, not names, so rounding it up leaves the rest of a row empty. For
// example, with perRow 8 and slot 13, the rounding gives (13+7)/8*8 = 16. The name at spacerAt
// then goes to row 2, column 0. A slot already at 16 stays at 16, so no blank row is added.
QWidget *GroupPanel::makePage(const QStringList &names, const QString &objectName, int spacerAt, int perRow)
{
    auto *page = new QWidget;
    page->setObjectName(objectName);
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(1);
    int slot = 0;
    for (int i = 0; i < names.size(); ++i) {
        if (i == spacerAt) {
            // The spacer starts a new row.
            slot = (slot + perRow - 1) / perRow * perRow;
        }
        const QString name = names.at(i);
        auto *b = new GroupButton(name, page);
        b->setObjectName(QStringLiteral("fz_") + name);
        b->setToolTip(groupHint(name));
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumWidth(24);
        // With the Ignored policy the grid sets the width regardless of the caption's size hint,
        // so long captions cannot widen a column. The only limit is the 24-pixel minimum.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        b->setAutoFillBackground(true);
        // Tag 0 means not selected and tag 1 means selected. paintButton, GetSelBtn and
        // fzButtonClear all read this property.
        b->setProperty("tag", 0);
        connect(b, &QPushButton::clicked, this, [this, name] { clickGroup(name); });
        m_buttons.insert(name, b);
        grid->addWidget(b, slot / perRow, slot % perRow);
        ++slot;
    }
    return page;
}

// A selected button gets selectedColour(). Any other button gets the panel's own Button colour,
// which brings back the normal look after a deselect.
void GroupPanel::paintButton(QPushButton *b)
{
    QPalette p = b->palette();
    p.setColor(QPalette::Button,
               b->property("tag").toInt() == 1 ? selectedColour() : palette().color(QPalette::Button));
    b->setPalette(p);
    b->setFlat(false);
}

void GroupPanel::setMode(SelectionMode mode)
{
    m_radios.value(mode)->setChecked(true);
    m_mode = mode;
    applyModeChange();
}

// The names come in QHash order, which is unspecified, so joinSelectedGroups receives them in no
// particular order.
QString GroupPanel::GetSelBtn() const
{
    QStringList selected;
    for (auto it = m_buttons.begin(); it != m_buttons.end(); ++it)
        if (it.value()->property("tag").toInt() == 1)
            selected << it.key();
    return joinSelectedGroups(selected);
}

QString GroupPanel::GetSelNum() const
{
    return joinSelectedNumbers(m_cells->markedNumbers());
}

int GroupPanel::GetSelSmGs() const
{
    return lhc::GetSelSmGs(m_mode, GetSelBtn(), GetSelNum());
}

// Only buttons whose tag actually changes are repainted, so clearing an empty selection touches
// nothing.
void GroupPanel::fzButtonClear()
{
    for (QPushButton *b : std::as_const(m_buttons)) {
        if (b->property("tag").toInt() != 0) {
            b->setProperty("tag", 0);
            paintButton(b);
        }
    }
}

// EditSelectAll receives true only in Kill mode.
void GroupPanel::clearSelection()
{
    fzButtonClear();
    Q_EMIT pickTraceChanged(QString());
    m_cells->EditSelectAll(m_mode == SelectionMode::Kill);
    Q_EMIT focusQuickInputRequested();
}

// The selection is cleared before modeChanged is emitted, so listeners see the new mode with
// nothing selected.
void GroupPanel::applyModeChange()
{
    clearSelection();
    Q_EMIT modeChanged(m_mode);
}

// Unknown names are ignored. Each click rebuilds the marks from the full selection rather than
// adding to the previous marks. When marks.changes is false the cells are left as they are.
void GroupPanel::clickGroup(const QString &name)
{
    QPushButton *b = m_buttons.value(name);
    if (!b)
        return;
    b->setProperty("tag", b->property("tag").toInt() == 1 ? 0 : 1);
    paintButton(b);
    const QString selected = GetSelBtn();
    const SelectionMarks marks = marksAfterGroupClick(m_mode, selected);
    if (marks.changes)
        m_cells->EditSelect(marks.numbers);
    // In Pick mode an empty selection sends an empty trace, which switches the log pane back to
    // the log.
    if (m_mode == SelectionMode::Pick)
        Q_EMIT pickTraceChanged(selected.isEmpty() ? QString() : marks.trace);
    Q_EMIT focusAmountRequested();
}

void GroupPanel::clickNumber(int n)
{
    // In Whole mode the switch to Numbers runs applyModeChange first, so its clearing happens
    // before this number's mark is toggled.
    if (m_mode == SelectionMode::Whole)
        setMode(SelectionMode::Numbers);
    m_cells->setMarked(n, !m_cells->isMarked(n));
    Q_EMIT focusAmountRequested();
}

// The static_cast holds because makePage creates every button as a GroupButton. A name missing
// from codes yields an empty string, which draws no code.
void GroupPanel::ViewCode(bool on, const QHash<QString, QString> &codes)
{
    for (const QString &name : groupPanelFirstPage())
        static_cast<GroupButton *>(m_buttons.value(name))->setCode(on ? codes.value(name) : QString());
}

} // namespace lhc
