#pragma once

#include <QHash>
#include <QString>

namespace lhc::test {

// One cell of a worksheet as stored: "n" for a number, "s" for shared text, "str"/"inlineStr" for
// text, empty for a blank cell; `value` the stored value (shared text resolved).
struct XlsxCell {
    QString type;
    QString value;
};

// The cells of the first worksheet of an .xlsx file by reference ("A1", "O4"), read from its XML.
// Empty when the file cannot be read.
QHash<QString, XlsxCell> readXlsxCells(const QString &path);

// The width of a column ("A") as the worksheet sets it, 0 when not set.
double xlsxColumnWidth(const QString &path, const QString &column);

} // namespace lhc::test
