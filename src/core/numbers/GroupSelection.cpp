/*
 * Supplies the captions of the two group-button pages and turns a selection of group names into
 * the numbers that each selection mode marks, using the group table and list rules of Groups. A
 * selection arrives as a comma list of names. Gettmjg unites the numbers inside a category and
 * intersects across categories, writing a step trace, and GetSmjg takes what is left of all 49
 * numbers. marksAfterGroupClick chooses between them by mode, and the two join functions build the
 * comma lists these functions take.
 */
#include "numbers/GroupSelection.h"

#include "domain/Signs.h"
#include "numbers/Groups.h"

#include <QSet>

#include <algorithm>

namespace lhc {

namespace {

QStringList words(const char *text)
{
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString namesJoined(const QString &names)
{
    return SplitList(names).join(QLatin1Char(','));
}

} // namespace

const QStringList &groupPanelFirstPage()
{
    static const QStringList page = zodiacSigns() +
        words("头0 头1 头2 头3 头4 尾0 尾1 尾2 尾3 尾4 尾5 尾6 尾7 尾8 尾9 "
              "红波 红单 红双 红大 红小 绿波 绿单 绿双 绿大 绿小 蓝波 蓝单 蓝双 蓝大 蓝小 金 木 水 火 土 "
              "大 合大 大单 尾大 内围 小 合小 小单 尾小 外围 单 合单 大双 前六 家禽 双 合双 小双 后六 野兽");
    return page;
}

const QStringList &groupPanelSecondPage()
{
    static const QStringList page = words(
        "合单单 合单双 合双单 合双双 合单大 合单小 合双大 合双小 红单大 红单小 红双大 红双小 "
        "绿单大 绿单小 绿双大 绿双小 蓝单大 蓝单小 蓝双大 蓝双小 合1 合2 合3 合4 合5 合6 合7 合8 "
        "合9 合10 合11 合12 合13 阴肖 阳肖 天肖 地肖 男肖 女肖");
    return page;
}

int groupPanelSpacerIndex()
{
    return 33; // after "合13"
}

QString joinSelectedGroups(const QStringList &selected)
{
    // The output is driven by the page lists, so names on neither page are dropped and repeated
    // names collapse to one.
    const QSet<QString> chosen(selected.begin(), selected.end());
    QStringList out;
    for (const QStringList *page : {&groupPanelFirstPage(), &groupPanelSecondPage()})
        for (const QString &name : *page)
            if (chosen.contains(name))
                out << name;
    return out.join(QLatin1Char(','));
}

QString joinSelectedNumbers(const QList<int> &numbers)
{
    QList<int> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    // Duplicates go and numbers outside 1..49 are skipped, so {7, 3, 7, 50} gives "03,07".
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    QStringList out;
    for (int n : sorted)
        if (n >= 1 && n <= 49)
            out << numberText(n);
    return out.join(QLatin1Char(','));
}

TselStr Gettmjg(const QString &selectedGroups)
{
    TselStr result;
    // Each part pairs a category with its comma list of names, and parts come in order of first
    // appearance, so the trace steps follow the order in which categories were first selected.
    const auto parts = SplitByCategory(selectedGroups);
    if (parts.isEmpty())
        return result;
    QStringList working;
    int step = 0;
    for (const auto &part : parts) {
        const QStringList numbers = SplitList(GroupNumbers(part.second));
        const QString names = namesJoined(part.second);
        if (step == 0) {
            // Same-category groups are united as written (duplicates kept, as GroupNumbers gives them).
            working = numbers;
            step = 1;
            result.gc = QStringLiteral("挑码过程：\r\n第1次：") + working.join(QLatin1Char(',')) + QLatin1Char('(') +
                names + QLatin1Char(')');
            continue;
        }
        // Later categories only filter the working list, keeping its order and duplicates, and
        // they match by text: working "01,03,25" and a part giving "25,26,01" keep "01,25".
        const QSet<QString> present(numbers.begin(), numbers.end());
        QStringList kept;
        for (const QString &n : working)
            if (present.contains(n))
                kept << n;
        ++step;
        result.gc += QStringLiteral("\r\n第") + QString::number(step) + QStringLiteral("次：") +
            kept.join(QLatin1Char(',')) + QLatin1Char('(') + names + QLatin1Char(')');
        // An empty intersection ends the pick with an empty number list and a closing line in the
        // trace, and later categories are not applied.
        if (kept.isEmpty()) {
            result.gc += QStringLiteral("\r\n您挑选的分组组合没有结果,请重新调整挑码方案！");
            result.hm.clear();
            return result;
        }
        working = kept;
    }
    result.hm = working.join(QLatin1Char(','));
    return result;
}

QString GetSmjg(const QString &selectedGroups)
{
    QSet<int> removed;
    // numberOf yields 0 for entries outside 1..49, and the loop below never asks about 0, so such
    // entries remove nothing.
    for (const QString &n : SplitList(GroupNumbers(selectedGroups)))
        removed.insert(numberOf(n));
    QStringList out;
    for (int n = 1; n <= 49; ++n)
        if (!removed.contains(n))
            out << numberText(n);
    return out.join(QLatin1Char(','));
}

int GetSelSmGs(SelectionMode mode, const QString &selectedGroups, const QString &selectedNumbers)
{
    // Whole mode counts GroupNumbers entries with duplicates, so two groups that share a number
    // count it twice.
    if (mode == SelectionMode::Whole)
        return GetListCount(GroupNumbers(selectedGroups));
    return GetListCount(selectedNumbers);
}

SelectionMarks marksAfterGroupClick(SelectionMode mode, const QString &selectedGroups)
{
    SelectionMarks marks;
    switch (mode) {
    case SelectionMode::Whole:
        break;
    case SelectionMode::Numbers:
        // The marking modes set changes even for an empty selection: Kill then marks all 49
        // numbers, while Numbers and Pick mark none.
        marks.changes = true;
        marks.numbers = GroupNumbers(selectedGroups);
        break;
    case SelectionMode::Pick: {
        marks.changes = true;
        const TselStr pick = Gettmjg(selectedGroups);
        marks.numbers = pick.hm;
        marks.trace = pick.gc;
        break;
    }
    case SelectionMode::Kill:
        marks.changes = true;
        marks.numbers = GetSmjg(selectedGroups);
        break;
    }
    return marks;
}

QString groupHint(const QString &name)
{
    const GroupRow *g = findGroup(name);
    // An unknown name hints just its own caption.
    if (!g)
        return name;
    QStringList numbers;
    for (int n : g->numbers)
        numbers << numberText(n);
    return name + QLatin1Char('(') + QString::number(numbers.size()) + QStringLiteral("码)：\r") +
        numbers.join(QLatin1Char(' '));
}

} // namespace lhc
