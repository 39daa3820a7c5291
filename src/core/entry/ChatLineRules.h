#pragma once

// The rules of the lenient reading for one line of chat text (already in half-width form).

#include <QChar>
#include <QString>
#include <QStringView>

namespace lhc {

// The section of the text a line belongs to, as the strict parser's headers select it.
enum class ChatSection { Unmarked, Single, Bundle, AnyPosition, Linked };

struct LineRead {
    bool ok = false;
    QString text;    // the line in strict form
    QString refusal; // why it cannot be read
};

// The characters of the text format the line was written under.
struct LineChars {
    QChar separator = u'=';
    QChar terminator = u' ';
};

// Entries of the unmarked, single-number, bundle-special and any-position sections.
LineRead ReadEntryLine(QStringView line, ChatSection section, const LineChars &chars);

// A line of linked-number entries: "二中二 01 02=10 五不中 03 04 05 06 07=100 总双=100".
LineRead ReadLinkedLine(QStringView line, const LineChars &chars);

// Whether the line (blanks before it skipped) begins with a linked-number kind or its alias.
bool BeginsWithLinkedKind(QStringView line);

} // namespace lhc
