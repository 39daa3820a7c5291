/*
 * Tests exporting order-history grids and listing stored orders. A GridData holds titles, rows and
 * a third member that is left empty here, and exportGrid writes it as tab text, CSV, HTML, RTF or
 * xlsx depending on ExportFormat. Its fourth argument allows an existing file to be replaced. The
 * export tests need no database and run once each. The listing test runs on every backend: it
 * fills xzlb directly and checks historyOrders' filters and the columns orderHistoryGrid builds
 * from the results.
 */
#include "TestDatabase.h"
#include "XlsxCells.h"

#include "admin/OrderHistory.h"
#include "store/DataAccess.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lhc;

namespace {

// Gives an empty array when the file cannot be opened, so a file that was never written fails the
// comparison instead of aborting.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The second row holds quotes, a newline and angle brackets so that each format's escaping is
// exercised.
const GridData kGrid{{QStringLiteral("时间"), QStringLiteral("总额"), QStringLiteral("摘要")},
                     {{QStringLiteral("2026-12-12 20:00:00"), QStringLiteral("30"), QStringLiteral("01,02 各15")},
                      {QStringLiteral("2026-12-12 20:01:00"), QStringLiteral("5"), QStringLiteral("a \"b\"\n<c>")}},
                     {}};

} // namespace

TEST(OrderHistoryExport, FileNamesGetTheFormatsExtensionOnce)
{
    struct Case {
        const char *name;
        ExportFormat format;
        const char *expected;
    };
    // The format's extension is added unless the name already ends with it, ignoring case:
    // "report.TXT" stays as it is, but "report.txt" exported as Csv becomes "report.txt.csv", and
    // Html uses ".htm".
    const Case cases[] = {
        {"report", ExportFormat::Text, "report.txt"},        {"report.TXT", ExportFormat::Text, "report.TXT"},
        {"report.txt", ExportFormat::Csv, "report.txt.csv"}, {"a.b", ExportFormat::Html, "a.b.htm"},
        {"x.XLSX", ExportFormat::Excel, "x.XLSX"},           {"x", ExportFormat::Rtf, "x.rtf"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(exportFileName(QString::fromUtf8(c.name), c.format), QString::fromUtf8(c.expected)) << c.name;
    // One filter per export format.
    EXPECT_EQ(exportFilters().size(), 5);
}

TEST(OrderHistoryExport, WritesEachFormat)
{
    QTemporaryDir dir;
    QString message;
    const QString text = dir.filePath(QStringLiteral("r.txt"));
    ASSERT_TRUE(exportGrid(kGrid, text, ExportFormat::Text, false, &message)) << message.toStdString();
    // Text output separates cells with tabs, ends lines with CRLF, turns a newline inside a cell
    // into a space and leaves quotes as they are.
    EXPECT_EQ(QString::fromUtf8(readAll(text)),
              QStringLiteral("时间\t总额\t摘要\r\n"
                             "2026-12-12 20:00:00\t30\t01,02 各15\r\n"
                             "2026-12-12 20:01:00\t5\ta \"b\" <c>\r\n"));

    const QString csv = dir.filePath(QStringLiteral("r.csv"));
    ASSERT_TRUE(exportGrid(kGrid, csv, ExportFormat::Csv, false, &message));
    // CSV starts with the UTF-8 byte order mark. A cell holding a comma, quote or newline is
    // wrapped in quotes with inner quotes doubled, and its newline is kept.
    EXPECT_EQ(readAll(csv),
              QByteArray("\xEF\xBB\xBF") +
                  QStringLiteral("时间,总额,摘要\r\n"
                                 "2026-12-12 20:00:00,30,\"01,02 各15\"\r\n"
                                 "2026-12-12 20:01:00,5,\"a \"\"b\"\"\n<c>\"\r\n")
                      .toUtf8());

    const QString html = dir.filePath(QStringLiteral("r.htm"));
    ASSERT_TRUE(exportGrid(kGrid, html, ExportFormat::Html, false, &message));
    // HTML escapes quotes and angle brackets as entities and keeps the newline.
    EXPECT_TRUE(QString::fromUtf8(readAll(html)).contains(QStringLiteral("<td>a &quot;b&quot;\n&lt;c&gt;</td>")));

    const QString rtf = dir.filePath(QStringLiteral("r.rtf"));
    ASSERT_TRUE(exportGrid(kGrid, rtf, ExportFormat::Rtf, false, &message));
    EXPECT_TRUE(readAll(rtf).startsWith("{\\rtf1"));
    EXPECT_TRUE(readAll(rtf).contains("{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}"))
        << "a CJK font for word processors";
    EXPECT_TRUE(readAll(rtf).contains("\\u26102?")) << "时 as a unicode escape";

    const QString xlsx = dir.filePath(QStringLiteral("r.xlsx"));
    ASSERT_TRUE(exportGrid(kGrid, xlsx, ExportFormat::Excel, false, &message)) << message.toStdString();
    // An xlsx file is a zip archive, which begins with the bytes "PK".
    EXPECT_TRUE(readAll(xlsx).startsWith("PK")) << "a zip container";
}

TEST(OrderHistoryExport, CsvCellsThatReadAsFormulasAreWrittenAsText)
{
    struct Case {
        const char *cell;
        const char *written;
    };
    // A cell starting with =, +, - or @ gets a leading apostrophe unless the whole cell is a plain
    // number. In the HYPERLINK case the apostrophe is added first and the CSV quoting then wraps
    // the result, so the apostrophe sits inside the quotes.
    const Case cases[] = {
        {"=1+2", "'=1+2"},
        {"+86 139", "'+86 139"},
        {"-2+3+cmd|' /C calc'!A0", "'-2+3+cmd|' /C calc'!A0"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"=HYPERLINK(\"x\",\"y\")", "\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\""},
        {"-5", "-5"}, // a plain number stays a number
        {"-12.5", "-12.5"},
        {"a=b", "a=b"}, // only the first character counts
        {"", ""},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        const QString path = dir.filePath(QStringLiteral("g.csv"));
        const GridData grid{{QStringLiteral("摘要")}, {{QString::fromUtf8(c.cell)}}, {}};
        QString message;
        // Overwrite is true because each case writes to the same path.
        ASSERT_TRUE(exportGrid(grid, path, ExportFormat::Csv, true, &message)) << message.toStdString();
        const QList<QByteArray> lines = readAll(path).split('\n');
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines.at(1).trimmed(), QByteArray(c.written)) << c.cell;
    }
}

TEST(OrderHistoryExport, AmountsAreNumbersInTheSpreadsheet)
{
    OrderHeader a;
    a.time = QStringLiteral("2026-12-12 20:00:00");
    a.name = QStringLiteral("甲");
    a.total = 2.5;
    a.summary = QStringLiteral("01,02 各1.25");
    OrderHeader b = a;
    b.total = 1200;
    // With true the name column is included, which puts 总额 fourth, in spreadsheet column D.
    const GridData grid = orderHistoryGrid({a, b}, true);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.xlsx"));
    QString message;
    ASSERT_TRUE(exportGrid(grid, path, ExportFormat::Excel, false, &message)) << message.toStdString();

    const auto cells = lhc::test::readXlsxCells(path);
    ASSERT_EQ(grid.titles.indexOf(QStringLiteral("总额")), 3);
    EXPECT_EQ(cells.value(QStringLiteral("D1")).value, QStringLiteral("总额"));
    // The type "n" marks a numeric cell, so totals can be summed in the spreadsheet.
    EXPECT_EQ(cells.value(QStringLiteral("D2")).type, QStringLiteral("n"));
    EXPECT_EQ(cells.value(QStringLiteral("D2")).value, QStringLiteral("2.5"));
    EXPECT_EQ(cells.value(QStringLiteral("D3")).value, QStringLiteral("1200"));
    // Times and texts stay text.
    EXPECT_EQ(cells.value(QStringLiteral("A2")).type, QStringLiteral("s"));
    EXPECT_EQ(cells.value(QStringLiteral("F2")).value, QStringLiteral("01,02 各1.25"));
    // Column A is widened to at least the 19 characters of a time string.
    EXPECT_GE(lhc::test::xlsxColumnWidth(path, QStringLiteral("A")), 19) << "a whole time fits";
}

TEST(OrderHistoryExport, AnExistingFileIsReplacedOnlyWhenConfirmed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.txt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    QString message;
    // Without confirmation an existing file makes the export fail with the overwrite question, and
    // the old contents stay.
    EXPECT_FALSE(exportGrid(kGrid, path, ExportFormat::Text, false, &message));
    EXPECT_EQ(message, QStringLiteral("文件名已存在，是否覆盖  "));
    EXPECT_EQ(readAll(path), QByteArray("keep"));
    EXPECT_TRUE(exportGrid(kGrid, path, ExportFormat::Text, true, &message));
    EXPECT_TRUE(readAll(path).startsWith(QStringLiteral("时间").toUtf8()));
}

class OrderHistoryTest : public lhc::test::DatabaseTest {};

TEST_P(OrderHistoryTest, ListsByLevelOrNameInEntryOrder)
{
    struct Row {
        const char *id, *level, *name, *source;
        double total;
    };
    const Row rows[] = {{"A", "玩家", "散客", "本机", 10},
                        {"B", "上庄", "上家", "网络", 4},
                        {"C", "玩家", "甲", "网络", 2.5},
                        {"D", "玩家", "散客", "本机", 1}};
    // All four orders share one time, so the order of the listing can only come from the order of
    // insertion.
    for (const Row &r : rows)
        ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO xzlb (ID, 时间, 操作员, 级别, 姓名, 来源, 总额, 摘要) "
                                         "VALUES (?, '2026-12-12 20:00:00', '主机', ?, ?, ?, ?, 'x')"),
                          {QString::fromUtf8(r.id), QString::fromUtf8(r.level), QString::fromUtf8(r.name),
                           QString::fromUtf8(r.source), r.total}));
    auto ids = [](const QList<OrderHeader> &orders) {
        QString out;
        for (const OrderHeader &o : orders)
            out += o.id;
        return out;
    };
    // With no arguments every order is listed; a level filters by level, and a level with a name
    // filters by both.
    EXPECT_EQ(ids(historyOrders()), QStringLiteral("ABCD"));
    EXPECT_EQ(ids(historyOrders(QStringLiteral("玩家"))), QStringLiteral("ACD"));
    EXPECT_EQ(ids(historyOrders(QStringLiteral("上庄"))), QStringLiteral("B"));
    EXPECT_EQ(ids(historyOrders(QStringLiteral("玩家"), QStringLiteral("散客"))), QStringLiteral("AD"));

    const GridData all = orderHistoryGrid(historyOrders(), true);
    EXPECT_EQ(all.titles,
              (QStringList{QStringLiteral("时间"), QStringLiteral("操作员"), QStringLiteral("姓名"),
                           QStringLiteral("总额"), QStringLiteral("来源"), QStringLiteral("摘要")}));
    // Row 2 is order C, whose total is written as "2.5" with no trailing zeros.
    EXPECT_EQ(all.rows.at(2).at(3), QStringLiteral("2.5"));
    const GridData one = orderHistoryGrid(historyOrders({}, QStringLiteral("甲")), false);
    // With false the name column is left out, leaving five titles.
    EXPECT_EQ(one.titles.size(), 5) << "the name column is hidden when one name is shown";
    EXPECT_EQ(one.rows.first(),
              (QStringList{QStringLiteral("2026-12-12 20:00:00"), QStringLiteral("主机"), QStringLiteral("2.5"),
                           QStringLiteral("网络"), QStringLiteral("x")}));
}

LHC_INSTANTIATE_BACKENDS(OrderHistoryTest);
