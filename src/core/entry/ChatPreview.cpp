/*
 * Turns built orders into what the user sees before booking: one row per order, a grand total, and
 * the lenient reading's lines marked as unchanged, rewritten, put in or refused. ChatPreviewText
 * flattens this into tab-separated text.
 */
#include "entry/ChatPreview.h"

#include "app/Amount.h"
#include "domain/PlayKinds.h"
#include "store/DataAccess.h"

namespace lhc {

namespace {

// Quotes are removed from the items. A linked order shows its type without the prefix. An
// entries-method order gets no per-entry amount.
PreviewRow rowOf(const TXzRec &order)
{
    PreviewRow row;
    QString items = order.XzItem;
    items.remove(QLatin1Char('"'));
    row.items = items;
    row.total = formatAmount(order.XzZe);
    if (order.XzType.startsWith(kTypeLinkedPrefix)) {
        row.kind = order.XzType.mid(kTypeLinkedPrefix.size());
        if (row.items == row.kind)
            row.items.clear(); // a sum type has no items
    } else {
        row.kind = order.XzType + QLatin1Char(' ') + order.XzMethod;
    }
    if (order.XzMethod != kMethodEntries)
        row.each = formatAmount(order.XzJe);
    return row;
}

// The strict text with its rewritten lines marked; while no strict text could be made, the lines
// as read so far with the ones that cannot be read.
QList<PreviewLine> linesOf(const ChatTextReading &reading)
{
    QList<PreviewLine> lines;
    // A reading that failed has no strict lines, so the input lines are shown instead.
    if (!reading.ok) {
        for (const ChatLineReading &l : reading.lines) {
            if (!l.refusal.isEmpty())
                lines.append({l.refusal, l.written, PreviewLine::Mark::Refused});
            else if (!l.reading.isEmpty())
                lines.append(
                    {l.reading, l.written, l.rewritten ? PreviewLine::Mark::Rewritten : PreviewLine::Mark::Same});
        }
        return lines;
    }
    for (const StrictLine &s : reading.strictLines) {
        // A header that was put in (source -1) has no line as written.
        if (s.source < 0) {
            lines.append({s.text, QString(), PreviewLine::Mark::Header});
            continue;
        }
        const ChatLineReading &l = reading.lines.at(s.source);
        // A reading that succeeded can still carry a refusal here: when the strict parser refused
        // the text, nameRefusedLine puts the reason on the source line.
        if (!l.refusal.isEmpty())
            lines.append({l.refusal, l.written, PreviewLine::Mark::Refused});
        else
            lines.append({s.text, l.written, s.rewritten ? PreviewLine::Mark::Rewritten : PreviewLine::Mark::Same});
    }
    return lines;
}

} // namespace

ChatPreview PreviewChatOrders(const ChatOrders &built)
{
    ChatPreview preview;
    preview.ok = built.ok;
    preview.lines = linesOf(built.reading);
    if (!built.ok) {
        preview.message = built.message.text;
        return preview;
    }
    double sum = 0;
    for (const TXzRec &order : built.orders) {
        preview.rows << rowOf(order);
        sum += order.XzZe;
    }
    // The totals are added up as doubles and rounded once at the end.
    preview.grandTotal = formatAmount(RoundAmount(sum));
    return preview;
}

QString ChatPreviewText(const ChatPreview &preview)
{
    // A refused text shows only the refusal message, with no table.
    if (!preview.ok)
        return preview.message;
    QStringList lines{QStringLiteral("类型\t项目\t每注\t总额")};
    for (const PreviewRow &r : preview.rows)
        lines << r.kind + QLatin1Char('\t') + r.items + QLatin1Char('\t') + r.each + QLatin1Char('\t') + r.total;
    lines << QStringLiteral("合计\t\t\t") + preview.grandTotal;
    return lines.join(QLatin1Char('\n'));
}

} // namespace lhc
