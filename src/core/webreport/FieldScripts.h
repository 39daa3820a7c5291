#pragma once

#include "webreport/FieldMap.h"
#include "webreport/WebReportItems.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace lhc {

// The scripts the web-site reporting runs in the dealer's page. They are meant for a script world
// of their own (the page's scripts can neither see nor replace what they use) and reach the page
// only through its DOM. Selectors go in as JSON string literals, never as script text; each
// script ends with one JSON text that readFieldReport reads.

// Looks up the 49 fields and the submit button; changes nothing.
QString buildCheckScript(const FieldMap &map);
// Looks up the 49 fields first; only when every one is a usable field of its own, puts each
// item's amount into its field and empties the others, each with the input and change events a
// page listens to.
QString buildFillScript(const FieldMap &map, const QList<WebReportItem> &items);
// Clicks the submit button, but only when every field still holds what the fill put there.
QString buildSubmitScript(const FieldMap &map, const QList<WebReportItem> &items);

// What a script found for one number's field or for the submit button.
enum class FieldState {
    Found,       // one editable amount field
    Missing,     // nothing matches the selector
    BadSelector, // the page refused the selector
    NotAField,   // it matches something that takes no amount (a label, a disabled field)
    Shared,      // the same field as another number's
    Changed,     // (submit) the field no longer holds the filled amount
    Unset        // (submit button) no selector set
};

struct FieldReport {
    bool valid = false; // false: no or unreadable answer from the page; `error` says why
    QString error;
    QList<FieldState> fields; // numbers 1 … 49 in order
    FieldState submit = FieldState::Unset;
    bool filled = false;
    bool submitted = false;

    int foundCount() const;
    // Numbers whose field is not Found, in order.
    QList<int> problemNumbers() const;
};

// Reads a script's answer (runJavaScript's result). Anything but the expected shape is invalid.
FieldReport readFieldReport(const QVariant &result);

// Texts for the operator.
QString fieldStateText(FieldState state);
QString numberList(const QList<int> &numbers); // "03 07 45"
QString checkSummary(const FieldReport &report);
QString fillSummary(const FieldReport &report, const QList<WebReportItem> &items);
QString submitSummary(const FieldReport &report);

} // namespace lhc
