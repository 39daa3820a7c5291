#pragma once

#include <QList>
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

// Year 2015 and period 1 give "2015001".
QString periodKey(int year, int period);
// Whether a text is a period key: four digits of the year and a period 001 to 999.
bool isPeriodKey(const QString &key);

// The result of checking a typed draw: on failure the message, its icon and the field to focus
// (0..5 the regular numbers, 6 the special number, -1 the period).
struct TrendDrawCheck {
    bool ok = true;
    QString message;
    bool warningIcon = false;
    int field = -1;
};
TrendDrawCheck checkTrendDraw(const TrendDraw &draw);

// Adds or replaces one draw in the four trend tables (one transaction). The miss counts come
// from the previous period (the key minus one); the rows of the periods that follow it without a
// gap are counted again, since theirs came from the replaced row.
bool addDraw(const TrendDraw &draw, QString *message = nullptr);
// Deletes one period from the four tables (the periods that follow it are counted again), or
// every period.
bool deleteDraw(const QString &key, QString *message = nullptr);
bool clearDraws(QString *message = nullptr);

// Every period key of the draw records, ascending.
QStringList periodKeys();

// The range of periods a view shows.
struct TrendRange {
    enum Kind { All, Last, FromTo, Year } kind = All;
    // Last: N periods counted back from the last key; at period 001 the count goes on from the
    // last period recorded in an earlier year.
    int last = 50;
    QString from, to;  // FromTo: both included; an empty one is open (the first or the last period)
    QString year;      // Year: keys beginning with it
};

// The views of the trend screen, by index.
QStringList trendViewNames();
// Index of a view given by its name or its index as text; -1 when unknown.
int trendViewIndex(const QString &nameOrIndex);

struct TrendTable {
    QStringList titles;       // column titles as shown
    QList<QStringList> rows;  // cell texts, sorted by 期号
};

// The rows of a view over a range. No rows for a Last range with N below 1.
TrendTable loadTrendView(int view, const TrendRange &range);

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

// How a cell of a view is drawn: hit cells and drawn numbers on their wave colour, miss counts
// grey, group hits bold, the period column on the hint colour.
struct TrendCellStyle {
    enum class Fill { None, InfoTip, Red, Green, Blue, Olive, Purple } fill = Fill::None;
    enum class Ink { Normal, Grey, White, Red, Green, Blue } ink = Ink::Normal;
    bool bold = false;
};
TrendCellStyle trendCellStyle(int view, int column, const QString &title, const QString &cell);

// The hint of a cell: in view 0 the cell's value, in views 3 and up the column's title, followed by
// "：" and the numbers of the group of that name; a drawn number of view 0 (P1 … P6, 特码) as its
// column's title, "：" and the number; empty for other views or names of no group.
QString trendHint(int view, const QString &title, const QString &cell);

// Parses a published draw list: fixed-width lines, characters 1-7 the period key, then P1..P6 and
// the special number two digits each ("00" = not given). Blank lines are skipped. Parsing stops at
// the first line that does not follow the layout, with its message in `error`.
QList<TrendDraw> parseDrawList(const QString &text, QString *error);

// Reports work done of the whole now and then; returning false cancels.
using TrendProgress = std::function<bool(qint64 done, qint64 total)>;

// Applies a draw list in file order; the lines before a faulty line stay applied. A cancel applies
// nothing. Returns the number of draws applied; `message` is set when something failed.
int importDrawList(const QString &text, QString *message = nullptr, const TrendProgress &progress = {});

// Fetches a draw list over HTTP (GET, time-out in milliseconds). False with the error text
// (caption "更新失败") on an error or an empty answer.
bool fetchDrawList(const QString &url, QString *text, QString *message, int timeoutMs = 15000);

// The configured address of the published draw list (setting DRAWLISTURL).
QString drawListUrl();

} // namespace lhc
