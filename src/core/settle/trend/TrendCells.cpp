/*
 * Decides how each cell of a trend grid is painted and what hint it shows, from the view number,
 * the column's title and the cell's text. Styling runs through ordered cases, and the first that
 * matches returns: the period column, the drawn-number columns, the number views' hit cells, the
 * draw view's attribute columns, then the group views' counts and hits. The hint looks a group up
 * by the cell's text in the draw view and by the column title in views 3 and up.
 */
#include "settle/trend/TrendCells.h"

#include "numbers/Groups.h"
#include "settle/trend/TrendTables.h"
#include "settle/trend/TrendViews.h"

#include <QStringList>

namespace lhc {

TrendCellStyle trendCellStyle(int view, int column, const QString &title, const QString &cell)
{
    using Fill = TrendCellStyle::Fill;
    using Ink = TrendCellStyle::Ink;
    const TrendView v = static_cast<TrendView>(view);
    TrendCellStyle style;
    if (column == 0) {
        style.fill = Fill::InfoTip;
        return style;
    }
    const QString text = cell.trimmed();
    // Colours a cell by the wave of a number: a wave starting with 红 gives red, 绿 green, any other
    // wave blue, each with white ink. A number of no wave leaves the style as it is.
    auto onWave = [&](const QString &number) {
        const QString wave = WaveOf(number.toInt());
        if (wave.isEmpty())
            return;
        style.fill = wave.startsWith(u'红') ? Fill::Red : wave.startsWith(u'绿') ? Fill::Green : Fill::Blue;
        style.ink = Ink::White;
    };
    // P1 … P6 and 特码 are drawn numbers in the draw and signs-with-regular views; the 特码 column
    // counts as one in every view that has it.
    const bool drawnNumber = trendDrawColumns().contains(title) &&
        (v == TrendView::Draws || v == TrendView::SignsWithRegular || title == kTrendSpecialColumn);
    if (drawnNumber) {
        // The hint fill remains only when the special cell is empty or its number has no wave,
        // since onWave overwrites it.
        if (title == kTrendSpecialColumn)
            style.fill = Fill::InfoTip;
        if (!text.isEmpty())
            onWave(text);
        return style;
    }
    if (v == TrendView::Special || v == TrendView::AllNumbers) {
        // A hit cell takes the wave of the column's title, which is the column's number, not the
        // wave of the cell text.
        if (cell.endsWith(kTrendHitMark))
            onWave(title);
        else
            style.ink = Ink::Grey;
        return style;
    }
    if (v == TrendView::Draws) {
        static const QStringList kinds = {QStringLiteral("单双"),   QStringLiteral("大小"),   QStringLiteral("家兽"),
                                          QStringLiteral("天地肖"), QStringLiteral("内外围"), QStringLiteral("合单双"),
                                          QStringLiteral("合大小")};
        static const QStringList olive = {QStringLiteral("单"),   QStringLiteral("大"),   QStringLiteral("家禽"),
                                          QStringLiteral("内围"), QStringLiteral("天肖"), QStringLiteral("合单"),
                                          QStringLiteral("合大")};
        if (kinds.contains(title) && !text.isEmpty()) {
            style.fill = olive.contains(text) ? Fill::Olive : Fill::Purple;
            style.ink = Ink::White;
        }
        return style;
    }
    if (isTrendCount(text)) {
        style.ink = Ink::Grey;
        return style;
    }
    if (!text.isEmpty()) {
        style.bold = true;
        if (v == TrendView::Waves) // the wave groups: bold in their own colour
            style.ink = text.contains(u'红') ? Ink::Red : text.contains(u'绿') ? Ink::Green : Ink::Blue;
    }
    return style;
}

QString trendHint(int view, const QString &title, const QString &cell)
{
    const TrendView v = static_cast<TrendView>(view);
    const QString name = v == TrendView::Draws ? cell : view >= int(TrendView::Signs) ? title : QString();
    const GroupRow *group = name.isEmpty() ? nullptr : findGroup(name);
    if (group)
        return name + QStringLiteral("：") + group->numbersText();
    if (v == TrendView::Draws && numberOf(cell) > 0)
        return title + QStringLiteral("：") + cell;
    return {};
}

} // namespace lhc
