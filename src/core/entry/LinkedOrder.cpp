/*
 * Builds the order of a linked-number bet from its combinations and typed amount, and builds the
 * report text used to copy it. LinkedSubmit returns a DialogOutcome that closes, refuses with
 * focus on the amount box, or posts one order. LinkedCopyText needs a nonzero whole amount and
 * writes one line fragment per combination after a header.
 */
#include "entry/LinkedOrder.h"

#include "domain/PlayKinds.h"
#include "entry/EntryLimit.h"
#include "store/DataAccess.h"

namespace lhc {

DialogOutcome LinkedSubmit(const QString &name, const PlayType &type, const CombinationList &combinations,
                           const QString &amountText, bool share)
{
    bool ok = false;
    const double typed = amountText.trimmed().toDouble(&ok);
    // Unreadable or non-finite text counts as 0, and the zero check below refuses it.
    const double amount = ok && std::isfinite(typed) ? RoundAmount(typed) : 0;
    // A non-sum type with no combinations closes before the amount is checked, so a missing amount
    // goes unreported in that case.
    if (combinations.isEmpty() && !type.isSum())
        return DialogOutcome::close();
    if (amount == 0)
        return DialogOutcome::refuse(QStringLiteral("请输入下注金额"), kLinkedAmountBox, MsgIcon::Warning);
    if (!WithinEntryLimit(amount))
        return DialogOutcome::refuse(EntryLimitMessage(), kLinkedAmountBox);

    const QString orderType = linkedType(type.caption);
    if (type.isSum())
        return DialogOutcome::post(makeOrder(name, orderType, kMethodEach, QString(), amount, amount));
    const double n = double(combinations.size());
    // n is at least 1 here. With 100 over 3 combinations, sharing stores 100/3 passed through
    // RoundAmount as each and 100 as total; each gives 100 each and 300 in total.
    const double each = share ? RoundAmount(amount / n) : amount;
    const double total = share ? amount : RoundAmount(amount * n);
    return DialogOutcome::post(
        makeOrder(name, orderType, share ? kMethodShare : kMethodEach, combinations.itemsText(), each, total));
}

LinkedCopy LinkedCopyText(const PlayType &type, const QList<QStringList> &combinations, const QString &amountText)
{
    LinkedCopy copy;
    bool ok = false;
    // Only whole numbers are accepted: "12.5" gets the missing-amount message.
    const qlonglong amount = amountText.trimmed().toLongLong(&ok);
    if (!ok || amount == 0) {
        copy.message = EntryMessage{QStringLiteral("您还没有输入金额。"), QStringLiteral("提示"), MsgIcon::Warning};
        return copy;
    }
    const bool regular = type.regularFamily();
    QString text = regular ? QStringLiteral("上报平码数据:") : QStringLiteral("上报特平数据:");
    text += QStringLiteral("\r\n");
    const QString amountPart = QLatin1Char('=') + QString::number(amount) + QLatin1Char(' ');
    for (const QStringList &items : combinations) {
        if (regular)
            text += type.caption + QLatin1Char(' ') + items.join(QLatin1Char(' ')) + amountPart;
        else
            text += type.caption.mid(2) + items.join(QString()) + amountPart;
    }
    copy.ok = true;
    copy.text = text.trimmed();
    copy.message = EntryMessage{QStringLiteral("复制成功！"), QStringLiteral("提示"), MsgIcon::Information};
    return copy;
}

} // namespace lhc
