#pragma once

// The special-range dialog (特段): a run of numbers from a start to an end number, one amount,
// posted as a "特段" order or, spanning 24 or 25 numbers, as a "包特" range bundle.

#include "entry/DialogOutcome.h"

namespace lhc {

enum class RangeButton { Each, Share, Bundle }; // "每注(Enter)", "平摊(&P)", "包特(&B)"

// Focus targets of the outcome's message.
enum RangeBox { RangeStart = 0, RangeEnd = 1, RangeAmount = 2 };

// A one-digit number written back with its leading "0"; other texts unchanged.
QString PadRangeNumber(const QString &text);

// A button pressed with the three box texts. Posting mode gives the order; a keep/report mode the
// result text: "ss-ee", "|", and for 每注 the rounded amount, for 平摊 the rounded amount per
// number rounded to two decimals.
DialogOutcome RangeSubmit(const QString &name, const QString &startText, const QString &endText,
                          const QString &amountText, RangeButton button, const QString &mode);

} // namespace lhc
