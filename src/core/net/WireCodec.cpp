/*
 * Builds and parses the bytes stations exchange: CR LF text lines, count-prefixed line blocks, the
 * 1248-byte order record and the refresh datagram. The scanners keep their progress between calls,
 * so a buffer that grows as bytes arrive is searched only beyond what was already seen.
 * LineBlockScanner drives a LineScanner over offsets inside the same buffer and consumes the block
 * only once every line is in. The record puts GBK length-prefixed texts, a little-endian UTF-16
 * item field and little-endian doubles at fixed offsets.
 */
#include "net/WireCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstring>

namespace lhc {

namespace {

// Each text field takes 51 bytes: a length byte and 50 text bytes. The item field runs from 204 to
// 1231, then come two 8-byte doubles, ending at 1248.
constexpr int kUserOffset = 0;
constexpr int kGuidOffset = 51;
constexpr int kTypeOffset = 102;
constexpr int kMethodOffset = 153;
constexpr int kItemOffset = 204;
constexpr int kItemBytes = 1028;
constexpr int kJeOffset = 1232;
constexpr int kZeOffset = 1240;
const QByteArray kRefreshWord = QByteArrayLiteral("REFRESH");

// The code page of the length-prefixed texts (GBK, code page 936). Converters keep state,
// so every call makes its own.
QByteArray toCodePage(const QString &text)
{
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

QString fromCodePage(const char *data, qsizetype size)
{
    QStringDecoder decoder("GBK");
    return decoder.decode(QByteArrayView(data, size));
}

// Cuts to at most `limit` bytes without splitting a double-byte character.
QByteArray cutCodePage(const QByteArray &bytes, int limit)
{
    if (bytes.size() <= limit)
        return bytes;
    int end = 0;
    while (end < bytes.size()) {
        // In GBK a byte of 0x81 or above starts a two-byte character. With limit 50, a lead byte
        // at 49 stops the cut at 49 bytes rather than 51.
        const int step = static_cast<unsigned char>(bytes[end]) >= 0x81 ? 2 : 1;
        if (end + step > limit)
            break;
        end += step;
    }
    return bytes.left(end);
}

void putText(QByteArray &record, int offset, const QString &text)
{
    const QByteArray bytes = cutCodePage(toCodePage(text), kNetTextBytes);
    // The length byte is at most 50 after the cut; the bytes after the text are left as they were,
    // zero in a new record.
    record[offset] = static_cast<char>(bytes.size());
    std::memcpy(record.data() + offset + 1, bytes.constData(), static_cast<size_t>(bytes.size()));
}

QString getText(const char *record, int offset)
{
    // A length byte above 50 is read as 50, so reading never goes past the field.
    int length = static_cast<unsigned char>(record[offset]);
    if (length > kNetTextBytes)
        length = kNetTextBytes;
    return fromCodePage(record + offset + 1, length);
}

void putDouble(QByteArray &record, int offset, double value)
{
    // Sends the double's IEEE bits in little-endian order, whatever the host's byte order.
    const quint64 bits = qToLittleEndian(std::bit_cast<quint64>(value));
    std::memcpy(record.data() + offset, &bits, sizeof bits);
}

double getDouble(const char *record, int offset)
{
    quint64 bits = 0;
    std::memcpy(&bits, record + offset, sizeof bits);
    return std::bit_cast<double>(qFromLittleEndian(bits));
}

} // namespace

QByteArray encodeLine(const QString &text)
{
    return text.toUtf8() + QByteArrayLiteral("\r\n");
}

QByteArray encodeLineBlock(const QStringList &lines)
{
    // Two lines give 00 00 00 02 and then each line followed by CR LF.
    QByteArray out(4, '\0');
    qToBigEndian(static_cast<qint32>(lines.size()), out.data());
    for (const QString &line : lines)
        out += encodeLine(line);
    return out;
}

ParseStatus LineScanner::scan(const QByteArray &buffer, qsizetype from, QString *line, qsizetype *next)
{
    // m_scanned is an offset into the buffer, so an Incomplete call does not search the same bytes
    // again.
    const qsizetype lf = buffer.indexOf('\n', std::max(from, m_scanned));
    if (lf < 0) {
        m_scanned = buffer.size();
        // The +1 leaves room for the CR. With maxBytes 1024, 1026 pending bytes without a line
        // feed are Invalid, while 1025 are still Incomplete.
        return buffer.size() - from > m_maxBytes + 1 ? ParseStatus::Invalid : ParseStatus::Incomplete;
    }
    m_scanned = 0;
    qsizetype end = lf;
    // The CR is stripped only when it lies inside the line, not before `from`.
    if (end > from && buffer[end - 1] == '\r')
        --end;
    if (end - from > m_maxBytes)
        return ParseStatus::Invalid;
    if (line)
        *line = QString::fromUtf8(buffer.constData() + from, end - from);
    *next = lf + 1;
    return ParseStatus::Done;
}

ParseStatus LineScanner::take(QByteArray &buffer, QString *line)
{
    qsizetype next = 0;
    const ParseStatus status = scan(buffer, 0, line, &next);
    if (status == ParseStatus::Done)
        buffer.remove(0, next);
    // After Done or Invalid the next line starts at the buffer's front again, so the saved search
    // position must go.
    if (status != ParseStatus::Incomplete)
        reset();
    return status;
}

ParseStatus LineBlockScanner::take(QByteArray &buffer, QStringList *lines)
{
    // Stage one reads the count once; later calls skip it while m_count holds it.
    if (m_count < 0) {
        if (buffer.size() < 4)
            return ParseStatus::Incomplete;
        const qint32 count = qFromBigEndian<qint32>(buffer.constData());
        if (count < 0 || count > m_maxLines)
            return ParseStatus::Invalid;
        m_count = count;
        m_at = 4;
    }
    while (m_found.size() < m_count) {
        QString line;
        // scan moves m_at only on Done, so an Incomplete line is scanned again from its start
        // while the lines already found stay in m_found.
        const ParseStatus status = m_line.scan(buffer, m_at, &line, &m_at);
        if (status == ParseStatus::Invalid)
            reset();
        if (status != ParseStatus::Done)
            return status;
        m_found << line;
    }
    // The count and every line are removed at once, only now.
    buffer.remove(0, m_at);
    if (lines)
        *lines = m_found;
    reset();
    return ParseStatus::Done;
}

void LineBlockScanner::reset()
{
    m_line.reset();
    m_count = -1;
    m_at = 0;
    m_found.clear();
}

// Each call builds a new scanner, so no progress carries over between calls.
ParseStatus takeLine(QByteArray &buffer, QString *line, qsizetype maxBytes)
{
    return LineScanner(maxBytes).take(buffer, line);
}

ParseStatus takeLineBlock(QByteArray &buffer, QStringList *lines, int maxLines, qsizetype maxLineBytes)
{
    return LineBlockScanner(maxLines, maxLineBytes).take(buffer, lines);
}

// Shows a text as the receiver will read it back, after the code-page cut to 50 bytes.
QString netFieldText(const QString &text)
{
    const QByteArray bytes = cutCodePage(toCodePage(text), kNetTextBytes);
    return fromCodePage(bytes.constData(), bytes.size());
}

bool netItemFits(const QString &item)
{
    return item.size() <= kNetItemUnits;
}

QByteArray encodeNetOrder(const QString &userName, const TXzRec &order)
{
    QByteArray record(kNetOrderSize, '\0');
    putText(record, kUserOffset, userName);
    putText(record, kGuidOffset, order.XzGuid);
    putText(record, kTypeOffset, order.XzType);
    putText(record, kMethodOffset, order.XzMethod);
    // 513 units fill 1026 of the field's 1028 bytes; the last unit stays zero, which ends
    // decodeNetOrder's scan.
    const QString item = order.XzItem.left(kNetItemUnits);
    char *unit = record.data() + kItemOffset;
    for (const QChar c : item) {
        qToLittleEndian(c.unicode(), unit);
        unit += 2;
    }
    putDouble(record, kJeOffset, order.XzJe);
    putDouble(record, kZeOffset, order.XzZe);
    return record;
}

bool decodeNetOrder(const char *data, qsizetype size, NetOrder *out)
{
    if (!data || size != kNetOrderSize || !out)
        return false;
    out->userName = getText(data, kUserOffset);
    out->XzGuid = getText(data, kGuidOffset);
    out->XzType = getText(data, kTypeOffset);
    out->XzMethod = getText(data, kMethodOffset);
    QString item;
    // Stops at the first zero unit or after 513 units.
    for (int i = 0; i < kNetItemUnits && 2 * i + 1 < kItemBytes; ++i) {
        const char16_t unit = qFromLittleEndian<quint16>(data + kItemOffset + 2 * i);
        if (unit == 0)
            break;
        item += QChar(unit);
    }
    out->XzItem = item;
    out->XzJe = getDouble(data, kJeOffset);
    out->XzZe = getDouble(data, kZeOffset);
    return true;
}

QByteArray encodeRefresh(const QString &stationId)
{
    return stationId.toUtf8() + ',' + kRefreshWord;
}

QString refreshSender(const QByteArray &datagram)
{
    // Longer datagrams are rejected before splitting. Extra commas are allowed, but only the
    // second part must be the refresh word.
    if (datagram.size() > 256)
        return {};
    const QList<QByteArray> parts = datagram.split(',');
    if (parts.size() < 2 || parts[1] != kRefreshWord || parts[0].isEmpty())
        return {};
    return QString::fromUtf8(parts[0]);
}

} // namespace lhc
