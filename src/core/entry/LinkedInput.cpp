/*
 * Reads the banker and drag boxes of the linked-number dialog into item lists. Number boxes are
 * split into pairs, while animal and tail boxes keep only the names findGroup places in the
 * matching category. The same file also cuts the banker list, rewrites a box from the selected
 * groups and drops repeated items.
 */
#include "entry/LinkedInput.h"

#include "entry/DigitPairs.h"
#include "numbers/Groups.h"

namespace lhc {

namespace {

QString categoryOf(ItemKind kind)
{
    return kind == ItemKind::Animals ? QStringLiteral("生肖") : QStringLiteral("尾数");
}

} // namespace

QStringList ReadLinkedBox(const QString &text, ItemKind kind)
{
    if (kind == ItemKind::None)
        return {};
    if (kind == ItemKind::Numbers)
        return NumberPairs(text);
    const QString category = categoryOf(kind);
    QStringList names;
    for (const QString &name : SplitList(text)) {
        const GroupRow *g = findGroup(name);
        if (g && g->category == category)
            names << name;
    }
    return names;
}

QStringList CutBankers(const QStringList &bankers, int k, InputMode mode)
{
    if (mode == InputMode::BankerDrag && k > 0 && bankers.size() >= k)
        return bankers.mid(0, k - 1);
    return bankers;
}

QString SelectedGroupsText(const QStringList &groups, ItemKind kind)
{
    if (kind != ItemKind::Numbers)
        return groups.join(QLatin1Char(','));
    QString run;
    // Names findGroup does not know are skipped, so they add nothing to the run of pairs.
    for (const QString &group : groups)
        if (const GroupRow *g = findGroup(group))
            for (int n : g->numbers)
                run += numberText(n);
    return run;
}

QStringList FirstOccurrences(const QStringList &items)
{
    QStringList out;
    for (const QString &item : items)
        if (!out.contains(item))
            out << item;
    return out;
}

} // namespace lhc
