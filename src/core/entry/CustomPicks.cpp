/*
 * Builds the texts that the custom-pick dialog hands back: the picked numbers sorted as two-digit
 * text, then "|", then an amount for each number, the amount shared over the picks, or a
 * percentage clamped to 0–100.
 */
#include "entry/CustomPicks.h"

#include "app/Amount.h"
#include "entry/DialogOutcome.h"
#include "numbers/Groups.h"

#include <algorithm>

namespace lhc {

CustomPickWording CustomPickWordingFor(const QString &mode)
{
    // Any mode other than kModeKeep gets the report wording.
    const QString act = mode == kModeKeep ? kModeKeep : kModeReport;
    return {QStringLiteral("自定义") + act, act + QStringLiteral("金额"), QStringLiteral("我要按比例") + act,
            QStringLiteral("按此比例值") + act};
}

QString PickedNumbersText(QList<int> numbers)
{
    std::sort(numbers.begin(), numbers.end());
    QStringList out;
    for (int n : numbers)
        out << numberText(n);
    return out.join(QLatin1Char(','));
}

qint64 ShareWhole(qint64 amount, int count)
{
    if (count <= 0)
        return 0;
    // Example: 100 over 8 is 12.5 at two decimals, and ties-to-even then gives 12. 100 over 3
    // gives 33.33, then 33.
    const double cents = roundDecimal(double(amount) / count, 2);
    return qint64(roundDecimal(cents, 0, Rounding::HalfToEven));
}

qint64 WholeBoxValue(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    // Text with a fraction such as "1.5" does not read as a whole number, so it gives 0 as well.
    return ok ? v : 0;
}

int ClampPercent(const QString &text)
{
    return int(std::clamp<qint64>(WholeBoxValue(text), 0, 100));
}

CustomPickResults CustomPickResult(const QList<int> &picked, CustomPickButton button, const QString &amountText,
                                   const QString &percentText)
{
    CustomPickResults r;
    if (picked.isEmpty())
        return r;
    // The "|" separator is appended here, so each branch only adds its value.
    const QString numbers = PickedNumbersText(picked) + QLatin1Char('|');
    const qint64 amount = WholeBoxValue(amountText);
    switch (button) {
    case CustomPickButton::Each:
        r.amount = numbers + QString::number(amount);
        break;
    case CustomPickButton::Share:
        r.amount = numbers + QString::number(ShareWhole(amount, int(picked.size())));
        break;
    case CustomPickButton::Percent:
        r.percent = numbers + QString::number(ClampPercent(percentText));
        break;
    }
    return r;
}

} // namespace lhc
