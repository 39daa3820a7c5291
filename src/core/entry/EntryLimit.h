#pragma once

#include <QtGlobal>

namespace lhc {

// The largest amount one entry may carry: the quick input and bet texts refuse it and more
// ("金额数值过大"). Screens size their figures from it.
inline constexpr qint64 kEntryLimit = 9999999;

} // namespace lhc
