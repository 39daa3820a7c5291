#pragma once

namespace lhc {

// Makes a CJK font the application's font when the system has one, so that every Chinese
// caption shows and every width measured from the font is the one the operator sees.
void useProgramFont();

} // namespace lhc
