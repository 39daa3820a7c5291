/*
 * Backs the different-amounts dialog. Grid boxes and the quick box each produce "nn=amount"
 * entries; CountEntries totals them, and DifferentAmountSubmit joins them into one order after
 * checking each number's summed line against the entry limit. ArrowTarget moves the focus between
 * the number boxes.
 */
#include "entry/DifferentAmountEntry.h"

#include "app/Amount.h"
#include "domain/PlayKinds.h"
#include "entry/ChatImport.h"
#include "entry/EntryLimit.h"
#include "entry/Posting.h"
#include "numbers/Groups.h"
#include "store/DataAccess.h"

namespace lhc {

namespace {

const QString kInputError = QStringLiteral("输入错误");

double entryAmount(const QString &entry)
{
    // The text after the first '='; an unreadable amount adds 0.
    return entry.section(QLatin1Char('='), 1).toDouble();
}

} // namespace

QStringList GridEntries(const QStringList &boxTexts)
{
    QStringList entries;
    // Box i is number i + 1; boxes past the 49th are ignored.
    for (int i = 0; i < boxTexts.size() && i < 49; ++i) {
        bool ok = false;
        const double v = boxTexts.at(i).trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v))
            continue;
        // The amount is rounded before the zero test, so an amount that rounds to 0 gives no
        // entry.
        const double amount = RoundAmount(v);
        if (amount != 0)
            entries << numberText(i + 1) + QLatin1Char('=') + formatAmount(amount);
    }
    return entries;
}

QuickEntry ReadQuickEntry(const QString &text)
{
    QuickEntry q;
    const QString t = text.trimmed();
    auto refuse = [&](const QString &message) {
        q.message = EntryMessage{message, kInputError, MsgIcon::Warning};
        return q;
    };
    // The first two characters are the number code and the rest is the amount: "0550" gives code
    // "05" and "05=50". The code is kept as typed.
    if (t.size() < 3)
        return refuse(QStringLiteral("请最少输入3位数字，前两位代表快捷代码，后面的位数代表金额。"));
    const QString code = t.left(2);
    bool ok = false;
    const int n = code.toInt(&ok);
    if (!ok || n < 1 || n > 49)
        return refuse(QStringLiteral("无法识别的快捷代码：") + code);
    const QString rest = t.mid(2);
    const std::optional<double> amount = DialogAmount(rest);
    if (!amount)
        return refuse(rest + QStringLiteral(" 不是一个有效的金额数字。"));
    // The limit is checked on the unrounded amount.
    if (!WithinEntryLimit(*amount)) {
        q.message = EntryMessage{EntryLimitMessage(), QStringLiteral("提示"), MsgIcon::Information};
        return q;
    }
    q.entry = code + QLatin1Char('=') + formatAmount(RoundAmount(*amount));
    return q;
}

EntryCounters CountEntries(const QStringList &entries)
{
    double sum = 0;
    for (const QString &e : entries)
        sum += entryAmount(e);
    return {QStringLiteral("个数：") + QString::number(entries.size()),
            QStringLiteral("总额：") + formatAmount(RoundAmount(sum))};
}

DialogOutcome DifferentAmountSubmit(const QString &name, const QStringList &entries)
{
    if (entries.isEmpty())
        return DialogOutcome::close();
    const TXzRec order = makeOrder(name, kTypeSingle, kMethodEntries, entries.join(QLatin1Char(',')), 0,
                                   SingleNumberTotal(entries));
    // Entries of one number add up: the line of their sum is held to the limit.
    const NumberSpread lines = SpreadList(order.XzItem);
    for (qsizetype i = 0; i < lines.columns.size(); ++i)
        if (!WithinEntryLimit(lines.amounts.at(i)))
            return DialogOutcome::refuse(EntryLimitMessage(), numberOf(lines.columns.at(i).mid(1)));
    return DialogOutcome::post(order);
}

int ArrowTarget(int n, Arrow arrow)
{
    if (n < 1 || n > 49)
        return 0;
    switch (arrow) {
    case Arrow::Down:
        // Down and Up run through 01–49 and wrap from 49 to 01 and from 01 to 49.
        return n == 49 ? 1 : n + 1;
    case Arrow::Up:
        return n == 1 ? 49 : n - 1;
    case Arrow::Right:
        // Right moves one column (12 numbers) ahead. From the fourth column, 38–47 wrap back to
        // 03–12 of the first column, one row lower (38 goes to 3). 37 reaches 49 through n + 12.
        if (n == 48)
            return 49;
        if (n == 49)
            return 2;
        if (n >= 38 && n <= 47)
            return n - 35;
        return n + 12;
    case Arrow::Left:
        if (n >= 13)
            return n - 12;
        if (n == 1)
            return 48;
        // Left from 02–12 wraps to the fourth column one row higher: 2 goes to 37.
        return n + 35;
    }
    return 0;
}

} // namespace lhc
