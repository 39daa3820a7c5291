#pragma once

#include "domain/Levels.h"

#include <QDateTime>
#include <QString>

namespace lhc {

// Where an order was entered (来源).
inline const QString kSourceLocal = QStringLiteral("本机");
inline const QString kSourceNetwork = QStringLiteral("网络");

// One bet order as callers fill it before posting.
struct TXzRec {
    QString XzGuid; // 32 hexadecimal digits
    QString XzOperator;
    QString KhGrad; // "玩家" or "上庄"
    QString KhName;
    QString XzType;   // "散码", "分组", "特段", "包特", "特平|" + kind
    QString XzMethod; // "每注", "平摊", "异额", a bundle type, ...
    QString XzItem;
    QString XzLy; // "本机" or "网络"
    QString Sbdh; // report order number, empty unless written by a report batch
    QDateTime XzTime;
    double XzJe = 0; // amount per number, per order or per item
    double XzZe = 0; // total of the order
};

// An order as a caller builds it; PrepareOrder fills the identity fields.
inline TXzRec makeOrder(const QString &name, const QString &type, const QString &method, const QString &item,
                        double amount, double total)
{
    TXzRec order;
    order.KhName = name;
    order.XzType = type;
    order.XzMethod = method;
    order.XzItem = item;
    order.XzJe = amount;
    order.XzZe = total;
    return order;
}

// The result of posting.
struct TXzInfo {
    bool Success = false;
    QString ErrInfo;
};

} // namespace lhc
