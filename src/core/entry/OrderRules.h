#pragma once

#include "entry/BetOrder.h"

#include <QString>

namespace lhc {

// Whether an order's kind, method and items make a bet this program books: a known type and
// method, and items that fit the kind — a bundle-special bet within its category's count (CheckBaote)
// and named as that count, no item twice, a 特段 bundle of 24 or 25 numbers; an any-position bet of
// as many distinct signs or tails as its kind names; a linked-number bet of as many distinct
// numbers as its kind takes. Amounts are not looked at.
//
// Every way an order enters the book asks it: local entry before the order is sent or posted
// (PrepareOrder), the chat reading (BuildChatOrders) and orders from other stations
// (CheckNetworkOrder), so that none of them can book a bet that cannot lose.
struct OrderRuleCheck {
    bool ok = false;
    QString ErrInfo; // why not, when ok is false
};
OrderRuleCheck CheckOrderRules(const TXzRec &order);

} // namespace lhc
