/*
 * Builds the order history's list and grid, and writes a grid to a file in one of five formats.
 * historyOrders picks the orders, orderHistoryGrid turns them into titles and cell texts and marks
 * the 总额 column as numeric, and exportGrid writes the result. exportGrid checks the path and the
 * overwrite answer first, then hands Excel to writeExcel (libxlsxwriter). The other formats go
 * through one UTF-8 QTextStream, each cell passed through that format's helper: textCell, csvCell
 * (with the formula guard), rtfRow/rtfText, or HTML escaping.
 */
#include "admin/OrderHistory.h"

#include "app/Amount.h"
#include "app/Refusal.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringConverter>
#include <QTextStream>

#include <xlsxwriter.h>

#include <algorithm>

namespace lhc {

namespace {

bool plainNumber(const QString &cell)
{
    // An optional minus, digits, and a fraction with at least one digit: "-5" and "3.25" match,
    // while "+5", "5." and "1e3" do not, so those still get the guard.
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    return number.match(cell).hasMatch();
}

// A cell a spreadsheet program would read as a formula is written as text: a leading apostrophe,
// the usual mark of a text cell. Plain numbers such as -5 stay numbers.
QString formulaGuarded(const QString &cell)
{
    // These are the leading characters that start a formula: "=SUM(A1)" becomes "'=SUM(A1)", "-5"
    // stays a number, and "-abc" gets the apostrophe.
    static const QString starts = QStringLiteral("=+-@\t\r");
    if (cell.isEmpty() || !starts.contains(cell.front()) || plainNumber(cell))
        return cell;
    return QLatin1Char('\'') + cell;
}

QString csvCell(const QString &text)
{
    const QString cell = formulaGuarded(text);
    // Quoting happens only when a comma, quote or line break is present, and after the guard, so
    // any apostrophe lands inside the quotes: a"b,c is written as "a""b,c".
    if (!cell.contains(QLatin1Char(',')) && !cell.contains(QLatin1Char('"')) && !cell.contains(QLatin1Char('\n')) &&
        !cell.contains(QLatin1Char('\r')))
        return cell;
    QString quoted = cell;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Tabs and line breaks inside a cell would break the text layout.
QString textCell(QString cell)
{
    // Each of tab, CR and LF becomes one space, so "a\r\nb" becomes "a  b" and every row stays one
    // line with one column per tab.
    cell.replace(QLatin1Char('\t'), QLatin1Char(' '));
    cell.replace(QLatin1Char('\r'), QLatin1Char(' '));
    cell.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return cell;
}

QString rtfText(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            out += QLatin1Char('\\') + QString(c);
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\line ");
        else if (u < 0x20)
            out += QLatin1Char(' ');
        else if (u < 0x80)
            out += c;
        else
            out += QStringLiteral("\\u%1?").arg(static_cast<short>(u));
    }
    return out;
}

QString rtfRow(const QStringList &cells, bool bold)
{
    QString row = QStringLiteral("\\trowd");
    for (int i = 0; i < cells.size(); ++i)
        row += QStringLiteral("\\cellx%1").arg((i + 1) * 1800);
    for (const QString &c : cells)
        row += (bold ? QStringLiteral("\\intbl\\b ") : QStringLiteral("\\intbl ")) + rtfText(c) +
            (bold ? QStringLiteral("\\b0\\cell") : QStringLiteral("\\cell"));
    return row + QStringLiteral("\\row\n");
}

// A spreadsheet column as wide as its longest text (a Chinese character takes two), within limits.
double columnWidth(const GridData &grid, int column)
{
    auto width = [](const QString &text) {
        int w = 0;
        for (const QChar c : text)
            w += c.unicode() < 0x2E80 ? 1 : 2;
        return w;
    };
    // Titles count too; value() gives an empty text for a column a short row lacks, which counts
    // zero.
    int widest = width(grid.titles.value(column));
    for (const QStringList &row : grid.rows)
        widest = std::max(widest, width(row.value(column)));
    // Two characters of padding, then clamped: "时间" measures 4, becomes 6 and is raised to 8; a
    // 100-character cell gives 60.
    return std::clamp(widest + 2, 8, 60);
}

bool writeExcel(const GridData &grid, const QString &path, QString *message)
{
    // The path goes through QFile::encodeName for the C library; workbook_new returns null when
    // the file cannot be created.
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    if (!book)
        return refuse(message, QStringLiteral("无法创建文件：") + path);
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    // Row 0 holds the titles, which are always strings; a data cell is written as a number only
    // when it parses as a double and its column is in numberColumns.
    auto put = [&](int row, const QStringList &cells, bool titles) {
        for (int c = 0; c < cells.size(); ++c) {
            const auto r = static_cast<lxw_row_t>(row);
            const auto col = static_cast<lxw_col_t>(c);
            bool isNumber = false;
            const double value = cells.at(c).toDouble(&isNumber);
            // Amounts as numbers, so that a spreadsheet sums and sorts them; they show as on screen.
            if (!titles && isNumber && grid.numberColumns.contains(c))
                worksheet_write_number(sheet, r, col, value, nullptr);
            else
                worksheet_write_string(sheet, r, col, cells.at(c).toUtf8().constData(), nullptr);
        }
    };
    put(0, grid.titles, true);
    for (int r = 0; r < grid.rows.size(); ++r)
        put(r + 1, grid.rows.at(r), false);
    // Widths are set only for the columns that have a title.
    for (int c = 0; c < grid.titles.size(); ++c)
        worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), columnWidth(grid, c),
                             nullptr);
    // The file is written at workbook_close, so write errors only show up here.
    const lxw_error error = workbook_close(book);
    if (error != LXW_NO_ERROR)
        return refuse(message, QString::fromUtf8(lxw_strerror(error)));
    return true;
}

} // namespace

QList<OrderHeader> historyOrders(const QString &level, const QString &name)
{
    // A given name wins and `level` is then ignored; with neither, the empty name is passed
    // straight on. Only a level alone fetches every order and drops the other levels, keeping
    // entry order.
    if (!name.isEmpty() || level.isEmpty())
        return ListOrders(name);
    QList<OrderHeader> orders = ListOrders();
    orders.removeIf([&](const OrderHeader &o) { return o.level != level; });
    return orders;
}

GridData orderHistoryGrid(const QList<OrderHeader> &orders, bool showName)
{
    GridData grid;
    grid.titles << QStringLiteral("时间") << QStringLiteral("操作员");
    if (showName)
        grid.titles << QStringLiteral("姓名");
    grid.titles << QStringLiteral("总额") << QStringLiteral("来源") << QStringLiteral("摘要");
    // 总额 is column 3 with the name column and 2 without it.
    grid.numberColumns << static_cast<int>(grid.titles.indexOf(QStringLiteral("总额")));
    for (const OrderHeader &o : orders) {
        QStringList row{o.time, o.operatorName};
        if (showName)
            row << o.name;
        // The total is formatted text here; writeExcel parses it back into a number for the
        // spreadsheet.
        row << formatAmount(o.total) << o.source << o.summary;
        grid.rows << row;
    }
    return grid;
}

QStringList exportFilters()
{
    return {QStringLiteral("Excel 文档 (*.xlsx)"), QStringLiteral("Text files (*.txt)"),
            QStringLiteral("Comma separated values (*.csv)"), QStringLiteral("HTML file (*.htm)"),
            QStringLiteral("Word 文档 (*.rtf)")};
}

QString exportExtension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Excel:
        return QStringLiteral("xlsx");
    case ExportFormat::Text:
        return QStringLiteral("txt");
    case ExportFormat::Csv:
        return QStringLiteral("csv");
    case ExportFormat::Html:
        return QStringLiteral("htm");
    case ExportFormat::Rtf:
        return QStringLiteral("rtf");
    }
    return {};
}

QString exportFileName(const QString &name, ExportFormat format)
{
    const QString suffix = QLatin1Char('.') + exportExtension(format);
    // "report.XLSX" stays as it is, "report" becomes "report.xlsx", and "report.csv" exported as
    // Excel becomes "report.csv.xlsx".
    return name.endsWith(suffix, Qt::CaseInsensitive) ? name : name + suffix;
}

bool exportGrid(const GridData &grid, const QString &path, ExportFormat format, bool replaceExisting, QString *message)
{
    if (path.isEmpty())
        return refuse(message, QStringLiteral("请输入文件名。"));
    // An existing file without permission returns the overwrite question as the message, so the
    // caller can ask and call again with replaceExisting set.
    if (QFileInfo::exists(path) && !replaceExisting)
        return refuse(message, kExportOverwriteQuestion);
    // Excel leaves before QFile opens the path, because the library creates the file itself.
    if (format == ExportFormat::Excel)
        return writeExcel(grid, path, message);

    QFile file(path);
    // Truncate keeps a longer old file from leaving its tail behind.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return refuse(message, file.errorString());
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    switch (format) {
    case ExportFormat::Text:
        // The titles are prepended as the first row, and lines end in CRLF.
        for (const QStringList &row : QList<QStringList>{grid.titles} + grid.rows) {
            QStringList cells;
            for (const QString &c : row)
                cells << textCell(c);
            out << cells.join(QLatin1Char('\t')) << "\r\n";
        }
        break;
    case ExportFormat::Csv:
        out.setGenerateByteOrderMark(true); // spreadsheet programs then read the Chinese text right
        for (const QStringList &row : QList<QStringList>{grid.titles} + grid.rows) {
            QStringList cells;
            for (const QString &c : row)
                cells << csvCell(c);
            out << cells.join(QLatin1Char(',')) << "\r\n";
        }
        break;
    case ExportFormat::Html:
        // HTML cells are only escaped; the formula guard applies to CSV alone.
        out << "<html><head><meta charset=\"utf-8\"></head><body><table border=\"1\">\n<tr>";
        for (const QString &t : grid.titles)
            out << "<th>" << t.toHtmlEscaped() << "</th>";
        out << "</tr>\n";
        for (const QStringList &row : grid.rows) {
            out << "<tr>";
            for (const QString &c : row)
                out << "<td>" << c.toHtmlEscaped() << "</td>";
            out << "</tr>\n";
        }
        out << "</table></body></html>\n";
        break;
    case ExportFormat::Rtf:
        // A font table with a Chinese font, so word processors show the CJK text.
        out << "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\n"
            << rtfRow(grid.titles, true);
        for (const QStringList &row : grid.rows)
            out << rtfRow(row, false);
        out << "}\n";
        break;
    case ExportFormat::Excel:
        break;
    }
    // QTextStream buffers, so a failed write only shows in the file's error after the flush.
    out.flush();
    if (file.error() != QFileDevice::NoError)
        return refuse(message, file.errorString());
    return true;
}

} // namespace lhc
