#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace lhc {

// Whether a selection of groups can be bet as one bundle-special bet, and how it is named.
struct Tbt {
    bool bt = false;
    QString ErrInfo;
    QString btlx; // bundle type: "二肖", "三尾", or the category ("单双", "波段", …)
    QString btxm; // bundle items: the names as given
};

Tbt CheckBaote(const QString &names);

// How a bundle-special stake is spread over the single numbers it covers ("包特摊入" row).
struct BaoteSpread {
    QString columns;      // "T09,T21,…"
    QString amounts;      // "4,4,…" in the shortest decimal form
    bool success = false; // false when the items cover no number
    QList<int> numbers;   // the same spread as values, in column order
    QList<double> values;
};

// type: the bundle type ("特段" for a range written "05-07"); items: group names or the range.
BaoteSpread SpreadBaote(const QString &type, const QString &items, double stake);

// The numbers of a special range written as its first two and last two characters ("05-07"):
// from … to, none when either end is not a number 1–49 or the first is greater.
QList<int> RangeNumbers(const QString &range);

// The numbers a bundle-special order covers, as stored in 号码 of BaoTe ("09,21,33,45,…").
QString BaoteNumbers(const QString &type, const QString &items);

// Spreads every stored bundle-special bet again with the current settings (after the spread
// table changed), in one transaction, from the exact stake. Number columns the new spread does
// not fill are cleared. Callers then reload their totals; the change is noted for the other stations.
// `progress` hears how many of the bets are done, from any thread the work runs on.
bool RespreadAll(QString *error = nullptr, const std::function<void(qint64 done, qint64 total)> &progress = {});

} // namespace lhc
