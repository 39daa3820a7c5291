/*
 * Checks one parsed order record before it is posted and returns ok or a refusal text.
 * CheckOrderRules dispatches on XzType. Single, group and range orders are checked by their
 * method. Bundle orders go through bundleRules. Types starting with the linked prefix go to
 * anyPositionRules, which splits the items and checks each one. Any unknown pair of type and
 * method is refused with both named.
 */
#include "entry/OrderRules.h"

#include "domain/PlayKinds.h"
#include "entry/Baote.h"
#include "entry/BetParser.h"
#include "entry/EntryRules.h"
#include "entry/Posting.h"
#include "numbers/Groups.h"

#include <QRegularExpression>
#include <QSet>

namespace lhc {

namespace {

OrderRuleCheck refuse(const QString &why)
{
    return OrderRuleCheck{false, why};
}

OrderRuleCheck passed()
{
    return OrderRuleCheck{true, {}};
}

OrderRuleCheck unknownKind(const TXzRec &order)
{
    return refuse(QStringLiteral("未知的下注类型：") + order.XzType + QLatin1Char(' ') + order.XzMethod);
}

// The first name given twice, or empty.
QString repeated(const QStringList &names)
{
    // Returns the first name that repeats, in list order: "鼠, 牛, 鼠" gives "鼠".
    QSet<QString> seen;
    for (const QString &name : names) {
        if (seen.contains(name))
            return name;
        seen.insert(name);
    }
    return {};
}

// A run of numbers written "05-28": both ends two digits, the first below the last.
bool validRange(const QString &item, qsizetype *count = nullptr)
{
    static const QRegularExpression form(QStringLiteral("^(\\d\\d)-(\\d\\d)$"));
    const QRegularExpressionMatch m = form.match(item.trimmed());
    if (!m.hasMatch())
        return false;
    const int from = numberOf(m.captured(1));
    const int to = numberOf(m.captured(2));
    // numberOf returning 0 marks a bad number. The ends must differ and ascend, so "05-28" counts
    // 24 and "28-05" fails.
    if (from == 0 || to == 0 || from >= to)
        return false;
    if (count)
        *count = to - from + 1;
    return true;
}

// The bundle types: a category that takes bundle-special bets, signs and tails named by their count
// ("二肖", "三尾"), and 特段.
bool isBundleType(const QString &method)
{
    if (method == kTypeRange)
        return true;
    // Categories with mostItems 0 take no bundle bets and are skipped. 生肖 and 尾数 match their count
    // kinds from 1 to mostItems; any other category matches its own name.
    for (const CategoryRow &c : categoryTable()) {
        if (c.mostItems == 0)
            continue;
        const bool counted = c.name == QStringLiteral("生肖") || c.name == QStringLiteral("尾数");
        if (!counted && method == c.name)
            return true;
        if (counted) {
            for (int k = 1; k <= c.mostItems; ++k)
                if (method == (c.name == QStringLiteral("生肖") ? signCountKind(k) : tailCountKind(k)))
                    return true;
        }
    }
    return false;
}

OrderRuleCheck bundleRules(const TXzRec &order)
{
    if (!isBundleType(order.XzMethod))
        return unknownKind(order);
    if (order.XzMethod == kTypeRange) {
        qsizetype count = 0;
        if (!validRange(order.XzItem, &count))
            return refuse(QStringLiteral("无效的特段：") + order.XzItem);
        // A bundle range must cover 24 or 25 numbers: "01-24" passes and "01-26" is refused.
        if (count != 24 && count != 25)
            return refuse(QStringLiteral("特段包特只能是 24 或 25 个号码!"));
        return passed();
    }
    // Duplicates are refused before CheckBaote. The type CheckBaote derives must then equal the
    // stated method.
    if (const QString twice = repeated(SplitList(order.XzItem)); !twice.isEmpty())
        return refuse(QStringLiteral("包特项目重复：") + twice);
    const Tbt bt = CheckBaote(order.XzItem);
    if (!bt.bt)
        return refuse(bt.ErrInfo);
    if (bt.btlx != order.XzMethod)
        return refuse(QStringLiteral("包特类型 ") + order.XzMethod + QStringLiteral(" 与项目 ") + order.XzItem +
                      QStringLiteral(" 不符"));
    return passed();
}

// One item of an any-position kind ("平特二肖"): as many distinct signs (or tails) as it names.
OrderRuleCheck anyPositionItem(const QString &kind, const QString &item)
{
    const QStringList names = SplitList(item);
    if (const QString twice = repeated(names); !twice.isEmpty())
        return refuse(QStringLiteral("平特项目重复：") + twice);
    const TPingte pt = pingteinfo(names);
    if (!pt.pt)
        return refuse(pt.ErrInfo);
    if (pt.ptlx != kind)
        return refuse(kind + QStringLiteral(" 与项目 ") + item + QStringLiteral(" 不符"));
    return passed();
}

// One combination of a linked-number kind: exactly `size` distinct numbers.
OrderRuleCheck linkedItem(const QString &kind, int size, const QString &item)
{
    const QStringList numbers = SplitList(item);
    QSet<int> seen;
    for (const QString &text : numbers) {
        const int n = numberOf(text);
        // The loop stops at the first bad or repeated number, which leaves `seen` short. For
        // example, with size 2, "03,03" leaves {3} and "03,05,07" leaves three numbers, and both
        // are refused.
        if (n == 0 || seen.contains(n))
            break;
        seen.insert(n);
    }
    if (seen.size() != size || numbers.size() != size)
        return refuse(kind + QStringLiteral(" 每注须是 ") + QString::number(size) + QStringLiteral(" 个不同的号码：") +
                      item);
    return passed();
}

bool isAnyPositionKind(const QString &kind)
{
    // Signs count 1 to 6 and tails 1 to 5, matching the any-position types of the linked table.
    for (int k = 1; k <= 6; ++k)
        if (kind == anyPositionKind(signCountKind(k)) || (k <= 5 && kind == anyPositionKind(tailCountKind(k))))
            return true;
    return false;
}

OrderRuleCheck anyPositionRules(const TXzRec &order)
{
    // The type must hold exactly one bar, and the kind after it is checked below.
    if (order.XzType.count(QLatin1Char('|')) != 1 || (order.XzMethod != kMethodEach && order.XzMethod != kMethodShare))
        return unknownKind(order);
    const QString kind = order.XzType.section(QLatin1Char('|'), 1);
    if (IsTotalKind(kind)) {
        // A bet on the sum of the draw names no item (or its own kind).
        const QString item = order.XzItem.trimmed();
        return item.isEmpty() || item == kind ? passed() : refuse(kind + QStringLiteral(" 不带项目：") + order.XzItem);
    }
    // A size of 0 means the kind is no linked-number kind.
    const int size = LinkedKindSize(kind);
    const bool anyPosition = isAnyPositionKind(kind);
    if (size == 0 && !anyPosition)
        return unknownKind(order);
    const QStringList items = SplitList(order.XzItem);
    if (items.isEmpty())
        return refuse(QStringLiteral("没有可下注的号码或项目"));
    // The first failing item decides the refusal; later items are not checked.
    for (const QString &item : items) {
        const OrderRuleCheck c = anyPosition ? anyPositionItem(kind, item) : linkedItem(kind, size, item);
        if (!c.ok)
            return c;
    }
    return passed();
}

} // namespace

OrderRuleCheck CheckOrderRules(const TXzRec &order)
{
    const QString &type = order.XzType;
    const QString &method = order.XzMethod;
    if (type == kTypeSingle)
        return method == kMethodEach || method == kMethodShare || method == kMethodEntries ? passed()
                                                                                           : unknownKind(order);
    if (type == kTypeGroup)
        return method == kMethodEach || method == kMethodShare ? passed() : unknownKind(order);
    if (type == kTypeRange) {
        if (method != kMethodEach && method != kMethodShare)
            return unknownKind(order);
        // Here the range only has to be well formed; the 24-or-25 count applies only to a bundle
        // range.
        return validRange(order.XzItem) ? passed() : refuse(QStringLiteral("无效的特段：") + order.XzItem);
    }
    if (type == kTypeBundle)
        return bundleRules(order);
    if (type.startsWith(kTypeLinkedPrefix))
        return anyPositionRules(order);
    return unknownKind(order);
}

} // namespace lhc
