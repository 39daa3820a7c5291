/*
 * Picks the first installed family from a fixed list of CJK fonts, in list order, and makes it the
 * application's font at 9 points; when none is installed, the default font stays.
 */
#include "app/ProgramFont.h"

#include <QApplication>
#include <QFontDatabase>

namespace lhc {

void useProgramFont()
{
    for (const QString &family : {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                                  QStringLiteral("Source Han Sans SC"), QStringLiteral("Microsoft YaHei")}) {
        if (QFontDatabase::hasFamily(family)) {
            QFont f(family);
            f.setPointSize(9);
            QApplication::setFont(f);
            return;
        }
    }
}

} // namespace lhc
