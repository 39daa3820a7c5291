#pragma once

#include "exposure/FigureColour.h"

#include <QColor>
#include <QPalette>

namespace lhc {

// The screen colour of a colour decision of the figures.
QColor screenColour(TextColour colour, const QPalette &palette);

} // namespace lhc
