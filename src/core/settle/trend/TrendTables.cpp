/*
 * Writes the draw records and rebuilds the three count tables from them. writeDrawRecord stores a
 * draw and the groups of its special number in Zst_KJJL. recountTrends then reads the recorded
 * draws from a key on and works out each period's cells from the previous period's stored or just
 * computed cells. It rewrites that period's rows in Zst_TMZST (special number only), Zst_PMZST
 * (all drawn numbers) and Zst_fx (the drawn numbers with the sign and group columns). A count cell
 * is either a hit or the previous cell's count plus one, so every row depends on the one before
 * it.
 */
#include "settle/trend/TrendTables.h"

#include "numbers/Groups.h"
#include "store/Database.h"
#include "store/Schema.h"

namespace lhc {

namespace {

// Zst_fx columns that hold hit marks and miss counts: everything after 期号, P1..P6, 特码.
const QStringList &groupTrendColumns()
{
    // Relies on the schema listing 期号, P1 … P6 and 特码 first in Zst_fx; the list is built once on
    // first use.
    static const QStringList cols = trendTableColumns(QStringLiteral("Zst_fx")).mid(8);
    return cols;
}

// The categories whose groups have a column in Zst_fx, in column order.
const QStringList &groupTrendCategories()
{
    // Each category is taken once, in the order its first group appears among the columns; names
    // that no group matches add nothing.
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
    // Each pair is a Zst_KJJL column and the category whose group of the special number fills it.
    static const QList<QPair<QString, QString>> attrs = {
        {QStringLiteral("生肖"), QStringLiteral("生肖")},       {QStringLiteral("单双"), QStringLiteral("单双")},
        {QStringLiteral("大小"), QStringLiteral("大小")},       {QStringLiteral("特头"), QStringLiteral("头数")},
        {QStringLiteral("特尾"), QStringLiteral("尾数")},       {QStringLiteral("合单双"), QStringLiteral("合数单双")},
        {QStringLiteral("合大小"), QStringLiteral("合数大小")}, {QStringLiteral("内外围"), QStringLiteral("内外围")},
        {QStringLiteral("家兽"), QStringLiteral("家禽野兽")},   {QStringLiteral("天地肖"), QStringLiteral("天地肖")},
        {QStringLiteral("五行"), QStringLiteral("五行")}};
    return attrs;
}

// The miss count that follows a previous cell: hit marks and texts count as 0.
int nextCount(const QString &previous)
{
    // Examples: "05\t" gives 1, "3" gives 4, and an empty or group text gives 1.
    if (previous.endsWith(kTrendHitMark))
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

QString previousKey(const QString &key)
{
    // Plain arithmetic on the key: "2015010" gives "2015009", but "2015001" gives "2015000", never
    // the last period of the year before.
    return QString::number(key.toLongLong() - 1);
}

// The count cells of one period: t01..t49 of Zst_TMZST and Zst_PMZST and the group columns of
// Zst_fx. Empty lists stand for a period without rows.
struct TrendCells {
    QStringList special, all, groups;
};

QStringList storedCells(const QString &table, const QStringList &columns, const QString &key)
{
    QSqlQuery q = Database::instance().exec(QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) +
                                                QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE 期号 = ?"),
                                            {key});
    QStringList cells;
    // A missing row gives an empty list, and its counts then restart at 1.
    if (q.next())
        for (int i = 0; i < columns.size(); ++i)
            cells << q.value(i).toString();
    return cells;
}

TrendCells storedTrendCells(const QString &key)
{
    return {storedCells(QStringLiteral("Zst_TMZST"), trendNumberColumns(), key),
            storedCells(QStringLiteral("Zst_PMZST"), trendNumberColumns(), key),
            storedCells(QStringLiteral("Zst_fx"), groupTrendColumns(), key)};
}

// Replaces the row of a key with the given cells.
void writeRow(const QString &table, const QStringList &columns, const QString &key, const QStringList &cells)
{
    Database &db = Database::instance();
    // Delete then insert replaces the row whether or not it exists. The cells must line up with
    // the columns, with one placeholder per column plus one for 期号.
    db.execCached(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE 期号 = ?"), {key});
    QVariantList params{key};
    for (const QString &c : cells)
        params << c;
    db.execCached(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (期号,") + columns.join(QLatin1Char(',')) +
                      QStringLiteral(") VALUES (") + placeholders(columns.size() + 1) + QLatin1Char(')'),
                  params);
}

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

QStringList numberCounts(const QList<int> &hits, const QStringList &previous)
{
    QStringList cells;
    for (int n = 1; n <= 49; ++n)
        cells << (hits.contains(n) ? numberText(n) + kTrendHitMark : QString::number(nextCount(previous.value(n - 1))));
    return cells;
}

TrendCells countCells(const TrendDraw &draw, const TrendCells &previous)
{
    TrendCells cells;
    cells.special = numberCounts({draw.special}, previous.special);
    // Zst_PMZST counts a hit for each given regular number and the special number; Zst_TMZST
    // counts one for the special number only.
    cells.all = numberCounts(givenNumbers(draw) + QList<int>{draw.special}, previous.all);

    const QString special = numberText(draw.special);
    const QStringList &groupColumns = groupTrendColumns();
    // Group cells start empty. Marked hits get the group's text, and each cell still empty at the
    // end gets a miss count.
    cells.groups = QStringList(groupColumns.size(), QString());
    auto mark = [&](const QString &column, const QString &value) {
        const qsizetype i = groupColumns.indexOf(column);
        if (i >= 0)
            cells.groups[i] = value;
    };
    const QString sign = QStringLiteral("生肖");
    // The special number's sign fills the column named by that sign; mark ignores a name with no
    // column in Zst_fx.
    mark(GroupOfNumber(special, sign), GroupOfNumber(special, sign));
    for (int n : givenNumbers(draw) + QList<int>{draw.special}) {
        const QString z = GroupOfNumber(numberText(n), sign);
        // Every drawn number, the special one included, marks its sign's P column, so several
        // numbers of one sign mark it once.
        mark(QStringLiteral("P") + z, z);
    }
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

void writeTrendRows(const TrendDraw &draw, const TrendCells &cells)
{
    writeRow(QStringLiteral("Zst_TMZST"), trendNumberColumns(), draw.key, cells.special);
    writeRow(QStringLiteral("Zst_PMZST"), trendNumberColumns(), draw.key, cells.all);
    writeRow(QStringLiteral("Zst_fx"), trendDrawColumns() + groupTrendColumns(), draw.key,
             drawCells(draw) + cells.groups);
}

// The draw records from `first` on (before `end` when given), ascending.
QList<TrendDraw> storedDraws(const QString &first, const QString &end)
{
    // Keys are compared as text, which keeps period order for seven-digit keys.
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

} // namespace

const QStringList &trendTables()
{
    static const QStringList tables = {QStringLiteral("Zst_fx"), QStringLiteral("Zst_TMZST"),
                                       QStringLiteral("Zst_PMZST"), QStringLiteral("Zst_KJJL")};
    return tables;
}

const QStringList &trendNumberColumns()
{
    static const QStringList cols = [] {
        QStringList out;
        for (int n = 1; n <= 49; ++n)
            out << QStringLiteral("t") + numberText(n);
        return out;
    }();
    return cols;
}

QStringList trendRegularColumns()
{
    return {QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3"),
            QStringLiteral("P4"), QStringLiteral("P5"), QStringLiteral("P6")};
}

const QStringList &trendDrawColumns()
{
    static const QStringList cols = trendRegularColumns() << kTrendSpecialColumn;
    return cols;
}

QStringList trendTableColumns(const QString &table)
{
    for (const TableDef &t : schemaTables()) {
        // The table name matches without regard to case; an unknown table gives an empty list.
        if (t.name.compare(table, Qt::CaseInsensitive) != 0)
            continue;
        QStringList cols;
        for (const ColumnDef &c : t.columns)
            cols << c.name;
        return cols;
    }
    return {};
}

bool isTrendCount(const QString &cell)
{
    bool ok = false;
    cell.toInt(&ok);
    return ok;
}

QString nextPeriodKey(const QString &key)
{
    // "2015999" gives "2016000", which isPeriodKey rejects, so a chain of following periods never
    // crosses into the next year.
    return QString::number(key.toLongLong() + 1);
}

void writeDrawRecord(const TrendDraw &draw)
{
    QStringList columns = trendDrawColumns(), cells = drawCells(draw);
    for (const auto &attr : drawAttributes()) {
        columns << attr.first;
        cells << GroupOfNumber(numberText(draw.special), attr.second);
    }
    writeRow(QStringLiteral("Zst_KJJL"), columns, draw.key, cells);
}

void recountTrends(const QString &first, bool chainOnly, const std::function<void(qint64, qint64)> &step)
{
    // With chainOnly the read stops before the next year: a first key of "2015010" reads up to,
    // but not including, "2016000".
    const QString end = chainOnly ? QString::number(first.left(4).toInt() + 1) + QStringLiteral("000") : QString();
    QString last = previousKey(first);
    TrendCells previous = storedTrendCells(last);
    const QList<TrendDraw> draws = storedDraws(first, end);
    for (qsizetype i = 0; i < draws.size(); ++i) {
        const TrendDraw &draw = draws.at(i);
        // Example: after first 2015010 the stored keys are 2015010, 2015011 and 2015013. With
        // chainOnly the loop stops at 2015013; without it, 2015013 counts again from empty cells
        // as after a gap.
        const bool follows = draw.key == nextPeriodKey(last);
        if (!follows && chainOnly)
            break;
        previous = countCells(draw, follows ? previous : TrendCells{});
        writeTrendRows(draw, previous);
        last = draw.key;
        // Progress is the number of draws written out of all those read, so with chainOnly it can
        // end before reaching the total.
        if (step)
            step(i + 1, draws.size());
    }
}

} // namespace lhc
