#pragma once

#include <QFont>
#include <QStringList>

class QPagedPaintDevice;

namespace lhc {

// The fixed-width font of a statement, in which a Chinese character takes two columns.
QFont statementFont();

// Prints a statement's lines on pages of a printer or PDF writer: `title` above, the lines in the
// statement font, page numbers below.
void printStatement(const QStringList &lines, const QString &title, QPagedPaintDevice *device);

// Writes the statement as a PDF file (A4), without a window.
bool writeStatementPdf(const QStringList &lines, const QString &title, const QString &path, QString *message = nullptr);

} // namespace lhc
