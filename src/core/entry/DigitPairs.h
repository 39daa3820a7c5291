#pragma once

#include <QStringList>

namespace lhc {

// The ASCII digits of a text, in order, cut into pairs from the left; a last single digit is
// dropped. Other characters are ignored: "01,02/13" gives 01, 02, 13 and "1,2" gives 12.
QStringList DigitPairs(const QString &text);

// The pairs that are numbers 01–49; any other pair is dropped.
QStringList NumberPairs(const QString &text);

} // namespace lhc
