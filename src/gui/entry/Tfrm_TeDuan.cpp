/*
 * Enters a range of numbers ("特段") by start number, end number and amount, and submits it as each,
 * share or bundle through RangeSubmit. In posting mode the outcome is posted as an order for the
 * host's name and the boxes are cleared for the next entry; otherwise the outcome is handed back
 * to runForResult, which pick drives. Enter moves from start to end to amount and submits from the
 * amount box, and Enter on an all-empty form closes the dialog.
 */
#include "entry/Tfrm_TeDuan.h"

#include "entry/DialogSupport.h"
#include "entry/EntryDialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lhc {

Tfrm_TeDuan::Tfrm_TeDuan(EntryHost host, QWidget *parent) : ResultDialog(std::move(host), parent)
{
    // The dialog starts in posting mode; takeName reads m_mode to choose the label and the bundle
    // button's state.
    m_mode = kModePost;
    setObjectName(QStringLiteral("Tfrm_TeDuan"));
    setWindowTitle(QStringLiteral("特段输入"));
    auto *column = new QVBoxLayout(this);
    m_name = addNameLine(column, QStringLiteral("LabName"));

    auto *form = new QFormLayout;
    auto box = [&](const char *objectName, const char *label, int maxLength) {
        auto *e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(objectName));
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        form->addRow(QString::fromUtf8(label), e);
        return e;
    };
    // Start and end take at most two characters each; the amount has no limit.
    m_start = box("LabeledEdit1", "起始号码:", 2);
    m_end = box("LabeledEdit2", "终止号码:", 2);
    m_amount = box("LabeledEdit3", "金额:", 0);
    column->addLayout(form);

    auto *help = new QPlainTextEdit(QStringLiteral("特段以起始号码和终止号码表示，例如 01 和 24。\n"
                                                   "特段包特的号码个数必须是 24 或 25 个。"));
    help->setObjectName(QStringLiteral("Memo1"));
    help->setReadOnly(true);
    help->setFocusPolicy(Qt::NoFocus);
    help->setFixedHeight(56);
    column->addWidget(help);

    auto *buttons = new QHBoxLayout;
    auto button = [&](const char *objectName, const char *caption) {
        auto *b = new QPushButton(QString::fromUtf8(caption));
        b->setObjectName(QString::fromLatin1(objectName));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    QPushButton *each = button("RzButton1", "每注(Enter)");
    QPushButton *share = button("RzButton2", "平摊(&P)");
    // Kept as a member because takeName enables it only in posting mode.
    m_bundle = button("RzButton4", "包特(&B)");
    QPushButton *cancel = button("RzButton3", "取消(Esc)");
    column->addLayout(buttons);

    connect(each, &QPushButton::clicked, this, [this] { submit(RangeButton::Each); });
    connect(share, &QPushButton::clicked, this, [this] { submit(RangeButton::Share); });
    connect(m_bundle, &QPushButton::clicked, this, [this] { submit(RangeButton::Bundle); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    m_boxes->add(m_start, digitKeys());
    // The end box also accepts '-'.
    m_boxes->add(m_end, {QStringLiteral("0123456789-"), true});
    m_boxes->add(m_amount, amountKeys());
    // Enter with all three boxes empty closes the dialog; otherwise it moves on to the end box.
    m_boxes->onEnter(m_start, [this] {
        if (m_start->text().isEmpty() && m_end->text().isEmpty() && m_amount->text().isEmpty())
            reject();
        else
            m_end->setFocus();
    });
    m_boxes->onEnter(m_end, [this] { m_amount->setFocus(); });
    // The two amount callbacks are mirror images: whichever of Each and Share one submits, the
    // other submits the opposite, as enterMeansShare decides.
    m_boxes->onEnter(
        m_amount, [this] { submit(enterMeansShare() ? RangeButton::Share : RangeButton::Each); },
        [this] { submit(enterMeansShare() ? RangeButton::Each : RangeButton::Share); });
}

void Tfrm_TeDuan::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    takeName();
    m_amount->setToolTip(amountTooltip());
    clearInputs();
}

void Tfrm_TeDuan::takeName()
{
    const bool posting = isPostingMode(m_mode);
    // Outside posting mode the label shows the mode string itself, and bundle is off.
    m_name->setText(posting ? hostName() : m_mode);
    m_bundle->setEnabled(posting);
}

void Tfrm_TeDuan::submit(RangeButton button)
{
    const DialogOutcome o = RangeSubmit(hostName(), m_start->text(), m_end->text(), m_amount->text(), button, m_mode);
    // Except when the dialog closes, both number boxes are rewritten through PadRangeNumber, so a
    // message or a post leaves them in padded form.
    if (o.action != DialogOutcome::Action::Close) {
        m_start->setText(PadRangeNumber(m_start->text()));
        m_end->setText(PadRangeNumber(m_end->text()));
    }
    switch (o.action) {
    case DialogOutcome::Action::Close:
        reject();
        return;
    case DialogOutcome::Action::Message: {
        // The outcome's focus code selects the box to return to; an unknown code gives no box.
        QLineEdit *focus = o.focus == RangeStart ? m_start
            : o.focus == RangeEnd                ? m_end
            : o.focus == RangeAmount             ? m_amount
                                                 : nullptr;
        showOutcomeMessage(o, focus);
        return;
    }
    case DialogOutcome::Action::Result:
        handBack(o.result);
        return;
    case DialogOutcome::Action::Post:
        // A bundle order goes to the BaoTe page, each and share orders to the SanMa page.
        postDialogOrder(o.order, m_host, button == RangeButton::Bundle ? EntryPages::BaoTe : EntryPages::SanMa);
        clearInputs();
        return;
    }
}

void Tfrm_TeDuan::clearInputs()
{
    m_start->clear();
    m_end->clear();
    m_amount->clear();
    m_start->setFocus();
}

QString Tfrm_TeDuan::pick(const QString &mode, QWidget *parent)
{
    // With a shared EntryDialogs instance its range dialog is reused; otherwise a temporary dialog
    // with an empty host is made and destroyed on return.
    if (EntryDialogs *dialogs = EntryDialogs::instance())
        return dialogs->range()->runForResult(mode);
    Tfrm_TeDuan own(EntryHost{}, parent);
    return own.runForResult(mode);
}

} // namespace lhc
