#pragma once

#include <QtGlobal>

namespace lhc {

// The UDP port of the refresh notice between stations.
inline constexpr quint16 kRefreshPort = 59237;

// Tells the other stations on the same database that bet data changed: broadcasts the station id
// followed by ",REFRESH" (UTF-8). Every error is ignored.
void SendRefresh();

} // namespace lhc
