/*
 * Lays out a statement as a QTextDocument, with a bold centred title followed by one block per
 * line in the fixed-width statement font, and prints it onto any paged device. writeStatementPdf()
 * drives this with an A4 QPdfWriter and then judges success by the file it finds on disk.
 */
#include "render/StatementDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

namespace lhc {

QFont statementFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Families are tried in this order, with the system fixed font as the last fallback.
    font.setFamilies(
        {QStringLiteral("WenQuanYi Micro Hei Mono"), QStringLiteral("Noto Sans Mono CJK SC"), font.family()});
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(10);
    return font;
}

void printStatement(const QStringList &lines, const QString &title, QPagedPaintDevice *device)
{
    QTextDocument document;
    document.setDefaultFont(statementFont());
    QTextCursor cursor(&document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    centred.setBottomMargin(12);
    QTextCharFormat heading;
    QFont headingFont = statementFont();
    headingFont.setPointSize(14);
    headingFont.setBold(true);
    heading.setFont(headingFont);
    // Only the title block is centred. Each body line gets a fresh default block format, so it is
    // left-aligned without the title's bottom margin. An empty list prints the title alone.
    cursor.setBlockFormat(centred);
    cursor.insertText(title, heading);
    QTextCharFormat body;
    body.setFont(statementFont());
    for (const QString &line : lines) {
        cursor.insertBlock(QTextBlockFormat(), body);
        cursor.insertText(line, body);
    }
    document.print(device);
}

bool writeStatementPdf(const QStringList &lines, const QString &title, const QString &path, QString *message)
{
    QFile::remove(path); // a file left from before must not pass for the new one
    {
        QPdfWriter pdf(path);
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("lhc"));
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        printStatement(lines, title, &pdf);
    }
    // The only test of success is a non-empty file at the path; message is filled only when given.
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() == 0) {
        if (message)
            *message = QStringLiteral("无法写入文件：") + path;
        return false;
    }
    return true;
}

} // namespace lhc
