#pragma once

namespace lhc {

// Tells the other stations on the same database that bet data changed: broadcasts the station id
// followed by ",REFRESH" (UTF-8) to runtime().refreshPort. Every error is ignored.
void SendRefresh();

} // namespace lhc
