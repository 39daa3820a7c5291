/*
 * Pulls two-digit numbers out of free text by taking its ASCII digits in pairs.
 */
#include "entry/DigitPairs.h"

namespace lhc {

QStringList DigitPairs(const QString &text)
{
    QString digits;
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits += c;
    QStringList pairs;
    for (qsizetype i = 0; i + 1 < digits.size(); i += 2)
        pairs << digits.mid(i, 2);
    return pairs;
}

QStringList NumberPairs(const QString &text)
{
    QStringList numbers;
    for (const QString &pair : DigitPairs(text)) {
        const int n = pair.toInt();
        // "00" and pairs 50–99 are dropped; a kept pair stays as typed text.
        if (n >= 1 && n <= 49)
            numbers << pair;
    }
    return numbers;
}

} // namespace lhc
