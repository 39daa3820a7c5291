/*
 * Decides from the raw argv whether this run draws, and only then loads the drawing plugin, which
 * also supplies the application object. Every drawing call goes through the loaded module or
 * returns the saved load error. makeApplication must therefore run before the drawing calls,
 * because it sets g_module and g_moduleError, which writeStatementFile and writeTrendPlot read.
 */
#include "Pictures.h"
#include "PicturesModule.h"

#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

namespace lhc::cli {

namespace {

// Loaded by makeApplication for a command line that draws; null when it is missing.
PicturesModule *g_module = nullptr;
// The message the drawing calls return when the module is missing or failed to load; it stays
// empty when no load was attempted.
QString g_moduleError;

// statement ... --pdf and trend plot.
bool drawsPictures(int argc, char **argv)
{
    // The words are scanned before any parsing: --pdf or --pdf=… anywhere matches, and so does
    // plot right after trend. "trend plot" sets trend on the first word and matches on the second;
    // "plot trend" does not match.
    bool trend = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray word(argv[i]);
        if (word == "--pdf" || word.startsWith("--pdf=") || (trend && word == "plot"))
            return true;
        trend = word == "trend";
    }
    return false;
}

QString modulePath()
{
    // Before the application object exists, the program's folder comes from the process itself.
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    // The build-time folder LHC_CLI_PICTURES_DIR is joined to the program's folder, and cleanPath
    // resolves any .. in the result.
    return QDir::cleanPath(QFileInfo(program).absolutePath() +
                           QStringLiteral("/" LHC_CLI_PICTURES_DIR "/lhc-cli-pictures.so"));
}

void loadModule()
{
    const QString path = modulePath();
    if (!QFileInfo::exists(path)) {
        g_moduleError = QStringLiteral("绘图需要 lhc 软件包（桌面程序）里的绘图模块 ") + path +
            QStringLiteral("：请安装 lhc 软件包。");
        return;
    }
    QPluginLoader loader(path);
    // qobject_cast gives null both when loading fails and when the plugin's instance lacks the
    // PicturesModule interface.
    g_module = qobject_cast<PicturesModule *>(loader.instance());
    if (!g_module)
        g_moduleError = QStringLiteral("绘图模块无法加载（") + loader.errorString() +
            QStringLiteral("）：请安装与 lhc-cli 相同版本的 lhc 软件包。");
}

} // namespace

std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv)
{
    // A drawing run whose module loaded gets the module's application object. Any other run,
    // including a drawing run without the module, gets a plain QCoreApplication, and its drawing
    // command later fails with g_moduleError.
    if (drawsPictures(argc, argv)) {
        loadModule();
        if (g_module)
            return g_module->makeApplication(argc, argv);
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

bool writeStatementFile(const QStringList &lines, const QString &title, const QString &path, QString *message)
{
    if (!g_module) {
        *message = g_moduleError;
        return false;
    }
    return g_module->writeStatementPdf(lines, title, path, message);
}

QString writeTrendPlot(int view, const QString &item, const TrendRange &range, const QString &path, const QSize &size,
                       QString *message)
{
    if (!g_module) {
        *message = g_moduleError;
        return {};
    }
    // An empty item selects the bar chart of hit counts for the whole view, titled with the view's
    // name; otherwise it draws the miss series of that item.
    if (item.isEmpty())
        return g_module->writeHitCountPlot(HitCounts(view, range), trendViewNames().value(view), path, size, message);
    return g_module->writeMissPlot(missSeries(view, item, range), item, path, size, message);
}

} // namespace lhc::cli
