/*
 * Holds amounts to kMaxLineAmount: the order's own amount and the stake of every line it produces.
 */
#include "entry/EntryLimit.h"

#include "app/Amount.h"
#include "entry/Posting.h"

#include <cmath>

namespace lhc {

namespace {

QString tooLarge()
{
    return QStringLiteral("单项金额超过") + formatAmount(kMaxLineAmount);
}

} // namespace

bool WithinEntryLimit(double amount)
{
    // The magnitude is rounded before comparing, so negative amounts are held to the same limit.
    return std::isfinite(amount) && std::round(std::fabs(amount)) <= kMaxLineAmount;
}

QString EntryLimitMessage()
{
    return QStringLiteral("金额数值过大，可能是您输错了吧？");
}

QString EntryLimitRefusal(const TXzRec &order)
{
    // Builds the rows first; the overload below accepts rows the caller already has.
    return EntryLimitRefusal(order, BuildOrderRows(order));
}

QString EntryLimitRefusal(const TXzRec &order, const OrderRows &rows)
{
    // Non-finite amounts are checked first, so they get "金额无效" rather than the too-large message.
    if (!std::isfinite(order.XzJe) || !std::isfinite(order.XzZe))
        return QStringLiteral("金额无效");
    if (!WithinEntryLimit(order.XzJe))
        return tooLarge();
    for (double line : rows.stakes()) {
        if (!std::isfinite(line))
            return QStringLiteral("金额无效");
        if (!WithinEntryLimit(line))
            return tooLarge();
    }
    return {};
}

} // namespace lhc
