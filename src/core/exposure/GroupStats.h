#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace lhc {

// The kept single-number stake of one number group.
struct GroupTotal {
    QString category; // 大类
    QString group;    // 分组
    double total = 0; // 金额汇总
};

enum class GroupColumn { Category, Group, Total };

// Every group of the group table, in table order, summed over the keep view
// (spread bundle-special rows counted when "摊入包特" is on).
QList<GroupTotal> groupStats();
// The same over 49 "NN=value" lines.
QList<GroupTotal> groupStats(const QStringList &keepFigures);

// Sorts by one column; equal values keep their current order.
void sortGroupTotals(QList<GroupTotal> &totals, GroupColumn column, bool descending);
// The three display tables: rows 1–35, 36–70 and 71 onwards.
QList<QList<GroupTotal>> splitGroupTotals(const QList<GroupTotal> &totals);

} // namespace lhc
