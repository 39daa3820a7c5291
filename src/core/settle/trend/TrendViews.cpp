/*
 * Describes the thirteen trend views and reads their rows. Each view number maps to a table, the
 * columns to select and the titles to show. The group views build their columns from the groups of
 * their categories in viewCategories' order, and trendViewBands spans those same categories over
 * the same column positions. selectTrendRange turns a range into a WHERE clause on 期号 and returns
 * the cells as text ordered by key, and loadTrendView joins the two for the screen.
 */
#include "settle/trend/TrendViews.h"

#include "domain/Signs.h"
#include "numbers/Groups.h"
#include "settle/trend/TrendDraws.h"
#include "settle/trend/TrendTables.h"
#include "store/Database.h"

#include <QPair>

namespace lhc {

namespace {

// The categories a group view shows, in column order, each with the title of its band.
QList<QPair<QString, QString>> viewCategories(TrendView view)
{
    // Makes pairs whose band title is the category name itself.
    auto same = [](std::initializer_list<const char *> names) {
        QList<QPair<QString, QString>> out;
        for (const char *name : names)
            out.append({QString::fromUtf8(name), QString::fromUtf8(name)});
        return out;
    };
    switch (view) {
    case TrendView::SizeParity:
        return same({"大小", "单双", "大小单双"});
    case TrendView::Heads:
        return same({"头数"});
    case TrendView::Tails:
        return same({"尾数"});
    case TrendView::Waves:
        // The wave groups' categories are titled by the waves' colour.
        return {{QStringLiteral("波段"), QStringLiteral("波色")},
                {QStringLiteral("波段单双"), QStringLiteral("波色单双")},
                {QStringLiteral("波段大小"), QStringLiteral("波色大小")},
                {QStringLiteral("波段单双大小"), QStringLiteral("波色单双大小")}};
    case TrendView::DigitSums:
        return same({"合数单双", "合数大小", "合数单双单双", "合数单双大小"});
    case TrendView::InnerOuter:
        return same({"内外围", "内外围大小", "内外围单双", "内外围大小单双"});
    case TrendView::HouseWild:
        return same({"家禽野兽", "家禽野兽大小", "家禽野兽单双", "家禽野兽大小单双"});
    case TrendView::Elements:
        return same({"五行"});
    default:
        return {};
    }
}

// The first column of a group view's groups: after 期号 and 特码.
constexpr int kFirstGroupColumn = 2;

// The first key of the last N periods of a history (ascending keys): counted back from the last
// key by period number, and from period 001 on in the last period recorded in the year before.
QString firstOfLast(const QStringList &keys, int n)
{
    // The keys must not be empty; selectTrendRange checks this first.
    qsizetype at = keys.size() - 1;
    int remaining = n;
    while (true) {
        const QString year = keys.at(at).left(4);
        const int period = keys.at(at).mid(4).toInt();
        // Example: with last key 2015010 and n 15, period 10 falls 5 short, so the search moves to
        // 2014's last key, say 2014150, and returns "2014146". With n 10 it returns "2015001".
        // Periods are counted by number, so gaps give fewer rows.
        if (period >= remaining)
            return year + QStringLiteral("%1").arg(period - remaining + 1, 3, 10, QLatin1Char('0'));
        remaining -= period;
        while (at >= 0 && keys.at(at).left(4) == year)
            --at;
        // When the history runs out, the range starts at the first key recorded.
        if (at < 0)
            return keys.first();
    }
}

} // namespace

QStringList trendViewNames()
{
    // A name's position in this list is the view number trendViewIndex returns and the other
    // functions take.
    return {QStringLiteral("开奖记录"), QStringLiteral("特码走势图"),   QStringLiteral("走势图(含平码)"),
            QStringLiteral("生肖"),     QStringLiteral("生肖(含平码)"), QStringLiteral("单双大小"),
            QStringLiteral("头数"),     QStringLiteral("尾数"),         QStringLiteral("波段"),
            QStringLiteral("合数"),     QStringLiteral("内外围"),       QStringLiteral("家禽野兽"),
            QStringLiteral("五行")};
}

int trendViewIndex(const QString &nameOrIndex)
{
    const QStringList names = trendViewNames();
    bool ok = false;
    const int index = nameOrIndex.toInt(&ok);
    // A number is taken as an index: "3" gives 3 and "13" gives -1. Any other text is looked up by
    // name, giving -1 if absent.
    if (ok)
        return index >= 0 && index < names.size() ? index : -1;
    return static_cast<int>(names.indexOf(nameOrIndex));
}

QList<TrendBand> trendViewBands(TrendView view)
{
    const QList<QPair<QString, QString>> categories = viewCategories(view);
    // Only views of two or more categories get bands.
    if (categories.size() < 2)
        return {};
    QList<TrendBand> bands;
    int first = kFirstGroupColumn;
    for (const auto &[category, title] : categories) {
        const int width = static_cast<int>(groupsOfCategory(category).size());
        // Each band covers the columns of its category's groups: a first category of 2 groups
        // spans columns 2 to 3, and the next starts at 4.
        bands.append({first, first + width - 1, title});
        first += width;
    }
    return bands;
}

TrendViewDef trendViewDef(int view)
{
    const TrendView v = static_cast<TrendView>(view);
    switch (v) {
    case TrendView::Draws: {
        const QStringList cols = trendTableColumns(QStringLiteral("Zst_KJJL"));
        // The draw records show every schema column under its own name.
        return {QStringLiteral("Zst_KJJL"), cols, cols};
    }
    case TrendView::Special:
    case TrendView::AllNumbers: {
        QStringList titles{kTrendKeyColumn};
        for (int n = 1; n <= 49; ++n)
            titles << numberText(n);
        // Both number views read t01 … t49 but show the bare numbers as titles.
        return {v == TrendView::Special ? QStringLiteral("Zst_TMZST") : QStringLiteral("Zst_PMZST"),
                QStringList{kTrendKeyColumn} + trendNumberColumns(), titles};
    }
    case TrendView::Signs: {
        const QStringList cols = QStringList{kTrendKeyColumn, kTrendSpecialColumn} + zodiacSigns();
        return {QStringLiteral("Zst_fx"), cols, cols};
    }
    case TrendView::SignsWithRegular: {
        QStringList cols = QStringList{kTrendKeyColumn} + trendDrawColumns();
        QStringList titles = cols;
        for (const QString &z : zodiacSigns()) {
            // The sign columns of the regular numbers are stored as P plus the sign and shown
            // under the sign alone.
            cols << QStringLiteral("P") + z;
            titles << z;
        }
        return {QStringLiteral("Zst_fx"), cols, titles};
    }
    default:
        break;
    }
    const QList<QPair<QString, QString>> categories = viewCategories(v);
    // Views with no categories, and numbers outside the known views, give an empty definition,
    // which callers detect by its empty table.
    if (categories.isEmpty())
        return {};
    QStringList cols{kTrendKeyColumn, kTrendSpecialColumn};
    for (const auto &category : categories)
        cols += groupsOfCategory(category.first);
    return {QStringLiteral("Zst_fx"), cols, cols};
}

QList<QStringList> selectTrendRange(const QString &table, const QStringList &columns, const TrendRange &range)
{
    QString where;
    QVariantList params;
    switch (range.kind) {
    case TrendRange::All:
        break;
    case TrendRange::Last: {
        // A count below 1 or an empty history selects nothing rather than everything.
        if (range.last < 1)
            return {};
        const QStringList keys = periodKeys();
        if (keys.isEmpty())
            return {};
        where = QStringLiteral(" WHERE 期号 >= ?");
        // Every period from the computed first key to the end is returned.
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
        // The year is matched as a key prefix: "2015" selects the keys starting with 2015.
        params << QString(range.year + QLatin1Char('%'));
        break;
    }
    Database &db = Database::instance();
    QSqlQuery q = db.exec(QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) + QStringLiteral(" FROM ") +
                              table + where + QStringLiteral(" ORDER BY 期号"),
                          params);
    QList<QStringList> rows;
    while (q.next()) {
        QStringList row;
        // Every value is read as text, in the order of the given columns.
        for (int i = 0; i < columns.size(); ++i)
            row << q.value(i).toString();
        rows << row;
    }
    return rows;
}

TrendTable loadTrendView(int view, const TrendRange &range)
{
    const TrendViewDef def = trendViewDef(view);
    // An unknown view gives an empty table with no titles.
    if (def.table.isEmpty())
        return {};
    return {def.titles, selectTrendRange(def.table, def.columns, range)};
}

} // namespace lhc
