#pragma once

#include <QList>
#include <QString>

namespace lhc {

// One row of StrJgf: how a client writes chat bets.
struct TextFormat {
    QString name;         // 格式名称, the key
    QString separator;    // 间隔符, between a key and its amount (its first character counts)
    QString terminator;   // 结束符, ends an entry (its first character counts)
    QString example;      // 格式举例
    bool lenient = false; // 宽松识别: texts are read leniently first (NormaliseChatText)
};

// All formats, by name.
QList<TextFormat> LoadTextFormats();

// The line a format shows in the list: name, "★", example.
QString TextFormatLine(const TextFormat &format);
// The name in such a line (the text before "★").
QString TextFormatNameOfLine(const QString &line);

// Which line to select for a stored position: that one when it exists, else the last; -1 when
// the list is empty.
int TextFormatToSelect(int storedPosition, int count);

// "01", separator, "20", terminator, "02", separator, "30", terminator, "猪", separator, "40".
QString TextFormatExample(QChar separator, QChar terminator);

// Checks and writes a format: a new row when `adding`, else the separator, terminator and
// example of the row of that name. Separator and terminator are stored as their first
// characters. False with the message for the operator when a rule is broken; a database
// error is thrown (DbError).
bool SaveTextFormat(const QString &name, const QString &separator, const QString &terminator, bool adding,
                    QString *message);

bool DeleteTextFormat(const QString &name);

// Turns the lenient reading of a format on or off; false when there is no such format.
bool SetTextFormatLenient(const QString &name, bool lenient);

} // namespace lhc
