#pragma once

#include "entry/BetOrder.h"
#include "entry/BetParser.h"
#include "entry/ChatNormalise.h"

#include <QList>
#include <QString>

namespace lhc {

// How a chat text is read: the separator between a key and its amount, the terminator of an
// entry, whether every amount is negated (the orders then reduce stakes), and whether the text is
// first read leniently (NormaliseChatText) into the strict form.
struct ChatFormat {
    QChar separator = u'=';
    QChar terminator = u' ';
    bool negate = false;
    bool lenient = false;
};

// The four lists of a chat text (as ParseBetText fills them) and, when it was read leniently,
// how each line was read.
struct ParsedChat {
    bool ok = false;
    ParseMessage message; // why the text was refused; a lenient reading names the line
    QStringList single, bundle, linked, anyPosition;
    ChatTextReading reading;
};

// Reads the text under the format: strictly, or leniently and then strictly, so that the strict
// rules decide what the rewritten text books. A refusal of the strict parser in a lenient
// reading is given with the line the refused entry came from.
ParsedChat ParseChatText(const QString &text, const ChatFormat &format);

// The orders a chat text gives, in posting order, for the account `KhName`; the identity
// fields (identifier, time, operator, level, source) are left to PrepareOrder.
struct ChatOrders {
    bool ok = false;
    ParseMessage message; // why the text was refused
    QList<TXzRec> orders;
    ChatTextReading reading; // how each line was read, for a lenient reading
};

// Parses the text and builds its orders: one "散码"/"异额" order of all single-number entries
// (none when there are none), then one order per bundle-special, any-position and
// linked-number entry. A refused text gives no orders at all.
ChatOrders BuildChatOrders(const QString &name, const QString &text, const ChatFormat &format);

// The total of a "散码"/"异额" order: every entry's amount, times the count of numbers for a
// group key, each product rounded as stored amounts are.
double SingleNumberTotal(const QStringList &entries);

// One order as it went: `result.Success` false with the reason when PrepareOrder refused it
// (an empty reason: the operator declined) or the posting failed.
struct ChatPostResult {
    TXzRec order;
    TXzInfo result;
};

// Posts the orders one by one, each on its own (a failure does not stop the next one), then
// tells the other stations to reload.
QList<ChatPostResult> PostChatOrders(const QList<TXzRec> &orders);

} // namespace lhc
