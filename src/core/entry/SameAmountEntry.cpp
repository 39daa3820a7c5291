/*
 * Turns the typed digits of the same-amount dialog into entries, then checks and submits them.
 * SameAmountEntries reads digit pairs: 01–49 stay as numbers, and other pairs are looked up as
 * group codes through the supplied lookup or GroupOfCode. A code that resolves to nothing becomes
 * kUnknownGroup, which SameAmountSubmit refuses before parsing the amount, leaving the operator to
 * correct the numbers box.
 */
#include "entry/SameAmountEntry.h"

#include "app/Amount.h"
#include "domain/PlayKinds.h"
#include "entry/DigitPairs.h"
#include "entry/EntryLimit.h"
#include "numbers/Groups.h"
#include "store/DataAccess.h"

namespace lhc {

QStringList SameAmountEntries(const QString &text, const CodeLookup &groupOfCode)
{
    QStringList entries;
    for (const QString &pair : DigitPairs(text)) {
        const int n = pair.toInt();
        // "00" and "50"–"99" are not draw numbers, so they are read as group codes.
        if (n >= 1 && n <= 49) {
            entries << pair;
            continue;
        }
        const QString group = groupOfCode ? groupOfCode(pair) : GroupOfCode(pair);
        entries << (group.isEmpty() ? kUnknownGroup : group);
    }
    return entries;
}

QString SameAmountCounter(int entries)
{
    return QStringLiteral("[ ") + QString::number(entries) + QStringLiteral(" ]");
}

DialogOutcome SameAmountSubmit(const QString &name, const QString &numbersText, const QStringList &entries,
                               const QString &amountText, bool share, const QString &mode)
{
    // Both boxes empty closes the dialog without a message.
    if (numbersText.trimmed().isEmpty() && amountText.trimmed().isEmpty())
        return DialogOutcome::close();
    const QString items = entries.join(QLatin1Char(','));
    if (items.trimmed().isEmpty())
        return DialogOutcome::refuse(QStringLiteral("您还没输入号码。"), SameAmountNumbers);
    if (amountText.trimmed().isEmpty())
        return DialogOutcome::refuse(QStringLiteral("您还没输入金额。"), SameAmountAmount);
    if (entries.contains(kUnknownGroup))
        return DialogOutcome::refuse(QStringLiteral("下注项目中有未能识别的分组代码，请检查。"), SameAmountNumbers);
    const std::optional<double> typed = DialogAmount(amountText);
    if (!typed)
        return DialogOutcome::refuse(DialogAmountError(amountText), SameAmountAmount, MsgIcon::Warning);
    if (!WithinEntryLimit(*typed))
        return DialogOutcome::refuse(EntryLimitMessage(), SameAmountAmount);
    const double amount = RoundAmount(*typed);

    if (!isPostingMode(mode)) {
        // The hand-back share divides by entries, not numbers, so a group entry counts once here.
        const double value = share ? RoundAmount(amount / entries.size()) : amount;
        return DialogOutcome::handBack(items + QLatin1Char('|') + formatAmount(value));
    }
    // A group entry stakes the amount on each of its numbers, so 每注 counts numbers, not entries.
    const int stakes = GetListCount(GroupNumbers(items));
    const double total = share ? amount : RoundAmount(amount * stakes);
    // For 平摊 the total is the typed amount itself, shared later by the spread.
    return DialogOutcome::post(makeOrder(name, kTypeSingle, share ? kMethodShare : kMethodEach, items, amount, total));
}

} // namespace lhc
