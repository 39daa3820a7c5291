/*
 * Returns the program icon loaded from the compiled-in resources.
 */
#include "app/ProgramIcon.h"

namespace lhc {

QIcon programIcon()
{
    return QIcon(QStringLiteral(":/icons/lhc.svg"));
}

} // namespace lhc
