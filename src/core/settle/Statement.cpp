/*
 * Builds the plain-text statement of everything one person has bet in the current period, as lines
 * ready to show or print. ClientStatement walks the sections in a fixed order: a dated heading,
 * then the single numbers from GetSmhz laid out by zodiac or by equal amount. The BaoTe and Plm
 * rows follow, read from their tables in entry order. Each section is closed by its total and a
 * ruler, and the three section totals add up to the grand total at the end.
 */
#include "settle/Statement.h"

#include "app/Amount.h"
#include "numbers/Groups.h"
#include "settle/Settlement.h"
#include "store/DataAccess.h"
#include "store/Database.h"

#include <QSqlQuery>

namespace lhc {

namespace {

// The ruler that addClosing draws under every closing line.
const QString kRuler(65, QLatin1Char('-'));
const QString kSpaceLine = QStringLiteral(" ");

void addClosing(QStringList &lines, const QString &line)
{
    lines << line << kRuler;
}

struct NumberItem {
    QString number; // two digits
    QString value;  // as GetSmhz wrote it
};

// Splits each "NN=value" line of GetSmhz's single-number view at the first '='; values keep their
// text. An entry whose value text is exactly "0" stays in the list but is left out of the sum, and
// the sum is rounded after each addition.
QList<NumberItem> singleNumbers(const QString &name, double *sum)
{
    QStringList list;
    QString summary;
    GetSmhz(kViewSingle, name, list, summary);
    QList<NumberItem> items;
    *sum = 0;
    for (const QString &line : list) {
        const NumberItem item{line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1)};
        if (item.value != QStringLiteral("0"))
            *sum = RoundAmount(*sum + item.value.toDouble());
        items << item;
    }
    return items;
}

// Writes one line per zodiac sign, k = 1..12, holding the numbers k, k+12, k+24, k+36 and, for k =
// 1 only, 49. For example, k = 1 gives 01, 13, 25, 37, 49. Number n is read at position n-1, so
// the list must hold the 49 numbers in order. The sign label is the group of number k.
void zodiacLines(QStringList &lines, const QList<NumberItem> &items)
{
    auto cell = [&](int n) {
        const NumberItem &item = items.at(n - 1);
        QString text = item.number + QLatin1Char('=');
        if (item.value != QStringLiteral("0"))
            text += item.value;
        // A zero value shows as "NN=" only; padding to 10 characters keeps the cells in columns.
        return text.leftJustified(10);
    };
    for (int k = 1; k <= 12; ++k) {
        QString line = GroupOfNumber(numberText(k), QStringLiteral("生肖")) + QStringLiteral("：");
        for (int n = k; n <= 49; n += 12)
            line += cell(n);
        lines << line;
    }
}

// Groups numbers by identical value text, in the order the values first appear. For example, 01=5,
// 02=3, 13=5 give "01,13=5 合计:10" and then "02=3 合计:3". Values are compared as text, so "5" and
// "5.0" would form separate groups.
void amountLines(QStringList &lines, const QList<NumberItem> &items)
{
    QStringList values;
    QHash<QString, QStringList> numbers;
    for (const NumberItem &item : items) {
        if (item.value == QStringLiteral("0"))
            continue;
        if (!numbers.contains(item.value))
            values << item.value;
        numbers[item.value] << item.number;
    }
    for (const QString &value : values) {
        const QStringList &group = numbers[value];
        lines << group.join(QLatin1Char(',')) + QLatin1Char('=') + value + QStringLiteral(" 合计:") +
                formatAmount(RoundAmount(value.toDouble() * group.size()));
    }
}

// One section of bets (BaoTe or Plm rows of the name in entry order); returns its whole-number total.
double betSection(QStringList &lines, const QString &table, const QString &name, const QString &heading,
                  const QString &totalLabel)
{
    lines << heading << kSpaceLine;
    double total = 0;
    {
        QSqlQuery q = Database::instance().exec(QStringLiteral("SELECT b.方法, b.项目, b.金额 FROM ") + table +
                                                    QStringLiteral(" b WHERE b.姓名 = ? ORDER BY ") +
                                                    betEntryOrder(QStringLiteral("b")),
                                                {name});
        while (q.next()) {
            const double amount = q.value(2).toDouble();
            lines << q.value(0).toString() + QStringLiteral("：") + q.value(1).toString() + QStringLiteral(" = ") +
                    formatAmount(amount);
            // Each amount is rounded to a whole number, half to even, before summing: 2.5 adds 2
            // and 3.5 adds 4. The line above still shows the amount as stored.
            total += roundDecimal(amount, 0, Rounding::HalfToEven);
        }
    }
    lines << kSpaceLine;
    addClosing(lines, totalLabel + formatAmount(total));
    return total;
}

} // namespace

QStringList ClientStatement(const QString &name, bool dealer, StatementLayout layout, const QDate &today)
{
    QStringList lines;
    // The heading is the date padded to 30 characters, then 上庄 or 客户 with the name.
    addClosing(lines,
               QStringLiteral("日期：") + today.toString(QStringLiteral("yyyy-MM-dd")).leftJustified(30) +
                   (dealer ? QStringLiteral("上庄：") : QStringLiteral("客户：")) + name);

    lines << QStringLiteral("散码数据：") << kSpaceLine;
    double singleSum = 0;
    const QList<NumberItem> items = singleNumbers(name, &singleSum);
    if (layout == StatementLayout::ByZodiac)
        zodiacLines(lines, items);
    else
        amountLines(lines, items);
    lines << kSpaceLine;
    addClosing(lines, QStringLiteral("散码合计：") + formatAmount(singleSum));

    const double baote = betSection(lines, QStringLiteral("BaoTe"), name, QStringLiteral("包特数据："),
                                    QStringLiteral("包特合计："));
    const double plm = betSection(lines, QStringLiteral("Plm"), name, QStringLiteral("平码数据："),
                                  QStringLiteral("平码合计："));
    // The grand total rounds the single-number sum plus the two whole-number section totals.
    addClosing(lines, QStringLiteral("总计金额：") + formatAmount(RoundAmount(singleSum + baote + plm)));
    return lines;
}

} // namespace lhc
