#pragma once

#include <QMargins>

class QWidget;

namespace lhc {

// The title bar and borders of a window: what the window system reports, but never less than a
// usual title bar and border (before a window is first shown nothing is reported, and some
// platforms report less than the desktop will draw).
QMargins frameMarginsOf(const QWidget *window);

// Every window and dialog of the program opens whole on its screen, frame included: a dialog is
// centred on the window it belongs to (or on the screen), a window that is partly off screen is
// moved onto it, and where the screen has less room than the window's size or its minimum size,
// both are reduced to the room. Installed once on the application.
void keepWindowsOnScreen();

// The window reopens where this station's operator left it (Config.ini) and keeps its place when
// it is hidden; a kept place on a screen no longer attached is ignored.
void rememberPlace(QWidget *window);

} // namespace lhc
