#pragma once

#include "exposure/Exposure.h"

namespace lhc {

// Where each of the 49 number boxes goes for the given order of "NN=amount" lines; without a
// full list every number counts as zero.
QList<int> cellSlots(QStringList lines, CellOrder order);

} // namespace lhc
