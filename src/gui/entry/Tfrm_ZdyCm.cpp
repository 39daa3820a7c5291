/*
 * Builds a modal number-picking dialog. The group buttons (the signs, then the fixed captions
 * below) tick the numbers of a group, 49 checkboxes can also be ticked by hand, and a button next
 * to an amount or a percentage closes the dialog. Group clicks and the all/none buttons go through
 * hmxd, which sets the checkboxes. Each toggle repaints its box and sends focus back to the
 * amount. The slider and the percentage box feed each other. finish packs the ticked numbers, the
 * button and both raw texts into a CustomPickResult and accepts, and pick runs the dialog with
 * exec.
 */
#include "entry/Tfrm_ZdyCm.h"

#include "app/WaveColours.h"
#include "domain/Signs.h"
#include "entry/DialogSupport.h"
#include "numbers/Groups.h"
#include "widgets/FigureColours.h"
#include "widgets/NumberCells.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace lhc {

namespace {

// After the twelve signs.
const char *const kGroupCaptions[] = {
    "头0",  "头1",  "头2",  "头3",  "头4",  "尾0",  "尾1",  "尾2",  "尾3",  "尾4",  "尾5",  "尾6",  "尾7",  "尾8",
    "尾9",  "大",   "小",   "单",   "双",   "金",   "木",   "水",   "火",   "土",   "合大", "合小", "合单", "合双",
    "大单", "小单", "大双", "小双", "内围", "外围", "家禽", "野兽", "前六", "后六", "男肖", "女肖", "红波", "绿波",
    "蓝波", "红单", "绿单", "蓝单", "红双", "绿双", "蓝双", "红大", "绿大", "蓝大", "红小", "绿小", "蓝小",
};
// Buttons fill the grid row by row, for example index 13 lands in row 1, column 1; the
// multi-select box takes the next free cell.
constexpr int kGroupsPerRow = 12;

// A comma list of all 49 number texts, passed to hmxd to tick or untick every box at once.
QString allNumbers()
{
    QStringList numbers;
    for (int n = 1; n <= 49; ++n)
        numbers << numberText(n);
    return numbers.join(QLatin1Char(','));
}

// A percentage mark under the track bar that moves it when clicked.
class MarkLabel : public QLabel {
public:
    // The object name carries the mark value, for example "LabMark30".
    MarkLabel(int value, QSlider *track) : QLabel(QString::number(value)), m_value(value), m_track(track)
    {
        setObjectName(QStringLiteral("LabMark") + QString::number(value));
        setCursor(Qt::PointingHandCursor);
        setAlignment(Qt::AlignCenter);
    }

protected:
    // Only sets the slider; its valueChanged handler then copies the value into the percentage box
    // unless that box has focus.
    void mousePressEvent(QMouseEvent *) override { m_track->setValue(m_value); }

private:
    int m_value;
    QSlider *m_track;
};

} // namespace

// Order matters: m_percent exists only after buildPercent, so it is registered with m_boxes last.
// The tick handlers use m_amount, which is created after buildNumbers; no toggle fires while the
// boxes are built, because paintTick is called directly there.
Tfrm_ZdyCm::Tfrm_ZdyCm(const QString &mode, QWidget *parent) : QDialog(parent), m_boxes(new EntryBoxes(this))
{
    setObjectName(QStringLiteral("Tfrm_ZdyCm"));
    const CustomPickWording wording = CustomPickWordingFor(mode);
    setWindowTitle(wording.caption);

    auto *column = new QVBoxLayout(this);
    column->addWidget(buildGroups());
    column->addWidget(buildNumbers());

    auto *amountRow = new QHBoxLayout;
    auto *amountLabel = new QLabel(wording.amountLabel);
    amountLabel->setObjectName(QStringLiteral("LabLeJe"));
    m_amount = new QLineEdit;
    m_amount->setObjectName(QStringLiteral("LeJe"));
    m_amount->setFixedWidth(100);
    amountLabel->setBuddy(m_amount);
    auto *each = new QPushButton(QStringLiteral("每注(&M)"));
    each->setObjectName(QStringLiteral("BtMz"));
    auto *share = new QPushButton(QStringLiteral("平摊(&P)"));
    share->setObjectName(QStringLiteral("BtPt"));
    amountRow->addWidget(amountLabel);
    amountRow->addWidget(m_amount);
    amountRow->addWidget(each);
    amountRow->addWidget(share);
    amountRow->addStretch(1);
    column->addLayout(amountRow);

    column->addWidget(buildPercent(wording));

    auto *cancelRow = new QHBoxLayout;
    cancelRow->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("取消(Esc)"));
    cancel->setObjectName(QStringLiteral("RzBtCancel"));
    cancelRow->addWidget(cancel);
    column->addLayout(cancelRow);
    // Runs after every push button exists, group and all/none buttons included, so that Enter in a
    // line edit does not press a button QDialog would otherwise pick as default; the spin arrows
    // are tool buttons and are not affected.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);

    connect(each, &QPushButton::clicked, this, [this] { finish(CustomPickButton::Each); });
    connect(share, &QPushButton::clicked, this, [this] { finish(CustomPickButton::Share); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_boxes->add(m_amount, {QStringLiteral("0123456789"), false});
    m_boxes->add(m_percent, {QStringLiteral("0123456789"), false});
}

QWidget *Tfrm_ZdyCm::buildGroups()
{
    auto *box = new QGroupBox(QStringLiteral("分组"));
    box->setObjectName(QStringLiteral("RzGroupBox1"));
    auto *grid = new QGridLayout(box);
    grid->setSpacing(2);
    int i = 0;
    // Sign captions come first, then kGroupCaptions, so a button's grid position follows this
    // combined order.
    QStringList captions = zodiacSigns();
    for (const char *c : kGroupCaptions)
        captions << QString::fromUtf8(c);
    for (const QString &caption : std::as_const(captions)) {
        auto *b = new QPushButton(caption);
        b->setObjectName(QStringLiteral("BtnFz_") + caption);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(40, 24);
        // Only captions with a valid wave colour get a coloured text; the rest keep the palette.
        if (const QColor colour = waveCaptionColour(caption); colour.isValid()) {
            QPalette p = b->palette();
            p.setColor(QPalette::ButtonText, colour);
            b->setPalette(p);
        }
        // The caption is captured by value, so each button reports its own group.
        connect(b, &QPushButton::clicked, this, [this, caption] { groupClicked(caption); });
        grid->addWidget(b, i / kGroupsPerRow, i % kGroupsPerRow);
        ++i;
    }
    m_multi = new QCheckBox(QStringLiteral("允许多选"));
    m_multi->setObjectName(QStringLiteral("ChkDx"));
    m_multi->setFocusPolicy(Qt::NoFocus);
    // Placed at index i, the cell after the last button, spanning two columns.
    grid->addWidget(m_multi, i / kGroupsPerRow, i % kGroupsPerRow, 1, 2);
    return box;
}

QWidget *Tfrm_ZdyCm::buildNumbers()
{
    auto *box = new QGroupBox(QStringLiteral("号码"));
    box->setObjectName(QStringLiteral("RzGroupBox2"));
    auto *column = new QVBoxLayout(box);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    // Twelve per row: number 25 goes to row 2, column 0, and number 49 to row 4, column 0.
    // m_ticks[n - 1] holds number n, which hmxd and pickedNumbers rely on.
    for (int n = 1; n <= 49; ++n) {
        auto *tick = new QCheckBox(numberCaption(n));
        // The name ends in the number text, which paintTick reads back with right(2), for example
        // "RzCheckBox07" gives "07".
        tick->setObjectName(QStringLiteral("RzCheckBox") + numberText(n));
        tick->setFocusPolicy(Qt::NoFocus);
        connect(tick, &QCheckBox::toggled, this, [this, tick] {
            paintTick(tick);
            m_amount->setFocus();
        });
        grid->addWidget(tick, (n - 1) / 12, (n - 1) % 12);
        m_ticks << tick;
        // Paints the starting unticked state, since toggled does not fire for it.
        paintTick(tick);
    }
    column->addLayout(grid);
    auto *row = new QHBoxLayout;
    auto *all = new QPushButton(QStringLiteral("全选"));
    all->setObjectName(QStringLiteral("RzButton1"));
    auto *none = new QPushButton(QStringLiteral("全不选"));
    none->setObjectName(QStringLiteral("RzButton2"));
    row->addStretch(1);
    row->addWidget(all);
    row->addWidget(none);
    column->addLayout(row);
    connect(all, &QPushButton::clicked, this, [this] { hmxd(allNumbers(), true); });
    connect(none, &QPushButton::clicked, this, [this] { hmxd(allNumbers(), false); });
    return box;
}

QWidget *Tfrm_ZdyCm::buildPercent(const CustomPickWording &wording)
{
    // The group title and the apply button text come from the mode's wording.
    auto *box = new QGroupBox(wording.percentGroup);
    box->setObjectName(QStringLiteral("RzGbBl"));
    auto *column = new QVBoxLayout(box);
    m_track = new QSlider(Qt::Horizontal);
    m_track->setObjectName(QStringLiteral("RzTrackBar1"));
    m_track->setRange(0, 100);
    m_track->setTickInterval(10);
    m_track->setTickPosition(QSlider::TicksBelow);
    m_track->setSingleStep(1);
    m_track->setPageStep(10);
    column->addWidget(m_track);
    auto *marks = new QHBoxLayout;
    marks->setSpacing(0);
    // Eleven marks, 0 to 100 in steps of 10, each with equal stretch so they spread under the
    // slider.
    for (int v = 0; v <= 100; v += 10)
        marks->addWidget(new MarkLabel(v, m_track), 1);
    column->addLayout(marks);

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("比例值(百分比)：")));
    m_percent = new QLineEdit;
    m_percent->setObjectName(QStringLiteral("LeBl"));
    m_percent->setFixedWidth(60);
    row->addWidget(m_percent);
    auto *upDown = new QWidget;
    upDown->setObjectName(QStringLiteral("RzSpinButton1"));
    auto *upDownLayout = new QVBoxLayout(upDown);
    upDownLayout->setContentsMargins(0, 0, 0, 0);
    upDownLayout->setSpacing(0);
    auto *up = new QToolButton;
    up->setObjectName(QStringLiteral("RzSpinUp"));
    up->setArrowType(Qt::UpArrow);
    up->setFixedSize(18, 11);
    auto *down = new QToolButton;
    down->setObjectName(QStringLiteral("RzSpinDown"));
    down->setArrowType(Qt::DownArrow);
    down->setFixedSize(18, 11);
    upDownLayout->addWidget(up);
    upDownLayout->addWidget(down);
    row->addWidget(upDown);
    auto *apply = new QPushButton(wording.percentButton);
    apply->setObjectName(QStringLiteral("BtBl"));
    row->addWidget(apply);
    row->addStretch(1);
    column->addLayout(row);

    // QSlider keeps the value inside 0..100, so up at 100 or down at 0 changes nothing.
    connect(up, &QToolButton::clicked, this, [this] { m_track->setValue(m_track->value() + 1); });
    connect(down, &QToolButton::clicked, this, [this] { m_track->setValue(m_track->value() - 1); });
    connect(m_track, &QSlider::valueChanged, this, [this](int v) {
        // Skipped while the box has focus, so the slider does not rewrite text the operator is
        // typing.
        if (!m_percent->hasFocus())
            m_percent->setText(QString::number(v));
    });
    // textEdited fires only for typing, not for setText, so the slider's own updates do not loop
    // back here.
    connect(m_percent, &QLineEdit::textEdited, this, &Tfrm_ZdyCm::percentTyped);
    connect(apply, &QPushButton::clicked, this, [this] { finish(CustomPickButton::Percent); });
    return box;
}

void Tfrm_ZdyCm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_amount->setFocus();
}

void Tfrm_ZdyCm::groupClicked(const QString &group)
{
    // Without multi-select a group replaces the current ticks; with it the group's numbers are
    // added and nothing is unticked.
    if (!m_multi->isChecked())
        hmxd(allNumbers(), false);
    hmxd(GroupNumbers(group), true);
    m_amount->setFocus();
}

void Tfrm_ZdyCm::hmxd(const QString &numbers, bool tick)
{
    // Updates are held on the numbers group box, the ticks' parent, so the box repaints once after
    // the last change.
    QWidget *group = m_ticks.first()->parentWidget();
    group->setUpdatesEnabled(false);
    // Entries that numberOf maps to zero or below are skipped.
    for (const QString &n : SplitList(numbers))
        if (const int i = numberOf(n); i > 0)
            m_ticks.at(i - 1)->setChecked(tick);
    group->setUpdatesEnabled(true);
}

void Tfrm_ZdyCm::paintTick(QCheckBox *box)
{
    // Ticked boxes get a fixed light teal background; unticked ones use the palette's button
    // colour.
    const QColor back = box->isChecked() ? QColor(147, 201, 204) : palette().color(QPalette::Button);
    // The text colour is the wave colour of the number read from the object name's last two
    // characters.
    const QColor text = screenColour(waveColour(numberOf(box->objectName().right(2))), palette());
    box->setStyleSheet(
        QStringLiteral("QCheckBox { background-color: %1; color: %2; padding: 1px; }").arg(back.name(), text.name()));
}

void Tfrm_ZdyCm::percentTyped()
{
    // The slider takes ClampPercent's value of the text. A whole value over 100, for example
    // "150", is rewritten to "100" in the box.
    const int value = ClampPercent(m_percent->text());
    if (WholeBoxValue(m_percent->text()) > 100)
        m_percent->setText(QStringLiteral("100"));
    m_track->setValue(value);
}

QList<int> Tfrm_ZdyCm::pickedNumbers() const
{
    // Walks 1..49 in order, so the list is ascending without sorting.
    QList<int> out;
    for (int n = 1; n <= 49; ++n)
        if (m_ticks.at(n - 1)->isChecked())
            out << n;
    return out;
}

void Tfrm_ZdyCm::finish(CustomPickButton button)
{
    // The amount and percentage are passed as raw texts, whatever the pressed button.
    m_results = CustomPickResult(pickedNumbers(), button, m_amount->text(), m_percent->text());
    accept();
}

CustomPickResults Tfrm_ZdyCm::pick(const QString &mode, QWidget *parent)
{
    // Results are read before the dialog on the stack is destroyed; a cancel returns a
    // default-constructed result.
    Tfrm_ZdyCm dialog(mode, parent);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.results();
}

} // namespace lhc
