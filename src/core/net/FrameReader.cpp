/*
 * Reads frames from a device into one persistent buffer. Each read method hands waitFor a parse
 * step and a byte limit. waitFor tops the buffer up to that limit, runs the parse, and between
 * tries waits in slices through the owner's wait function. Bytes left in the buffer after a frame
 * stay for the next read call.
 */
#include "net/FrameReader.h"

#include <QDeadlineTimer>

namespace lhc {

namespace {
// Longest single wait, so that a stop request is seen soon.
constexpr int kSliceMs = 100;
} // namespace

FrameReader::FrameReader(QIODevice &device, WaitFn wait) : m_device(device), m_wait(std::move(wait)) {}

FrameReader::Result FrameReader::waitFor(const std::function<ParseStatus()> &parse, int timeoutMs, qsizetype limit)
{
    // A negative time-out never expires.
    QDeadlineTimer deadline(timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(timeoutMs));
    bool gone = false;
    for (;;) {
        // Never more than the frame can need: a peer cannot make the buffer grow without bound.
        if (m_buffer.size() < limit)
            m_buffer += m_device.read(limit - m_buffer.size());
        const ParseStatus status = parse();
        if (status == ParseStatus::Done)
            return Result::Ok;
        if (status == ParseStatus::Invalid)
            return Result::Invalid;
        // Gone is checked only after a parse, so a frame the peer sent before closing is still
        // returned.
        if (gone)
            return Result::Closed;
        if (deadline.hasExpired())
            return Result::Timeout;
        const qint64 left = deadline.remainingTime();
        // A deadline that never expires reports a negative remainder, which gives a full slice.
        // With 250 ms left, the slices are 100, 100 and 50 ms.
        const int slice = left < 0 ? kSliceMs : static_cast<int>(std::min<qint64>(left, kSliceMs));
        // After the peer has gone, read what it sent before going once more.
        if (m_wait(slice) == Wait::Gone)
            gone = true;
    }
}

FrameReader::Result FrameReader::readLine(QString *line, int timeoutMs, qsizetype maxBytes)
{
    LineScanner scanner(maxBytes);
    return waitFor([&] { return scanner.take(m_buffer, line); }, timeoutMs, maxBytes + 2);
}

FrameReader::Result FrameReader::readLineBlock(QStringList *lines, int timeoutMs, int maxLines, qsizetype maxLineBytes)
{
    LineBlockScanner scanner(maxLines, maxLineBytes);
    // The limit scales with the block. For example, 3 lines of at most 10 bytes allow 4 + 3 × 12 =
    // 40 buffered bytes.
    return waitFor([&] { return scanner.take(m_buffer, lines); }, timeoutMs,
                   4 + static_cast<qsizetype>(maxLines) * (maxLineBytes + 2));
}

FrameReader::Result FrameReader::readBytes(qsizetype size, QByteArray *out, int idleMs, int restMs)
{
    // The first phase only waits for any byte within idleMs; the restMs clock starts once it has
    // come.
    const Result first = waitFor([&] { return m_buffer.isEmpty() ? ParseStatus::Incomplete : ParseStatus::Done; },
                                 idleMs, size);
    if (first != Result::Ok)
        return first;
    return waitFor(
        [&] {
            if (m_buffer.size() < size)
                return ParseStatus::Incomplete;
            *out = m_buffer.left(size);
            m_buffer.remove(0, size);
            return ParseStatus::Done;
        },
        restMs, size);
}

} // namespace lhc
