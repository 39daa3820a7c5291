#pragma once

#include "entry/Posting.h"

#include <QString>
#include <QVariantList>

namespace lhc {

// Writes the Plm rows of an any-position or linked-number order inside the caller's
// transaction, many rows per statement (an order can cover hundreds of thousands of
// combinations): each row the head values (ID, 上报单号, 时间, 操作员, 级别, 姓名) and one line.
// Throws DbError.
void InsertPlmRows(const QVariantList &head, const QList<OrderRows::Line> &lines);

// The numbers of an item (GroupNumbers), without the general lookup for a plain combination of
// numbers such as "01,02,03".
QString ItemNumbers(const QString &item);

} // namespace lhc
