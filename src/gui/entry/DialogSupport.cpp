/*
 * EntryBoxes is an event filter owned by a dialog, keeping its rules and handlers per box and
 * painting focus, showing the number pad and filtering keys. A key press is checked in order:
 * Ctrl+J, Enter, the onKey handler, navigation and Ctrl/Alt passthrough, "+", the key rule, then
 * the digit sound. The free functions map message icons, build key rules, post an order with its
 * follow-up, and read ENTERSET.
 */
#include "entry/DialogSupport.h"

#include "app/DigitSound.h"
#include "app/MsgBox.h"
#include "app/Settings.h"
#include "widgets/NumberCells.h"
#include "widgets/NumberPad.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>

namespace lhc {

namespace {

// These keys always reach the box, whatever its rule.
bool isNavigation(int key)
{
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

} // namespace

EntryBoxes::EntryBoxes(QDialog *dialog) : QObject(dialog), m_dialog(dialog) {}

void EntryBoxes::add(QLineEdit *box, const KeyRule &rule)
{
    m_rules.insert(box, rule);
    box->installEventFilter(this);
}

void EntryBoxes::onEnter(QLineEdit *box, std::function<void()> enter, std::function<void()> plus)
{
    m_enter.insert(box, std::move(enter));
    // "+" is taken over only when a plus handler is given; otherwise it falls to the key rule.
    if (plus)
        m_plus.insert(box, std::move(plus));
}

void EntryBoxes::onKey(QLineEdit *box, std::function<bool(int)> handler)
{
    m_keys.insert(box, std::move(handler));
}

NumberPad *EntryBoxes::pad()
{
    // Created on first need and owned by the dialog; if it is deleted the QPointer reads null and
    // a new pad is made.
    if (!m_pad)
        m_pad = new NumberPad(m_dialog);
    return m_pad;
}

void EntryBoxes::closePad()
{
    if (m_pad)
        m_pad->hide();
}

bool EntryBoxes::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    // Objects never added go to the base class untouched.
    if (!box || !m_rules.contains(watched))
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn: {
        QPalette p = box->palette();
        // FocusOut restores the dialog's Base colour, not whatever the box had before.
        p.setColor(QPalette::Base, focusedColour());
        box->setPalette(p);
        // Focus retargets an existing pad but never creates one.
        if (m_pad)
            m_pad->setTarget(box);
        break;
    }
    case QEvent::FocusOut: {
        QPalette p = box->palette();
        p.setColor(QPalette::Base, m_dialog->palette().color(QPalette::Base));
        box->setPalette(p);
        break;
    }
    case QEvent::MouseButtonPress:
        // The pad opens on a click only for an editable box with the KEYBOARD setting on.
        if (!box->isReadOnly() && Settings::instance().flag(Key::KEYBOARD))
            pad()->showFor(box); // beside the dialog, covering none of its boxes
        break;
    case QEvent::MouseButtonDblClick:
        closePad();
        break;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // Ctrl+J works whatever the KEYBOARD setting and is consumed.
        if (key->key() == Qt::Key_J && (key->modifiers() & Qt::ControlModifier)) {
            pad()->setTarget(box);
            pad()->toggleKeyboard();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (const auto it = m_enter.constFind(watched); it != m_enter.constEnd()) {
                (*it)();
                return true;
            }
            // Without a handler Enter passes on as usual.
            return false;
        }
        // The handler sees every key except Ctrl+J and Enter, before any rule.
        if (const auto it = m_keys.constFind(watched); it != m_keys.constEnd() && (*it)(key->key()))
            return true;
        // Navigation and Ctrl or Alt combinations pass unfiltered, so shortcuts such as Ctrl+C
        // still work.
        if (isNavigation(key->key()) || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        const QString text = key->text();
        // Keys that type nothing, such as Shift, pass.
        if (text.isEmpty())
            return false;
        const QChar ch = text.at(0);
        if (ch == QLatin1Char('+')) {
            if (const auto it = m_plus.constFind(watched); it != m_plus.constEnd()) {
                (*it)();
                return true;
            }
        }
        const KeyRule &rule = m_rules[watched];
        // With digitKeys, a typed "-" is not allowed: it beeps and is consumed. "+" without a plus
        // handler ends here too, as no shown rule allows it.
        if (!rule.any && !rule.allowed.contains(ch)) {
            if (rule.beep)
                QApplication::beep();
            return true;
        }
        // Only an accepted digit or "." is spoken; returning false lets the box insert it.
        if (ch.isDigit() || ch == QLatin1Char('.'))
            PlayDigit(ch);
        return false;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

QMessageBox::Icon messageBoxIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Question:
        return QMessageBox::Question;
    // Information, and any value outside the listed ones, give the Information icon.
    case MsgIcon::Information:
        break;
    }
    return QMessageBox::Information;
}

QMessageBox::Icon messageBoxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Information:
        return QMessageBox::Information;
    // None and any unlisted value give no icon.
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

KeyRule amountKeys()
{
    // Aggregate order: allowed text, then beep, then any; anyKeys sets only `any`.
    return {QStringLiteral("0123456789-"), true};
}

KeyRule digitKeys()
{
    return {QStringLiteral("0123456789"), true};
}

KeyRule anyKeys()
{
    return {QString(), false, true};
}

void showOutcomeMessage(const DialogOutcome &outcome, QWidget *focus)
{
    MsgBox(outcome.message.text, outcome.message.caption, messageBoxIcon(outcome.message.icon));
    if (focus)
        focus->setFocus();
}

bool postDialogOrder(TXzRec order, const EntryHost &host, EntryPages pages,
                     const std::function<TXzInfo(const TXzRec &)> &post)
{
    // The name is overwritten only when the host supplies one.
    if (host.currentName)
        order.KhName = host.currentName();
    const SubmitOutcome out = SubmitOrder(order, post);
    switch (out.status) {
    case SubmitOutcome::Posted:
        // Each follow-up runs only when the host sets it: refresh first, then the page turn.
        if (host.refresh)
            host.refresh();
        if (host.showPages)
            host.showPages(pages);
        return true;
    case SubmitOutcome::Refused:
        // A refusal with no message is silent.
        if (!out.message.isEmpty())
            showWarning(out.message);
        return false;
    case SubmitOutcome::Failed:
        MsgBox(out.message, QStringLiteral("下注失败"), QMessageBox::Warning);
        return false;
    }
    // Reached only by a status outside the three handled.
    return false;
}

QString amountTooltip()
{
    // The two texts swap with enterMeansShare.
    return enterMeansShare() ? QStringLiteral("输入下注数：按回车平摊，按 + 号每注。")
                             : QStringLiteral("输入下注数：按回车每注，按 + 号平摊。");
}

bool enterMeansShare()
{
    // Only exactly 1 makes Enter mean sharing; any other value means each bet.
    return Settings::instance().integer(Key::ENTERSET) == 1;
}

} // namespace lhc
