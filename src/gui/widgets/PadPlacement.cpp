/*
 * Picks the pad's top-left from its size, the main window frame, the free screen area and the
 * served box's top.
 */
#include "widgets/PadPlacement.h"

#include <algorithm>

namespace lhc {

QPoint padPlacement(const QSize &pad, const QRect &window, const QRect &available, int anchorY)
{
    int x;
    if (window.right() + pad.width() <= available.right())
        x = window.right() + 1;
    else if (window.left() - pad.width() >= available.left())
        x = window.left() - pad.width();
    else
        x = available.right() + 1 - pad.width();
    const int y = std::clamp(anchorY, available.top(),
                             std::max(available.top(), available.bottom() + 1 - pad.height()));
    return {std::max(x, available.left()), y};
}

} // namespace lhc
