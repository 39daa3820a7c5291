/*
 * Collects what a command will print as named sections and renders them as TSV or as JSON. table
 * opens a section and row appends to the last one, so rows must follow their table, while text
 * adds a finished text section. cellText formats and escapes every TSV cell, but JSON takes the
 * raw QVariant values instead, so a double stays a number there.
 */
#include "Output.h"

#include "app/Amount.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace lhc::cli {

namespace {

QString cellText(const QVariant &cell)
{
    // Doubles and floats go through formatAmount and bools become 1 or 0. Everything else is
    // turned into its string form and escaped.
    switch (cell.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return formatAmount(cell.toDouble());
    case QMetaType::Bool:
        return cell.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        break;
    }
    QString text = cell.toString();
    // Backslashes are doubled first, so a cell that really holds a backslash followed by t prints
    // as three characters and cannot be read back as an escaped tab.
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    text.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return text;
}

} // namespace

QVariant amountCell(const QString &text)
{
    // Blank or whitespace-only text gives a null QVariant. " 12.5 " gives the double 12.5, and
    // "12元" stays text.
    if (text.trimmed().isEmpty())
        return {};
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? QVariant(value) : QVariant(text);
}

void Output::table(const QString &name, const QStringList &columns)
{
    Section s;
    s.name = name;
    s.columns = columns;
    m_sections << s;
}

void Output::row(const QVariantList &cells)
{
    // Rows attach to the most recent section, which must be a table.
    Q_ASSERT(!m_sections.isEmpty() && !m_sections.last().isText);
    m_sections.last().rows << cells;
}

void Output::text(const QString &name, const QString &text)
{
    Section s;
    s.name = name;
    s.text = text;
    s.isText = true;
    m_sections << s;
}

QString Output::tsv() const
{
    QStringList blocks;
    for (const Section &s : m_sections) {
        QString block;
        if (s.isText) {
            // A text section is printed as it is, with a final newline added only when it lacks
            // one.
            block = s.text;
            if (!block.endsWith(QLatin1Char('\n')))
                block += QLatin1Char('\n');
        } else {
            QStringList header;
            for (const QString &c : s.columns)
                header << cellText(c);
            block = header.join(QLatin1Char('\t')) + QLatin1Char('\n');
            for (const QVariantList &r : s.rows) {
                QStringList cells;
                for (const QVariant &c : r)
                    cells << cellText(c);
                block += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
            }
        }
        blocks << block;
    }
    // Each block ends in a newline and the blocks are joined with one more, which leaves the empty
    // line between sections.
    return blocks.join(QLatin1Char('\n'));
}

QByteArray Output::json() const
{
    auto tableJson = [](const Section &s) {
        QJsonArray rows;
        for (const QVariantList &r : s.rows) {
            QJsonObject o;
            // r.value(i) gives a null QVariant for a row shorter than the columns, written as JSON
            // null, and cells beyond the column count are dropped.
            for (int i = 0; i < s.columns.size(); ++i)
                o.insert(s.columns.at(i), QJsonValue::fromVariant(r.value(i)));
            rows.append(o);
        }
        return rows;
    };
    // A lone table prints as a bare array. With several sections, or with any text section, each
    // section goes under its name, and a later section with the same name replaces the earlier
    // one.
    if (m_sections.size() == 1 && !m_sections.first().isText)
        return QJsonDocument(tableJson(m_sections.first())).toJson(QJsonDocument::Indented);
    QJsonObject all;
    for (const Section &s : m_sections)
        all.insert(s.name, s.isText ? QJsonValue(s.text) : QJsonValue(tableJson(s)));
    return QJsonDocument(all).toJson(QJsonDocument::Indented);
}

} // namespace lhc::cli
