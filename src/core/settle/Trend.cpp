/*
 * Keeps the trend tables of recorded draws. A draw goes to Zst_KJJL with the groups of its special
 * number, and to three count tables. Zst_TMZST and Zst_PMZST hold, per number, a hit mark (the
 * number text ending in a tab) or a miss count; Zst_fx holds the draw numbers and, per group, its
 * name when hit or else a miss count. Each period's counts derive from the stored row of the key
 * one below it, so adding, deleting or importing draws recounts the later periods inside
 * runTransaction. The read side maps thirteen views to columns over a period range and derives hit
 * totals, miss series, cell styles and hints.
 */
#include "settle/Trend.h"

#include "app/Settings.h"
#include "numbers/Groups.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/Statistics.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>

namespace lhc {

namespace {

// A cell ending in a tab marks a hit in the number tables; a count cell never contains one.
const QString kTab = QStringLiteral("\t");
const QString kKey = QStringLiteral("期号");
const QString kSpecial = QStringLiteral("特码");

// Stores the text when a message pointer is given and returns false, so each failure path is a
// single return.
bool setMessage(QString *message, const QString &text)
{
    if (message)
        *message = text;
    return false;
}

// The column names t + numberText(n) for n = 1..49, built once.
const QStringList &numberColumns()
{
    static const QStringList cols = [] {
        QStringList out;
        for (int n = 1; n <= 49; ++n)
            out << QStringLiteral("t") + numberText(n);
        return out;
    }();
    return cols;
}

QStringList regularColumns()
{
    return {QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3"),
            QStringLiteral("P4"), QStringLiteral("P5"), QStringLiteral("P6")};
}

// The columns of a trend table as the schema defines them.
QStringList tableColumns(const QString &table)
{
    // The table name is matched case-insensitively; an unknown table gives no columns.
    for (const TableDef &t : schemaTables()) {
        if (t.name.compare(table, Qt::CaseInsensitive) != 0)
            continue;
        QStringList cols;
        for (const ColumnDef &c : t.columns)
            cols << c.name;
        return cols;
    }
    return {};
}

// Zst_fx columns that hold hit marks and miss counts: everything after 期号, P1..P6, 特码.
const QStringList &groupTrendColumns()
{
    // This relies on the schema listing those eight columns first, and it is computed once per
    // run.
    static const QStringList cols = tableColumns(QStringLiteral("Zst_fx")).mid(8);
    return cols;
}

// The categories whose groups have a column in Zst_fx, in column order.
const QStringList &groupTrendCategories()
{
    // Collects, in the order of trendGroupColumns, the category of each name that findGroup knows,
    // each category once. Names that findGroup does not know are skipped.
    static const QStringList categories = [] {
        QStringList out;
        for (const QString &name : trendGroupColumns())
            if (const GroupRow *g = findGroup(name); g && !out.contains(g->category))
                out << g->category;
        return out;
    }();
    return categories;
}

// Attribute columns of Zst_KJJL and the category each comes from.
const QList<QPair<QString, QString>> &drawAttributes()
{
    // Each pair is a Zst_KJJL column and the category in which GroupOfNumber looks up the special
    // number; five of the columns are named differently from their category.
    static const QList<QPair<QString, QString>> attrs = {
        {QStringLiteral("生肖"), QStringLiteral("生肖")},     {QStringLiteral("单双"), QStringLiteral("单双")},
        {QStringLiteral("大小"), QStringLiteral("大小")},     {QStringLiteral("特头"), QStringLiteral("头数")},
        {QStringLiteral("特尾"), QStringLiteral("尾数")},     {QStringLiteral("合单双"), QStringLiteral("合数单双")},
        {QStringLiteral("合大小"), QStringLiteral("合数大小")}, {QStringLiteral("内外围"), QStringLiteral("内外围")},
        {QStringLiteral("家兽"), QStringLiteral("家禽野兽")}, {QStringLiteral("天地肖"), QStringLiteral("天地肖")},
        {QStringLiteral("五行"), QStringLiteral("五行")}};
    return attrs;
}

// The miss count that follows a previous cell: hit marks and texts count as 0.
int nextCount(const QString &previous)
{
    // "07\t" after a hit gives 1, and "3" gives 4. A group name, or an empty previous cell (no row
    // for that period), also gives 1, so a chain restarts at 1.
    if (previous.endsWith(kTab))
        return 1;
    bool ok = false;
    const int n = previous.toInt(&ok);
    return (ok ? n : 0) + 1;
}

QString placeholders(int n)
{
    QStringList marks;
    for (int i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

// The arithmetic runs on the whole seven digits: "2016005" gives "2016004". "2016001" gives
// "2016000", which isPeriodKey refuses, so the first period of a year finds no previous row.
QString previousKey(const QString &key)
{
    return QString::number(key.toLongLong() - 1);
}

// "2016999" gives "2017000", which is never a recorded key, so a chain never crosses into the next
// year.
QString nextKey(const QString &key)
{
    return QString::number(key.toLongLong() + 1);
}

// The count cells of one period: t01..t49 of Zst_TMZST and Zst_PMZST and the group columns of
// Zst_fx. Empty lists stand for a period without rows.
struct TrendCells {
    QStringList special, all, groups;
};

// Reads the row of one key. No row gives an empty list, whose cells nextCount reads as empty.
QStringList storedCells(const QString &table, const QStringList &columns, const QString &key)
{
    QSqlQuery q = Database::instance().exec(QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) +
                                                QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE 期号 = ?"),
                                            {key});
    QStringList cells;
    if (q.next())
        for (int i = 0; i < columns.size(); ++i)
            cells << q.value(i).toString();
    return cells;
}

TrendCells storedTrendCells(const QString &key)
{
    return {storedCells(QStringLiteral("Zst_TMZST"), numberColumns(), key),
            storedCells(QStringLiteral("Zst_PMZST"), numberColumns(), key),
            storedCells(QStringLiteral("Zst_fx"), groupTrendColumns(), key)};
}

// Replaces the row of a key with the given cells.
void writeRow(const QString &table, const QStringList &columns, const QString &key, const QStringList &cells)
{
    Database &db = Database::instance();
    // The delete comes before the insert, so a repeated key replaces its row. The key is the first
    // parameter, hence one more placeholder than there are columns.
    db.execCached(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE 期号 = ?"), {key});
    QVariantList params{key};
    for (const QString &c : cells)
        params << c;
    db.execCached(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (期号,") + columns.join(QLatin1Char(',')) +
                      QStringLiteral(") VALUES (") + placeholders(columns.size() + 1) + QLatin1Char(')'),
                  params);
}

// A regular number of 0 means not given and is stored as an empty cell.
QString regularText(int n)
{
    return n > 0 ? numberText(n) : QString();
}

QList<int> givenNumbers(const TrendDraw &draw)
{
    QList<int> given;
    for (int n : draw.regular)
        if (n > 0)
            given << n;
    return given;
}

// For each number 1..49, a hit gets its number text plus a tab, and every other number gets one
// more than the previous period's cell. A previous list that is empty or too short yields empty
// cells through value(), giving 1.
QStringList numberCounts(const QList<int> &hits, const QStringList &previous)
{
    QStringList cells;
    for (int n = 1; n <= 49; ++n)
        cells << (hits.contains(n) ? numberText(n) + kTab : QString::number(nextCount(previous.value(n - 1))));
    return cells;
}

// The special counts use only the special number; the all-numbers counts use the given regular
// numbers and the special. The Zst_fx group cells are first marked by hits, and the rest are
// filled from the previous row by column position, so the previous groups must come from the same
// column list.
TrendCells countCells(const TrendDraw &draw, const TrendCells &previous)
{
    TrendCells cells;
    cells.special = numberCounts({draw.special}, previous.special);
    cells.all = numberCounts(givenNumbers(draw) + QList<int>{draw.special}, previous.all);

    const QString special = numberText(draw.special);
    const QStringList &groupColumns = groupTrendColumns();
    cells.groups = QStringList(groupColumns.size(), QString());
    auto mark = [&](const QString &column, const QString &value) {
        // A name with no column, as when GroupOfNumber gives nothing, marks nothing.
        const qsizetype i = groupColumns.indexOf(column);
        if (i >= 0)
            cells.groups[i] = value;
    };
    const QString sign = QStringLiteral("生肖");
    // The special number's sign marks the column named by the sign itself (view 3). Every given
    // number, the special included, marks the P-prefixed sign column (view 4).
    mark(GroupOfNumber(special, sign), GroupOfNumber(special, sign));
    for (int n : givenNumbers(draw) + QList<int>{draw.special}) {
        const QString z = GroupOfNumber(numberText(n), sign);
        mark(QStringLiteral("P") + z, z);
    }
    // For each category that has columns, the special number's group is marked. A category in
    // which the number has no group is left to be counted.
    for (const QString &category : groupTrendCategories()) {
        const QString group = GroupOfNumber(special, category);
        if (!group.isEmpty())
            mark(group, group);
    }
    for (int i = 0; i < cells.groups.size(); ++i)
        if (cells.groups.at(i).isEmpty())
            cells.groups[i] = QString::number(nextCount(previous.groups.value(i)));
    return cells;
}

QStringList drawCells(const TrendDraw &draw)
{
    QStringList cells;
    for (int n : draw.regular)
        cells << regularText(n);
    return cells << numberText(draw.special);
}

const QStringList &drawColumns()
{
    // P1..P6 and then 特码: the columns of drawCells, in the same order.
    static const QStringList cols = regularColumns() << kSpecial;
    return cols;
}

// The draw record with the attributes of its special number.
void writeDrawRecord(const TrendDraw &draw)
{
    // Every attribute describes the special number only.
    QStringList columns = drawColumns(), cells = drawCells(draw);
    for (const auto &attr : drawAttributes()) {
        columns << attr.first;
        cells << GroupOfNumber(numberText(draw.special), attr.second);
    }
    writeRow(QStringLiteral("Zst_KJJL"), columns, draw.key, cells);
}

void writeTrendRows(const TrendDraw &draw, const TrendCells &cells)
{
    writeRow(QStringLiteral("Zst_TMZST"), numberColumns(), draw.key, cells.special);
    writeRow(QStringLiteral("Zst_PMZST"), numberColumns(), draw.key, cells.all);
    // Zst_fx takes the draw numbers first, matching the eight leading columns that
    // groupTrendColumns skips.
    writeRow(QStringLiteral("Zst_fx"), drawColumns() + groupTrendColumns(), draw.key, drawCells(draw) + cells.groups);
}

// The draw records from `first` on (before `end` when given), ascending.
QList<TrendDraw> storedDraws(const QString &first, const QString &end)
{
    // Keys are seven digits, so comparing and ordering them as text or as numbers agree.
    QString sql = QStringLiteral("SELECT 期号, P1, P2, P3, P4, P5, P6, 特码 FROM Zst_KJJL WHERE 期号 >= ?");
    QVariantList params{first};
    if (!end.isEmpty()) {
        sql += QStringLiteral(" AND 期号 < ?");
        params << end;
    }
    QSqlQuery q = Database::instance().exec(sql + QStringLiteral(" ORDER BY 期号"), params);
    QList<TrendDraw> draws;
    while (q.next()) {
        TrendDraw d;
        d.key = q.value(0).toString();
        for (int i = 0; i < 6; ++i)
            d.regular[i] = q.value(1 + i).toString().toInt();
        d.special = q.value(7).toString().toInt();
        draws << d;
    }
    return draws;
}

// Counts the trend rows of the recorded draws from `first` on again, each from the period before
// it. With `chainOnly` it stops at the first period that does not follow the one before: the
// counts after a gap do not depend on anything before it (a year never runs into the next).
void recount(const QString &first, bool chainOnly, const std::function<void(qint64, qint64)> &step = {})
{
    // With chainOnly, only keys before the next year's "…000" key are read. For example, first
    // "2016005" gives end "2017000", so the recount stays within 2016.
    const QString end = chainOnly ? QString::number(first.left(4).toInt() + 1) + QStringLiteral("000") : QString();
    QString last = previousKey(first);
    // The stored cells of the period before first seed the chain. When that period has no row they
    // are empty, and the first counts start at 1.
    TrendCells previous = storedTrendCells(last);
    const QList<TrendDraw> draws = storedDraws(first, end);
    for (qsizetype i = 0; i < draws.size(); ++i) {
        const TrendDraw &draw = draws.at(i);
        // A draw follows when its key is exactly one above the last key counted. The first draw
        // read may itself fail this when the key first has no record.
        const bool follows = draw.key == nextKey(last);
        if (!follows && chainOnly)
            break;
        // Without chainOnly, counting goes on past a gap but restarts from empty cells there, so
        // every miss after the gap becomes 1.
        previous = countCells(draw, follows ? previous : TrendCells{});
        writeTrendRows(draw, previous);
        last = draw.key;
        // Reports draws counted against draws read. With chainOnly the loop may stop before
        // reaching the total.
        if (step)
            step(i + 1, draws.size());
    }
}

// The tables, keyed by 期号, that a draw writes to; deleting or clearing walks all four.
const QStringList kTrendTables = {QStringLiteral("Zst_fx"), QStringLiteral("Zst_TMZST"), QStringLiteral("Zst_PMZST"),
                                  QStringLiteral("Zst_KJJL")};

struct ViewDef {
    QString table;
    QStringList columns;
    QStringList titles;
};

// Maps a view index (its position in trendViewNames) to its table, the columns to select and their
// titles. The number and group views start with 期号, which missOf takes as each row's key. An
// unknown index gives an empty table name, which callers treat as no data.
ViewDef viewDef(int view)
{
    const QStringList zodiac = groupsOfCategory(QStringLiteral("生肖"));
    auto groups = [](const QStringList &categories) {
        QStringList out;
        for (const QString &c : categories)
            out += groupsOfCategory(c);
        return out;
    };
    auto groupView = [&](const QStringList &categories) {
        const QStringList cols = QStringList{kKey, kSpecial} + groups(categories);
        return ViewDef{QStringLiteral("Zst_fx"), cols, cols};
    };
    switch (view) {
    case 0: {
        const QStringList cols = tableColumns(QStringLiteral("Zst_KJJL"));
        return {QStringLiteral("Zst_KJJL"), cols, cols};
    }
    case 1:
    case 2: {
        QStringList titles{kKey};
        for (int n = 1; n <= 49; ++n)
            titles << numberText(n);
        // The number views select the t-columns but title them with the bare number text, which
        // are the items that trendItems and missSeries use.
        return {view == 1 ? QStringLiteral("Zst_TMZST") : QStringLiteral("Zst_PMZST"), QStringList{kKey} + numberColumns(),
                titles};
    }
    case 3: {
        const QStringList cols = QStringList{kKey, kSpecial} + zodiac;
        return {QStringLiteral("Zst_fx"), cols, cols};
    }
    case 4: {
        // View 4 selects the P-prefixed sign columns, which record the hits of all drawn numbers,
        // but titles them with the sign alone.
        QStringList cols = QStringList{kKey} + regularColumns() + QStringList{kSpecial};
        QStringList titles = cols;
        for (const QString &z : zodiac) {
            cols << QStringLiteral("P") + z;
            titles << z;
        }
        return {QStringLiteral("Zst_fx"), cols, titles};
    }
    case 5:
        return groupView({QStringLiteral("大小"), QStringLiteral("单双"), QStringLiteral("大小单双")});
    case 6:
        return groupView({QStringLiteral("头数")});
    case 7:
        return groupView({QStringLiteral("尾数")});
    case 8:
        return groupView({QStringLiteral("波段"), QStringLiteral("波段单双"), QStringLiteral("波段大小"),
                          QStringLiteral("波段单双大小")});
    case 9:
        return groupView({QStringLiteral("合数单双"), QStringLiteral("合数大小"), QStringLiteral("合数单双单双"),
                          QStringLiteral("合数单双大小")});
    case 10:
        return groupView({QStringLiteral("内外围"), QStringLiteral("内外围大小"), QStringLiteral("内外围单双"),
                          QStringLiteral("内外围大小单双")});
    case 11:
        return groupView({QStringLiteral("家禽野兽"), QStringLiteral("家禽野兽大小"), QStringLiteral("家禽野兽单双"),
                          QStringLiteral("家禽野兽大小单双")});
    case 12:
        return groupView({QStringLiteral("五行")});
    default:
        return {};
    }
}

// The first key of the last N periods of a history (ascending keys): counted back from the last
// key by period number, and from period 001 on in the last period recorded in the year before.
QString firstOfLast(const QStringList &keys, int n)
{
    // Counts back by period numbers, not by stored rows. Last key "2016010" with n = 5 gives
    // "2016006". With n = 15, the ten periods of 2016 are used up; if the last key of 2015 is
    // "2015150", the result is "2015146". When the years run out, the first key is returned. Keys
    // must not be empty.
    qsizetype at = keys.size() - 1;
    int remaining = n;
    while (true) {
        const QString year = keys.at(at).left(4);
        const int period = keys.at(at).mid(4).toInt();
        if (period >= remaining)
            return year + QStringLiteral("%1").arg(period - remaining + 1, 3, 10, QLatin1Char('0'));
        remaining -= period;
        while (at >= 0 && keys.at(at).left(4) == year)
            --at;
        if (at < 0)
            return keys.first();
    }
}

// The rows of the given columns of a table over a range, sorted by 期号.
QList<QStringList> selectRange(const QString &table, const QStringList &columns, const TrendRange &range)
{
    QString where;
    QVariantList params;
    switch (range.kind) {
    case TrendRange::All:
        break;
    case TrendRange::Last: {
        if (range.last < 1)
            return {};
        const QStringList keys = periodKeys();
        if (keys.isEmpty())
            return {};
        where = QStringLiteral(" WHERE 期号 >= ?");
        // The Last range takes its keys from Zst_KJJL, whichever table is read.
        params << firstOfLast(keys, range.last);
        break;
    }
    case TrendRange::FromTo: {
        // A bound left empty is open: from the first period, or to the last.
        QStringList bounds;
        if (!range.from.isEmpty()) {
            bounds << QStringLiteral("期号 >= ?");
            params << range.from;
        }
        if (!range.to.isEmpty()) {
            bounds << QStringLiteral("期号 <= ?");
            params << range.to;
        }
        if (!bounds.isEmpty())
            where = QStringLiteral(" WHERE ") + bounds.join(QStringLiteral(" AND "));
        break;
    }
    case TrendRange::Year:
        where = QStringLiteral(" WHERE 期号 LIKE ?");
        // A year matches every key that starts with its text.
        params << QString(range.year + QLatin1Char('%'));
        break;
    }
    Database &db = Database::instance();
    QSqlQuery q = db.exec(QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + table +
                              where + QStringLiteral(" ORDER BY 期号"),
                          params);
    QList<QStringList> rows;
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < columns.size(); ++i)
            row << q.value(i).toString();
        rows << row;
    }
    return rows;
}

bool isCount(const QString &cell)
{
    bool ok = false;
    cell.toInt(&ok);
    return ok;
}

// The view whose rows give a view's counts: the draw records count the all-numbers trend.
int countedView(int view)
{
    // View 0 shows draw records, which hold no counts, so its counts come from view 2.
    return view == 0 ? 2 : view;
}

// The first column of a view that has a miss count.
int firstCountColumn(int view)
{
    // Counts start after 期号 in the number views, after 期号, P1..P6 and 特码 (column 8) in view 4, and
    // after 期号 and 特码 in every other view.
    return view <= 2 ? 1 : view == 4 ? 8 : 2;
}

bool isHit(int view, const QString &cell)
{
    // The number views mark a hit with a trailing tab. The group views mark it with the group's
    // name: any non-empty text that is not an integer.
    return view <= 2 ? cell.endsWith(kTab) : !cell.isEmpty() && !isCount(cell);
}

// How often each counted column of a view (1 to 12) came up in its rows.
QList<HitCount> hitsOf(int view, const QList<QStringList> &rows)
{
    const ViewDef def = viewDef(view);
    QList<HitCount> counts;
    // The counts keep the view's column order, each paired with its column title.
    for (int c = firstCountColumn(view); c < def.columns.size(); ++c) {
        const int hits = static_cast<int>(
            std::count_if(rows.begin(), rows.end(), [view, c](const QStringList &row) { return isHit(view, row.at(c)); }));
        counts.append({def.titles.at(c), hits});
    }
    return counts;
}

// The miss counts of one titled column of a view (1 to 12) in its rows; a hit counts 0.
MissSeries missOf(int view, const QString &item, const QList<QStringList> &rows)
{
    const ViewDef def = viewDef(view);
    // The title is searched from the first count column on, so 期号 and the draw-number columns
    // never match. An unknown item gives an empty series.
    const qsizetype c = def.titles.indexOf(item, firstCountColumn(view));
    if (c < 0)
        return {};
    MissSeries series;
    for (const QStringList &row : rows) {
        series.keys << row.at(0);
        // A miss cell gives its integer count; an empty cell gives 0 as well.
        series.counts << (isHit(view, row.at(c)) ? 0 : row.at(c).toInt());
    }
    return series;
}

} // namespace

// Pads the period to three digits, so (2016, 5) gives "2016005". A period above 999 gives a longer
// key, which isPeriodKey refuses.
QString periodKey(int year, int period)
{
    return QString::number(year) + QStringLiteral("%1").arg(period, 3, 10, QLatin1Char('0'));
}

bool isPeriodKey(const QString &key)
{
    // Accepts only seven ASCII digits with a period of 001 or more; "2016000" and "201605" are
    // refused.
    if (key.size() != 7 || !std::all_of(key.begin(), key.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return false;
    return key.mid(4).toInt() >= 1;
}

TrendDrawCheck checkTrendDraw(const TrendDraw &draw)
{
    // A period of more than three digits would make another period's key.
    if (!isPeriodKey(draw.key))
        return {false, QStringLiteral("无效的期号，请重输。"), false, -1};
    // The special number must be 1..49. A regular number may range from 0 (not given) to 49, and
    // repeats are not checked.
    if (draw.special < 1 || draw.special > 49)
        return {false, QStringLiteral("无效的特码，请重输。"), true, 6};
    for (int i = 0; i < 6; ++i)
        if (draw.regular[i] < 0 || draw.regular[i] >= 50)
            return {false, QStringLiteral("无效的平码%1，请重输。").arg(i + 1), false, i};
    return {};
}

bool addDraw(const TrendDraw &draw, QString *message)
{
    const TrendDrawCheck check = checkTrendDraw(draw);
    if (!check.ok)
        return setMessage(message, check.message);
    // The record is written before the recount because recount reads the draws back from Zst_KJJL,
    // starting at this key.
    return runTransaction([&] {
        writeDrawRecord(draw);
        // Counts this period from the stored row of the key before it, then rewrites each later
        // period of the year until the first gap.
        recount(draw.key, true);
    }, message);
}

bool deleteDraw(const QString &key, QString *message)
{
    return runTransaction([&] {
        for (const QString &table : kTrendTables)
            Database::instance().exec(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE 期号 = ?"), {key});
        // Example: deleting "2016005" removes its rows, and the recount from "2016006" finds no
        // previous row. The 2016006 counts therefore restart at 1, and the following periods build
        // on them up to the first gap.
        if (isPeriodKey(key))
            recount(nextKey(key), true);
    }, message);
}

bool clearDraws(QString *message)
{
    return runTransaction([&] {
        // Deleting every row of all four tables leaves nothing to recount.
        for (const QString &table : kTrendTables)
            Database::instance().exec(QStringLiteral("DELETE FROM ") + table);
    }, message);
}

QStringList periodKeys()
{
    Database &db = Database::instance();
    QSqlQuery q = db.exec(QStringLiteral("SELECT 期号 FROM Zst_KJJL ORDER BY 期号"));
    QStringList keys;
    while (q.next())
        keys << q.value(0).toString();
    return keys;
}

QStringList trendViewNames()
{
    return {QStringLiteral("开奖记录"), QStringLiteral("特码走势图"), QStringLiteral("走势图(含平码)"),
            QStringLiteral("生肖"),     QStringLiteral("生肖(含平码)"), QStringLiteral("单双大小"),
            QStringLiteral("头数"),     QStringLiteral("尾数"),       QStringLiteral("波段"),
            QStringLiteral("合数"),     QStringLiteral("内外围"),     QStringLiteral("家禽野兽"),
            QStringLiteral("五行")};
}

int trendViewIndex(const QString &nameOrIndex)
{
    // A numeric text is taken as an index and must be 0..12. Any other text is looked up as a view
    // name, giving -1 when unknown.
    const QStringList names = trendViewNames();
    bool ok = false;
    const int index = nameOrIndex.toInt(&ok);
    if (ok)
        return index >= 0 && index < names.size() ? index : -1;
    return static_cast<int>(names.indexOf(nameOrIndex));
}

TrendTable loadTrendView(int view, const TrendRange &range)
{
    const ViewDef def = viewDef(view);
    // An unknown view gives an empty table.
    if (def.table.isEmpty())
        return {};
    return {def.titles, selectRange(def.table, def.columns, range)};
}

QList<HitCount> HitCounts(int view, const TrendRange &range)
{
    // View 0 is counted from the all-numbers table, read over the same range.
    const int counted = countedView(view);
    const ViewDef def = viewDef(counted);
    return def.table.isEmpty() ? QList<HitCount>{} : hitsOf(counted, selectRange(def.table, def.columns, range));
}

QList<HitCount> HitCounts(int view, const TrendTable &shown, const TrendRange &range)
{
    // Counts the rows already shown when the view counts itself; for view 0 it queries view 2
    // instead. The shown rows must be laid out as viewDef gives that view.
    return countedView(view) == view ? hitsOf(view, shown.rows) : HitCounts(view, range);
}

QList<HitCount> mostFrequentFirst(QList<HitCount> counts)
{
    // The sort is stable, so equal counts keep the view's column order.
    std::stable_sort(counts.begin(), counts.end(), [](const HitCount &a, const HitCount &b) { return a.count > b.count; });
    return counts;
}

QList<HitCount> CxCs(int view, const TrendRange &range)
{
    return mostFrequentFirst(HitCounts(view, range));
}

QStringList trendItems(int view)
{
    // Views 0..2 list the numbers 1..49, which are the titles of view 2 that view 0 is counted
    // from.
    if (view >= 0 && view <= 2) {
        QStringList numbers;
        for (int n = 1; n <= 49; ++n)
            numbers << numberText(n);
        return numbers;
    }
    const ViewDef def = viewDef(view);
    // Returns the titles after the columns that have no counts: after P1..P6 and 特码 in view 4, and
    // after 期号 and 特码 in the other views. An unknown view gives nothing.
    return def.titles.mid(view == 4 ? 8 : 2);
}

MissSeries missSeries(int view, const QString &item, const TrendRange &range)
{
    const int counted = countedView(view);
    const ViewDef def = viewDef(counted);
    return def.table.isEmpty() ? MissSeries{} : missOf(counted, item, selectRange(def.table, def.columns, range));
}

MissSeries missSeries(int view, const QString &item, const TrendTable &shown, const TrendRange &range)
{
    // As with HitCounts, the shown rows are reused only when the view counts itself.
    return countedView(view) == view ? missOf(view, item, shown.rows) : missSeries(view, item, range);
}

TrendCellStyle trendCellStyle(int view, int column, const QString &title, const QString &cell)
{
    using Fill = TrendCellStyle::Fill;
    using Ink = TrendCellStyle::Ink;
    TrendCellStyle style;
    // Column 0 is the period key.
    if (column == 0) {
        style.fill = Fill::InfoTip;
        return style;
    }
    const QString text = cell.trimmed();
    auto onWave = [&](const QString &number) {
        // The number's wave picks a red, green or otherwise blue fill with white ink. A number
        // with no wave leaves the style unchanged.
        const QString wave = WaveOf(number.toInt());
        if (wave.isEmpty())
            return;
        style.fill = wave.startsWith(u'红') ? Fill::Red : wave.startsWith(u'绿') ? Fill::Green : Fill::Blue;
        style.ink = Ink::White;
    };
    // Drawn-number columns are coloured by their number's wave: P1..P6 only in views 0 and 4, and
    // 特码 in every view that has it. 特码 keeps the InfoTip fill when its cell is empty or has no
    // wave.
    const bool drawnNumber = drawColumns().contains(title) && (view == 0 || view == 4 || title == kSpecial);
    if (drawnNumber) {
        if (title == kSpecial)
            style.fill = Fill::InfoTip;
        if (!text.isEmpty())
            onWave(text);
        return style;
    }
    // In the number views a hit cell takes the wave of its column's number, and a count is grey.
    if (view == 1 || view == 2) {
        if (cell.endsWith(kTab))
            onWave(title);
        else
            style.ink = Ink::Grey;
        return style;
    }
    if (view == 0) {
        static const QStringList kinds = {QStringLiteral("单双"), QStringLiteral("大小"), QStringLiteral("家兽"),
                                          QStringLiteral("天地肖"), QStringLiteral("内外围"), QStringLiteral("合单双"),
                                          QStringLiteral("合大小")};
        static const QStringList olive = {QStringLiteral("单"),   QStringLiteral("大"),   QStringLiteral("家禽"),
                                          QStringLiteral("内围"), QStringLiteral("天肖"), QStringLiteral("合单"),
                                          QStringLiteral("合大")};
        // For these attributes of view 0, the listed values get olive and any other non-empty
        // value purple.
        if (kinds.contains(title) && !text.isEmpty()) {
            style.fill = olive.contains(text) ? Fill::Olive : Fill::Purple;
            style.ink = Ink::White;
        }
        return style;
    }
    // In the group views a count is grey and a hit name is bold.
    if (isCount(text)) {
        style.ink = Ink::Grey;
        return style;
    }
    if (!text.isEmpty()) {
        style.bold = true;
        if (view == 8) // the wave groups: bold in their own colour
            style.ink = text.contains(u'红') ? Ink::Red : text.contains(u'绿') ? Ink::Green : Ink::Blue;
    }
    return style;
}

QString trendHint(int view, const QString &title, const QString &cell)
{
    // View 0 cells and the titles of views 3 and above name groups; the number views get no hint.
    const QString name = view == 0 ? cell : view >= 3 ? title : QString();
    const GroupRow *group = name.isEmpty() ? nullptr : findGroup(name);
    if (group)
        return name + QStringLiteral("：") + group->numbersText();
    // A view 0 cell holding a number (numberOf above 0) is hinted as its column title followed by
    // the cell.
    if (view == 0 && numberOf(cell) > 0)
        return title + QStringLiteral("：") + cell;
    return {};
}

QList<TrendDraw> parseDrawList(const QString &text, QString *error)
{
    QList<TrendDraw> draws;
    // Splitting on '\n' and then trimming trailing whitespace also drops the '\r' of CRLF lines.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        if (line.isEmpty())
            continue;
        // A line needs 21 ASCII digits: 7 for the key, 2 for each of the six regular numbers and 2
        // for the special; anything after them is ignored. For example, "201600501020304050607" is
        // period 2016005, regular numbers 01..06 and special 07. Full-width digits are refused.
        bool ok = line.size() >= 21;
        for (int c = 0; ok && c < 21; ++c)
            ok = line.at(c).isDigit() && line.at(c).unicode() < 128;
        TrendDraw draw;
        if (ok) {
            draw.key = line.left(7);
            for (int p = 0; p < 6; ++p)
                draw.regular[p] = line.mid(7 + 2 * p, 2).toInt();
            draw.special = line.mid(19, 2).toInt();
            // A special number of 00 is accepted when the key is valid; such a line is checked but
            // not recorded, and its regular numbers are not checked.
            ok = checkTrendDraw(draw).ok || (draw.special == 0 && isPeriodKey(draw.key));
        }
        // The first bad line stops parsing. The draws before it are returned, and the error names
        // its line, counted from 1.
        if (!ok) {
            if (error)
                *error = QStringLiteral("第%1行不是有效的开奖记录：").arg(i + 1) + line;
            break;
        }
        if (draw.special > 0) // a draw whose special number is not out yet is not recorded
            draws << draw;
    }
    return draws;
}

int importDrawList(const QString &text, QString *message, const TrendProgress &progress)
{
    QString error;
    const QList<TrendDraw> draws = parseDrawList(text, &error);
    if (!draws.isEmpty()) {
        // The records first, then the counts once from the earliest period of the list on: the
        // list may repeat or correct periods in any order.
        QString first = draws.first().key;
        // Keys compare as text; with seven digits this is period order.
        for (const TrendDraw &d : draws)
            first = std::min(first, d.key);
        const qint64 records = draws.size();
        // Called on every step, but it calls progress only every 50 steps and at the last step. A
        // false answer throws, which ends the transaction body.
        auto report = [&](qint64 done, qint64 total) {
            if (progress && (done % 50 == 0 || done == total) && !progress(done, total))
                throw DbError(QStringLiteral("已取消，没有导入任何开奖记录。"));
        };
        QString failure;
        if (!runTransaction([&] {
                for (qsizetype i = 0; i < draws.size(); ++i) {
                    writeDrawRecord(draws.at(i));
                    // Writing the records is the first half of a total of twice the record count.
                    report(i + 1, 2 * records);
                }
                // The recount's steps follow on. For example, with 100 records and 300 stored
                // draws from first on, reports run from 150/400 to 400/400, so the total changes
                // once the recount starts.
                recount(first, false, [&](qint64 done, qint64 total) { report(records + done, records + total); });
            }, &failure)) {
            // On failure or cancel, 0 is returned even though some lines parsed.
            setMessage(message, failure);
            return 0;
        }
        // A list may bring years of draws at once; the recount rewrote the count tables too.
        RefreshStatistics(kTrendTables);
    }
    // A parse error is reported even when the lines before it were imported. The return value then
    // counts those lines, duplicates included.
    if (!error.isEmpty())
        setMessage(message, error);
    return static_cast<int>(draws.size());
}

bool fetchDrawList(const QString &url, QString *text, QString *message, int timeoutMs)
{
    // An empty or invalid address fails before any request is made.
    const QUrl address(url.trimmed());
    if (url.trimmed().isEmpty() || !address.isValid())
        return setMessage(message, QStringLiteral("没有设置开奖记录的下载地址。"));
    QNetworkAccessManager manager;
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)"));
    // setTransferTimeout aborts a transfer that stalls for timeoutMs. The guard aborts the reply
    // one second after that in any case, so the local loop ends.
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer guard; // also bounds a connection that never answers
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, reply, &QNetworkReply::abort);
    guard.start(timeoutMs + 1000);
    // The loop runs only when the reply is not already finished, since a finished signal emitted
    // before exec would be missed. User input is excluded while it waits.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // A reply aborted by the guard reports an error, so its partial body is not returned.
    const QByteArray body = reply->readAll();
    const bool failed = reply->error() != QNetworkReply::NoError;
    const QString error = reply->errorString();
    if (failed)
        return setMessage(message, error);
    if (body.trimmed().isEmpty())
        return setMessage(message, QStringLiteral("没有下载到开奖记录。"));
    // The body is decoded as UTF-8.
    if (text)
        *text = QString::fromUtf8(body);
    return true;
}

QString drawListUrl()
{
    // The download address comes from the settings; fetchDrawList refuses it when it is empty or
    // invalid.
    return Settings::instance().text(Key::DRAWLISTURL);
}

} // namespace lhc
