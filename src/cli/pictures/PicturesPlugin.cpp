/*
 * Qt plugin implementing PicturesModule, which is how the CLI gets drawing code. makeApplication
 * returns a full QApplication on the offscreen platform, so charts and PDFs can render without a
 * display. The write methods forward to the render functions. writeChart takes ownership of each
 * chart, deletes it on return, and yields the chart's title, or an empty string when writing the
 * SVG fails.
 */
#include "PicturesModule.h"
#include "render/StatementDocument.h"
#include "render/TrendCharts.h"

#include <QApplication>
#include <QChart>
#include <QObject>

namespace lhc::cli {

namespace {

QString writeChart(QChart *drawn, const QString &path, const QSize &size, QString *message)
{
    const std::unique_ptr<QChart> chart(drawn);
    if (!writeChartSvg(chart.get(), path, size, message))
        return {};
    return chart->title();
}

} // namespace

class PicturesPlugin : public QObject, public PicturesModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID LhcCliPicturesModule_iid)
    Q_INTERFACES(lhc::cli::PicturesModule)

public:
    std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv) override
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QApplication>(argc, argv);
    }

    bool writeStatementPdf(const QStringList &lines, const QString &title, const QString &path,
                           QString *message) override
    {
        return lhc::writeStatementPdf(lines, title, path, message);
    }

    QString writeMissPlot(const MissSeries &series, const QString &item, const QString &path, const QSize &size,
                          QString *message) override
    {
        return writeChart(missChart(series, item), path, size, message);
    }

    QString writeHitCountPlot(const QList<HitCount> &counts, const QString &viewName, const QString &path,
                              const QSize &size, QString *message) override
    {
        return writeChart(frequencyChart(counts, viewName), path, size, message);
    }
};

} // namespace lhc::cli

#include "PicturesPlugin.moc"
