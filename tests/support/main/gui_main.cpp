#include "app/ProgramFont.h"
#include "app/WindowFit.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Headless by default, on one full-HD screen (the offscreen default is 800 x 600, smaller than
    // the main window): windows are placed as on an operator's desk. LHC_TEST_SCREEN ("1016x742")
    // gives another size; QT_SCALE_FACTOR scales it as a desktop's display setting does.
    QTemporaryDir screenDir;
    int width = 1920, height = 1080;
    const QStringList size = qEnvironmentVariable("LHC_TEST_SCREEN").split(QLatin1Char('x'));
    if (size.size() == 2 && size[0].toInt() > 0 && size[1].toInt() > 0) {
        width = size[0].toInt();
        height = size[1].toInt();
    }
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen") {
        const QString config = screenDir.filePath(QStringLiteral("screen.json"));
        QFile f(config);
        if (screenDir.isValid() && f.open(QIODevice::WriteOnly)) {
            f.write(QStringLiteral(R"({"screens": [{"name": "desk", "x": 0, "y": 0, "width": %1, "height": %2,
                        "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                        .arg(width)
                        .arg(height)
                        .toUtf8());
            f.close();
            platform = "offscreen:configfile=" + config.toLocal8Bit();
        } else {
            platform = "offscreen";
        }
    }
    qputenv("QT_QPA_PLATFORM", platform);
    if (qEnvironmentVariableIsEmpty("LHC_CLI"))
        qputenv("LHC_CLI", LHC_CLI_PATH);
    QApplication app(argc, argv);
    // Screens are measured and shown in the font the program itself uses.
    lhc::useProgramFont();
    // Windows and dialogs open whole on the screen, as the program opens them.
    lhc::keepWindowsOnScreen();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
