/*
 * Draws the coloured dot before account names: a transparent 14×14 pixmap with an antialiased
 * 10-pixel circle, its colour chosen by kind number or account.
 */
#include "main/NameIcons.h"

#include "entry/BetOrder.h"
#include "store/DataAccess.h"

#include <QPainter>
#include <QPixmap>

namespace lhc {

QIcon nameIcon(int which)
{
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // 3 gives green, 2 red, and every other value blue.
    p.setBrush(which == 3 ? QColor(0, 150, 0) : which == 2 ? QColor(200, 0, 0) : QColor(0, 90, 200));
    p.setPen(Qt::NoPen);
    p.drawEllipse(2, 2, 10, 10);
    return QIcon(pm);
}

QIcon nameIconOf(const Tkhzl &account)
{
    // The network flag is checked first, so a network account is green whatever its grade.
    return nameIcon(account.Network ? 3 : account.Grade != kLevelClient ? 2 : 1);
}

} // namespace lhc
