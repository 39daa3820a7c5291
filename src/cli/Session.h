#pragma once

#include "CommonOptions.h"

namespace lhc::cli {

// Sets up the data folder and, when needed, opens the database (the local one, or --db URL).
bool openSession(const Globals &globals, bool needsDatabase, Invocation &inv, QString *message);

} // namespace lhc::cli
