#pragma once

namespace lhc {

// Lets PrepareOrder send the orders of network dealers through the upstream client of this
// process (the retry prompt the owner installed, or cancel without one).
void installUpstreamSender();

} // namespace lhc
