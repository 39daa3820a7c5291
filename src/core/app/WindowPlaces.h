#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <QString>

#include <optional>

namespace lhc {

// Where this station's operator left a window: its rectangle without the frame, and whether it
// was maximized.
struct WindowPlace {
    QRect rect;
    bool maximized = false;
    bool operator==(const WindowPlace &) const = default;
};

// The text kept in Config.ini: "x,y,width,height,maximized" (maximized 1 or 0). A text of another
// shape, a size of nothing or a figure no screen has reads as no place.
QString windowPlaceText(const WindowPlace &place);
std::optional<WindowPlace> parseWindowPlace(const QString &text);

// `frame` (a window with its title bar and borders) moved, and shrunk where it is larger, so that
// it lies whole within `available`.
QRect placedWithin(const QRect &frame, const QRect &available);

// Where a window kept at `place` reopens among the screens there are now (their available areas):
// on the screen that holds the middle of its frame, moved and shrunk onto it whole. None when no
// screen holds it any more (a monitor removed, a damaged entry): the window opens at its usual place.
std::optional<QRect> reopeningPlace(const QRect &place, const QMargins &frame, const QList<QRect> &screens);

// Window places per station, in Config.ini beside the other settings (section WINDOWS, one key
// per window's objectName). A missing or damaged entry reads as none.
std::optional<WindowPlace> storedWindowPlace(const QString &window);
bool storeWindowPlace(const QString &window, const WindowPlace &place);

} // namespace lhc
