// Feeds arbitrary text to the bet text parser, to the lenient reading and to the chat import's
// order building, under the separators and switches the first byte picks. Whatever the lenient
// reading accepts, the strict parser must accept as it was rewritten, line by line, and reading
// the rewritten text leniently again must change nothing. Run: scripts/fuzz.sh (or
// bet_text_fuzz corpus/).
#include "entry/BetParser.h"
#include "entry/ChatImport.h"
#include "entry/ChatNormalise.h"

#include <cstddef>
#include <cstdint>

namespace {

// The lists of a lenient reading are the strict parser's own lists of the rewritten text.
void checkLenientReading(const QString &text, const lhc::ChatFormat &format)
{
    const lhc::ParsedChat parsed = lhc::ParseChatText(text, format);
    if (!parsed.ok)
        return;
    const QString strict = parsed.reading.strictText();
    QStringList single, bundle, linked, anyPosition;
    if (!lhc::ParseBetText(strict, single, bundle, u' ', u'=', format.negate, linked, anyPosition) && !strict.isEmpty())
        __builtin_trap();
    if (single != parsed.single || bundle != parsed.bundle || linked != parsed.linked ||
        anyPosition != parsed.anyPosition)
        __builtin_trap();
    // Every line stands alone: a refusal can always be traced to its line.
    for (const lhc::StrictLine &line : parsed.reading.strictLines) {
        QStringList s, b, l, a;
        const QString alone = line.header.isEmpty() ? line.text : line.header + u'\n' + line.text;
        if (!lhc::ParseBetText(alone, s, b, u' ', u'=', format.negate, l, a))
            __builtin_trap();
    }
    const lhc::ChatTextReading again = lhc::NormaliseChatText(strict);
    if (!again.ok || again.strictText() != strict)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const QChar separators[] = {u',', u' ', u'=', u'.', u'/', u'，', u'|', u'\n'};
    const uint8_t pick = data[0];
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    const QChar entrySep = separators[pick & 7];
    const QChar keySep = separators[(pick >> 3) & 7];
    const bool negate = pick & 0x40;

    QStringList single, bundle, linked, anyPosition;
    lhc::ParseMessage message;
    lhc::ParseBetText(text, single, bundle, entrySep, keySep, negate, linked, anyPosition, &message);

    lhc::ChatFormat format;
    format.separator = keySep;
    format.terminator = entrySep;
    format.negate = negate;
    format.lenient = pick & 0x80;
    if (format.lenient && keySep != entrySep)
        checkLenientReading(text, format);
    lhc::BuildChatOrders(QStringLiteral("甲"), text, format);
    lhc::SqueezeBlanks(text);
    return 0;
}
