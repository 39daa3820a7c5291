#include "app/HeapReuse.h"
#include "app/ProgramIcon.h"
#include "app/StartUp.h"
#include "app/TimeStamp.h"
#include "webreport/WebReportSetup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char **argv)
{
    lhc::resolveLocalTimeZoneOnce(); // before any thread
    lhc::keepFreedHeapForReuse();
    lhc::installWebReport(); // before the application: it may set the browser engine's environment
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lhc"));
    QApplication::setOrganizationName(QStringLiteral("lhc"));
    QApplication::setApplicationVersion(QStringLiteral(LHC_VERSION));
    QApplication::setWindowIcon(lhc::programIcon());
    // Qt's own texts (standard buttons, file dialogs, --help) in the program's language.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qt_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    return lhc::runDesktop(QApplication::arguments());
}
