// Feeds arbitrary bytes to the order-record decoder, the check of a received order, and the
// line and line-block readers. Run: scripts/fuzz.sh (or net_decoder_fuzz -max_len=4096 corpus/).
#include "net/OrderCheck.h"
#include "net/WireCodec.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *bytes = reinterpret_cast<const char *>(data);
    const auto length = static_cast<qsizetype>(size);

    lhc::NetOrder order;
    lhc::decodeNetOrder(bytes, length, &order);
    if (length >= lhc::kNetOrderSize && lhc::decodeNetOrder(bytes, lhc::kNetOrderSize, &order)) {
        lhc::TXzRec record;
        record.XzType = order.XzType;
        record.XzMethod = order.XzMethod;
        record.XzItem = order.XzItem;
        record.XzJe = order.XzJe;
        record.XzZe = order.XzZe;
        lhc::CheckNetworkOrder(record);
    }

    // Small limits so that the refusal paths are reached too.
    QByteArray blocks(bytes, length);
    QStringList lines;
    while (!blocks.isEmpty() && lhc::takeLineBlock(blocks, &lines, 64, 256) == lhc::ParseStatus::Done) {}
    QByteArray text(bytes, length);
    QString line;
    while (!text.isEmpty() && lhc::takeLine(text, &line, 256) == lhc::ParseStatus::Done) {}
    lhc::refreshSender(QByteArray(bytes, length));
    return 0;
}
