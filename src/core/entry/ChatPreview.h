#pragma once

// What receiving a chat text would book, shown before anything is booked: a misread text books
// real money.

#include "entry/ChatImport.h"

namespace lhc {

struct PreviewRow {
    QString kind;  // "散码 异额", "包特 大小", "平特二肖", "二全中", "总双"
    QString items; // the entries or items, without quotes
    QString each;  // the amount per entry; empty for a 异额 order, whose entries carry their own
    QString total; // the order total
};

// One line of a lenient reading as the preview shows it beside the orders.
struct PreviewLine {
    enum class Mark { Same, Rewritten, Header, Refused };
    QString text;    // the line of the strict text; for a refused line, why it cannot be read
    QString written; // the line as the client wrote it; empty for a header put in
    Mark mark = Mark::Same;
};

struct ChatPreview {
    bool ok = false;
    QString message; // the parser's refusal; empty for an empty text
    QList<PreviewRow> rows;
    QString grandTotal;
    QList<PreviewLine> lines; // the strict text of a lenient reading, line by line; empty otherwise
};

ChatPreview PreviewChatOrders(const ChatOrders &built);

// The preview as text lines: a title line, one tab-separated line per order, and "合计" with the
// grand total; or the refusal.
QString ChatPreviewText(const ChatPreview &preview);

} // namespace lhc
