/*
 * Maps "NN=amount" lines to the 49 box slots in the chosen order; any count other than 49 becomes
 * all zeros.
 */
#include "main/CellSlots.h"

namespace lhc {

QList<int> cellSlots(QStringList lines, CellOrder order)
{
    if (lines.size() != 49) {
        lines.clear();
        for (int n = 1; n <= 49; ++n)
            lines << QString::asprintf("%02d=0", n);
    }
    return flowSlots(sortedLines(lines, order));
}

} // namespace lhc
