#pragma once

#include "app/Runtime.h" // kRefreshPort
#include "domain/BetOrder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace lhc {

// The bytes exchanged between stations: text lines, line blocks, the fixed-size order record
// and the refresh datagram. Pure functions over buffers; sockets live elsewhere.

inline constexpr int kDefaultNetPort = 2892;
inline constexpr int kNetOrderSize = 1248;
inline constexpr int kNetTextBytes = 50;  // longest code-page text of a length-prefixed field
inline constexpr int kNetItemUnits = 513; // longest XzItem in UTF-16 code units

// Limits a reader applies to what a peer may send, so that no input can make it allocate without bound.
inline constexpr qsizetype kMaxLineBytes = 64 * 1024;
inline constexpr int kMaxBlockLines = 100000;

enum class ParseStatus { Incomplete, Done, Invalid };

// A text line: UTF-8 plus CR LF.
QByteArray encodeLine(const QString &text);
// A line block: big-endian 32-bit count followed by the lines.
QByteArray encodeLineBlock(const QStringList &lines);

// Reads one line from the front of a buffer that grows at its end as bytes arrive; each byte is
// looked at once, however many pieces the line comes in.
class LineScanner {
public:
    explicit LineScanner(qsizetype maxBytes = kMaxLineBytes) : m_maxBytes(maxBytes) {}
    // Takes the line (LF, with or without CR before it, removed). Done consumes it; Incomplete and
    // Invalid (longer than maxBytes) leave the buffer as it was.
    ParseStatus take(QByteArray &buffer, QString *line);
    // The line starting at offset `from`: Done with the offset after it in `next`.
    ParseStatus scan(const QByteArray &buffer, qsizetype from, QString *line, qsizetype *next);
    // Forgets the progress (the buffer was replaced).
    void reset() { m_scanned = 0; }

private:
    qsizetype m_maxBytes;
    qsizetype m_scanned = 0; // bytes already searched for the line feed
};

// Reads one line block the same way: big-endian count, then that many lines. A negative count or
// one above maxLines is Invalid; the block is consumed only when Done.
class LineBlockScanner {
public:
    explicit LineBlockScanner(int maxLines = kMaxBlockLines, qsizetype maxLineBytes = kMaxLineBytes)
        : m_maxLines(maxLines), m_line(maxLineBytes)
    {}
    ParseStatus take(QByteArray &buffer, QStringList *lines);
    void reset();

private:
    int m_maxLines;
    LineScanner m_line;
    qint32 m_count = -1; // not read yet
    qsizetype m_at = 0;  // where the next line starts
    QStringList m_found;
};

// One-off forms of the two scanners, for a buffer that holds everything there is.
ParseStatus takeLine(QByteArray &buffer, QString *line, qsizetype maxBytes = kMaxLineBytes);
ParseStatus takeLineBlock(QByteArray &buffer, QStringList *lines, int maxLines = kMaxBlockLines,
                          qsizetype maxLineBytes = kMaxLineBytes);

// One received order record: the sender's user name at this station and the order fields it carries.
struct NetOrder {
    QString userName;
    QString XzGuid;
    QString XzType;
    QString XzMethod;
    QString XzItem;
    double XzJe = 0;
    double XzZe = 0;
};

// A text as a length-prefixed field of the record carries it (code page, cut to 50 bytes).
QString netFieldText(const QString &text);
// Whether an XzItem fits the record (at most 513 UTF-16 code units).
bool netItemFits(const QString &item);
// The 1248-byte record of an order for `userName`. An XzItem that does not fit is cut to 513 units;
// callers refuse such orders before they get here (netItemFits).
QByteArray encodeNetOrder(const QString &userName, const TXzRec &order);
// Decodes exactly kNetOrderSize bytes; false when size differs. Length bytes above 50 are read as 50.
bool decodeNetOrder(const char *data, qsizetype size, NetOrder *out);

// The refresh notice of a station: "<station id>,REFRESH" in UTF-8.
QByteArray encodeRefresh(const QString &stationId);
// The station id of a refresh notice, or an empty text when the datagram is not one.
QString refreshSender(const QByteArray &datagram);

} // namespace lhc
