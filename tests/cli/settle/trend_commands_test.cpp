/*
 * Checks the trend commands of the external program over a fixture holding five imported draws.
 * plot writes charts as SVG files without opening a window, show prints tables, and delete and
 * clear remove periods once confirmed. The draws span periods 2025149 to 2026003, across a year
 * boundary, so range and label checks see both years. One test copies the binary alone into a
 * temporary directory and points LHC_CLI at it for two runs, then restores the variable before its
 * checks.
 */
#include "CliRun.h"
#include "TestDatabase.h"

#include "settle/trend/DrawList.h"
#include "settle/trend/TrendDraws.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lhc;
using lhc::test::CliRun;

namespace {

class TrendCommandsTest : public lhc::test::SqliteTest {
protected:
    void SetUp() override
    {
        SqliteTest::SetUp();
        QString message;
        // Each import line is a seven-digit period followed by seven two-digit numbers. The import
        // must report all 5 rows, or else its message is shown.
        ASSERT_EQ(importDrawList(QStringLiteral("202514901020304050612\n202515001020304050613\n202600101020304050614\n"
                                                "202600210111213141507\n202600301020304050615\n"),
                                 &message),
                  5)
            << message.toStdString();
    }
    CliRun cli(const QStringList &args) { return lhc::test::runCli(db->dataDir(), args); }
    // Builds a path for an output file inside the data directory.
    QString file(const char *name) { return db->dataDir() + QLatin1Char('/') + QString::fromLatin1(name); }
    static QString read(const QString &path)
    {
        QFile f(path);
        // Gives an empty string when the file cannot be opened, so the contains checks on it then
        // fail.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

} // namespace

TEST_F(TrendCommandsTest, PlotsAreWrittenAsSvgWithoutAWindow)
{
    // The miss chart for 07 is written to SVG. Stdout lists the file and a title spanning the
    // first and last period.
    CliRun r = cli({QStringLiteral("trend"), QStringLiteral("plot"), QStringLiteral("特码走势图"),
                    QStringLiteral("--item"), QStringLiteral("07"), QStringLiteral("--svg"), file("miss.svg")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out,
              QStringLiteral("文件\t标题\n") + file("miss.svg") +
                  QStringLiteral("\t07 遗漏期数（2025149 – 2026003）\n"));
    const QString svg = read(file("miss.svg"));
    EXPECT_TRUE(svg.contains(QStringLiteral("<svg")));
    EXPECT_TRUE(svg.contains(QStringLiteral("2026002"))) << "the periods under the line";

    // --width sets the SVG's viewBox width, and the height is expected to stay 400.
    r = cli({QStringLiteral("trend"), QStringLiteral("plot"), QStringLiteral("生肖"), QStringLiteral("--last=3"),
             QStringLiteral("--svg"), file("bars.svg"), QStringLiteral("--width=600")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(read(file("bars.svg")).contains(QStringLiteral("viewBox=\"0 0 600 400\"")));
    EXPECT_TRUE(read(file("bars.svg")).contains(QStringLiteral("<title>生肖 出现次数</title>")));

    // Items must belong to the chosen view, and plot requires --svg; breaking either rule is a
    // usage error.
    r = cli({QStringLiteral("trend"), QStringLiteral("plot"), QStringLiteral("生肖"), QStringLiteral("--item=07"),
             QStringLiteral("--svg"), file("x.svg")});
    EXPECT_EQ(r.code, 2) << "07 is no item of the zodiac view";
    r = cli({QStringLiteral("trend"), QStringLiteral("plot"), QStringLiteral("1")});
    EXPECT_EQ(r.code, 2) << "no --svg";
}

// A command line installed without the desktop package: lhc-cli alone, without its drawing module.
TEST_F(TrendCommandsTest, WithoutTheDrawingModulePlotsSayToInstallTheDesktopPackage)
{
    // Only the executable is copied, with nothing placed beside it, so the copy runs without the
    // drawing module.
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString built = qEnvironmentVariable("LHC_CLI");
    const QString alone = bin.filePath(QStringLiteral("lhc-cli"));
    ASSERT_TRUE(QFile::copy(built, alone));
    qputenv("LHC_CLI", alone.toLocal8Bit());
    CliRun plot = cli({QStringLiteral("trend"), QStringLiteral("plot"), QStringLiteral("生肖"), QStringLiteral("--svg"),
                       file("bars.svg")});
    CliRun show = cli(
        {QStringLiteral("trend"), QStringLiteral("show"), QStringLiteral("生肖"), QStringLiteral("--last=1")});
    // Restored right after the two runs, so later tests run the built binary again.
    qputenv("LHC_CLI", built.toLocal8Bit());

    // Plotting fails with code 1, prints an install hint and writes no file, while show still
    // prints its table.
    EXPECT_EQ(plot.code, 1);
    EXPECT_TRUE(plot.out.isEmpty());
    EXPECT_TRUE(plot.err.contains(QStringLiteral("请安装 lhc 软件包"))) << plot.err.toStdString();
    EXPECT_FALSE(QFile::exists(file("bars.svg")));
    EXPECT_EQ(show.code, 0) << show.err.toStdString();
    EXPECT_TRUE(show.out.contains(QStringLiteral("2026003"))) << show.out.toStdString();
}

TEST_F(TrendCommandsTest, DeleteAndClearAskFirst)
{
    // Deleting a period without --yes and without a terminal is a usage error.
    CliRun r = cli({QStringLiteral("trend"), QStringLiteral("delete"), QStringLiteral("2026"), QStringLiteral("1")});
    EXPECT_EQ(r.code, 2);
    r = cli({QStringLiteral("trend"), QStringLiteral("delete"), QStringLiteral("2026"), QStringLiteral("1"),
             QStringLiteral("--yes")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The deleted period is printed, and four of the five remain.
    EXPECT_EQ(r.out, QStringLiteral("期号\n2026001\n"));
    EXPECT_EQ(periodKeys().size(), 4);
    r = cli({QStringLiteral("trend"), QStringLiteral("delete"), QStringLiteral("2026"), QStringLiteral("1"),
             QStringLiteral("--yes")});
    EXPECT_EQ(r.code, 1) << "already gone";
    // A four-digit period number is refused as a usage error.
    r = cli({QStringLiteral("trend"), QStringLiteral("delete"), QStringLiteral("2026"), QStringLiteral("1234"),
             QStringLiteral("--yes")});
    EXPECT_EQ(r.code, 2);

    r = cli({QStringLiteral("trend"), QStringLiteral("clear"), QStringLiteral("--yes")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Clearing prints how many periods it removed.
    EXPECT_EQ(r.out, QStringLiteral("期数\n4\n"));
    EXPECT_TRUE(periodKeys().isEmpty());
}

TEST_F(TrendCommandsTest, APeriodRangeWithOneEndRunsToTheFirstOrTheLastPeriod)
{
    // Each case gives a range and the periods show should print, in order.
    const struct {
        QStringList range;
        QStringList periods;
    } cases[] = {
        {{QStringLiteral("--from"), QStringLiteral("2026002")}, {QStringLiteral("2026002"), QStringLiteral("2026003")}},
        {{QStringLiteral("--to"), QStringLiteral("2025150")}, {QStringLiteral("2025149"), QStringLiteral("2025150")}},
        {{QStringLiteral("--from"), QStringLiteral("2025150"), QStringLiteral("--to"), QStringLiteral("2026001")},
         {QStringLiteral("2025150"), QStringLiteral("2026001")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.range.join(u' ').toStdString());
        const CliRun r = cli(QStringList{QStringLiteral("trend"), QStringLiteral("show"), QStringLiteral("1")} +
                             c.range);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        QStringList periods;
        // The first line is the header; the first tab field of each later row is its period.
        for (const QString &line : r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(1))
            periods << line.section(QLatin1Char('\t'), 0, 0);
        EXPECT_EQ(periods, c.periods);
    }
    // A period that is not seven digits, a non-number and a reversed range are all usage errors
    // that leave stdout empty.
    for (const QStringList &wrong : {QStringList{QStringLiteral("--from"), QStringLiteral("2026")},
                                     QStringList{QStringLiteral("--to"), QStringLiteral("期号")},
                                     QStringList{QStringLiteral("--from"), QStringLiteral("2026003"),
                                                 QStringLiteral("--to"), QStringLiteral("2026001")}}) {
        const CliRun r = cli(QStringList{QStringLiteral("trend"), QStringLiteral("show"), QStringLiteral("1")} + wrong);
        EXPECT_EQ(r.code, 2) << wrong.join(u' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}
