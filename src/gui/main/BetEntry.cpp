/*
 * Turns the main window's entry widgets into bet orders and posts them. Each press reads the
 * client name and the widgets and gets an EntryResult from an entry rule. It stops when that
 * result carries a message or no orders. Otherwise it clears the inputs, posts the orders,
 * refreshes the host when anything was posted and shows the page for that bet kind.
 */
#include "main/BetEntry.h"

#include "app/MsgBox.h"
#include "app/Settings.h"
#include "entry/BetParser.h"
#include "entry/DialogSupport.h"
#include "entry/OrderDeletion.h"
#include "entry/Posting.h"
#include "entry/PostingRun.h"
#include "main/GroupPanel.h"
#include "numbers/Groups.h"
#include "settle/Bills.h"
#include "widgets/NumberCells.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace lhc {

namespace {

// Also used to recognise a bundle entry's posting failure by its caption, and as the caption of
// failed posts.
const QString kPostFailedCaption = QStringLiteral("下注失败");

QStringList selectionList(const QString &commaList)
{
    // An empty string yields an empty list, where QString::split would give one empty element.
    // Example: "" gives [], and "A,B" gives ["A","B"].
    return commaList.isEmpty() ? QStringList() : commaList.split(QLatin1Char(','));
}

} // namespace

BetEntry::BetEntry(const Widgets &widgets, Window window, QObject *parent)
    : QObject(parent), m_w(widgets), m_window(std::move(window))
{}

bool BetEntry::showEntryMessage(const EntryResult &result)
{
    if (!result.message)
        return false;
    MsgBox(result.message->text, result.message->caption, messageBoxIcon(result.message->icon));
    // The result chooses where focus goes after the message: the amount box, or otherwise the
    // quick-input line.
    if (result.focus == EntryFocus::AmountBox)
        m_w.amount->setFocus();
    else
        m_window.focusQuickInput();
    return true;
}

void BetEntry::resetSelection()
{
    m_w.groups->clearSelection();
    m_w.amount->clear();
    m_window.focusQuickInput();
    // Lets queued non-input events, such as repaints of the cleared widgets, run before posting
    // starts, while keystrokes and clicks stay queued.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int BetEntry::postOrders(const QList<TXzRec> &orders, const QString &failureCaption, bool combined)
{
    return PostRun(orders, combined ? RunKind::Combined : RunKind::Alone, failureCaption, [](const RunNotice &notice) {
        // Refused notices go through showWarning; every other notice shows its text under its own
        // caption as a warning box.
        if (notice.kind == RunNotice::Refused)
            showWarning(notice.text);
        else
            MsgBox(notice.text, notice.caption, QMessageBox::Warning);
    });
}

void BetEntry::afterPosting(int posted, EntryPages pages)
{
    // The host reloads figures only when at least one order posted, but the page for the bet kind
    // is shown either way.
    if (posted > 0)
        m_window.host.refresh();
    m_window.host.showPages(pages);
}

void BetEntry::pressEntry(EntryButton button)
{
    const QString name = m_window.host.currentName();
    // In whole-group mode the selected group buttons are sent; otherwise the selected numbers are.
    const bool groupMode = m_w.groups->mode() == SelectionMode::Whole;
    EntryResult result;
    if (button == EntryButton::Bundle) {
        result = BundleOrder(name, selectionList(m_w.groups->GetSelBtn()), m_w.amount->text());
        // A bundle result captioned as a posting failure is shown at once. The selection is
        // cleared but the amount stays, and nothing is posted.
        if (result.message && result.message->caption == kPostFailedCaption) {
            showEntryMessage(result);
            m_w.groups->clearSelection();
            m_window.focusQuickInput();
            return;
        }
    } else {
        result = SelectionOrder(name, button, groupMode,
                                selectionList(groupMode ? m_w.groups->GetSelBtn() : m_w.groups->GetSelNum()),
                                m_w.amount->text());
    }
    if (showEntryMessage(result) || result.orders.isEmpty())
        return;
    resetSelection();
    const int posted = postOrders(result.orders, button == EntryButton::Bundle ? QString() : kPostFailedCaption, false);
    afterPosting(posted, button == EntryButton::Bundle ? EntryPages::BaoTe : EntryPages::SanMa);
}

void BetEntry::pressAnyPosition()
{
    const TPingte check = pingteinfo(selectionList(m_w.groups->GetSelBtn()));
    // The selected groups must pass the pingteinfo check before any order is built; otherwise its
    // error text is shown.
    if (!check.pt) {
        showWarning(check.ErrInfo);
        m_window.focusQuickInput();
        return;
    }
    const EntryResult result = AnyPositionOrder(m_window.host.currentName(), selectionList(m_w.groups->GetSelBtn()),
                                                m_w.amount->text());
    if (showEntryMessage(result) || result.orders.isEmpty())
        return;
    resetSelection();
    afterPosting(postOrders(result.orders, kPostFailedCaption, false), EntryPages::PingMa);
}

void BetEntry::pressCombined(bool bundle)
{
    const QStringList groups = selectionList(m_w.groups->GetSelBtn());
    const QString name = m_window.host.currentName();
    const EntryResult result = bundle ? CombinedBundleOrders(name, groups, m_w.amount->text())
                                      : CombinedAnyPositionOrders(name, groups, m_w.amount->text());
    if (showEntryMessage(result) || result.orders.isEmpty())
        return;
    resetSelection();
    // The only entry path that posts as a combined run.
    afterPosting(postOrders(result.orders, kPostFailedCaption, true), bundle ? EntryPages::BaoTe : EntryPages::PingMa);
}

void BetEntry::amountKey(bool plus)
{
    const EntryButton b = plus ? PlusKeyButton() : EnterKeyButton(m_w.bundle->isEnabled());
    (b == EntryButton::Each ? m_w.each : b == EntryButton::Share ? m_w.share : m_w.bundle)->click();
}

void BetEntry::numberBoxChanged(int n, const QString &before, const QString &after)
{
    QLineEdit *box = m_w.cells->box(n);
    // The box's objectName and its old and new text decide the order, and amounts are evaluated by
    // EvalAmount. After a message, restoreText decides whether the box reverts.
    const EntryResult result = NumberBoxOrder(m_window.host.currentName(), box->objectName(), before, after,
                                              [](const QString &e) { return EvalAmount(e); });
    if (result.message) {
        MsgBox(result.message->text, result.message->caption, messageBoxIcon(result.message->icon));
        if (result.restoreText)
            box->setText(before);
        return;
    }
    if (result.orders.isEmpty())
        return;
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Only the first order of the result is submitted.
    const SubmitOutcome out = SubmitOrder(result.orders.first());
    if (out.status == SubmitOutcome::Posted) {
        m_window.host.refresh();
        return;
    }
    if (out.status == SubmitOutcome::Failed)
        MsgBox(out.message, kPostFailedCaption, QMessageBox::Warning);
    else if (!out.message.isEmpty())
        showWarning(out.message);
    // Any outcome other than Posted, with or without a message, puts the box back to its text
    // before the edit.
    box->setText(before);
}

void BetEntry::updateQuickPreview()
{
    m_w.quickPreview->setPlainText(QuickInputPreview(m_w.quick->text()));
}

void BetEntry::quickInputSubmit(bool plus)
{
    const EntryResult result = QuickInputOrder(m_window.host.currentName(), m_w.quick->text(), plus);
    if (result.message) {
        MsgBox(result.message->text, result.message->caption, messageBoxIcon(result.message->icon));
        m_window.focusQuickInput();
        return;
    }
    // The quick line is cleared only when orders were made; a message leaves the text in place.
    if (result.orders.isEmpty())
        return;
    m_w.quick->clear();
    m_window.focusQuickInput();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    afterPosting(postOrders(result.orders, kPostFailedCaption, false), EntryPages::SanMa);
}

void BetEntry::undo()
{
    const std::optional<OrderHeader> last = LastLocalOrder();
    if (last) {
        // Asks before undoing the most recent local order; the question carries a bill warning
        // built from that order's name and time.
        if (askYesNo(WithBillWarning(UndoQuestion(*last), last->name, last->time), QStringLiteral("提问"))) {
            QString error;
            // A failure with no error text is silent. A successful undo refreshes the host and
            // writes a log line for the undone order.
            if (const std::optional<OrderHeader> undone = UndoLastOrder(&error)) {
                m_window.host.refresh();
                m_window.log(UndoLogLine(*undone));
            } else if (!error.isEmpty()) {
                showWarning(error);
            }
        }
    }
    m_window.focusQuickInput();
}

} // namespace lhc
