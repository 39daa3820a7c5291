/*
 * Fills a name list from the names stored for a level and builds the two checkable level buttons
 * shown above it.
 */
#include "widgets/NameList.h"

#include "app/NameIcons.h"
#include "domain/BetOrder.h"
#include "store/DataAccess.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

namespace lhc {

void fillNameList(QListWidget *list, const QString &level)
{
    QStringList names;
    GetKhList(level, names);
    fillNameList(list, names);
}

LevelButtons makeLevelButtons(QWidget *parent)
{
    LevelButtons b{new QToolButton(parent), new QToolButton(parent), new QHBoxLayout};
    b.client->setObjectName(QStringLiteral("SpdBtnWj"));
    b.client->setText(kLevelClient);
    b.dealer->setObjectName(QStringLiteral("SpdBtnSz"));
    b.dealer->setText(kLevelDealer);
    // The button group is exclusive by default, so one level is down at a time; the client button
    // starts down. The row layout has no parent until the caller installs it.
    auto *group = new QButtonGroup(parent);
    for (QToolButton *t : {b.client, b.dealer}) {
        t->setCheckable(true);
        t->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        group->addButton(t);
        b.row->addWidget(t);
    }
    b.client->setChecked(true);
    return b;
}

} // namespace lhc
