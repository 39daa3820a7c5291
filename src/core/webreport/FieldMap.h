#pragma once

#include <QString>

namespace lhc {

// Where a site's betting page keeps the amount of each number, set once per site: a CSS selector
// with the number's place in it, and optionally the selector of the page's submit button.
//   {NN} is the number with two digits (01 … 49), {N} without a leading zero (1 … 49):
//   input[name="n{NN}"], #amt_{N}, table.bet tr:nth-child({N}) input
struct FieldMap {
    QString numberPattern;
    QString submitSelector; // empty: the operator submits on the page

    bool isSet() const { return !numberPattern.trimmed().isEmpty(); }
};

// The selector of one number's field.
QString numberSelector(const QString &pattern, int number);

// Checks a map before it is stored (patterns trimmed). An empty pattern is allowed (a site that is
// only browsed so far); a pattern without {NN} or {N} would point every number at one field.
bool checkFieldMap(FieldMap *map, QString *message = nullptr);

} // namespace lhc
