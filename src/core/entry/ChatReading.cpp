// Reading a chat text: strictly, or leniently and then strictly.
#include "entry/ChatImport.h"

namespace lhc {

namespace {

bool parseStrict(const QString &text, QChar entrySep, QChar keySep, bool negate, ParsedChat *out)
{
    return ParseBetText(text, out->single, out->bundle, entrySep, keySep, negate, out->linked, out->anyPosition,
                        &out->message);
}

// The strict parser refused the rewritten text: find the line whose entries it refuses on their
// own (every line of a lenient reading stands alone) and name it.
void nameRefusedLine(ParsedChat *parsed, bool negate)
{
    for (const StrictLine &line : std::as_const(parsed->reading.strictLines)) {
        if (line.source < 0)
            continue;
        const QString text = line.header.isEmpty() ? line.text : line.header + QLatin1Char('\n') + line.text;
        ParsedChat alone;
        if (parseStrict(text, kStrictEntrySeparator, kStrictKeySeparator, negate, &alone))
            continue;
        ChatLineReading &source = parsed->reading.lines[line.source];
        source.refusal = alone.message.text;
        parsed->message.text = QStringLiteral("第") + QString::number(line.source + 1) + QStringLiteral("行 ") +
            source.written.trimmed() + QStringLiteral(" 无法接收：") + alone.message.text;
        parsed->message.icon = alone.message.icon;
        return;
    }
}

} // namespace

ParsedChat ParseChatText(const QString &text, const ChatFormat &format)
{
    ParsedChat parsed;
    if (!format.lenient) {
        parsed.ok = parseStrict(text, format.terminator, format.separator, format.negate, &parsed);
        return parsed;
    }
    parsed.reading = NormaliseChatText(text, format.separator, format.terminator);
    if (!parsed.reading.ok) {
        parsed.message = {parsed.reading.message, MessageIcon::Information};
        return parsed;
    }
    // Blanks and headers alone: nothing to book, as the strict parser reads them.
    if (parsed.reading.strictLines.isEmpty()) {
        parsed.ok = !text.isEmpty();
        return parsed;
    }
    parsed.ok = parseStrict(parsed.reading.strictText(), kStrictEntrySeparator, kStrictKeySeparator, format.negate,
                            &parsed);
    if (!parsed.ok)
        nameRefusedLine(&parsed, format.negate);
    return parsed;
}

} // namespace lhc
