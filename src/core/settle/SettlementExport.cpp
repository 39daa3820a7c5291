/*
 * Writes a finished settlement into an .xlsx workbook through libxlsxwriter, laid out as the
 * printed report: a merged title row, two rows of column titles, then one row per result row. The
 * anonymous helpers build the cell formats. ExportSettlementXlsx creates the workbook, adds the
 * formats and every cell, then sets column widths, margins and page setup. Whether the file could
 * be written is known only from workbook_close. SettlementTitle supplies the text of the top row.
 */
#include "settle/SettlementExport.h"

#include <QFile>

#include <xlsxwriter.h>

namespace lhc {

namespace {

// The title and the two title rows span columns 0..14: the name column plus one column per
// ResultField, so this equals ResultFieldCount.
constexpr int kLastColumn = 14; // column O
// Column widths in characters: names, and figures with their two-level titles.
constexpr double kNameWidth = 12;
constexpr double kFigureWidth = 10;
// Background fills for the ClientTotal and DealerTotal rows and for the Own row.
constexpr lxw_color_t kTotalsFill = 0xD1B1FF;
constexpr lxw_color_t kOwnFill = 0xB163FF;

// Every cell format starts from this one with hair-thin borders. Formats belong to the workbook
// and are freed with it when it is closed.
lxw_format *cellFormat(lxw_workbook *book)
{
    lxw_format *f = workbook_add_format(book);
    format_set_border(f, LXW_BORDER_HAIR);
    return f;
}

lxw_format *titleRowFormat(lxw_workbook *book, lxw_color_t color)
{
    lxw_format *f = cellFormat(book);
    format_set_font_color(f, color);
    format_set_align(f, LXW_ALIGN_CENTER);
    format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
    return f;
}

} // namespace

QString SettlementTitle(const DrawNumbers &draw)
{
    return QStringLiteral("第 ") + draw.periodKey() + QStringLiteral(" 期对奖报表    开奖号码：") +
        draw.regular.join(QLatin1Char('-')) + QStringLiteral(" 特码：") + draw.special;
}

bool ExportSettlementXlsx(const SettleResult &result, const QString &path, QString *message)
{
    // A failed or empty settlement is refused before any file is touched.
    if (!result.ok || result.rows.isEmpty()) {
        if (message)
            *message = QStringLiteral("请先对奖。");
        return false;
    }
    // encodeName gives the path in the local 8-bit file-name encoding that the C library expects.
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *book = workbook_new(file.constData());
    if (!book) {
        if (message)
            *message = QStringLiteral("无法创建文件：") + path;
        return false;
    }
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);

    lxw_format *title = titleRowFormat(book, LXW_COLOR_BLUE);
    format_set_font_size(title, 16);
    format_set_font_name(title, "黑体");
    lxw_format *red = titleRowFormat(book, LXW_COLOR_RED);
    lxw_format *green = titleRowFormat(book, LXW_COLOR_GREEN);
    lxw_format *plain = cellFormat(book);
    lxw_format *totals = cellFormat(book);
    format_set_bg_color(totals, kTotalsFill);
    lxw_format *own = cellFormat(book);
    format_set_bg_color(own, kOwnFill);

    worksheet_set_row(sheet, 0, 20, nullptr);
    // Row 0 is merged across all 15 columns for the title. libxlsxwriter takes UTF-8 strings,
    // hence toUtf8 for every text.
    worksheet_merge_range(sheet, 0, 0, 0, kLastColumn, SettlementTitle(result.draw).toUtf8().constData(), title);

    struct Merge {
        int firstRow, firstCol, lastRow, lastCol;
        const char *text;
    };
    // Row 1 holds the group titles. 姓名 and the two total columns span rows 1-2, and each bet kind
    // spans its four figure columns (1-4, 5-8, 9-12); row 2 fills those twelve columns with
    // subtitles.
    const Merge merges[] = {{1, 0, 2, 0, "姓名"},      {1, 1, 1, 4, "散码统计"},   {1, 5, 1, 8, "包特统计"},
                            {1, 9, 1, 12, "平码统计"}, {1, 13, 2, 13, "总下注数"}, {1, 14, 2, 14, "总输赢"}};
    for (const Merge &m : merges)
        worksheet_merge_range(sheet, m.firstRow, m.firstCol, m.lastRow, m.lastCol, m.text, red);
    const char *subtitles[] = {"散码总数", "已中特码", "特码回水", "特码输赢", "包特总数", "已中包特",
                               "包特回水", "包特输赢", "平码总数", "已中平码", "平码回水", "平码输赢"};
    for (int c = 0; c < 12; ++c)
        worksheet_write_string(sheet, 2, c + 1, subtitles[c], green);

    // Data starts under the two title rows. Value c goes to column c+1 because column 0 holds the
    // name.
    lxw_row_t row = 3;
    for (const ResultRow &r : result.rows) {
        lxw_format *f = plain;
        if (r.kind == ResultRow::Kind::ClientTotal || r.kind == ResultRow::Kind::DealerTotal)
            f = totals;
        else if (r.kind == ResultRow::Kind::Own)
            f = own;
        worksheet_write_string(sheet, row, 0, r.name.toUtf8().constData(), f);
        // Numbers stay numbers, so that a spreadsheet sums and sorts them; 0 stays blank as on screen.
        for (int c = 0; c < ResultFieldCount; ++c) {
            if (r.values[c] == 0)
                worksheet_write_blank(sheet, row, c + 1, f);
            else
                worksheet_write_number(sheet, row, c + 1, r.values[c], f);
        }
        ++row;
    }
    worksheet_set_column(sheet, 0, 0, kNameWidth, nullptr);
    worksheet_set_column(sheet, 1, kLastColumn, kFigureWidth, nullptr);

    // 14.285714285714286 points on either side; the writer takes inches.
    const double sideMargin = 14.285714285714286 / 72.0;
    // The side margins are given in inches: 14.2857 points / 72 ≈ 0.198 in. The -1 values leave
    // the top and bottom margins at the writer's defaults.
    worksheet_set_margins(sheet, sideMargin, sideMargin, -1, -1);
    worksheet_set_landscape(sheet);
    worksheet_gridlines(sheet, LXW_SHOW_ALL_GRIDLINES);

    // workbook_close writes the file and frees the workbook. A failure there, such as a path that
    // cannot be created, comes back as an lxw_error whose text is passed on.
    const lxw_error err = workbook_close(book);
    if (err != LXW_NO_ERROR) {
        if (message)
            *message = QString::fromUtf8(lxw_strerror(err));
        return false;
    }
    return true;
}

} // namespace lhc
