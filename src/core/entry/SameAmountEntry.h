#pragma once

// The same-amount dialog (多号同额): many numbers and group short codes, one amount.

#include "entry/DialogOutcome.h"

#include <functional>

namespace lhc {

inline const QString kUnknownGroup = QStringLiteral("未知分组");

// The number box read as entries: digit pairs from the left; 01–49 stay numbers, any other pair
// is a short code replaced by its group name from xmdm, or "未知分组" when it has none.
using CodeLookup = std::function<QString(const QString &code)>;
QStringList SameAmountEntries(const QString &text, const CodeLookup &groupOfCode = {});

// The counter under the number box: "[ n ]".
QString SameAmountCounter(int entries);

// Focus targets of the outcome's message.
enum SameAmountBox { SameAmountNumbers = 0, SameAmountAmount = 1 };

// "每注" (share false) or "平摊" (share true) pressed with the box texts and the entries shown.
// Posting mode gives a "散码" order; a keep/report mode gives the result text: the entries, "|",
// and for 每注 the rounded amount, for 平摊 the rounded amount per entry rounded again.
DialogOutcome SameAmountSubmit(const QString &name, const QString &numbersText, const QStringList &entries,
                               const QString &amountText, bool share, const QString &mode);

} // namespace lhc
