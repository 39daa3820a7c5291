#pragma once

#include <QStringList>

namespace lhc {

class SingleInstance;

// Chooses the database and runs the operator login; true when the main window may run.
bool chooseDatabaseAndLogIn();

// The start-up sequence of the desktop program up to the running main window; returns the
// process exit code.
int runDesktop(const QStringList &arguments);

} // namespace lhc
