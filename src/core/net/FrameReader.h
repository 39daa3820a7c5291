#pragma once

#include "net/WireCodec.h"

#include <QByteArray>
#include <QIODevice>

#include <functional>

namespace lhc {

// Reads the protocol's frames from a device, waiting for more bytes through a function the
// owner supplies (a blocking wait on a server thread, an event loop on the GUI thread).
class FrameReader {
public:
    enum class Wait { More, Quiet, Gone };
    // Waits at most `ms` for more bytes: More when some arrived, Quiet when none did, Gone when the
    // peer closed, an error happened or the owner is stopping.
    using WaitFn = std::function<Wait(int ms)>;
    enum class Result { Ok, Timeout, Closed, Invalid };

    FrameReader(QIODevice &device, WaitFn wait);

    // A negative time-out waits without limit. The limits bound what the frame may hold.
    Result readLine(QString *line, int timeoutMs, qsizetype maxBytes = kMaxLineBytes);
    Result readLineBlock(QStringList *lines, int timeoutMs, int maxLines = kMaxBlockLines,
                         qsizetype maxLineBytes = kMaxLineBytes);
    // Exactly `size` bytes. The first byte may take `idleMs` (negative: no limit); once it has
    // come, the rest must come within `restMs`.
    Result readBytes(qsizetype size, QByteArray *out, int idleMs, int restMs);

private:
    // Reads from the device only while the buffer holds less than `limit` bytes.
    Result waitFor(const std::function<ParseStatus()> &parse, int timeoutMs, qsizetype limit);

    QIODevice &m_device;
    WaitFn m_wait;
    QByteArray m_buffer;
};

} // namespace lhc
