/*
 * Looks for USER-GUIDE.md in three folders and returns the canonical path of the first regular
 * file found, else an empty string.
 */
#include "app/UserGuide.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace lhc {

QString userGuidePath()
{
    const QString name = QStringLiteral("USER-GUIDE.md");
    const QStringList folders{
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/doc/lhc"),
        QStringLiteral(LHC_INSTALLED_DOC_DIR),
        QStringLiteral(LHC_SOURCE_DOC_DIR),
    };
    // The order matters: a copy beside the program wins over the other two.
    for (const QString &folder : folders) {
        const QFileInfo guide(QDir(folder).filePath(name));
        if (guide.isFile())
            return guide.canonicalFilePath();
    }
    return {};
}

} // namespace lhc
