#pragma once

// The views of the trend screen: which table and columns each shows, its titles and the bands of
// its two-level titles, over a range of periods.

#include <QList>
#include <QString>
#include <QStringList>

namespace lhc {

// The views in the screen's order; a view's index is its value.
enum class TrendView {
    Draws,            // 开奖记录
    Special,          // 特码走势图
    AllNumbers,       // 走势图(含平码)
    Signs,            // 生肖
    SignsWithRegular, // 生肖(含平码)
    SizeParity,       // 单双大小
    Heads,            // 头数
    Tails,            // 尾数
    Waves,            // 波段
    DigitSums,        // 合数
    InnerOuter,       // 内外围
    HouseWild,        // 家禽野兽
    Elements,         // 五行
};
constexpr int kTrendViewCount = 13;

// The views' names, by index.
QStringList trendViewNames();
// Index of a view given by its name or its index as text; -1 when unknown.
int trendViewIndex(const QString &nameOrIndex);

// A band of the two-level titles: columns first … last (0-based) under one title.
struct TrendBand {
    int first = 0;
    int last = 0;
    QString title;
};
// The bands of a group view that shows several categories, one per category in column order;
// none for the other views.
QList<TrendBand> trendViewBands(TrendView view);

// The range of periods a view shows.
struct TrendRange {
    enum Kind { All, Last, FromTo, Year } kind = All;
    // Last: N periods counted back from the last key; at period 001 the count goes on from the
    // last period recorded in an earlier year.
    int last = 50;
    QString from, to; // FromTo: both included; an empty one is open (the first or the last period)
    QString year;     // Year: keys beginning with it
};

struct TrendTable {
    QStringList titles;      // column titles as shown
    QList<QStringList> rows; // cell texts, sorted by 期号
};

// The rows of a view over a range. No rows for a Last range with N below 1.
TrendTable loadTrendView(int view, const TrendRange &range);

// What a view reads: its table, columns and titles (empty table for an unknown view).
struct TrendViewDef {
    QString table;
    QStringList columns;
    QStringList titles;
};
TrendViewDef trendViewDef(int view);
// The rows of the given columns of a table over a range, sorted by 期号.
QList<QStringList> selectTrendRange(const QString &table, const QStringList &columns, const TrendRange &range);

} // namespace lhc
