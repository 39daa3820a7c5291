/*
 * Maps a number to its wave colour by matching WaveOf's text against three wave names; any other
 * text gives Normal.
 */
#include "exposure/FigureColour.h"

#include "numbers/Groups.h"

namespace lhc {

TextColour waveColour(int number)
{
    const QString wave = WaveOf(number);
    if (wave == QStringLiteral("红波"))
        return TextColour::Red;
    if (wave == QStringLiteral("绿波"))
        return TextColour::Green;
    if (wave == QStringLiteral("蓝波"))
        return TextColour::Blue;
    return TextColour::Normal;
}

} // namespace lhc
