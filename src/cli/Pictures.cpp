#include "Pictures.h"

#ifdef LHC_CLI_PICTURES
#include "render/StatementDocument.h"
#include "render/TrendCharts.h"

#include <QApplication>
#include <QChart>
#endif

namespace lhc::cli {

namespace {

#ifdef LHC_CLI_PICTURES
// statement ... --pdf and trend plot.
bool drawsPictures(int argc, char **argv)
{
    bool trend = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray word(argv[i]);
        if (word == "--pdf" || word.startsWith("--pdf=") || (trend && word == "plot"))
            return true;
        trend = word == "trend";
    }
    return false;
}
#else
const QString kNoPictures = QStringLiteral("这个版本的 lhc-cli 没有绘图功能（编译时没有图形库）。");
#endif

} // namespace

std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv)
{
#ifdef LHC_CLI_PICTURES
    if (drawsPictures(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QApplication>(argc, argv);
    }
#endif
    return std::make_unique<QCoreApplication>(argc, argv);
}

bool writeStatementFile(const QStringList &lines, const QString &title, const QString &path, QString *message)
{
#ifdef LHC_CLI_PICTURES
    return writeStatementPdf(lines, title, path, message);
#else
    Q_UNUSED(lines);
    Q_UNUSED(title);
    Q_UNUSED(path);
    *message = kNoPictures;
    return false;
#endif
}

QString writeTrendPlot(int view, const QString &item, const TrendRange &range, const QString &path, const QSize &size,
                       QString *message)
{
#ifdef LHC_CLI_PICTURES
    std::unique_ptr<QChart> chart(item.isEmpty() ? frequencyChart(HitCounts(view, range), trendViewNames().value(view))
                                                 : missChart(missSeries(view, item, range), item));
    if (!writeChartSvg(chart.get(), path, size, message))
        return {};
    return chart->title();
#else
    Q_UNUSED(view);
    Q_UNUSED(item);
    Q_UNUSED(range);
    Q_UNUSED(path);
    Q_UNUSED(size);
    *message = kNoPictures;
    return {};
#endif
}

} // namespace lhc::cli
