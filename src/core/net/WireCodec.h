#pragma once

#include "entry/BetOrder.h"
#include "store/Refresh.h" // kRefreshPort

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace lhc {

// The bytes exchanged between stations: text lines, line blocks, the fixed-size order record
// and the refresh datagram. Pure functions over buffers; sockets live elsewhere.

inline constexpr int kDefaultNetPort = 2892;
inline constexpr int kNetOrderSize = 1248;
inline constexpr int kNetTextBytes = 50;      // longest code-page text of a length-prefixed field
inline constexpr int kNetItemUnits = 513;     // longest XzItem in UTF-16 code units

// Limits a reader applies to what a peer may send, so that no input can make it allocate without bound.
inline constexpr qsizetype kMaxLineBytes = 64 * 1024;
inline constexpr int kMaxBlockLines = 100000;

enum class ParseStatus { Incomplete, Done, Invalid };

// A text line: UTF-8 plus CR LF.
QByteArray encodeLine(const QString &text);
// A line block: big-endian 32-bit count followed by the lines.
QByteArray encodeLineBlock(const QStringList &lines);

// Takes one line from the front of `buffer` (LF, with or without CR before it, removed).
// Done consumes the line; Incomplete and Invalid (longer than maxBytes) leave the buffer as it was.
ParseStatus takeLine(QByteArray &buffer, QString *line, qsizetype maxBytes = kMaxLineBytes);
// Takes one whole line block from the front of `buffer`; consumes it only when Done.
// A negative count or one above maxLines is Invalid.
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
