#pragma once

// Reading the banker and drag boxes of the linked-number dialog into item lists.

#include "entry/LinkedPlayTypes.h"

#include <QStringList>

namespace lhc {

// A box's items (`DmDataCheck` for the banker box, `tmDataCheck` for the drag box): for number
// types the digit pairs 01–49 (other pairs and a last single digit dropped); for animal and
// tail types the comma list of names, keeping only names of that category.
QStringList ReadLinkedBox(const QString &text, ItemKind kind);

// In "常规胆拖" the banker list holds at most k − 1 items: a longer one is cut from the end.
QStringList CutBankers(const QStringList &bankers, int k, InputMode mode);

// A box rewritten from the selected group buttons (`GetSelDm`, `GetSelTm`), groups in screen
// order: the comma list of the names for animal and tail types; for number types the numbers of
// the groups, one group after another and repeats kept, as one run of two-digit pairs.
QString SelectedGroupsText(const QStringList &groups, ItemKind kind);

// The items with later repeats removed.
QStringList FirstOccurrences(const QStringList &items);

} // namespace lhc
