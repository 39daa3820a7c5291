#pragma once

#include <QColor>
#include <QString>

namespace lhc {

// The colour of a caption named after a wave ("红波", "绿单", "蓝大", …): red, green or blue by its
// first character; an invalid colour for any other caption.
QColor waveCaptionColour(const QString &caption);

} // namespace lhc
