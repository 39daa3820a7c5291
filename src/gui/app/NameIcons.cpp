/*
 * Draws the coloured dot shown before an account name and fills name lists with it. accountIcon
 * looks the account up by name. Network accounts get green, accounts whose Grade isn't
 * kLevelClient get red, and the rest get blue.
 */
#include "app/NameIcons.h"

#include "domain/BetOrder.h"
#include "store/DataAccess.h"

#include <QListWidget>
#include <QPainter>
#include <QPixmap>

namespace lhc {

namespace {

QIcon dot(const QColor &colour)
{
    // A 14-pixel transparent square holds a 10-pixel circle with a 2-pixel margin on each side.
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawEllipse(2, 2, 10, 10);
    return QIcon(pm);
}

} // namespace

QIcon accountIcon(const QString &name)
{
    const Tkhzl k = GetKhzlByName(name);
    if (k.Network)
        return dot(QColor(0, 150, 0));
    return dot(k.Grade != kLevelClient ? QColor(200, 0, 0) : QColor(0, 90, 200));
}

void fillNameList(QListWidget *list, const QStringList &names)
{
    list->clear();
    for (const QString &name : names)
        list->addItem(new QListWidgetItem(accountIcon(name), name));
}

} // namespace lhc
