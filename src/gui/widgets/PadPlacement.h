#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace lhc {

// Where the number pad opens so that it covers no entry box of the main window: beside the
// window's right edge when the screen's free area has room there, else beside its left edge,
// else against the right edge of the free area (over the risk grid, which holds no entry box).
// Its top is level with `anchorY` (the box it serves), kept inside the free area.
QPoint padPlacement(const QSize &pad, const QRect &window, const QRect &available, int anchorY);

} // namespace lhc
