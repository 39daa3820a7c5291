#pragma once

#include <QString>

namespace lhc {

// SanMaSum keeps the per-number totals of SanMa per (级别, 姓名, spread row, 是否摊入), kept up to
// date by triggers on every insert, update and delete of SanMa, so that the per-number totals of a
// view read a few hundred rows instead of scanning every single-number row of the period.
inline const QString kSanMaTotalsTable = QStringLiteral("SanMaSum");

// Creates the totals table, its triggers, and fills it from SanMa when it was missing.
void createSanMaTotals(bool postgres);

} // namespace lhc
