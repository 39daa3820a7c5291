/*
 * Reads the "items|amount" texts that the entry dialogs hand back, turns them into an
 * AllocationPick for Allocation::WriteCmsb, and checks typed number lists. readPick parses the
 * amount first and then the items according to the pick kind. applyPick skips a blank result and
 * calls WriteCmsb only after a successful parse, so a text that fails to read leaves the table
 * unchanged.
 */
#include "exposure/AllocationPicks.h"

#include "numbers/Groups.h"

#include <QStringList>

namespace lhc {

namespace {

bool readWhole(const QString &text, int *value, QString *error)
{
    bool ok = false;
    *value = text.trimmed().toInt(&ok);
    if (!ok && error)
        *error = notWholeNumberMessage(text.trimmed());
    return ok;
}

} // namespace

QString notWholeNumberMessage(const QString &text)
{
    return QStringLiteral("“") + text + QStringLiteral("”不是整数。");
}

QString rangeNumbers(int from, int to)
{
    QStringList numbers;
    for (int n = from; n <= to; ++n)
        numbers << numberText(n);
    return numbers.join(QLatin1Char(','));
}

bool readPick(PickKind kind, const QString &result, AllocationPick *pick, QString *error)
{
    const QString items = result.section(QLatin1Char('|'), 0, 0).trimmed();
    AllocationPick p;
    // The amount is the text after the first "|"; a text without "|" has an empty amount and is
    // refused.
    if (!readWhole(result.section(QLatin1Char('|'), 1), &p.amount, error))
        return false;
    switch (kind) {
    case PickKind::Range: {
        // "01-24" gives 1 and 24; a reversed range such as "24-01" parses but yields an empty
        // number list.
        int from = 0, to = 0;
        if (!readWhole(items.section(QLatin1Char('-'), 0, 0), &from, error) ||
            !readWhole(items.section(QLatin1Char('-'), 1), &to, error))
            return false;
        p.numbers = rangeNumbers(from, to);
        break;
    }
    case PickKind::List:
        // List items are passed on as typed, in Fixed mode.
        p.numbers = items;
        break;
    case PickKind::Percent:
        p.numbers = items;
        p.mode = AllocMode::Percent;
        break;
    }
    *pick = p;
    return true;
}

bool applyPick(Allocation &allocation, bool keepMode, PickKind kind, const QString &result, QString *error)
{
    if (result.trimmed().isEmpty())
        return true;
    AllocationPick pick;
    if (!readPick(kind, result, &pick, error))
        return false;
    allocation.WriteCmsb(keepMode, pick.numbers, pick.mode, pick.amount);
    return true;
}

bool readNumberList(const QString &text, QString *numbers, QString *error)
{
    QStringList list;
    for (const QString &item :
         QString(text).replace(QLatin1Char(' '), QLatin1Char(',')).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = item.trimmed().toInt(&ok);
        if (!ok || n < 1 || n > 49) {
            if (error)
                *error = QStringLiteral("“") + item.trimmed() + QStringLiteral("”不是 01 到 49 之间的号码。");
            return false;
        }
        list << numberText(n);
    }
    // Blank or separator-only input reaches this point with an empty list.
    if (list.isEmpty()) {
        if (error)
            *error = QStringLiteral("没有号码。");
        return false;
    }
    *numbers = list.join(QLatin1Char(','));
    return true;
}

} // namespace lhc
