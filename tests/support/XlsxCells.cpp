/*
 * Reads cells and column widths from the first worksheet of an .xlsx file for test checks.
 * zipMember unpacks one named member of the zip with minizip, returning empty data on any failure,
 * so every reader then finds nothing. readXlsxCells first collects the shared-string table, then
 * walks the sheet XML, resolving "s" cells by index into it. xlsxColumnWidth scans the sheet's
 * <col> ranges.
 */
#include "XlsxCells.h"

#include <QFile>
#include <QList>
#include <QXmlStreamReader>

#include <unzip.h>

namespace lhc::test {

namespace {

QByteArray zipMember(const QString &path, const char *member)
{
    unzFile zip = unzOpen(QFile::encodeName(path).constData());
    if (!zip)
        return {};
    QByteArray data;
    if (unzLocateFile(zip, member, 0) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char buffer[8192];
        int n = 0;
        while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
            data.append(buffer, n);
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return data;
}

QList<QString> sharedStrings(const QString &path)
{
    QList<QString> strings;
    QXmlStreamReader xml(zipMember(path, "xl/sharedStrings.xml"));
    QString current;
    bool inItem = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si")) {
            inItem = true;
            current.clear();
        } else if (inItem && xml.isStartElement() && xml.name() == QLatin1String("t")) {
            // Rich text splits one item into several runs; their texts are joined.
            current += xml.readElementText();
        } else if (xml.isEndElement() && xml.name() == QLatin1String("si")) {
            inItem = false;
            strings << current;
        }
    }
    return strings;
}

// The column number (1 = A) of a reference such as "AB12".
int columnNumber(const QString &reference)
{
    int n = 0;
    for (const QChar c : reference) {
        if (!c.isLetter())
            break;
        // Assumes upper-case letters; "AB" gives 1 × 26 + 2 = 28.
        n = n * 26 + (c.toLatin1() - 'A' + 1);
    }
    return n;
}

} // namespace

QHash<QString, XlsxCell> readXlsxCells(const QString &path)
{
    const QList<QString> strings = sharedStrings(path);
    QHash<QString, XlsxCell> cells;
    QXmlStreamReader xml(zipMember(path, "xl/worksheets/sheet1.xml"));
    QString reference;
    XlsxCell cell;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("c")) {
            reference = xml.attributes().value(QLatin1String("r")).toString();
            cell = {xml.attributes().value(QLatin1String("t")).toString(), QString()};
        } else if (xml.isStartElement() && (xml.name() == QLatin1String("v") || xml.name() == QLatin1String("t"))) {
            cell.value = xml.readElementText();
            if (cell.type == QLatin1String("s"))
                cell.value = strings.value(cell.value.toInt());
        } else if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
            // A cell without a type attribute holding a value is a number.
            if (cell.type.isEmpty() && !cell.value.isEmpty())
                cell.type = QStringLiteral("n");
            cells.insert(reference, cell);
        }
    }
    return cells;
}

double xlsxColumnWidth(const QString &path, const QString &column)
{
    const int wanted = columnNumber(column);
    QXmlStreamReader xml(zipMember(path, "xl/worksheets/sheet1.xml"));
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != QLatin1String("col"))
            continue;
        const auto a = xml.attributes();
        // The first range holding the column wins: column C (3) matches min 2, max 5.
        if (a.value(QLatin1String("min")).toInt() <= wanted && wanted <= a.value(QLatin1String("max")).toInt())
            return a.value(QLatin1String("width")).toDouble();
    }
    return 0;
}

} // namespace lhc::test
