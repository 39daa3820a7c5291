#pragma once

#include <QIcon>

namespace lhc {

// The program's icon, built into the program (":/icons/lhc.svg"): every window's title bar.
QIcon programIcon();

} // namespace lhc
