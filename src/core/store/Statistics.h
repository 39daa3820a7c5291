#pragma once

#include <QString>
#include <QStringList>

namespace lhc {

// Brings the query planner's statistics up to date after a bulk change (schema set-up, chat import,
// opening a period file): ANALYZE of the given tables, or of all the program's tables when none
// are named (on PostgreSQL those this role owns). On SQLite each index is sampled up to a fixed number of rows, so this
// stays quick on a large period. Failures are ignored: statistics only make queries faster.
void RefreshStatistics(const QStringList &tables = {});

} // namespace lhc
