#pragma once

#include <QIcon>

namespace lhc {

struct Tkhzl;

// The icon before a name in the name lists: 3 a network account, 2 a dealer, 1 a client.
QIcon nameIcon(int which);
QIcon nameIconOf(const Tkhzl &account);

} // namespace lhc
