/*
 * Loads and shapes the exposure figures of the main window: GetSmhz lines are parsed into 49
 * values with a count and total, turned into the keep summary with alert colouring, ordered and
 * laid out into flow slots, and the BaoTe and Plm tables are read into grids with footer sums.
 * Lines are "NN=value" text throughout, split at the first '='. The over-alert list is
 * process-wide state behind a mutex; every LoadKeepSummary replaces it, so readers see the list of
 * the last keep load.
 */
#include "exposure/Exposure.h"

#include "app/Amount.h"
#include "app/Settings.h"
#include "domain/BetOrder.h"
#include "numbers/Groups.h"
#include "store/DataAccess.h"
#include "store/Database.h"

#include <QMutex>

#include <algorithm>

namespace lhc {

namespace {

QString numberPart(const QString &line)
{
    // The text before the first '='; a line without '=' comes back whole.
    return line.section(QLatin1Char('='), 0, 0);
}

QString valuePart(const QString &line)
{
    return line.section(QLatin1Char('='), 1);
}

QString tableName(ItemTable table)
{
    // Any value other than Baote maps to Plm. The name is pasted into SQL text rather than bound,
    // which is why it comes only from these two literals.
    return table == ItemTable::Baote ? QStringLiteral("BaoTe") : QStringLiteral("Plm");
}

QMutex &overAlertMutex()
{
    // Function-local statics are built once, on first use, and their construction is thread-safe,
    // so the mutex exists before any caller locks it.
    static QMutex m;
    return m;
}

QStringList &overAlertStore()
{
    static QStringList list;
    return list;
}

// Grouped rows come back in engine collation order; the screen wants one order on every engine.
void sortByFirstColumn(QList<QVariantList> &rows)
{
    // QString's operator< compares UTF-16 code units, not the locale, so the order is the same on
    // every engine; stable_sort keeps the engine's order among equal first columns.
    std::stable_sort(rows.begin(), rows.end(), [](const QVariantList &a, const QVariantList &b) {
        return a.at(0).toString() < b.at(0).toString();
    });
}

} // namespace

bool isNumberView(const QString &view)
{
    // The two single views plus the three keep views of isKeepView: five in all.
    return view == kViewSingle || view == kViewBaoteOption || isKeepView(view);
}

bool isKeepView(const QString &view)
{
    return view == kViewKeep || view == kViewClient || view == kViewDealer;
}

NumberFigures numberFiguresFrom(const QStringList &lines, const QString &summary)
{
    NumberFigures f;
    f.lines = lines;
    f.summary = summary;
    // Always 49 values: with only 3 lines, values 4 to 49 are 0; lines past the 49th are ignored.
    f.values.reserve(49);
    for (int i = 0; i < 49; ++i)
        f.values << (i < lines.size() ? valuePart(lines.at(i)).toDouble() : 0.0);
    // "2,151" gives count 2 and total 151; a summary without a comma gives an empty total text,
    // which reads as 0.
    f.count = summary.section(QLatin1Char(','), 0, 0).toInt();
    f.total = summary.section(QLatin1Char(','), 1).toDouble(); // unreadable counts as 0
    return f;
}

NumberFigures LoadNumberFigures(const QString &view, const QString &name, bool trbt)
{
    QStringList lines;
    QString summary;
    GetSmhz(view, name, trbt, lines, summary);
    return numberFiguresFrom(lines, summary);
}

NumberFigures LoadNumberFigures(const QString &view, const QString &name)
{
    // TRBT is read on every call, so a settings change takes effect on the next load.
    return LoadNumberFigures(view, name, Settings::instance().flag(Key::TRBT));
}

QString boxText(const QString &valueText)
{
    // Only the exact text "0" is blanked; "0.0" or "00" would still show.
    return valueText == QStringLiteral("0") ? QString() : valueText;
}

std::optional<QString> boxUpdate(const QString &currentText, const QString &valueText)
{
    // An empty or blank box counts as "0", and the comparison is on text: box "" with value "0"
    // gives nullopt; box "12" with value "0" gives an empty text; box "5" with value "5.0" is
    // rewritten.
    QString shown = currentText.trimmed();
    if (shown.isEmpty())
        shown = QStringLiteral("0");
    if (shown == valueText)
        return std::nullopt;
    return boxText(valueText);
}

QHash<int, double> LoadAlertLines()
{
    QHash<int, double> lines;
    Database &db = Database::instance();
    // Rows whose number numberOf cannot resolve (result 0 or less) are skipped; for a repeated
    // number the later row replaces the earlier one.
    QSqlQuery q = db.exec(QStringLiteral("SELECT 号码, 警戒线 FROM JJX"));
    while (q.next()) {
        const int n = numberOf(q.value(0).toString().trimmed());
        if (n > 0)
            lines.insert(n, q.value(1).toDouble());
    }
    return lines;
}

KeepSummary buildKeepSummary(const QString &view, const NumberFigures &figures, bool alertColouring,
                             const QHash<int, double> &alertLines)
{
    KeepSummary s;
    s.view = view;
    s.figures = figures;
    s.cells.reserve(49);
    for (int n = 1; n <= 49; ++n) {
        KeepCell cell;
        cell.number = n;
        cell.value = figures.value(n);
        // With fewer than n lines the text is "0", so the cell stays blank.
        const QString valueText = n <= figures.lines.size() ? valuePart(figures.lines.at(n - 1)) : QStringLiteral("0");
        cell.text = boxText(valueText);
        // A blank cell (figure "0") is never coloured or listed, whatever its line.
        if (!cell.text.isEmpty() && alertColouring && alertLines.contains(n)) {
            const double line = alertLines.value(n);
            if (cell.value >= line)
                cell.colour = TextColour::Alert;
            if (cell.value > line)
                s.overAlert << numberText(n) + QLatin1Char('=') + formatAmount(RoundAmount(cell.value - line));
        }
        s.cells << cell;
    }
    // The total and count come from the GetSmhz summary, not from a sum over the cells.
    s.totalText = formatAmount(figures.total);
    s.countText = QString::number(figures.count);
    return s;
}

KeepSummary LoadKeepSummary(const QString &view, bool trbt)
{
    // JJX is queried only when JJXSET is on; otherwise an empty hash is passed and no cell can
    // turn Alert.
    const bool alert = Settings::instance().flag(Key::JJXSET);
    const NumberFigures figures = LoadNumberFigures(view, QString(), trbt);
    const KeepSummary s = buildKeepSummary(view, figures, alert, alert ? LoadAlertLines() : QHash<int, double>());
    // Replaced on every load, also with an empty list, so switching the alerts off clears the
    // list.
    setOverAlertList(s.overAlert);
    return s;
}

QStringList OverAlertList()
{
    QMutexLocker lock(&overAlertMutex());
    // Returned by value while the lock is held, so the caller's list no longer depends on the
    // lock.
    return overAlertStore();
}

void setOverAlertList(const QStringList &list)
{
    QMutexLocker lock(&overAlertMutex());
    overAlertStore() = list;
}

void clearOverAlertList()
{
    setOverAlertList({});
}

QStringList sortedLines(QStringList lines, CellOrder order)
{
    // Every value other than ByAmount sorts by number.
    if (order == CellOrder::ByAmount)
        SortByAmount(lines);
    else
        SortByNumber(lines);
    return lines;
}

QList<int> flowSlots(const QStringList &sortedLines)
{
    QList<int> slots;
    slots.reserve(52);
    int spacers = 0;
    // Slots 12, 25 and 38 take the spacers -1, -2 and -3; every other slot i takes line i minus
    // the spacers so far, so slot 13 holds the 13th line and slot 51 the 49th. Missing lines give
    // 0.
    for (int i = 0; i < 52; ++i) {
        if (i == 12 || i == 25 || i == 38) {
            slots << -(++spacers);
            continue;
        }
        const int pos = i - spacers;
        // The number text before '=' goes through toInt, so a leading zero is dropped.
        slots << (pos < sortedLines.size() ? numberPart(sortedLines.at(pos)).toInt() : 0);
    }
    return slots;
}

ItemSummary LoadItemSummary(ItemTable table, const QString &level, ItemMode mode)
{
    const QString t = tableName(table);
    ItemSummary s;
    QString sql;
    int columns = 0;
    // `columns` must match the number of selected fields, and each GridColumn's `amount` flag
    // decides below whether its field is read as a rounded double or as text.
    switch (mode) {
    case ItemMode::AllRows:
        s.columns = {{level, 70},
                     {QStringLiteral("类型"), 80},
                     {QStringLiteral("项目"), 160},
                     {QStringLiteral("金额"), 80, true}};
        // Rows come in entry order: by time, with ID breaking ties.
        sql = QStringLiteral("SELECT 姓名, 方法, 项目, 金额 FROM ") + t +
            QStringLiteral(" WHERE 级别 = ? ORDER BY 时间, ID");
        columns = 4;
        break;
    case ItemMode::ByName:
        s.columns = {{level, 70}, {QStringLiteral("金额汇总"), 80, true}};
        sql = QStringLiteral("SELECT 姓名, SUM(金额) FROM ") + t + QStringLiteral(" WHERE 级别 = ? GROUP BY 姓名");
        columns = 2;
        break;
    case ItemMode::ByTypeItem:
        s.columns = {{QStringLiteral("类型项目"), 300}, {QStringLiteral("金额汇总"), 80, true}};
        // Type and item are joined by '|' in SQL, so one group is one type/item pair, shown as
        // "type|item".
        sql = QStringLiteral("SELECT 方法 || '|' || 项目, SUM(金额) FROM ") + t +
            QStringLiteral(" WHERE 级别 = ? GROUP BY 方法 || '|' || 项目");
        columns = 2;
        break;
    }
    {
        Database &db = Database::instance();
        // The level is bound as a parameter; only the table name is pasted into the SQL.
        QSqlQuery q = db.exec(sql, {level});
        while (q.next()) {
            QVariantList row;
            for (int c = 0; c < columns; ++c)
                row << (s.columns.at(c).amount ? QVariant(RoundAmount(q.value(c).toDouble()))
                                               : QVariant(q.value(c).toString()));
            s.rows << row;
        }
    }
    // AllRows keeps its time order; the grouped modes are re-sorted by their first column.
    if (mode != ItemMode::AllRows)
        sortByFirstColumn(s.rows);
    // The footer is a second query over every row of the level, the same in all three modes.
    s.footer = GetFieldSum(t, QStringLiteral("金额"), QStringLiteral(" WHERE 级别 = ?"), {level});
    return s;
}

NameLines LoadNameLines(ItemTable table, const QString &name)
{
    const QString t = tableName(table);
    NameLines lines;
    const bool bt = table == ItemTable::Baote;
    // Width 0 hides the ID column while keeping the ID in each row.
    lines.columns = {{QStringLiteral("ID"), 0},
                     {bt ? QStringLiteral("包特类型") : QStringLiteral("平码类型"), 100},
                     {bt ? QStringLiteral("包特项目") : QStringLiteral("平码项目"), 200},
                     {QStringLiteral("金额"), 80, true}};
    {
        Database &db = Database::instance();
        QSqlQuery q = db.exec(QStringLiteral("SELECT ID, 方法, 项目, 金额 FROM ") + t +
                                  QStringLiteral(" WHERE 姓名 = ? ORDER BY 时间, ID"),
                              {name});
        while (q.next())
            lines.rows << QVariantList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                       RoundAmount(q.value(3).toDouble())};
    }
    lines.footer = GetFieldSum(t, QStringLiteral("金额"), QStringLiteral(" WHERE 姓名 = ?"), {name});
    return lines;
}

NameTotal LoadNameTotal(const QString &name)
{
    // SanMaSum: the SanMa totals per level, name and kind of row (store/SanMaTotals.h).
    QStringList columns;
    // One column "t" + numberText(n) per number; their sum is the row's stake over all 49 numbers.
    for (int n = 1; n <= 49; ++n)
        columns << QStringLiteral("t") + numberText(n);
    // Three scalar subqueries yield one row in one statement; the name is bound once per
    // placeholder, in order. Rows with 包特摊入 non-zero are left out of the single-number part.
    const QString sql = QStringLiteral("SELECT (SELECT SUM(") + columns.join(QLatin1Char('+')) +
        QStringLiteral(") FROM SanMaSum WHERE 姓名 = ? AND 包特摊入 = 0), "
                       "(SELECT SUM(金额) FROM BaoTe WHERE 姓名 = ?), "
                       "(SELECT SUM(金额) FROM Plm WHERE 姓名 = ?)");
    NameTotal t;
    {
        Database &db = Database::instance();
        QSqlQuery q = db.exec(sql, {name, name, name});
        // A SUM over no rows is NULL, and a null value reads as 0, so a name without bets gets 0
        // in each part.
        if (q.next()) {
            t.singles = RoundAmount(q.value(0).toDouble());
            t.baote = RoundAmount(q.value(1).toDouble());
            t.plm = RoundAmount(q.value(2).toDouble());
        }
    }
    // Each part is rounded first, then their sum once more, so the total matches the three shown
    // parts.
    t.total = RoundAmount(t.singles + t.baote + t.plm);
    t.text = name + QStringLiteral("总额：") + formatAmount(t.total);
    return t;
}

} // namespace lhc
