#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace lhc::cli {

// What a command prints on stdout: tables and texts, built first and written only when the
// command succeeds. Tables are TSV with a header line (a tab, line break or backslash inside a
// cell is written as \t, \n, \r or \\); sections are separated by an empty line. With --json a
// single table is an array of objects keyed by the column names, anything else one object with a
// member per section. Amounts (double cells) print in the program's shortest decimal form.
class Output {
public:
    void table(const QString &name, const QStringList &columns);
    void row(const QVariantList &cells); // a row of the last table
    void text(const QString &name, const QString &text);
    // A file's bytes for standard output, written as they are in place of tables (--export -).
    void bytes(const QByteArray &data) { m_bytes = data; }
    const QByteArray &rawBytes() const { return m_bytes; }
    bool isEmpty() const { return m_sections.isEmpty() && m_bytes.isEmpty(); }

    QString tsv() const;
    QByteArray json() const;

private:
    struct Section {
        QString name;
        QStringList columns;
        QList<QVariantList> rows;
        QString text;
        bool isText = false;
    };
    QList<Section> m_sections;
    QByteArray m_bytes;
};

// A cell for an amount that arrives as text: a number (so --json writes it as one), no value for
// empty text, the text itself when it is no number.
QVariant amountCell(const QString &text);

} // namespace lhc::cli
