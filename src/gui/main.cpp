#include "app/StartUp.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lhc"));
    QApplication::setOrganizationName(QStringLiteral("lhc"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/lhc.svg")));
    return lhc::runDesktop(QApplication::arguments());
}
