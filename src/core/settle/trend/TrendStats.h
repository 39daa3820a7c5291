#pragma once

// What the trend screen counts over a range: how often each item came up, and its misses.

#include "settle/trend/TrendViews.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace lhc {

struct HitCount {
    QString item;
    int count = 0;
};
// How often each number (views 0 to 2) or each shown group (other views) came up in the range,
// in the view's order (numbers ascending, groups as the columns).
QList<HitCount> HitCounts(int view, const TrendRange &range);
// The same from the rows of the view already loaded over the range (the draw records, view 0,
// still count the all-numbers trend of the range).
QList<HitCount> HitCounts(int view, const TrendTable &shown, const TrendRange &range);
// The same, most frequent first (the hit-count list).
QList<HitCount> CxCs(int view, const TrendRange &range);
// Hit counts most frequent first, equal counts in their order.
QList<HitCount> mostFrequentFirst(QList<HitCount> counts);

// The items of a view that have a miss count: the numbers 01..49 (views 0 to 2, view 1 counting
// the special number only) or the view's groups.
QStringList trendItems(int view);

// The miss count of one item over the periods of a range: 0 where it came up.
struct MissSeries {
    QStringList keys;
    QList<int> counts;
};
MissSeries missSeries(int view, const QString &item, const TrendRange &range);
MissSeries missSeries(int view, const QString &item, const TrendTable &shown, const TrendRange &range);

} // namespace lhc
