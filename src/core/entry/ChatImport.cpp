/*
 * Builds bet orders from a chat text. ParseChatText supplies the four normalised lists, and
 * BuildChatOrders turns all single-number entries into one order and every other entry into an
 * order of its own. The per-number sums of single-number stakes are checked against the entry
 * limit, and then every order must pass CheckOrderRules. Every failure returns ok false with a
 * message and no orders.
 */
#include "entry/ChatImport.h"

#include "app/Amount.h"
#include "domain/PlayKinds.h"
#include "entry/EntryLimit.h"
#include "entry/OrderRules.h"
#include "entry/Posting.h"
#include "numbers/Groups.h"
#include "store/DataAccess.h"

namespace lhc {

namespace {

const QStringList kTotals = {QStringLiteral("总大"), QStringLiteral("总小"), QStringLiteral("总单"),
                             QStringLiteral("总双")};

TXzRec orderFor(const QString &name, const QString &type, const QString &method, const QString &item, double amount)
{
    // Passes the one amount as both amount arguments of makeOrder.
    return makeOrder(name, type, method, item, amount, amount);
}

QString quoted(const QString &items)
{
    // Wraps an item list in double quotes, the form stored for any-position and linked orders.
    return QLatin1Char('"') + items + QLatin1Char('"');
}

} // namespace

double SingleNumberTotal(const QStringList &entries)
{
    double total = 0;
    for (const QString &entry : entries) {
        const qsizetype eq = entry.indexOf(u'=');
        const QString key = entry.left(eq);
        const double amount = entry.mid(eq + 1).toDouble();
        // Each entry is "key=amount"; a key that numberOf reads as a number counts once, and any
        // other key counts as many times as its group has numbers. With a group of n numbers,
        // "龙=100" adds 100·n; each product is rounded, and the sum is rounded once more.
        const int count = numberOf(key) > 0 ? 1 : GetListCount(GroupNumbers(key));
        total += RoundAmount(amount * count);
    }
    return RoundAmount(total);
}

ChatOrders BuildChatOrders(const QString &name, const QString &text, const ChatFormat &format)
{
    ChatOrders out;
    ParsedChat parsed = ParseChatText(text, format);
    out.ok = parsed.ok;
    out.message = parsed.message;
    out.reading = std::move(parsed.reading);
    if (!out.ok)
        return out;

    if (!parsed.single.isEmpty()) {
        // The order is made with amount 0 and its total set afterwards, because this one order
        // carries every single-number stake.
        TXzRec order = orderFor(name, kTypeSingle, kMethodEntries, parsed.single.join(u','), 0);
        order.XzZe = SingleNumberTotal(parsed.single);
        // Each entry passed the parser; several on one number add up on its line.
        const NumberSpread lines = SpreadList(order.XzItem);
        // Checks the summed stake per number, so two entries on one number that each pass can
        // still be refused together; the message shows the column name without its first
        // character.
        for (qsizetype i = 0; i < lines.columns.size(); ++i) {
            if (!WithinEntryLimit(lines.amounts.at(i))) {
                out.ok = false;
                out.message = {QStringLiteral("散码部份 ") + lines.columns.at(i).mid(1) +
                                   QStringLiteral(" 的下注金额合计 ") + formatAmount(lines.amounts.at(i)) +
                                   QStringLiteral(" 过大，不符合常规。"),
                               MessageIcon::Information};
                return out;
            }
        }
        out.orders << order;
    }
    for (const QString &entry : std::as_const(parsed.bundle)) {
        const QStringList parts = entry.split(u'|');
        // The parts are type, items and amount, as the parser wrote them.
        out.orders << orderFor(name, kTypeBundle, parts[0], parts[1], RoundAmount(parts[2].toDouble()));
    }
    for (const QString &entry : std::as_const(parsed.anyPosition)) {
        const QStringList parts = entry.split(u'|');
        out.orders << orderFor(name, linkedType(anyPositionKind(parts[0])), kMethodEach, quoted(parts[1]),
                               RoundAmount(parts[2].toDouble()));
    }
    for (const QString &entry : std::as_const(parsed.linked)) {
        const QStringList parts = entry.split(u'|');
        const QString &kind = parts[0];
        const bool total = kTotals.contains(kind);
        // A total has only two parts, so the amount is read from the last part and the kind itself
        // is stored as the item.
        out.orders << orderFor(name, linkedType(kind), kMethodEach, total ? kind : quoted(parts[1]),
                               RoundAmount(parts.last().toDouble()));
    }
    // The rules run only after every order is built; the first failing order clears them all.
    for (const TXzRec &order : std::as_const(out.orders)) {
        if (const OrderRuleCheck rules = CheckOrderRules(order); !rules.ok) {
            out.ok = false;
            out.message = ParseMessage{rules.ErrInfo, MessageIcon::Information};
            out.orders.clear();
            return out;
        }
    }
    return out;
}

} // namespace lhc
