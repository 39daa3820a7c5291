#pragma once

#include <QString>

namespace lhc {

// A PL/pgSQL trigger that keeps derived rows in step with a table: the function `name`() with
// `body` (the text between $$ … $$) and the trigger `name` on `table`, run AFTER `events` FOR EACH
// ROW. The function is replaced only when its text changed and the trigger made only when it is
// missing: either locks the table against every station writing to it. Inside createSchema's
// transaction; throws DbError.
void ensurePgTrigger(const QString &name, const QString &table, const QString &events, const QString &body);

} // namespace lhc
