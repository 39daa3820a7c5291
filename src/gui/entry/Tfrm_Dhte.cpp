/*
 * Builds the same-amount dialog, where many numbers share one amount. The numbers line is parsed
 * on every change into entries, which are shown comma-joined next to a counter. The each and share
 * actions pass the raw text, the parsed entries, the amount and the mode to SameAmountSubmit, then
 * act on its outcome. The outcome can close the dialog, show a message on the box at fault, hand
 * back a result text, or post an order that turns the host to the SanMa pages and clears the
 * inputs. Every show refreshes the name line and clears the inputs.
 */
#include "entry/Tfrm_Dhte.h"

#include "entry/DialogSupport.h"
#include "entry/EntryDialogs.h"
#include "entry/SameAmountEntry.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lhc {

namespace {

// Builds a read-only, unfocusable 64-pixel panel for the two notes; the caller places it in a
// group box's layout, which then owns it.
QPlainTextEdit *helpPanel(const QString &objectName, const QString &text)
{
    auto *help = new QPlainTextEdit(text);
    help->setObjectName(objectName);
    help->setReadOnly(true);
    help->setFocusPolicy(Qt::NoFocus);
    help->setFixedHeight(64);
    return help;
}

} // namespace

Tfrm_Dhte::Tfrm_Dhte(EntryHost host, QWidget *parent) : ResultDialog(std::move(host), parent)
{
    // The dialog starts in posting mode; takeName reads this to choose between the host's name and
    // the mode text.
    m_mode = kModePost;
    setObjectName(QStringLiteral("Tfrm_Dhte"));
    setWindowTitle(QStringLiteral("多号同额输入"));

    auto *column = new QVBoxLayout(this);
    m_name = addNameLine(column, QStringLiteral("LabName"));

    auto *helpGroup = new QGroupBox(QStringLiteral("说明"));
    auto *helpLayout = new QVBoxLayout(helpGroup);
    helpLayout->addWidget(
        helpPanel(QStringLiteral("MemoSm"),
                  QStringLiteral("号码之间可用任意非数字字符分隔；不分隔时每两位数字为一个号码。"
                                 "例如 01,02/132527-36 即 01、02、13、25、27、36。两位代码 00、50～99 为分组代码。")));
    column->addWidget(helpGroup);
    auto *noteGroup = new QGroupBox(QStringLiteral("注意"));
    auto *noteLayout = new QVBoxLayout(noteGroup);
    noteLayout->addWidget(helpPanel(QStringLiteral("MemoZy"),
                                    QStringLiteral("号码必须是两位数字；同一号码输入两次即计两次，金额相加。")));
    column->addWidget(noteGroup);

    column->addWidget(new QLabel(QStringLiteral("号码:")));
    m_numbers = new QLineEdit;
    m_numbers->setObjectName(QStringLiteral("Edit1"));
    column->addWidget(m_numbers);
    auto *listRow = new QHBoxLayout;
    m_list = new QLineEdit;
    m_list->setObjectName(QStringLiteral("Memo1"));
    m_list->setReadOnly(true);
    m_list->setFocusPolicy(Qt::NoFocus);
    listRow->addWidget(m_list, 1);
    m_counter = new QLabel(SameAmountCounter(0));
    m_counter->setObjectName(QStringLiteral("StaticText1"));
    listRow->addWidget(m_counter);
    column->addLayout(listRow);

    auto *amountRow = new QFormLayout;
    m_amount = new QLineEdit;
    m_amount->setObjectName(QStringLiteral("LabeledEdit1"));
    amountRow->addRow(QStringLiteral("金额:"), m_amount);
    column->addLayout(amountRow);

    auto *buttons = new QHBoxLayout;
    auto *each = new QPushButton(QStringLiteral("每注(Enter)"));
    each->setObjectName(QStringLiteral("RzButton1"));
    auto *share = new QPushButton(QStringLiteral("平摊(&P)"));
    share->setObjectName(QStringLiteral("RzButton2"));
    auto *cancel = new QPushButton(QStringLiteral("取消(Esc)"));
    cancel->setObjectName(QStringLiteral("RzButton3"));
    // Auto-default is off on all three buttons, so Enter in a line edit goes to the box handlers
    // below instead of pressing a button.
    for (QPushButton *b : {each, share, cancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    column->addLayout(buttons);
    resize(420, sizeHint().height());

    connect(each, &QPushButton::clicked, this, [this] { submit(false); });
    connect(share, &QPushButton::clicked, this, [this] { submit(true); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_numbers, &QLineEdit::textChanged, this, &Tfrm_Dhte::numbersChanged);

    // Any character may separate numbers.
    m_boxes->add(m_numbers, anyKeys());
    m_boxes->add(m_amount, amountKeys());
    m_boxes->onEnter(m_numbers, [this] { numbersEnter(); });
    // Enter in the amount box submits as share or per bet according to enterMeansShare(); the
    // second action passes the opposite flag.
    m_boxes->onEnter(
        m_amount, [this] { submit(enterMeansShare()); }, [this] { submit(!enterMeansShare()); });
}

void Tfrm_Dhte::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    takeName();
    clearInputs();
    m_amount->setToolTip(amountTooltip());
}

void Tfrm_Dhte::takeName()
{
    // In a result mode, the mode text itself stands in the name line instead of the host's name.
    m_name->setText(isPostingMode(m_mode) ? hostName() : m_mode);
}

void Tfrm_Dhte::numbersChanged()
{
    // Parsing on every edit keeps m_entries current, so submit never has to parse again.
    m_entries = SameAmountEntries(m_numbers->text());
    m_list->setText(m_entries.join(QLatin1Char(',')));
    m_counter->setText(SameAmountCounter(int(m_entries.size())));
}

void Tfrm_Dhte::numbersEnter()
{
    // With both boxes empty, Enter closes the dialog. With numbers but no amount, it moves to the
    // amount box. Otherwise it submits per bet.
    if (m_numbers->text().trimmed().isEmpty() && m_amount->text().trimmed().isEmpty())
        reject();
    else if (m_amount->text().trimmed().isEmpty())
        m_amount->setFocus();
    else
        submit(false);
}

void Tfrm_Dhte::submit(bool share)
{
    const DialogOutcome o = SameAmountSubmit(hostName(), m_numbers->text(), m_entries, m_amount->text(), share, m_mode);
    switch (o.action) {
    case DialogOutcome::Action::Close:
        reject();
        return;
    case DialogOutcome::Action::Message:
        // The amount box gets focus only when the outcome names SameAmountAmount; any other focus
        // value points at the numbers box.
        showOutcomeMessage(o, o.focus == SameAmountAmount ? m_amount : m_numbers);
        return;
    case DialogOutcome::Action::Result:
        handBack(o.result);
        return;
    case DialogOutcome::Action::Post:
        postDialogOrder(o.order, m_host, EntryPages::SanMa);
        // After a post the dialog stays open, with empty boxes ready for the next bet.
        clearInputs();
        return;
    }
}

void Tfrm_Dhte::clearInputs()
{
    m_numbers->clear();
    m_amount->clear();
    m_numbers->setFocus();
}

QString Tfrm_Dhte::pick(const QString &mode, QWidget *parent)
{
    // Reusing the main window's dialog keeps its place and state. Without one, a temporary dialog
    // with an empty EntryHost lives only for this call.
    if (EntryDialogs *dialogs = EntryDialogs::instance())
        return dialogs->sameAmount()->runForResult(mode);
    Tfrm_Dhte own(EntryHost{}, parent);
    return own.runForResult(mode);
}

} // namespace lhc
