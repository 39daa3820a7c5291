#include "net/OrderCheck.h"

#include "app/Amount.h"
#include "app/Settings.h"
#include "entry/BetParser.h"
#include "entry/EntryLimit.h"
#include "entry/Posting.h"
#include "numbers/Groups.h"
#include "store/DataAccess.h"

#include <algorithm>
#include <cmath>

namespace lhc {

namespace {

const QString kEach = QStringLiteral("每注");
const QString kShare = QStringLiteral("平摊");
const QString kEntries = QStringLiteral("异额");

bool isBundleType(const QString &method)
{
    if (method == QStringLiteral("特段"))
        return true;
    for (const CategoryRow &c : categoryTable()) {
        if (c.mostItems == 0)
            continue;
        // Signs and tails are named by how many are bundled ("二肖", "三尾").
        const bool counted = c.name == QStringLiteral("生肖") || c.name == QStringLiteral("尾数");
        if (!counted && method == c.name)
            return true;
        if (counted) {
            const QString unit = c.name == QStringLiteral("生肖") ? QStringLiteral("肖") : QStringLiteral("尾");
            for (int k = 1; k <= c.mostItems; ++k)
                if (method == ChineseDigit(k) + unit)
                    return true;
        }
    }
    return false;
}

// The kinds after "特平|": any-position bets ("平特二肖", "平特三尾"), linked numbers and the four totals.
bool isAnyPositionKind(const QString &kind)
{
    if (LinkedKindSize(kind) > 0 || IsTotalKind(kind))
        return true;
    for (int k = 1; k <= 6; ++k)
        if (kind == QStringLiteral("平特") + ChineseDigit(k) + QStringLiteral("肖") ||
            (k <= 5 && kind == QStringLiteral("平特") + ChineseDigit(k) + QStringLiteral("尾")))
            return true;
    return false;
}

bool knownKind(const TXzRec &order)
{
    const QString &type = order.XzType;
    const QString &method = order.XzMethod;
    if (type == QStringLiteral("散码"))
        return method == kEach || method == kShare || method == kEntries;
    if (type == QStringLiteral("分组") || type == QStringLiteral("特段"))
        return method == kEach || method == kShare;
    if (type == QStringLiteral("包特"))
        return isBundleType(method);
    if (type.startsWith(QStringLiteral("特平|")) && type.count(QLatin1Char('|')) == 1)
        return isAnyPositionKind(type.section(QLatin1Char('|'), 1)) && (method == kEach || method == kShare);
    return false;
}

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
    if (!knownKind(order))
        return invalid(QStringLiteral("未知的下注类型：") + order.XzType + QLatin1Char(' ') + order.XzMethod);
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
                               std::any_of(rows.items.cbegin(), rows.items.cend(), [](const OrderRows::Line &l) {
                                   return l.numbers.isEmpty() && !IsTotalKind(l.method);
                               });
    if (coversNothing)
        return invalid(QStringLiteral("没有可下注的号码或项目"));
    // Shares are rounded per line, so a declared total may differ from their sum by that much.
    const double slack = halfUnit() * static_cast<double>(lines.size()) + 1e-9 * std::max(1.0, std::fabs(c.stake));
    if (std::fabs(RoundAmount(order.XzZe) - c.stake) > slack)
        return invalid(QStringLiteral("总额") + formatAmount(order.XzZe) + QStringLiteral("与明细合计") +
                       formatAmount(c.stake) + QStringLiteral("不符"));
    c.verdict = OrderCheck::Verdict::Ok;
    return c;
}

QString invalidOrderReply(const OrderCheck &check)
{
    return QStringLiteral("Ed:") + check.reason;
}

} // namespace lhc
