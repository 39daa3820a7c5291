#pragma once

#include "domain/PlayKinds.h"
#include "entry/OrderDeletion.h"
#include "entry/Posting.h"

#include <QList>
#include <QString>

#include <array>

namespace lhc {

// A bet text has a section per play kind, in the order of PlayKind. Their headings:
// "上报散码数据:", "上报包特数据:", "上报平码数据:", "上报特平数据:".
QString betSectionHeading(PlayKind section);

// One item of each section as the quick text parser reads it: 07=200; 二肖鼠牛=100 (鼠=100 for a
// bundle type that is no count of signs or tails); 五不中 03 04 05 06 07=100 or 总大=50; 一肖龙=30.
QString singleLineText(int number, double amount);
QString bundleLineText(const QString &method, const QString &item, double amount);
QString regularLineText(const QString &kind, const QString &item, double amount);
QString anyPositionLineText(const QString &kind, const QString &item, double amount);

// Stake lines of orders: what the single-number rows put on each number, the bundle-special rows
// and the any-position and linked-number rows. (A bundle's "包特摊入" row adds no stake.)
struct OrderLines {
    std::array<double, 49> single{};
    QList<OrderRows::Line> bundles;
    QList<OrderRows::Line> items; // the kind in `method`: "三中二", "总大", "平特一肖" …

    bool isEmpty() const;
    // The lines in the strict form: for each section that has lines its heading, a line break and
    // the items joined by blanks; sections separated by line breaks. ParseBetText reads it back
    // (entry separator a blank, key separator "=").
    QString strictText() const;
};

// The lines an order writes (BuildOrderRows), before anything is written.
OrderLines orderLines(const OrderRows &rows);

// The stored lines of one order. Throws DbError.
OrderLines storedOrderLines(const QString &id);
// The stored lines of one account of one kind, as ClearOrdersOfKind removes them. Throws DbError.
OrderLines storedLinesOfKind(const QString &name, LineKind kind);

} // namespace lhc
