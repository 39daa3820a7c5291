/*
 * Rewrites a chat text into the strict form one line at a time. Each line is first made
 * half-width. A header line sets the section for the lines after it. Any other line is read by
 * ReadLinkedLine or ReadEntryLine, and the result and any refusal are kept on that line. If every
 * line could be read, the strict lines are put together: lines with no header come first, then
 * each section's lines under a header that is put in wherever the section changes. The section in
 * force is shared state carried from one line to the next, so lines must be read in order.
 */
#include "entry/ChatNormalise.h"

#include "domain/PlayKinds.h"
#include "entry/ChatLineRules.h"

#include <QRegularExpression>

namespace lhc {

namespace {

// The header the strict text uses for a section. Unmarked has no header and gives an empty string.
QString headerOf(ChatSection section)
{
    switch (section) {
    case ChatSection::Single:
        return QStringLiteral("上报散码数据:");
    case ChatSection::Bundle:
        return QStringLiteral("上报包特数据:");
    case ChatSection::AnyPosition:
        return QStringLiteral("上报特平数据:");
    case ChatSection::Linked:
        return QStringLiteral("上报平码数据:");
    case ChatSection::Unmarked:
        break;
    }
    return {};
}

// The section a header line selects, by the strict parser's rule; false for an unknown one.
bool headerSection(const QString &line, ChatSection *section)
{
    // The kinds are tried in this order, so a line naming more than one kind takes the first that
    // matches.
    if (line.contains(playKindName(PlayKind::Single)))
        *section = ChatSection::Single;
    else if (line.contains(playKindName(PlayKind::Bundle)))
        *section = ChatSection::Bundle;
    else if (line.contains(playKindName(PlayKind::AnyPosition)) || line.contains(QStringLiteral("特平")))
        *section = ChatSection::AnyPosition;
    else if (line.contains(playKindName(PlayKind::Regular)))
        *section = ChatSection::Linked;
    else
        return false;
    return true;
}

// A header line holds the header alone: the strict parser would drop bets written beside it.
bool headerOnly(const QString &line)
{
    // The form allows "数据" and the colon to be left out, so "上报散码" on its own counts as a header.
    // "特平" is accepted as well as "平特".
    static const QRegularExpression form(QStringLiteral("^\\s*上报(散码|包特|平特|特平|平码)(数据)?:?\\s*$"));
    return form.match(line).hasMatch();
}

// "\r\n" counts as one break, and a lone "\r" or "\n" is also a break. A break at the very end
// leaves an empty last line: "a\r\nb\n" gives "a", "b", "".
QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\n' && c != u'\r')
            continue;
        lines << text.mid(from, i - from);
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        from = i + 1;
    }
    lines << text.mid(from);
    return lines;
}

// The index counts from zero but is shown counting from one, so index 0 reads "第1行".
QString lineRefusal(int index, const QString &written, const QString &why)
{
    return QStringLiteral("第") + QString::number(index + 1) + QStringLiteral("行 ") + written.trimmed() +
        QStringLiteral(" 无法识别：") + why;
}

} // namespace

// Subtracting 0xFEE0 maps U+FF01…U+FF5E onto U+0021…U+007E. For example, the full-width "１"
// (0xFF11) becomes "1" (0x31).
QString ToHalfWidth(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(char16_t(u - 0xFEE0));
        else if (u == 0x3000)
            c = QChar(u' ');
    }
    return out;
}

QString ChatTextReading::strictText() const
{
    QStringList texts;
    texts.reserve(strictLines.size());
    for (const StrictLine &l : strictLines)
        texts << l.text;
    return texts.join(QLatin1Char('\n'));
}

ChatTextReading NormaliseChatText(const QString &text, QChar separator, QChar terminator)
{
    ChatTextReading reading;
    // The format's characters are made half-width as well, so a full-width separator still matches
    // the half-width line.
    const LineChars chars{ToHalfWidth(QString(separator)).at(0), ToHalfWidth(QString(terminator)).at(0)};
    struct Read {
        ChatSection section;
        int source;
    };
    QList<Read> reads;
    ChatSection section = ChatSection::Unmarked;
    const QStringList lines = splitLines(text);
    reading.lines.reserve(lines.size());
    // headerSection sets the section before headerOnly is checked. A header line with bets beside
    // it is refused, but it still changes the section for the lines after it.
    for (int index = 0; index < lines.size(); ++index) {
        ChatLineReading line{lines[index], {}, false, {}};
        const QString half = ToHalfWidth(line.written);
        // Only the first refusal becomes the text's message. Reading carries on so that every line
        // gets its own refusal.
        auto refuse = [&](const QString &why) {
            line.refusal = why;
            if (reading.message.isEmpty())
                reading.message = lineRefusal(index, line.written, why);
        };
        if (half.trimmed().isEmpty()) {
            // nothing to read
        } else if (half.contains(QStringLiteral("上报"))) {
            if (!headerSection(half, &section))
                refuse(QStringLiteral("未指明的标注"));
            else if (!headerOnly(half))
                refuse(QStringLiteral("标注行只能写标注，下注请另起一行"));
            else
                line.reading = headerOf(section);
        } else {
            // A line that starts with a linked-number kind is read as linked even inside another
            // section or with no header at all.
            const bool linked = section == ChatSection::Linked || BeginsWithLinkedKind(half);
            const LineRead read = linked ? ReadLinkedLine(half, chars) : ReadEntryLine(half, section, chars);
            if (read.ok && read.text.isEmpty()) {
                // control characters alone: as blank as the strict parser finds them
            } else if (read.ok) {
                line.reading = read.text;
                reads.append({linked ? ChatSection::Linked : section, index});
                // A linked-number line without its header is put under one.
                line.rewritten = linked && section != ChatSection::Linked;
            } else {
                refuse(read.refusal);
            }
        }
        // A header whose reading differs from what was written counts as rewritten; "上报散码" becomes
        // "上报散码数据:", for example. A blank line reads empty, which equals its simplified form, so
        // it is never marked.
        line.rewritten = line.rewritten || (line.refusal.isEmpty() && line.reading != line.written.simplified());
        reading.lines << line;
    }
    // Once any line is refused, no strict lines are made at all.
    reading.ok = reading.message.isEmpty();
    if (!reading.ok)
        return reading;

    // Lines without a header first: a header cannot be undone in the strict text.
    for (const Read &r : std::as_const(reads))
        if (r.section == ChatSection::Unmarked)
            reading.strictLines.append(
                {reading.lines[r.source].reading, {}, r.source, reading.lines[r.source].rewritten});
    // Reads stay in input order, and a header is put in only when the section changes. So Single,
    // Bundle, Single gives three headers, each with one line under it.
    QString current;
    for (const Read &r : std::as_const(reads)) {
        if (r.section == ChatSection::Unmarked)
            continue;
        const QString header = headerOf(r.section);
        if (header != current) {
            reading.strictLines.append({header, header, -1, false});
            current = header;
        }
        reading.strictLines.append(
            {reading.lines[r.source].reading, header, r.source, reading.lines[r.source].rewritten});
    }
    return reading;
}

} // namespace lhc
