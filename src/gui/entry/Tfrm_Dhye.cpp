/*
 * Builds the different-amount dialog: a grid of 49 amount boxes, one per number, and a quick box
 * where each Enter adds one number-and-amount entry to a running list. recount collects the grid
 * texts through GridEntries and passes them, with the quick entries, to CountEntries for the count
 * and total labels. recount runs on every grid edit and after each quick entry. confirm submits
 * grid and quick entries together through DifferentAmountSubmit; after a posted order it clears
 * everything for the next bet. Enter and the arrow keys move focus through the grid, and Enter on
 * an empty quick box confirms.
 */
#include "entry/Tfrm_Dhye.h"

#include "app/MsgBox.h"
#include "entry/DialogSupport.h"
#include "entry/DifferentAmountEntry.h"
#include "numbers/Groups.h"
#include "widgets/FigureColours.h"
#include "widgets/NumberCells.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lhc {

namespace {

// Numbers run down each column, 12 to a column, so 49 numbers take five columns and number 13
// opens the second one.
constexpr int kRowsPerColumn = 12;

} // namespace

Tfrm_Dhye::Tfrm_Dhye(EntryHost host, QWidget *parent) : EntryDialog(std::move(host), parent)
{
    setObjectName(QStringLiteral("Tfrm_Dhye"));
    setWindowTitle(QStringLiteral("多号异额输入"));
    auto *column = new QVBoxLayout(this);
    m_name = addNameLine(column, QStringLiteral("RzLabel1"));

    auto *amounts = new QGroupBox(QStringLiteral("金额输入"));
    auto *amountsLayout = new QVBoxLayout(amounts);
    amountsLayout->addWidget(buildGrid());
    auto *counters = new QHBoxLayout;
    m_count = new QLabel;
    m_count->setObjectName(QStringLiteral("StaticText1"));
    m_total = new QLabel;
    m_total->setObjectName(QStringLiteral("StaticText2"));
    counters->addWidget(m_count);
    counters->addSpacing(24);
    counters->addWidget(m_total);
    counters->addStretch(1);
    amountsLayout->addLayout(counters);
    column->addWidget(amounts);

    auto *quickGroup = new QGroupBox(QStringLiteral("快捷输入"));
    auto *quickLayout = new QGridLayout(quickGroup);
    m_quick = new QLineEdit;
    m_quick->setObjectName(QStringLiteral("Edit1"));
    m_quick->setToolTip(QStringLiteral("前两位为号码，其后为金额，例如 0550 即 05 号 50。"));
    m_quickList = new QLineEdit;
    m_quickList->setObjectName(QStringLiteral("Memo1"));
    m_quickList->setReadOnly(true);
    m_quickList->setFocusPolicy(Qt::NoFocus);
    quickLayout->addWidget(m_quick, 0, 0, 1, 2);
    quickLayout->addWidget(new QLabel(QStringLiteral("下注列表:")), 1, 0);
    quickLayout->addWidget(m_quickList, 1, 1);
    column->addWidget(quickGroup);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("确定"));
    ok->setObjectName(QStringLiteral("RzButton1"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"));
    cancel->setObjectName(QStringLiteral("RzButton2"));
    cancel->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &Tfrm_Dhye::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    m_boxes->add(m_quick, {QStringLiteral("0123456789-"), false});
    m_boxes->onEnter(m_quick, [this] { quickEnter(); });
}

QWidget *Tfrm_Dhye::buildGrid()
{
    auto *grid = new QWidget;
    grid->setObjectName(QStringLiteral("FlowPanel1"));
    auto *layout = new QGridLayout(grid);
    layout->setHorizontalSpacing(10);
    layout->setVerticalSpacing(2);
    for (int n = 1; n <= 49; ++n) {
        // Column and row come from the 1-based number: 25 gives column 2, row 0. Each column takes
        // two grid columns, the label and then its box.
        const int col = (n - 1) / kRowsPerColumn;
        const int row = (n - 1) % kRowsPerColumn;
        auto *label = new QLabel(numberCaption(n));
        QPalette p = label->palette();
        // The caption is drawn in the screen colour that screenColour gives for the number's wave
        // colour.
        p.setColor(QPalette::WindowText, screenColour(waveColour(n), p));
        label->setPalette(p);
        auto *box = new QLineEdit;
        box->setObjectName(QStringLiteral("leSmHz") + numberText(n));
        box->setFixedWidth(64);
        label->setBuddy(box);
        layout->addWidget(label, row, col * 2);
        layout->addWidget(box, row, col * 2 + 1);
        // m_amounts holds the boxes in number order, so index n-1 is number n. The Enter handler,
        // arrowKey and confirm all rely on this.
        m_amounts << box;
        m_boxes->add(box, {QStringLiteral("0123456789.-"), false});
        // Enter moves to the next number's box (index n is number n+1); from number 49 it moves to
        // the quick box.
        m_boxes->onEnter(box, [this, n] { (n == 49 ? m_quick : m_amounts.at(n))->setFocus(); });
        m_boxes->onKey(box, [this, n](int key) { return arrowKey(n, key); });
        connect(box, &QLineEdit::textChanged, this, &Tfrm_Dhye::recount);
    }
    return grid;
}

bool Tfrm_Dhye::arrowKey(int number, int key)
{
    QLineEdit *box = m_amounts.at(number - 1);
    Arrow arrow;
    switch (key) {
    case Qt::Key_Up:
        arrow = Arrow::Up;
        break;
    case Qt::Key_Down:
        arrow = Arrow::Down;
        break;
    case Qt::Key_Left:
        // Left and Right leave the box only when the cursor is at its start or end, so inside a
        // typed amount they still move the cursor.
        if (box->cursorPosition() != 0)
            return false;
        arrow = Arrow::Left;
        break;
    case Qt::Key_Right:
        if (box->cursorPosition() != box->text().size())
            return false;
        arrow = Arrow::Right;
        break;
    default:
        // Returning false lets the box handle the key itself.
        return false;
    }
    // ArrowTarget returns the 1-based number to move to, hence the -1.
    m_amounts.at(ArrowTarget(number, arrow) - 1)->setFocus();
    return true;
}

void Tfrm_Dhye::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    takeName();
    clearControl();
}

void Tfrm_Dhye::takeName()
{
    m_name->setText(hostName());
}

void Tfrm_Dhye::quickEnter()
{
    // Enter on an empty quick box confirms the whole dialog.
    if (m_quick->text().trimmed().isEmpty()) {
        confirm();
        return;
    }
    const QuickEntry q = ReadQuickEntry(m_quick->text());
    // An empty entry means ReadQuickEntry refused the text. The message is shown, nothing is
    // added, and the text is selected for retyping.
    if (q.entry.isEmpty()) {
        MsgBox(q.message.text, q.message.caption, messageBoxIcon(q.message.icon));
        m_quick->setFocus();
        m_quick->selectAll();
        return;
    }
    m_quickEntries << q.entry;
    m_quickList->setText(m_quickEntries.join(QLatin1Char(',')));
    m_quick->clear();
    recount();
}

void Tfrm_Dhye::recount()
{
    QStringList texts;
    for (QLineEdit *box : std::as_const(m_amounts))
        texts << box->text();
    // GridEntries is rebuilt from every box each time; the quick entries are appended after the
    // grid entries for counting.
    m_gridEntries = GridEntries(texts);
    const EntryCounters c = CountEntries(m_gridEntries + m_quickEntries);
    m_count->setText(c.count);
    m_total->setText(c.total);
}

void Tfrm_Dhye::confirm()
{
    // Recounting first makes m_gridEntries match the current box texts before they are submitted.
    recount();
    const DialogOutcome o = DifferentAmountSubmit(hostName(), m_gridEntries + m_quickEntries);
    if (o.action == DialogOutcome::Action::Close) {
        reject();
        return;
    }
    if (o.action == DialogOutcome::Action::Message) {
        // A focus value from 1 to 49 names the number whose box is at fault; any other value
        // points at the quick box.
        showOutcomeMessage(o, o.focus >= 1 && o.focus <= 49 ? m_amounts.at(o.focus - 1) : m_quick);
        return;
    }
    postDialogOrder(o.order, m_host, EntryPages::SanMa);
    clearControl();
}

void Tfrm_Dhye::clearControl()
{
    for (QLineEdit *box : std::as_const(m_amounts)) {
        // Each box's signals are blocked while it is cleared, so clearing 49 boxes does not
        // recount 49 times; one recount follows at the end.
        const QSignalBlocker block(box);
        box->clear();
    }
    m_quick->clear();
    m_quickList->clear();
    m_quickEntries.clear();
    recount();
    m_quick->setFocus();
}

} // namespace lhc
