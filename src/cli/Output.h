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
    bool isEmpty() const { return m_sections.isEmpty(); }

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
};

} // namespace lhc::cli
