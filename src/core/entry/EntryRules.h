#pragma once

#include "domain/BetOrder.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace lhc {

// The rules of the main bet entry without the screen: each function turns what the operator
// selected and typed into orders to post, or into the message the screen shows instead.

enum class MsgIcon { Warning, Information, Question };

struct EntryMessage {
    QString text;
    QString caption = QStringLiteral("提示");
    MsgIcon icon = MsgIcon::Warning;
};

// Where the keyboard focus goes after the entry.
enum class EntryFocus { QuickInput, AmountBox };

struct EntryResult {
    QList<TXzRec> orders;                // to post in this order (KhName set, identity not yet)
    std::optional<EntryMessage> message; // shown instead of posting
    EntryFocus focus = EntryFocus::QuickInput;
    bool restoreText = false; // a per-number box gets its previous text back
    bool ok() const { return !message && !orders.isEmpty(); }
};

// The buttons of the amount box.
enum class EntryButton { Each, Share, Bundle };

// The amount typed into the amount box: trimmed, unreadable counts as 0, not rounded.
double ReadAmount(const QString &text);

// The amount check before a selection bet. groupMode: "整组" (groups are selected), else numbers.
std::optional<EntryMessage> CheckEntryAmount(bool groupMode, bool hasSelection, const QString &amountText,
                                             EntryFocus *focus = nullptr);

// "每注" / "平摊" over the selection: group names in group mode, else numbers.
EntryResult SelectionOrder(const QString &name, EntryButton button, bool groupMode, const QStringList &selection,
                           const QString &amountText);

// "包特" over the selected group names.
EntryResult BundleOrder(const QString &name, const QStringList &groups, const QString &amountText);

// Whether a selection of groups can be an any-position bet, and of which kind.
struct TPingte {
    bool pt = false;
    QString ErrInfo;
    QString ptlx; // "平特二肖", "平特三尾", …
    QString ptxm; // the names, comma-separated
};
TPingte pingteinfo(const QStringList &groups);

// "平特" over the selected group names.
EntryResult AnyPositionOrder(const QString &name, const QStringList &groups, const QString &amountText);

// "合包特" and "合平特": one order per selected group with the same amount.
EntryResult CombinedBundleOrders(const QString &name, const QStringList &groups, const QString &amountText);
EntryResult CombinedAnyPositionOrders(const QString &name, const QStringList &groups, const QString &amountText);
// The message of one failed order of those loops.
QString CombinedFailureText(const TXzRec &order, const QString &errInfo);

// Which button Enter and "+" press in the amount box (ENTERSET, BTBKYENTERSET).
EntryButton EnterKeyButton(bool bundleEnabled);
EntryButton EnterKeyButton(int enterSet, bool bundleEnabled, int bundleUnavailableSet);
EntryButton PlusKeyButton();
EntryButton PlusKeyButton(int enterSet);

// Evaluates an amount expression ("100+50"): a number text, or "Error".
using AmountEvaluator = std::function<QString(const QString &expr)>;

// Leaving a per-number box (number: "08" or the box's name "EtSm08"): the difference between the
// typed value and the value the box held when it got the focus becomes a "散码"/"每注" order on that
// number. No order when nothing changed. The typed text is evaluated with EvalAmount unless another
// evaluator is given.
EntryResult NumberBoxOrder(const QString &name, const QString &number, const QString &savedText, const QString &text,
                           const AmountEvaluator &evaluate = {});

// Quick input: the group name of a short code in xmdm, empty when the code has none.
QString GroupOfCode(const QString &code);
// The preview of a quick-input line ("05-龙-12=30").
QString QuickInputPreview(const QString &text);
// Submitting a quick-input line with Enter (plusKey false) or "+".
EntryResult QuickInputOrder(const QString &name, const QString &text, bool plusKey);
EntryResult QuickInputOrder(const QString &name, const QString &text, bool plusKey, int enterSet);

// PrepareOrder and PostOrder for one order.
struct SubmitOutcome {
    enum Status { Posted, Refused, Failed } status = Failed;
    QString message; // why it was refused (may be empty: the operator declined) or ErrInfo
    TXzRec order;    // as prepared
};
// `post` writes the prepared order (PostOrder unless another is given, e.g. one that runs it on
// a worker thread).
SubmitOutcome SubmitOrder(const TXzRec &order, const std::function<TXzInfo(const TXzRec &)> &post = {});

} // namespace lhc
