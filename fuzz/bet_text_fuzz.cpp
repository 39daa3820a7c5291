// Feeds arbitrary text to the bet text parser and to the chat import's order building, under the
// separators and switches the first byte picks. Run: scripts/fuzz.sh (or bet_text_fuzz corpus/).
#include "entry/BetParser.h"
#include "entry/ChatImport.h"

#include <cstddef>
#include <cstdint>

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
    lhc::BuildChatOrders(QStringLiteral("甲"), text, format);
    lhc::SqueezeBlanks(text);
    return 0;
}
