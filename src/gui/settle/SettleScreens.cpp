/*
 * Opens a settlement screen by the objectName of the main-window button that was pressed. Each
 * screen runs modally on the stack and is destroyed when it returns. The history screen is first
 * set to the given side and person.
 */
#include "settle/SettleScreens.h"

#include "settle/Tfrm_DuiJian.h"
#include "settle/Tfrm_Lszd.h"
#include "settle/Tfrm_khqd.h"

namespace lhc {

bool openSettleScreen(const QString &buttonName, QWidget *parent, const QString &level, const QString &name)
{
    if (buttonName == QStringLiteral("RzBitBtn18")) {
        Tfrm_DuiJian screen(parent);
        // Modal to the main window only: the trend window it opens stays usable.
        screen.setWindowModality(Qt::WindowModal);
        screen.exec();
    } else if (buttonName == QStringLiteral("RzBitBtn14")) {
        Tfrm_Lszd screen(parent);
        // The side is pressed before the name is selected.
        screen.pressSide(level);
        screen.selectName(name);
        screen.exec();
    } else if (buttonName == QStringLiteral("RzBitBtn16")) {
        Tfrm_khqd screen(parent);
        screen.exec();
    } else {
        return false;
    }
    return true;
}

} // namespace lhc
