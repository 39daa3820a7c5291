#pragma once

#include <QString>

namespace lhc {

// Operations that can refuse return false and leave the reason in an optional message.
inline bool refuse(QString *message, const QString &text)
{
    if (message)
        *message = text;
    return false;
}

} // namespace lhc
