/*
 * Sums the keep figures over every group of the group table, one rounded total per group, then
 * sorts the totals and splits them into three display tables. The figures come from one GetSmhz on
 * "吃码" or from lines the caller passes in.
 */
#include "exposure/GroupStats.h"

#include "numbers/Groups.h"
#include "store/DataAccess.h"

#include <algorithm>

namespace lhc {

QList<GroupTotal> groupStats()
{
    QStringList figures;
    QString summary;
    GetSmhz(QStringLiteral("吃码"), QString(), figures, summary);
    return groupStats(figures);
}

QList<GroupTotal> groupStats(const QStringList &keepFigures)
{
    QList<GroupTotal> totals;
    for (const GroupRow &g : groupTable()) {
        double sum = 0;
        for (int n : g.numbers) {
            // The '=' ends the prefix at the number, so one number's text cannot match a longer
            // number that starts with it. Only the first matching line counts; a number without a
            // line adds nothing.
            const QString prefix = numberText(n) + QLatin1Char('=');
            auto it = std::find_if(keepFigures.begin(), keepFigures.end(),
                                   [&](const QString &line) { return line.startsWith(prefix); });
            if (it != keepFigures.end())
                sum += it->mid(prefix.size()).toDouble();
        }
        totals.append({g.category, g.name, RoundAmount(sum)});
    }
    return totals;
}

void sortGroupTotals(QList<GroupTotal> &totals, GroupColumn column, bool descending)
{
    std::stable_sort(totals.begin(), totals.end(), [&](const GroupTotal &a, const GroupTotal &b) {
        switch (column) {
        case GroupColumn::Category:
            // stable_sort keeps the current order of equal values in both directions.
            return descending ? a.category > b.category : a.category < b.category;
        case GroupColumn::Group:
            return descending ? a.group > b.group : a.group < b.group;
        case GroupColumn::Total:
            break;
        }
        // Total sorts here, after the switch, as any column value not handled above would.
        return descending ? a.total > b.total : a.total < b.total;
    });
}

QList<QList<GroupTotal>> splitGroupTotals(const QList<GroupTotal> &totals)
{
    // mid stops at the list's end, so 50 groups give tables of 35, 15 and 0 rows.
    return {totals.mid(0, 35), totals.mid(35, 35), totals.mid(70)};
}

} // namespace lhc
