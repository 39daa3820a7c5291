#include "net/OrderCheck.h"

#include "app/Amount.h"
#include "app/Settings.h"
#include "domain/PlayKinds.h"
#include "entry/BetParser.h"
#include "entry/EntryLimit.h"
#include "entry/OrderRules.h"
#include "entry/Posting.h"
#include "numbers/Groups.h"
#include "store/DataAccess.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace lhc {

namespace {

OrderCheck invalid(const QString &reason)
{
    OrderCheck c;
    c.reason = reason;
    return c;
}

// Half of the last decimal that amounts keep: how far a rounded line may be from its exact share.
double halfUnit()
{
    return 0.5 * std::pow(10.0, Settings::instance().integer(Key::DECLEN));
}

} // namespace

OrderCheck CheckNetworkOrder(const TXzRec &order)
{
    if (!std::isfinite(order.XzJe) || !std::isfinite(order.XzZe))
        return invalid(QStringLiteral("金额无效"));
    if (const OrderRuleCheck rules = CheckOrderRules(order); !rules.ok)
        return invalid(rules.ErrInfo);
    // The order's own amount (每注, 平摊, bundle, item) is refused before any spreading.
    if (!WithinEntryLimit(order.XzJe))
        return invalid(EntryLimitRefusal(order, OrderRows{}));

    const OrderRows rows = BuildOrderRows(order);
    if (!rows.error.isEmpty())
        return invalid(rows.error);
    if (const QString refusal = EntryLimitRefusal(order, rows); !refusal.isEmpty())
        return invalid(refusal);
    const QList<double> lines = rows.stakes();
    bool negative = order.XzJe < 0 || order.XzZe < 0;
    double sum = 0;
    for (double line : lines) {
        negative = negative || line < 0;
        sum += line;
    }
    OrderCheck c;
    c.stake = RoundAmount(sum);
    if (negative) {
        c.verdict = OrderCheck::Verdict::Negative;
        return c;
    }
    // Every line must cover a number, except the four totals, which bet on the sum of the draw.
    const bool coversNothing = lines.isEmpty() || (rows.bundle && rows.bundle->numbers.isEmpty()) ||
        std::any_of(rows.items.cbegin(), rows.items.cend(),
                    [](const OrderRows::Line &l) { return l.numbers.isEmpty() && !IsTotalKind(l.method); });
    if (coversNothing)
        return invalid(QStringLiteral("没有可下注的号码或项目"));
    // A bet that costs nothing (0.04 rounded away, or a share too small to keep) is no bet.
    if (c.stake <= 0)
        return invalid(QStringLiteral("下注金额为0"));
    // Shares are rounded per line, so a declared total may differ from their sum by that much.
    const double slack = halfUnit() * static_cast<double>(lines.size()) + 1e-9 * std::max(1.0, std::fabs(c.stake));
    if (std::fabs(RoundAmount(order.XzZe) - c.stake) > slack)
        return invalid(QStringLiteral("总额") + formatAmount(order.XzZe) + QStringLiteral("与明细合计") +
                       formatAmount(c.stake) + QStringLiteral("不符"));
    c.verdict = OrderCheck::Verdict::Ok;
    return c;
}

bool IsWellFormedOrderId(const QString &id)
{
    static const QRegularExpression form(QStringLiteral(
        "^([0-9A-Fa-f]{32}|\\{?[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}?)$"));
    return form.match(id).hasMatch();
}

QString invalidOrderReply(const OrderCheck &check)
{
    return QStringLiteral("Ed:") + check.reason;
}

} // namespace lhc
