#pragma once

#include <QString>

class QHBoxLayout;
class QListWidget;
class QToolButton;
class QWidget;

namespace lhc {

// Fills a list afresh with the names of a level ("玩家" or "上庄") in their order, each after its icon
// (the icons and the list filling of app/NameIcons).
void fillNameList(QListWidget *list, const QString &level);

// The level buttons above a name list: "玩家" (SpdBtnWj, down) and "上庄" (SpdBtnSz), one group, in a row.
struct LevelButtons {
    QToolButton *client;
    QToolButton *dealer;
    QHBoxLayout *row;
};
LevelButtons makeLevelButtons(QWidget *parent);

} // namespace lhc
