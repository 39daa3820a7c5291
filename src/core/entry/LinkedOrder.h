#pragma once

// The order of a linked-number bet and its copy as report text.

#include "entry/Combinations.h"
#include "entry/DialogOutcome.h"

namespace lhc {

// Focus target of the outcome's message: the amount box.
inline constexpr int kLinkedAmountBox = 2;

// "每注(&M)" (share false) or "平摊(&P)" pressed: one "特平|" + caption order of every
// combination, or one line for the sum types. Close when a non-sum type has no combinations.
DialogOutcome LinkedSubmit(const QString &name, const PlayType &type, const CombinationList &combinations,
                           const QString &amountText, bool share);

// The report text of selected combinations ("复制"): a header line and one entry per
// combination, ready to be parsed back; or the message when the amount is not a whole number.
struct LinkedCopy {
    bool ok = false;
    EntryMessage message;
    QString text;
};
LinkedCopy LinkedCopyText(const PlayType &type, const QList<QStringList> &combinations, const QString &amountText);

} // namespace lhc
