#pragma once

namespace lhc {

// Colour decisions of the exposure figures; the screens map them to their own palette.
enum class TextColour {
    Normal, // the control's default text colour
    Alert,  // purple: a keep figure at or above its alert line
    Loss,   // red: a number whose risk is a loss
    Red,    // wave "红波"
    Green,  // wave "绿波"
    Blue,   // wave "蓝波"
    Hidden, // drawn in the window colour: zeros that should not show
    White   // on the highlighted row
};

enum class Background {
    Normal,
    Highlight // RGB(0,128,255): the current row of the risk grid
};

// The wave colour a number is drawn in ("红波" red, "绿波" green, "蓝波" blue).
TextColour waveColour(int number);

} // namespace lhc
