#pragma once

// The different-amounts dialog (多号异额): an amount box per number plus a quick box, one
// "散码"/"异额" order of all entries.

#include "entry/DialogOutcome.h"

#include <QList>

namespace lhc {

// The entries "nn=amount" of the 49 boxes (index 0 is number 01), in number order: a box whose
// text reads as a number that is not 0 after rounding gives one; any other box none.
QStringList GridEntries(const QStringList &boxTexts);

// A quick-box text ("0550": 50 on 05) read as one entry, or the message that refuses it.
struct QuickEntry {
    QString entry; // "05=50", empty when refused
    EntryMessage message;
};
QuickEntry ReadQuickEntry(const QString &text);

// The counters: "个数：n" and "总额：sum".
struct EntryCounters {
    QString count;
    QString total;
};
EntryCounters CountEntries(const QStringList &entries);

// The order of all entries (grid entries first, then quick entries as typed); Close when there
// are none; a message when the entries of a number add up beyond the entry limit (focus: that
// number).
DialogOutcome DifferentAmountSubmit(const QString &name, const QStringList &entries);

// Where an arrow key moves from a number's box, laid out in columns 01–12, 13–24, 25–36, 37–48
// and 49; 0 when the key does not move.
enum class Arrow { Up, Down, Left, Right };
int ArrowTarget(int number, Arrow arrow);

} // namespace lhc
