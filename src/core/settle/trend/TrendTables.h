#pragma once

// The four trend tables (Zst_KJJL, Zst_TMZST, Zst_PMZST, Zst_fx): their columns, and writing a draw
// with the miss counts that follow from the period before it.

#include <QString>
#include <QStringList>

#include <functional>

namespace lhc {

// One draw as the trend tables take it: the period key (year and three-digit period),
// six regular numbers (0 = not given) and the special number.
struct TrendDraw {
    QString key;
    int regular[6] = {0, 0, 0, 0, 0, 0};
    int special = 0;
};

inline const QString kTrendKeyColumn = QStringLiteral("期号");
inline const QString kTrendSpecialColumn = QStringLiteral("特码");
// A count cell that ends in a tab is a hit: it holds the drawn number (or group) instead of a count.
inline const QString kTrendHitMark = QStringLiteral("\t");

// The four tables, the draw records last.
const QStringList &trendTables();
// t01 … t49 of Zst_TMZST and Zst_PMZST.
const QStringList &trendNumberColumns();
// P1 … P6.
QStringList trendRegularColumns();
// P1 … P6 and 特码.
const QStringList &trendDrawColumns();
// The columns of a trend table as the schema defines them.
QStringList trendTableColumns(const QString &table);
// Whether a count cell holds a miss count (a whole number) rather than a hit.
bool isTrendCount(const QString &cell);

// Writes the draw record of a draw with the attributes of its special number (inside the caller's
// transaction).
void writeDrawRecord(const TrendDraw &draw);
// Counts the trend rows of the recorded draws from `first` on again, each from the period before
// it. With `chainOnly` it stops at the first period that does not follow the one before: the
// counts after a gap do not depend on anything before it (a year never runs into the next).
void recountTrends(const QString &first, bool chainOnly, const std::function<void(qint64, qint64)> &step = {});

QString nextPeriodKey(const QString &key);

} // namespace lhc
