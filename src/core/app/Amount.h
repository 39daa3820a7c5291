#pragma once

#include <QString>

namespace lhc {

enum class Rounding { HalfAwayFromZero, HalfToEven };

// Rounds to `decimals` places as the decimal text of the value reads
// (2.675 to two places is 2.68, 0.15 to one is 0.2), not as its binary image.
double roundDecimal(double value, int decimals, Rounding mode = Rounding::HalfAwayFromZero);

// The shortest general form of an amount: at most 15 significant digits,
// "." as the separator, no grouping, no exponent for ordinary amounts ("20", "0.5", "-12.3").
QString formatAmount(double value);

} // namespace lhc
