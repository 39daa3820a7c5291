/*
 * Parses the operator's "number=amount" text into report items and sums them; parsing either
 * yields all items or refuses the whole text at the first bad word.
 */
#include "webreport/WebReportItems.h"

#include "app/Amount.h"
#include "app/Refusal.h"
#include "domain/BetOrder.h"
#include "entry/EntryLimit.h"

#include <QRegularExpression>

namespace lhc {

bool parseWebReportItems(const QString &text, QList<WebReportItem> *items, QString *message)
{
    // Runs of blanks, ASCII commas or full-width commas; empty pieces are skipped, so "07=200,,
    // 08=5" gives two words.
    static const QRegularExpression separators(QStringLiteral("[\\s,，]+"));
    // No sign or exponent is matched, so "07=-5" or "07=1e3" fail here rather than at the range
    // checks.
    static const QRegularExpression item(QStringLiteral("^(\\d{1,2})=(\\d{1,9}(?:\\.\\d{1,6})?)$"));
    QList<WebReportItem> read;
    // Indexed by the number itself (1 … 49); slot 0 stays unused.
    QList<bool> seen(50, false);
    for (const QString &word : text.split(separators, Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = item.match(word);
        if (!m.hasMatch())
            return refuse(message, QStringLiteral("无法识别“%1”：每项应为 号码=金额，例如 07=200。").arg(word));
        const int number = m.captured(1).toInt();
        if (number < 1 || number > 49)
            return refuse(message, QStringLiteral("“%1”的号码不在 01-49 之间。").arg(word));
        if (seen[number])
            return refuse(message, QStringLiteral("号码 %1 出现了不止一次。").arg(number, 2, 10, QLatin1Char('0')));
        seen[number] = true;
        const double value = m.captured(2).toDouble();
        if (value <= 0 || !WithinEntryLimit(value))
            return refuse(message,
                          QStringLiteral("“%1”的金额应大于 0 且不超过 %2。").arg(word, formatAmount(kMaxLineAmount)));
        // The field text is formatAmount's form of the value, not the typed digits.
        read.append({number, formatAmount(value), value});
    }
    *items = read;
    return true;
}

double webReportTotal(const QList<WebReportItem> &items)
{
    double total = 0;
    for (const WebReportItem &i : items)
        total += i.value;
    // Rounding to six places drops float sum noise, e.g. 0.1 + 0.2.
    return roundDecimal(total, 6);
}

} // namespace lhc
