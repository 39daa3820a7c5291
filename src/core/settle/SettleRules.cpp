/*
 * Settles single bet rows against a draw. PersonOdds holds one person's odds and rebate per play
 * type, built from pl rows. SettleBaoteRow and SettlePlmRow each pick the odds for a row, decide
 * win or tie, and derive its rebate, payout and result. PlmWins decides whether a regular-number
 * bet wins and under which win type, and SettlePlmRow uses that type to choose the odds. Amounts
 * are rounded at each step with RoundAmount. A result is positive when the stake is kept and
 * negative when a payout exceeds it.
 */
#include "settle/SettleRules.h"

#include "app/Amount.h"
#include "domain/PlayKinds.h"
#include "numbers/Groups.h"
#include "store/DataAccess.h"

#include <QVariant>

namespace lhc {

namespace {

// Numeric variant types are taken as they are. Anything else is read as trimmed text, so "12.5 "
// gives 12.5. Invalid, null, empty or non-numeric values return false and leave *out untouched.
bool readNumber(const QVariant &value, double *out)
{
    if (!value.isValid() || value.isNull())
        return false;
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong ||
        value.typeId() == QMetaType::Int) {
        *out = value.toDouble();
        return true;
    }
    bool ok = false;
    const double v = value.toString().trimmed().toDouble(&ok);
    if (ok)
        *out = v;
    return ok;
}

// Items containing kMonkey or kTailZero take suffixed odds. A miss method is found by looking it
// up in the joined kMissNames text.
const QString kMonkey = QStringLiteral("猴");
const QString kTailZero = QStringLiteral("尾0");
const QString kMissNames = QStringLiteral("五不中六不中七不中八不中九不中十不中");

// Odds and rebate of `method` + suffix, each falling back on its own to `method` when it is 0.
void suffixedOdds(const PersonOdds &odds, const QString &method, const QString &suffix, RowOutcome &out)
{
    // The two values fall back separately. When method+suffix has odds but a rebate of 0, the odds
    // stay suffixed and the rebate comes from the plain method.
    out.odds = odds.odds(method + suffix);
    if (out.odds == 0)
        out.odds = odds.odds(method);
    out.rebatePercent = odds.rebate(method + suffix);
    if (out.rebatePercent == 0)
        out.rebatePercent = odds.rebate(method);
}

// Only the six regular numbers are counted, not the special, and an item listed twice counts
// twice.
int regularHits(const DrawNumbers &draw, const QStringList &items)
{
    int hits = 0;
    for (const QString &item : items)
        if (draw.regular.contains(item))
            ++hits;
    return hits;
}

// Adds all seven drawn numbers, and text that is not a number counts as 0. For example, regular 01
// to 06 with special 49 gives 21 + 49 = 70.
int drawSum(const DrawNumbers &draw)
{
    int sum = draw.special.toInt();
    for (const QString &n : draw.regular)
        sum += n.toInt();
    return sum;
}

// Every item (a number or a group name) has one of its numbers among the seven drawn numbers.
bool everyItemDrawn(const DrawNumbers &draw, const QStringList &items)
{
    // An empty list never counts as all drawn.
    if (items.isEmpty())
        return false;
    for (const QString &item : items) {
        // Each item is expanded through GroupNumbers, and it counts as drawn when any of its
        // numbers is the special or a regular number.
        const QStringList numbers = SplitList(GroupNumbers(item));
        const bool drawn = std::any_of(numbers.begin(), numbers.end(),
                                       [&](const QString &n) { return n == draw.special || draw.regular.contains(n); });
        if (!drawn)
            return false;
    }
    return true;
}

} // namespace

// The first row for a play type wins and later duplicates are ignored. Validity is kept per value,
// so a non-numeric odds entry reads as 0 while its rebate can still count.
void PersonOdds::add(const QString &playType, const QVariant &odds, const QVariant &rebate)
{
    if (m_rows.contains(playType))
        return;
    PlayOdds row;
    row.oddsValid = readNumber(odds, &row.odds);
    row.rebateValid = readNumber(rebate, &row.rebate);
    m_rows.insert(playType, row);
}

double PersonOdds::odds(const QString &playType) const
{
    const auto it = m_rows.constFind(playType);
    return it != m_rows.constEnd() && it->oddsValid ? it->odds : 0.0;
}

double PersonOdds::rebate(const QString &playType) const
{
    const auto it = m_rows.constFind(playType);
    return it != m_rows.constEnd() && it->rebateValid ? it->rebate : 0.0;
}

// Unlike odds(), a missing or non-numeric entry gives 1, not 0.
double PersonOdds::specialOdds() const
{
    const auto it = m_rows.constFind(QStringLiteral("特码"));
    return it != m_rows.constEnd() && it->oddsValid ? it->odds : 1.0;
}

// 2.5 becomes 3 and -2.5 becomes -3.
double roundWhole(double value)
{
    return roundDecimal(value, 0, Rounding::HalfAwayFromZero);
}

// Items with kMonkey or kTailZero take suffixed odds. Otherwise the item's own play type is used
// when the person has a pl row for it, else the method's. A tie takes precedence over a win.
RowOutcome SettleBaoteRow(const DrawNumbers &draw, const QString &method, const QString &item, const QString &numbers,
                          double stake, const PersonOdds &odds, const QString &tieNumber, bool noRebateOnTie)
{
    RowOutcome out;
    const QStringList items = SplitList(item);
    if (items.contains(kMonkey)) {
        suffixedOdds(odds, method, kMonkey, out);
    } else if (items.contains(kTailZero)) {
        suffixedOdds(odds, method, kTailZero, out);
    } else {
        const QString type = odds.has(item) ? item : method;
        out.odds = odds.odds(type);
        out.rebatePercent = odds.rebate(type);
    }
    // The row wins when its number list contains the special number.
    out.won = SplitList(numbers).contains(draw.special);
    out.tied = !tieNumber.isEmpty() && tieNumber == draw.special;
    // On a tie the rebate is dropped only when noRebateOnTie is set; otherwise it is still
    // charged.
    out.rebate = out.tied && noRebateOnTie ? 0.0 : RoundAmount(stake * out.rebatePercent / 100);
    // Stake 100 at odds 40 gives payout 100 - 4000 = -3900. With a 10% rebate, a win's result is
    // -3900 - 10 = -3910 and a loss's is 100 - 10 = 90.
    out.payout = out.won && !out.tied ? RoundAmount(stake - RoundAmount(out.odds * stake)) : 0.0;
    // A tie returns the stake, so only the rebate leaves: stake 100 with a 10% rebate gives -10.
    if (out.tied)
        out.result = -out.rebate;
    else if (out.won)
        out.result = RoundAmount(out.payout - out.rebate);
    else
        out.result = RoundAmount(stake - out.rebate);
    return out;
}

// An empty win type means the row lost. winType may be null when only the verdict is wanted.
bool PlmWins(const DrawNumbers &draw, const QString &method, const QString &item, QString *winType)
{
    const QStringList items = SplitList(item);
    const int hits = regularHits(draw, items);
    const bool specialHit = items.contains(draw.special);
    QString type;
    if (method == QStringLiteral("平码")) {
        if (hits == 1)
            type = method;
    } else if (method == QStringLiteral("二全中")) {
        if (hits == 2)
            type = method;
    } else if (method == QStringLiteral("二中特")) {
        // With two regular hits the type is 中二, even when the special is among the items as well.
        if (hits == 2)
            type = QStringLiteral("二中特中二");
        else if (hits == 1 && specialHit)
            type = QStringLiteral("二中特中特");
    } else if (method == QStringLiteral("三全中")) {
        if (hits == 3)
            type = method;
    } else if (method == QStringLiteral("三中二")) {
        if (hits == 3)
            type = QStringLiteral("三中二中三");
        else if (hits == 2)
            type = QStringLiteral("三中二中二");
    } else if (!method.isEmpty() && kMissNames.contains(method)) {
        if (hits == 0 && !specialHit)
            type = method;
    } else if (method == QStringLiteral("硬碰")) {
        // Order matters here: the first item must be the special and the second a regular number.
        if (items.size() >= 2 && items.at(0) == draw.special && draw.regular.contains(items.at(1)))
            type = method;
    } else if (method == QStringLiteral("特串")) {
        if (hits == 1 && specialHit)
            type = method;
    } else if (method.startsWith(playKindName(PlayKind::AnyPosition))) {
        if (everyItemDrawn(draw, items))
            type = method;
    } else if (method == QStringLiteral("总大")) {
        if (drawSum(draw) >= 175)
            type = method;
    } else if (method == QStringLiteral("总小")) {
        if (drawSum(draw) <= 174)
            type = method;
    } else if (method == QStringLiteral("总单")) {
        if (drawSum(draw) % 2 == 1)
            type = method;
    } else if (method == QStringLiteral("总双")) {
        if (drawSum(draw) % 2 == 0)
            type = method;
    }
    if (winType)
        *winType = type;
    return !type.isEmpty();
}

// Plm rows have no tie, and the rebate is charged whether the row wins or loses.
RowOutcome SettlePlmRow(const DrawNumbers &draw, const QString &method, const QString &item, double stake,
                        const PersonOdds &odds)
{
    RowOutcome out;
    out.won = PlmWins(draw, method, item, &out.winType);
    const QStringList items = SplitList(item);
    if (items.contains(kMonkey)) {
        suffixedOdds(odds, method, kMonkey, out);
    } else if (items.contains(kTailZero)) {
        suffixedOdds(odds, method, kTailZero, out);
    } else if (method == QStringLiteral("三中二") || method == QStringLiteral("二中特")) {
        // The rebate is that of the lower prize; the odds those of the prize hit.
        const QString base = method == QStringLiteral("三中二") ? QStringLiteral("三中二中二")
                                                                : QStringLiteral("二中特中特");
        // A 三中二 row hitting three takes the odds of 三中二中三 but the rebate of 三中二中二. A lost row uses
        // the base type for both.
        out.rebatePercent = odds.rebate(base);
        out.odds = odds.odds(out.won ? out.winType : base);
    } else {
        out.odds = odds.odds(method);
        out.rebatePercent = odds.rebate(method);
    }
    out.rebate = RoundAmount(stake * out.rebatePercent / 100);
    out.payout = out.won ? RoundAmount(stake - RoundAmount(out.odds * stake)) : 0.0;
    out.result = RoundAmount(out.won ? out.payout - out.rebate : stake - out.rebate);
    return out;
}

} // namespace lhc
