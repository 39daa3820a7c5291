#pragma once

#include "exposure/Allocation.h"

#include <QString>

namespace lhc {

// The selections the keep/report screen takes from the entry dialogs, each handed back as a
// result text "items|amount".
enum class PickKind {
    Range,   // the range dialog: "01-24|100"
    List,    // the same-amount dialog or the custom pick's amount: "01,02,鼠|100"
    Percent, // the custom pick's percentage: "01,05,09|50"
};

// A result read back: the comma list of numbers and how to apply it.
struct AllocationPick {
    QString numbers;
    AllocMode mode = AllocMode::Fixed;
    int amount = 0;
};

// Reads a result text. An empty text is no selection (cancelled). False with the message when
// the amount or a range end is not a whole number; nothing is applied then.
bool readPick(PickKind kind, const QString &result, AllocationPick *pick, QString *error);
// Reads a result and applies it in keep or report mode; an empty result changes nothing.
bool applyPick(Allocation &allocation, bool keepMode, PickKind kind, const QString &result, QString *error);

// "01,02,…" from `from` to `to`, two digits each.
QString rangeNumbers(int from, int to);

// A typed list of numbers ("1,02 3"; commas or blanks separate) as two-digit comma text;
// false with the message on an item that is not a number from 01 to 49.
bool readNumberList(const QString &text, QString *numbers, QString *error);

// "“text”不是整数。"
QString notWholeNumberMessage(const QString &text);

} // namespace lhc
