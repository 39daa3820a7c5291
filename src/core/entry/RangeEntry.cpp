/*
 * Checks the three boxes of the special-range dialog in a fixed order, each refusal naming the box
 * to focus. A valid range becomes a 包特 bundle order, a 特段 order, or hand-back text in a mode that
 * does not post. The checks run in this order: all empty closes, then presence, the 01–49 range,
 * start below end, the amount box, bundle size, amount parsing, and the entry limit.
 */
#include "entry/RangeEntry.h"

#include "app/Amount.h"
#include "domain/PlayKinds.h"
#include "entry/EntryLimit.h"
#include "numbers/Groups.h"
#include "store/DataAccess.h"

namespace lhc {

namespace {

int drawNumber(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    // Non-integer text or a value outside 1–49 gives 0, which RangeSubmit treats as invalid; " 7 "
    // gives 7.
    return ok && n >= 1 && n <= 49 ? n : 0;
}

} // namespace

QString PadRangeNumber(const QString &text)
{
    const QString t = text.trimmed();
    // "7" becomes "07"; " 12 " comes back trimmed as "12"; "a" stays "a".
    return t.size() == 1 && t.at(0).isDigit() ? QStringLiteral("0") + t : t;
}

DialogOutcome RangeSubmit(const QString &name, const QString &startText, const QString &endText,
                          const QString &amountText, RangeButton button, const QString &mode)
{
    const QString start = startText.trimmed();
    const QString end = endText.trimmed();
    if (start.isEmpty() && end.isEmpty() && amountText.trimmed().isEmpty())
        return DialogOutcome::close();
    if (start.isEmpty())
        return DialogOutcome::refuse(QStringLiteral("请输入起始号码。"), RangeStart);
    if (end.isEmpty())
        return DialogOutcome::refuse(QStringLiteral("请输入终止号码。"), RangeEnd);
    const int from = drawNumber(start);
    if (from == 0)
        return DialogOutcome::refuse(
            QStringLiteral("合法的号码必须是在 01..49 之间的号码,您输入的起始号码不在此范围，请重输。"), RangeStart);
    const int to = drawNumber(end);
    if (to == 0)
        return DialogOutcome::refuse(
            QStringLiteral("合法的号码必须是在 01..49 之间的号码,您输入的终止号码不在此范围，请重输。"), RangeEnd);
    // Equal start and end are refused, so a range always covers at least two numbers.
    if (from >= to)
        return DialogOutcome::refuse(QStringLiteral("终止号码必须大于起始号码。"), RangeEnd);
    if (amountText.trimmed().isEmpty())
        return DialogOutcome::refuse(QStringLiteral("请输入金额。"), RangeAmount);

    const int count = to - from + 1;
    // The bundle size is checked before the amount is parsed: 01–24 gives count 24−1+1 = 24 and
    // passes.
    if (button == RangeButton::Bundle && count != 24 && count != 25)
        return DialogOutcome::refuse(QStringLiteral("特段包特只能是 24 或 25 个号码!"), -1, MsgIcon::Warning);
    const std::optional<double> typed = DialogAmount(amountText);
    if (!typed)
        return DialogOutcome::refuse(DialogAmountError(amountText), RangeAmount, MsgIcon::Warning);
    if (!WithinEntryLimit(*typed))
        return DialogOutcome::refuse(EntryLimitMessage(), RangeAmount);
    const double amount = RoundAmount(*typed);
    const QString item = numberText(from) + QLatin1Char('-') + numberText(to);

    if (button == RangeButton::Bundle)
        return DialogOutcome::post(makeOrder(name, kTypeBundle, kTypeRange, item, amount, amount));
    const bool share = button == RangeButton::Share;
    if (!isPostingMode(mode)) {
        // The hand-back share is rounded to two decimals: 100 over 01–03 gives 33.33.
        const double value = share ? roundDecimal(amount / count, 2) : amount;
        return DialogOutcome::handBack(item + QLatin1Char('|') + formatAmount(value));
    }
    // The 每注 total is amount × count, so 10 on 01–05 totals 50; the 平摊 total is the amount itself.
    return DialogOutcome::post(makeOrder(name, kTypeRange, share ? kMethodShare : kMethodEach, item, amount,
                                         share ? amount : RoundAmount(amount * count)));
}

} // namespace lhc
