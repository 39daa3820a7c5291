/*
 * Checks padPlacement with a 160x200 pad against a 1920x1040 free area. The pad goes beside the
 * window's right edge if it fits, else beside its left edge, else flush with the area's right
 * edge. Its top follows the anchor but is held inside the area.
 */
#include "widgets/PadPlacement.h"

#include <gtest/gtest.h>

using namespace lhc;

namespace {

TEST(PadPlacement, BesideTheWindowWhenThereIsRoomElseAtTheEdgeOfTheFreeArea)
{
    const QSize pad(160, 200);
    const QRect screen(0, 0, 1920, 1040); // the free area above a task bar
    // Traced: 100 + 1016 = 1116 fits to the right. 800 + 1016 + 160 overflows, so x = 800 - 160 =
    // 640. A full-width window gives 1920 - 160 = 1760. Anchor 1000 + 200 > 1040, so y = 1040 -
    // 200 = 840.
    const struct {
        const char *what;
        QRect window;
        int anchorY;
        QPoint expected;
    } cases[] = {
        {"room on the right", QRect(100, 50, 1016, 742), 300, QPoint(1116, 300)},
        {"room on the left only", QRect(800, 50, 1016, 742), 300, QPoint(640, 300)},
        {"no room on either side", QRect(0, 0, 1920, 1040), 300, QPoint(1760, 300)},
        {"kept inside the free area", QRect(100, 50, 1016, 742), 1000, QPoint(1116, 840)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(padPlacement(pad, c.window, screen, c.anchorY), c.expected) << c.what;
}

} // namespace
