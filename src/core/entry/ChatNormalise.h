#pragma once

// The lenient reading of a chat text: messages as clients type them ("01 02 03各20", "5号50元",
// digits from a phone's full-width keyboard) rewritten, line by line, into the strict form that
// ParseBetText reads with a blank between entries and "=" before amounts. It only rewrites: the
// strict parser still decides every number, amount and name. A line it cannot read completely
// refuses the whole text, naming that line; nothing is ever guessed.

#include <QChar>
#include <QList>
#include <QString>

namespace lhc {

// Full-width forms (０-９, Ａ-Ｚ, ＝, ，, ．, ：, …) and the ideographic space as their half-width forms.
QString ToHalfWidth(const QString &text);

// One line of the text as written and what it became.
struct ChatLineReading {
    QString written;
    QString reading;        // the strict form; empty for a blank line; a header reads as its header
    bool rewritten = false; // the reading differs from the line as written (beyond blanks)
    QString refusal;        // why the line cannot be read; empty when it can
};

// One line of the strict text.
struct StrictLine {
    QString text;
    QString header;  // the header this line stands under ("上报平码数据:"), empty for none
    int source = -1; // the input line it came from; -1 for a header put in
    bool rewritten = false;
};

struct ChatTextReading {
    bool ok = false;
    QString message;               // the first line that cannot be read, named, and why
    QList<ChatLineReading> lines;  // one per input line
    QList<StrictLine> strictLines; // the strict text, line by line
    QString strictText() const;
};

// Reads the text leniently. `separator` and `terminator` are the text format's characters: a
// key is separated from its amount by "=" or the separator, entries by blanks or the terminator.
// Lines before any header come first in the strict text; a line that begins with a
// linked-number kind goes under a "上报平码数据:" header of its own.
ChatTextReading NormaliseChatText(const QString &text, QChar separator = u'=', QChar terminator = u' ');

// The strict text is read with these two characters.
inline constexpr char16_t kStrictEntrySeparator = u' ';
inline constexpr char16_t kStrictKeySeparator = u'=';

} // namespace lhc
