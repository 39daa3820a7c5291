#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace lhc {

// What a selection of group buttons means.
enum class SelectionMode {
    Whole,   // "整组": the groups are bet as wholes
    Numbers, // "散码": the union of the groups' numbers
    Pick,    // "挑码": unions per category, intersected across categories
    Kill     // "杀码": all 49 numbers minus the groups' numbers
};

// The result of a pick: the numbers and the trace of its steps.
struct TselStr {
    QString hm; // comma list of two-digit numbers
    QString gc; // the pick trace
};

// Captions of the group buttons on the tabs "分组" and "更多", in panel order.
const QStringList &groupPanelFirstPage();
const QStringList &groupPanelSecondPage();
// Index in the second page after which the spacer stands (the buttons from here on follow it).
int groupPanelSpacerIndex();

// Selected names joined by "," in panel order (first page, then second).
QString joinSelectedGroups(const QStringList &selected);
// Selected numbers (1..49) ascending, two digits each, joined by ",".
QString joinSelectedNumbers(const QList<int> &numbers);

// "挑码" over the selected group names (comma list).
TselStr Gettmjg(const QString &selectedGroups);
// "杀码": the numbers left after removing every number of the selected groups.
QString GetSmjg(const QString &selectedGroups);
// How many stakes a selection counts: in mode "整组" the entries of GroupNumbers of the groups
// (duplicates counted), otherwise the selected numbers.
int GetSelSmGs(SelectionMode mode, const QString &selectedGroups, const QString &selectedNumbers);

// The numbers to mark after a group button changed, for each mode; `trace` gets the pick trace
// in mode "挑码". Mode "整组" leaves the marks alone: `changes` is false.
struct SelectionMarks {
    bool changes = false;
    QString numbers;
    QString trace;
};
SelectionMarks marksAfterGroupClick(SelectionMode mode, const QString &selectedGroups);

// The hint of a group button: caption(count码)：\r numbers separated by blanks.
QString groupHint(const QString &name);

} // namespace lhc
