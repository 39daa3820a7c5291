#pragma once

namespace lhc {

// SanMaHz holds the per-number totals of SanMa per (级别, 姓名, 备注, 是否摊入), kept by triggers
// on every insert, update and delete of SanMa. It has the columns the views filter on, so the
// per-number totals read a handful of rows instead of scanning every single-number line.
//
// Creates the table, its key and the triggers when the table is missing, and fills it from the
// SanMa rows already there. Runs inside the schema transaction; throws DbError on failure.
void installSanMaTotals();

} // namespace lhc
