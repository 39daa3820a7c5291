#pragma once

#include <QStringList>

namespace lhc {

// The twelve signs (生肖) in their fixed order, 鼠 first.
const QStringList &zodiacSigns();

} // namespace lhc
