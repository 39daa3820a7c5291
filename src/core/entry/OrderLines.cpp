/*
 * Turns order stake lines into the strict bet text, taking them either from rows about to be
 * written or from the stored SanMa, BaoTe and Plm rows. The lines are per-number amounts, bundle
 * rows, and linked or any-position rows. storedOrderLines selects the stored rows by ID and
 * storedLinesOfKind by name and kind, and both share readStored. strictText writes sections in
 * PlayKind order, each formatted line by line through the section's text function.
 */
#include "entry/OrderLines.h"

#include "app/Amount.h"
#include "numbers/Groups.h"
#include "store/Database.h"

#include <algorithm>

namespace lhc {

namespace {

// bundleLineText tests a method against this string with contains, a substring match. A method
// such as "二肖" therefore keeps its name in front of the items.
const QString kBundlePrefixes = QStringLiteral("一肖二肖三肖四肖五肖六肖一尾二尾三尾四尾五尾特段");
// regularLineText also uses a substring test here; a kind found in it gets no blank before the
// items.
const QString kTotals = QStringLiteral("总大,总小,总单,总双");

QString withoutCommas(const QString &text)
{
    return QString(text).remove(QLatin1Char(','));
}

QString amountText(double amount)
{
    return QLatin1Char('=') + formatAmount(amount);
}

// Column n − 1 of the query holds number n, the order readStored relies on when it adds into
// `single`.
QString numberColumns()
{
    QStringList columns;
    for (int n = 1; n <= 49; ++n)
        columns << QStringLiteral("t") + numberText(n);
    return columns.join(QLatin1Char(','));
}

// Adds the number columns and the line rows that `condition` selects (bound with `params`).
void readStored(OrderLines &lines, const QString &sanmaCondition, const QString &baoteCondition,
                const QString &plmCondition, const QVariantList &params)
{
    Database &db = Database::instance();
    if (!sanmaCondition.isEmpty()) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT ") + numberColumns() + QStringLiteral(" FROM SanMa WHERE ") +
                                  sanmaCondition,
                              params);
        // Amounts are summed over every selected row, so several rows for one number add up.
        while (q.next())
            for (int n = 0; n < 49; ++n)
                lines.single[n] += q.value(n).toDouble();
    }
    // Every query binds the same `params`, so each condition must have the same placeholders. An
    // empty condition skips that table.
    auto readLines = [&](const QString &table, const QString &condition, QList<OrderRows::Line> &out) {
        if (condition.isEmpty())
            return;
        QSqlQuery q = db.exec(QStringLiteral("SELECT 方法, 项目, 号码, 金额 FROM ") + table +
                                  QStringLiteral(" WHERE ") + condition + QStringLiteral(" ORDER BY 时间"),
                              params);
        while (q.next())
            out << OrderRows::Line{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                   q.value(3).toDouble()};
    };
    readLines(QStringLiteral("BaoTe"), baoteCondition, lines.bundles);
    readLines(QStringLiteral("Plm"), plmCondition, lines.items);
}

// COALESCE makes a null 备注 count as not spread. Spread rows are left out of the single-number
// stake.
const QString kNotSpread = QStringLiteral("COALESCE(备注, '') <> '包特摊入'");

} // namespace

QString betSectionHeading(PlayKind section)
{
    switch (section) {
    case PlayKind::Single:
        return QStringLiteral("上报散码数据:");
    case PlayKind::Bundle:
        return QStringLiteral("上报包特数据:");
    case PlayKind::Regular:
        return QStringLiteral("上报平码数据:");
    case PlayKind::AnyPosition:
        return QStringLiteral("上报特平数据:");
    }
    return {};
}

QString singleLineText(int number, double amount)
{
    return numberText(number) + amountText(amount);
}

QString bundleLineText(const QString &method, const QString &item, double amount)
{
    const QString m = method.trimmed();
    const QString items = withoutCommas(item) + amountText(amount);
    // For example, method " 二肖 ", item "鼠,牛" and amount 100 give "二肖鼠牛", then "=" and the
    // formatted amount. A method not found in the prefixes is dropped and the line starts with the
    // items.
    return kBundlePrefixes.contains(m) ? m + items : items;
}

QString regularLineText(const QString &kind, const QString &item, double amount)
{
    // Commas become blanks between numbers. With "总大" and an empty item, the line is "总大", "=" and
    // the amount.
    const QString items = QString(item).replace(QLatin1Char(','), QLatin1Char(' '));
    const QString separator = kTotals.contains(kind) ? QString() : QStringLiteral(" ");
    return kind + separator + items + amountText(amount);
}

QString anyPositionLineText(const QString &kind, const QString &item, double amount)
{
    // right(2) keeps the count word: "平特一肖" with item "龙" gives "一肖龙", then "=" and the amount.
    return kind.right(2) + withoutCommas(item) + amountText(amount);
}

bool OrderLines::isEmpty() const
{
    // The struct counts as empty only when no number has a non-zero amount, besides having no
    // lines.
    return bundles.isEmpty() && items.isEmpty() &&
        std::all_of(single.begin(), single.end(), [](double v) { return v == 0; });
}

QString OrderLines::strictText() const
{
    QStringList sections;
    auto add = [&sections](PlayKind section, const QStringList &texts) {
        if (!texts.isEmpty())
            sections << betSectionHeading(section) + QLatin1Char('\n') + texts.join(QLatin1Char(' '));
    };
    QStringList texts;
    // Numbers with a zero amount are left out; index n − 1 holds number n.
    for (int n = 1; n <= 49; ++n)
        if (single[n - 1] != 0)
            texts << singleLineText(n, single[n - 1]);
    add(PlayKind::Single, texts);
    texts.clear();
    for (const OrderRows::Line &l : bundles)
        texts << bundleLineText(l.method, l.item, l.amount);
    add(PlayKind::Bundle, texts);
    QStringList anyPosition;
    texts.clear();
    // Lines whose method starts with "平特" go to the any-position section, and all others to the
    // regular section. The regular section is added first to keep PlayKind order.
    for (const OrderRows::Line &l : items) {
        if (l.method.startsWith(QStringLiteral("平特")))
            anyPosition << anyPositionLineText(l.method, l.item, l.amount);
        else
            texts << regularLineText(l.method, l.item, l.amount);
    }
    add(PlayKind::Regular, texts);
    add(PlayKind::AnyPosition, anyPosition);
    return sections.join(QLatin1Char('\n'));
}

OrderLines orderLines(const OrderRows &rows)
{
    OrderLines lines;
    // The column name minus its first character is read as a number in 1–49, giving index 0–48.
    for (qsizetype i = 0; i < rows.single.columns.size(); ++i)
        lines.single[numberOf(rows.single.columns[i].mid(1)) - 1] += rows.single.amounts[i];
    if (rows.bundle)
        lines.bundles << *rows.bundle;
    lines.items = rows.items;
    return lines;
}

OrderLines storedOrderLines(const QString &id)
{
    OrderLines lines;
    // One ID fills the single placeholder of all three conditions.
    readStored(lines, QStringLiteral("ID = ? AND ") + kNotSpread, QStringLiteral("ID = ?"), QStringLiteral("ID = ?"),
               {id});
    return lines;
}

OrderLines storedLinesOfKind(const QString &name, LineKind kind)
{
    OrderLines lines;
    switch (kind) {
    case LineKind::SingleNumber:
        readStored(lines, QStringLiteral("姓名 = ? AND ") + kNotSpread, {}, {}, {name});
        break;
    case LineKind::Bundle:
        readStored(lines, {}, QStringLiteral("姓名 = ?"), {}, {name});
        break;
    case LineKind::Linked:
        readStored(lines, {}, {}, QStringLiteral("姓名 = ?"), {name});
        break;
    }
    return lines;
}

} // namespace lhc
