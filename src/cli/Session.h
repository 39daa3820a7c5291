#pragma once

#include <QString>

namespace lhc::cli {

// Sets up the data folder and, when needed, opens the database (the local one, or --db URL).
bool openSession(const QString &dataDir, const QString &dbUrl, bool needsDatabase, QString *message);

} // namespace lhc::cli
