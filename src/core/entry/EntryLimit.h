#pragma once

// The one limit on amounts that every way into the books asks: the main window's boxes and
// buttons, the entry dialogs, chat text, the command line, report batches and the network server.

#include "entry/BetOrder.h"

#include <QString>

namespace lhc {

struct OrderRows;

// The largest amount one line of an order may carry: a number's stake, a bundle, an item.
inline constexpr double kMaxLineAmount = 9999999;

// A finite amount whose absolute value, rounded to a whole number, is at most kMaxLineAmount.
bool WithinEntryLimit(double amount);

// What an entry screen says about a typed amount beyond the limit.
QString EntryLimitMessage();

// Why an order may not be booked, empty when it may: an amount that is not finite, the order's
// own amount (每注, 平摊, bundle or item) or one of the lines it writes beyond the limit.
QString EntryLimitRefusal(const TXzRec &order);
// The same with the rows already built from the order.
QString EntryLimitRefusal(const TXzRec &order, const OrderRows &rows);

} // namespace lhc
