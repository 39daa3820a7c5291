/*
 * The first character alone decides; any other caption yields a default-constructed, invalid
 * QColor.
 */
#include "app/WaveColours.h"

namespace lhc {

QColor waveCaptionColour(const QString &caption)
{
    if (caption.startsWith(u'红'))
        return QColor(220, 0, 0);
    if (caption.startsWith(u'绿'))
        return QColor(0, 140, 0);
    if (caption.startsWith(u'蓝'))
        return QColor(0, 0, 220);
    return {};
}

} // namespace lhc
