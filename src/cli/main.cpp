/*
 * Entry point of the command-line program. It first fixes the local time zone, before any thread
 * exists, and sets up heap reuse. It then builds the application object through makeApplication,
 * sets the organisation, name and version, and installs Qt's own Chinese translations when they
 * are found. Finally it hands every argument after the program name, with stdout and stderr
 * streams, to runCommandLine, whose result is the exit code.
 */
#include "CommandParser.h"
#include "Pictures.h"
#include "app/HeapReuse.h"
#include "app/TimeStamp.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTextStream>
#include <QTranslator>

int main(int argc, char **argv)
{
    lhc::resolveLocalTimeZoneOnce(); // before any thread
    lhc::keepFreedHeapForReuse();
    const std::unique_ptr<QCoreApplication> app = lhc::cli::makeApplication(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("lhc"));
    QCoreApplication::setApplicationName(QStringLiteral("lhc"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LHC_VERSION));
    // Qt's own texts (option errors, socket and file errors) in the program's language.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qt_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return lhc::cli::runCommandLine(QCoreApplication::arguments().mid(1), out, err);
}
