#pragma once

#include <QString>

namespace lhc {

// Where the operator's guide (USER-GUIDE.md with its images/) is: installed beside the program
// (../share/doc/lhc), at the installed documentation folder, or in the source tree of a build.
// Empty when none is found: documentation may be left out of an installation.
QString userGuidePath();

} // namespace lhc
