/*
 * Counts hits and miss series for a view over a range, reading the rows either freshly through
 * selectTrendRange or from the table the screen already loaded. The draw records view is counted
 * through the all-numbers trend. For that reason each public function first maps the view with
 * countedView, and it reuses the shown rows only when that mapping leaves the view unchanged.
 */
#include "settle/trend/TrendStats.h"

#include "numbers/Groups.h"
#include "settle/trend/TrendTables.h"

#include <algorithm>

namespace lhc {

namespace {

// The view whose rows give a view's counts: the draw records count the all-numbers trend.
int countedView(int view)
{
    return view == int(TrendView::Draws) ? int(TrendView::AllNumbers) : view;
}

bool numberView(int view)
{
    // Views 0 to 2 hold one column per number with tab-marked hits; any other view holds group
    // columns.
    return view <= int(TrendView::AllNumbers);
}

// The first column of a view that has a miss count.
int firstCountColumn(int view)
{
    // Counts start after 期号 in the number views, after 期号, P1 … P6 and 特码 in the
    // signs-with-regular view, and after 期号 and 特码 elsewhere.
    return numberView(view) ? 1 : view == int(TrendView::SignsWithRegular) ? 8 : 2;
}

bool isHit(int view, const QString &cell)
{
    // Group cells hold the group's text on a hit and a whole number otherwise.
    return numberView(view) ? cell.endsWith(kTrendHitMark) : !cell.isEmpty() && !isTrendCount(cell);
}

// How often each counted column of a view (1 to 12) came up in its rows.
QList<HitCount> hitsOf(int view, const QList<QStringList> &rows)
{
    const TrendViewDef def = trendViewDef(view);
    QList<HitCount> counts;
    for (int c = firstCountColumn(view); c < def.columns.size(); ++c) {
        const int hits = static_cast<int>(std::count_if(rows.begin(), rows.end(), [view, c](const QStringList &row) {
            return isHit(view, row.at(c));
        }));
        counts.append({def.titles.at(c), hits});
    }
    return counts;
}

// The miss counts of one titled column of a view (1 to 12) in its rows; a hit counts 0.
MissSeries missOf(int view, const QString &item, const QList<QStringList> &rows)
{
    const TrendViewDef def = trendViewDef(view);
    // The search starts at the first count column, so a title such as 特码 among the leading columns
    // is never taken as an item.
    const qsizetype c = def.titles.indexOf(item, firstCountColumn(view));
    if (c < 0)
        return {};
    MissSeries series;
    for (const QStringList &row : rows) {
        series.keys << row.at(0);
        series.counts << (isHit(view, row.at(c)) ? 0 : row.at(c).toInt());
    }
    return series;
}

} // namespace

QList<HitCount> HitCounts(int view, const TrendRange &range)
{
    const int counted = countedView(view);
    const TrendViewDef def = trendViewDef(counted);
    return def.table.isEmpty() ? QList<HitCount>{} : hitsOf(counted, selectTrendRange(def.table, def.columns, range));
}

QList<HitCount> HitCounts(int view, const TrendTable &shown, const TrendRange &range)
{
    return countedView(view) == view ? hitsOf(view, shown.rows) : HitCounts(view, range);
}

QList<HitCount> mostFrequentFirst(QList<HitCount> counts)
{
    // A stable sort keeps equal counts in view order: 01 with 3, 02 with 5 and 03 with 3 become
    // 02, 01, 03.
    std::stable_sort(counts.begin(), counts.end(),
                     [](const HitCount &a, const HitCount &b) { return a.count > b.count; });
    return counts;
}

QList<HitCount> CxCs(int view, const TrendRange &range)
{
    return mostFrequentFirst(HitCounts(view, range));
}

QStringList trendItems(int view)
{
    if (view >= 0 && numberView(view)) {
        QStringList numbers;
        for (int n = 1; n <= 49; ++n)
            numbers << numberText(n);
        return numbers;
    }
    return trendViewDef(view).titles.mid(firstCountColumn(view));
}

MissSeries missSeries(int view, const QString &item, const TrendRange &range)
{
    const int counted = countedView(view);
    const TrendViewDef def = trendViewDef(counted);
    return def.table.isEmpty() ? MissSeries{} : missOf(counted, item, selectTrendRange(def.table, def.columns, range));
}

MissSeries missSeries(int view, const QString &item, const TrendTable &shown, const TrendRange &range)
{
    return countedView(view) == view ? missOf(view, item, shown.rows) : missSeries(view, item, range);
}

} // namespace lhc
