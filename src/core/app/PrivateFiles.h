#pragma once

#include <QString>

namespace lhc {

// The database and its journal files, Config.ini, the operation log and saved period files hold
// bets and dealers' passwords (which are sent as typed, so kept as typed): only their owner may
// read them. Failures are ignored (a file system without permissions, a file of another owner).

// 0600 for a file, 0700 for a folder; a missing path is left missing.
void makeOwnerOnly(const QString &path);
// Creates an empty file readable by its owner only when none is there, so that what is written
// into it later (and the journal files SQLite makes beside it) start private. False when it cannot.
bool createOwnerOnlyFile(const QString &path);

} // namespace lhc
