/*
 * Builds and checks the CSS selectors that point at each number's amount field on a site's betting
 * page.
 */
#include "webreport/FieldMap.h"

#include "app/Refusal.h"

namespace lhc {

namespace {

constexpr int kMaxSelectorLength = 300;
const QString kTwoDigits = QStringLiteral("{NN}");
const QString kPlain = QStringLiteral("{N}");

} // namespace

// Each marker is replaced everywhere it appears: with 7, n{NN} gives n07 and #amt_{N} gives
// #amt_7; a pattern may hold both.
QString numberSelector(const QString &pattern, int number)
{
    QString selector = pattern;
    selector.replace(kTwoDigits, QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')));
    selector.replace(kPlain, QString::number(number));
    return selector;
}

// Trims both selectors in place, so the map holds the trimmed text even when it is refused. Length
// is checked first; a submit selector without a number pattern is refused.
bool checkFieldMap(FieldMap *map, QString *message)
{
    map->numberPattern = map->numberPattern.trimmed();
    map->submitSelector = map->submitSelector.trimmed();
    if (map->numberPattern.size() > kMaxSelectorLength || map->submitSelector.size() > kMaxSelectorLength)
        return refuse(message, QStringLiteral("选择器太长（最多%1个字符）。").arg(kMaxSelectorLength));
    if (map->numberPattern.isEmpty()) {
        if (!map->submitSelector.isEmpty())
            return refuse(message, QStringLiteral("请先设置号码输入框。"));
        return true;
    }
    if (!map->numberPattern.contains(kTwoDigits) && !map->numberPattern.contains(kPlain))
        return refuse(message,
                      QStringLiteral("号码输入框的选择器中要有号码的位置：{NN}（两位数 01-49）或 {N}（1-49）。"));
    return true;
}

} // namespace lhc
