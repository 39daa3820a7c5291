/*
 * Maps each colour decision of the figures to a concrete screen colour. Two cases come from the
 * widget's palette so that they follow the theme; the rest are fixed colours.
 */
#include "widgets/FigureColours.h"

namespace lhc {

QColor screenColour(TextColour colour, const QPalette &palette)
{
    switch (colour) {
    case TextColour::Normal:
        return palette.color(QPalette::Text);
    case TextColour::Alert:
        return QColor(128, 0, 128);
    case TextColour::Loss:
    case TextColour::Red:
        return QColor(220, 0, 0);
    case TextColour::Green:
        return QColor(0, 140, 0);
    case TextColour::Blue:
        return QColor(0, 0, 220);
    // Drawn in the palette's background colour, the text blends into the cell and cannot be seen.
    case TextColour::Hidden:
        return palette.color(QPalette::Base);
    case TextColour::White:
        return Qt::white;
    }
    // Reached only by a value outside the named cases; it falls back to the normal text colour.
    return palette.color(QPalette::Text);
}

} // namespace lhc
