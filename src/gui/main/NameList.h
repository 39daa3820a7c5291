#pragma once

#include <QIcon>

class QHBoxLayout;
class QListWidget;
class QToolButton;
class QWidget;

namespace lhc {

struct Tkhzl;

// The icon before a name in the name lists: a network account, a dealer or a client.
QIcon nameIconOf(const Tkhzl &account);

// Fills a list afresh with the names of a level ("玩家" or "上庄") in their order, each after its icon.
void fillNameList(QListWidget *list, const QString &level);

// The level buttons above a name list: "玩家" (SpdBtnWj, down) and "上庄" (SpdBtnSz), one group, in a row.
struct LevelButtons {
    QToolButton *client;
    QToolButton *dealer;
    QHBoxLayout *row;
};
LevelButtons makeLevelButtons(QWidget *parent);

} // namespace lhc
