// Bet entry on the main window: selection bets, per-number boxes, the quick-input line, undo
// and the per-name deletions. The rules themselves live in entry/; this file reads the widgets,
// shows the messages and posts.

#include "main/MainWindow.h"

#include "app/MsgBox.h"
#include "app/Settings.h"
#include "entry/BetParser.h"
#include "entry/DialogSupport.h"
#include "entry/OrderDeletion.h"
#include "entry/Posting.h"
#include "entry/PostingRun.h"
#include "main/ClientTabs.h"
#include "main/GroupPanel.h"
#include "widgets/NumberCells.h"
#include "main/SummaryTabs.h"
#include "numbers/Groups.h"
#include "settle/Bills.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace lhc {

namespace {

// Caption used for failed posts; pressEntry also compares a bundle result's caption with it to
// tell a bundle posting failure from its other messages.
const QString kPostFailedCaption = QStringLiteral("下注失败");

// An empty list gives an empty QStringList, because QString::split on an empty string would return
// one empty item.
QStringList selectionList(const QString &commaList)
{
    return commaList.isEmpty() ? QStringList() : commaList.split(QLatin1Char(','));
}

} // namespace

// Returns true only when the result carries a message, so callers stop before posting. Focus then
// goes to the amount box or to the quick-input line, as result.focus says.
bool MainWindow::showEntryMessage(const EntryResult &result)
{
    if (!result.message)
        return false;
    MsgBox(result.message->text, result.message->caption, messageBoxIcon(result.message->icon));
    if (result.focus == EntryFocus::AmountBox)
        m_amount->setFocus();
    else
        focusQuickInput();
    return true;
}

void MainWindow::resetSelection()
{
    m_groups->clearSelection();
    m_amount->clear();
    focusQuickInput();
    // Repaints the cleared selection and amount before posting, while excluding user input so keys
    // typed meanwhile are not handled mid-post.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int MainWindow::postOrders(const QList<TXzRec> &orders, const QString &failureCaption, bool combined)
{
    // Combined runs use RunKind::Combined and others RunKind::Alone. Refused notices get a plain
    // warning; every other notice gets a box with its own caption. The return value is the number
    // of posted orders, which afterPosting reads.
    return PostRun(orders, combined ? RunKind::Combined : RunKind::Alone, failureCaption, [](const RunNotice &notice) {
        if (notice.kind == RunNotice::Refused)
            showWarning(notice.text);
        else
            MsgBox(notice.text, notice.caption, QMessageBox::Warning);
    });
}

void MainWindow::afterPosting(int posted, Pages pages)
{
    // Refreshes only when at least one order was posted; the pages still turn when nothing was
    // posted.
    if (posted > 0) {
        DataRefresh();
    }
    showPages(pages);
}

// BaoTe and PingMa map one to one; SanMa, and any value not listed, give Pages::SanMa.
MainWindow::Pages MainWindow::pagesOf(EntryPages pages)
{
    switch (pages) {
    case EntryPages::BaoTe:
        return Pages::BaoTe;
    case EntryPages::PingMa:
        return Pages::PingMa;
    case EntryPages::SanMa:
        break;
    }
    return Pages::SanMa;
}

void MainWindow::showPages(Pages pages)
{
    // Page index on both tab widgets: SanMa 0, BaoTe 1, PingMa 2; for example Pages::PingMa gives
    // 2.
    const int page = pages == Pages::SanMa ? 0 : pages == Pages::BaoTe ? 1 : 2;
    const bool clients = m_level == kLevelClient;
    m_summary->checkLevel(page, clients);
    // When the client tab is already on the page, only the BaoTe and PingMa pages get an extra
    // DataRefresh; SanMa gets none here.
    if (m_clientTabs->currentIndex() != page)
        m_clientTabs->setCurrentIndex(page); // switches the summary page and reloads
    else if (pages != Pages::SanMa)
        DataRefresh();
    if (m_summary->currentIndex() != page)
        m_summary->setCurrentIndex(page);
}

void MainWindow::pressEntry(EntryButton button)
{
    const QString name = currentName();
    // In whole-group mode the selected group buttons are sent; otherwise the selected numbers are.
    const bool groupMode = m_groups->mode() == SelectionMode::Whole;
    EntryResult result;
    if (button == EntryButton::Bundle) {
        result = BundleOrder(name, selectionList(m_groups->GetSelBtn()), m_amount->text());
        // A bundle post failure is shown, the selection is cleared and nothing is posted; other
        // bundle messages are handled below like any other.
        if (result.message && result.message->caption == kPostFailedCaption) {
            showEntryMessage(result);
            m_groups->clearSelection();
            focusQuickInput();
            return;
        }
    } else {
        result = SelectionOrder(name, button, groupMode,
                                selectionList(groupMode ? m_groups->GetSelBtn() : m_groups->GetSelNum()),
                                m_amount->text());
    }
    // Stops after any message or when no orders were built.
    if (showEntryMessage(result) || result.orders.isEmpty())
        return;
    resetSelection();
    // Bundle runs pass an empty failure caption and land on the BaoTe page; the other buttons pass
    // kPostFailedCaption and land on SanMa.
    const int posted = postOrders(result.orders, button == EntryButton::Bundle ? QString() : kPostFailedCaption, false);
    afterPosting(posted, button == EntryButton::Bundle ? Pages::BaoTe : Pages::SanMa);
}

void MainWindow::pressAnyPosition()
{
    // The group selection is checked first; when check.pt is false its ErrInfo is shown and no
    // order is built.
    const TPingte check = pingteinfo(selectionList(m_groups->GetSelBtn()));
    if (!check.pt) {
        showWarning(check.ErrInfo);
        focusQuickInput();
        return;
    }
    const EntryResult result = AnyPositionOrder(currentName(), selectionList(m_groups->GetSelBtn()), m_amount->text());
    if (showEntryMessage(result) || result.orders.isEmpty())
        return;
    resetSelection();
    afterPosting(postOrders(result.orders, kPostFailedCaption, false), Pages::PingMa);
}

void MainWindow::pressCombined(bool bundle)
{
    const QStringList groups = selectionList(m_groups->GetSelBtn());
    const EntryResult result = bundle ? CombinedBundleOrders(currentName(), groups, m_amount->text())
                                      : CombinedAnyPositionOrders(currentName(), groups, m_amount->text());
    if (showEntryMessage(result) || result.orders.isEmpty())
        return;
    resetSelection();
    // Passing true runs these orders as one combined run; bundles then show BaoTe, any-position
    // orders PingMa.
    afterPosting(postOrders(result.orders, kPostFailedCaption, true), bundle ? Pages::BaoTe : Pages::PingMa);
}

void MainWindow::amountKey(bool plus)
{
    // "+" and Enter pick a button, Enter's choice depending on whether the bundle button is
    // enabled, and clicking it runs the same handler as a mouse click.
    const EntryButton b = plus ? PlusKeyButton() : EnterKeyButton(m_btnBundle->isEnabled());
    (b == EntryButton::Each ? m_btnEach : b == EntryButton::Share ? m_btnShare : m_btnBundle)->click();
}

void MainWindow::numberBoxChanged(int n, const QString &before, const QString &after)
{
    QLineEdit *box = m_cells->box(n);
    // The box's object name and its text before and after the edit decide the order; EvalAmount
    // turns the typed text into an amount.
    const EntryResult result =
        NumberBoxOrder(currentName(), box->objectName(), before, after, [](const QString &e) { return EvalAmount(e); });
    if (result.message) {
        MsgBox(result.message->text, result.message->caption, messageBoxIcon(result.message->icon));
        // The box reverts to its old text only when the result asks for it; otherwise the typed
        // text stays after the message.
        if (result.restoreText)
            box->setText(before);
        return;
    }
    if (result.orders.isEmpty())
        return;
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Only the first built order is submitted. On success the figures reload; on any other outcome
    // the message is shown and the box reverts to its text before the edit.
    const SubmitOutcome out = SubmitOrder(result.orders.first());
    if (out.status == SubmitOutcome::Posted) {
        DataRefresh();
        return;
    }
    if (out.status == SubmitOutcome::Failed)
        MsgBox(out.message, kPostFailedCaption, QMessageBox::Warning);
    else if (!out.message.isEmpty())
        showWarning(out.message);
    box->setText(before);
}

void MainWindow::updateQuickPreview()
{
    m_quickPreview->setPlainText(QuickInputPreview(m_quick->text()));
}

void MainWindow::quickInputSubmit(bool plus)
{
    // The plus flag is passed through to QuickInputOrder, which builds the orders from the typed
    // line.
    const EntryResult result = QuickInputOrder(currentName(), m_quick->text(), plus);
    if (result.message) {
        MsgBox(result.message->text, result.message->caption, messageBoxIcon(result.message->icon));
        focusQuickInput();
        return;
    }
    if (result.orders.isEmpty())
        return;
    // The line is cleared only once orders are built; after a message the typed text stays for
    // correcting.
    m_quick->clear();
    focusQuickInput();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    afterPosting(postOrders(result.orders, kPostFailedCaption, false), Pages::SanMa);
}

void MainWindow::undo()
{
    const std::optional<OrderHeader> last = LastLocalOrder();
    if (last) {
        // Asks only when a last local order exists; the question may carry a warning about a bill
        // for that order's name and time.
        if (askYesNo(WithBillWarning(UndoQuestion(*last), last->name, last->time), QStringLiteral("提问"))) {
            QString error;
            // Success reloads the figures and logs the undone order; a failure with an empty error
            // stays silent.
            if (const std::optional<OrderHeader> undone = UndoLastOrder(&error)) {
                DataRefresh();
                AddLog(UndoLogLine(*undone));
            } else if (!error.isEmpty()) {
                showWarning(error);
            }
        }
    }
    // Focus returns to quick input whatever the outcome.
    focusQuickInput();
}

} // namespace lhc
