/*
 * Builds the pieces of a name list. fillNameList takes one level's names through GetKhList, looks
 * up each name's record to pick its dot, and refills the list, while makeLevelButtons makes the
 * two checkable level buttons sharing one group and one row.
 */
#include "main/NameList.h"

#include "entry/BetOrder.h"
#include "store/DataAccess.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace lhc {

QIcon nameIconOf(const Tkhzl &account)
{
    // Network comes before grade, so a network dealer is green; any grade but the client level is
    // red.
    const QColor colour = account.Network ? QColor(0, 150, 0)
                          : account.Grade != kLevelClient ? QColor(200, 0, 0)
                                                         : QColor(0, 90, 200);
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawEllipse(2, 2, 10, 10);
    return QIcon(pm);
}

void fillNameList(QListWidget *list, const QString &level)
{
    QStringList names;
    // The names are fetched before the list is cleared, and each name then costs one more record
    // lookup for its icon.
    GetKhList(level, names);
    list->clear();
    for (const QString &name : names)
        list->addItem(new QListWidgetItem(nameIconOf(GetKhzlByName(name)), name));
}

LevelButtons makeLevelButtons(QWidget *parent)
{
    // The row layout is made without a parent, so the caller must put it into a layout of its own.
    LevelButtons b{new QToolButton(parent), new QToolButton(parent), new QHBoxLayout};
    b.client->setObjectName(QStringLiteral("SpdBtnWj"));
    b.client->setText(kLevelClient);
    b.dealer->setObjectName(QStringLiteral("SpdBtnSz"));
    b.dealer->setText(kLevelDealer);
    // A QButtonGroup is exclusive by default, so checking one level button releases the other.
    auto *group = new QButtonGroup(parent);
    for (QToolButton *t : {b.client, b.dealer}) {
        t->setCheckable(true);
        t->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        group->addButton(t);
        b.row->addWidget(t);
    }
    // The client level starts down.
    b.client->setChecked(true);
    return b;
}

} // namespace lhc
