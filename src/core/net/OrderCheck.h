#pragma once

#include "entry/BetOrder.h"

#include <QString>

namespace lhc {

// What an order exchanged with another station books, worked out from its lines rather than
// taken from the total it declares. The server checks every received order with it before
// anything is written, and the upstream client checks an order before sending it.
struct OrderCheck {
    enum class Verdict { Ok, Negative, Invalid };
    Verdict verdict = Verdict::Invalid;
    // The sum of the order's lines, rounded: the figure checked against the credit, lowered from
    // it and stored as the order's total.
    double stake = 0;
    // Why an Invalid order is refused (the reply carries it after "Ed:").
    QString reason;
};

// Invalid: an order the order rules refuse (CheckOrderRules: unknown kind or method, items that do
// not fit the kind), an amount that is not finite or a line above kMaxLineAmount, no line at all, a
// stake of 0, or a declared total that differs from the lines by more than their rounding (half of
// the last kept decimal per line). Negative: a line or amount below 0,
// which a station may not send; a reduction is for the dealer to enter.
OrderCheck CheckNetworkOrder(const TXzRec &order);

// Whether a received order identifier can stand for its order: 32 hexadecimal digits as this program
// writes them (NewGuidStr), or the same GUID in its braced, hyphenated form, which other stations'
// software may send. A resend is recognised by it, so an empty or malformed one is never booked.
bool IsWellFormedOrderId(const QString &id);

// The refusal reply of an Invalid order.
QString invalidOrderReply(const OrderCheck &check);

} // namespace lhc
