/*
 * Builds, once per run, a table of 154 named groups of the numbers 1..49, each tagged with a
 * category, plus a fixed category table, and answers lookups on them. Base groups come from rules
 * on the numbers (digit values, digit sums, a period-12 cycle) or from fixed lists. Composite
 * names such as 合单大 are resolved by intersecting the base groups that their prefixes name.
 * findGroup indexes the table by name on first use, and GroupNumbers, GroupOfNumber and
 * SplitByCategory work from it. SplitList is the list parser shared by these and their callers.
 */
#include "numbers/Groups.h"

#include "domain/Signs.h"

#include <QHash>

#include <algorithm>

namespace lhc {

namespace {

// Each comma field is read with toInt, so "07" gives 7 and a field that is not a number gives 0.
QList<int> parseList(const char *text)
{
    QList<int> out;
    for (const QString &p : QString::fromLatin1(text).split(QLatin1Char(',')))
        out << p.toInt();
    return out;
}

// Tests 1..49 in order, so every list it returns is ascending.
template <typename Pred> QList<int> numbersWhere(Pred pred)
{
    QList<int> out;
    for (int n = 1; n <= 49; ++n)
        if (pred(n))
            out << n;
    return out;
}

int digitSum(int n)
{
    // Sums the two decimal digits: 38 gives 11. Over 1..49 the sums run from 1 to 13, the range
    // that the 合1..合13 groups cover.
    return n / 10 + n % 10;
}

QList<int> intersect(const QList<int> &a, const QList<int> &b)
{
    // Keeps the order of a; membership in b is a linear search.
    QList<int> out;
    for (int n : a)
        if (b.contains(n))
            out << n;
    return out;
}

// Concatenates, sorts and drops repeats, so the result is ascending whatever order the parts came
// in.
QList<int> unite(const QList<QList<int>> &parts)
{
    QList<int> out;
    for (const auto &p : parts)
        out += p;
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

QList<GroupRow> buildTable()
{
    QHash<QString, QList<int>> base;
    // Sign i gets the numbers n with (9 - n) mod 12 equal to i, and the extra +12 keeps the
    // remainder non-negative: sign 0 gets 9, 21, 33, 45 and sign 1 gets 8, 20, 32, 44.
    for (int i = 0; i < 12; ++i)
        base[zodiacSigns()[i]] = numbersWhere([i](int n) { return (((9 - n) % 12) + 12) % 12 == i; });
    // Splits a blank-separated list of sign names and unites their numbers; a name missing from
    // base contributes an empty list.
    auto signs = [&](const QString &list) {
        QList<QList<int>> parts;
        for (const QString &s : list.split(QLatin1Char(' ')))
            parts << base.value(s);
        return unite(parts);
    };
    base[QStringLiteral("家禽")] = signs(QStringLiteral("牛 马 羊 鸡 狗 猪"));
    base[QStringLiteral("野兽")] = signs(QStringLiteral("鼠 虎 兔 龙 蛇 猴"));
    base[QStringLiteral("男肖")] = signs(QStringLiteral("鼠 牛 虎 龙 马 猴 狗"));
    base[QStringLiteral("女肖")] = signs(QStringLiteral("兔 蛇 羊 鸡"));
    base[QStringLiteral("阴肖")] = signs(QStringLiteral("鼠 龙 蛇 马 狗 猪"));
    base[QStringLiteral("阳肖")] = signs(QStringLiteral("牛 虎 兔 羊 猴 鸡"));
    base[QStringLiteral("天肖")] = signs(QStringLiteral("牛 兔 龙 马 猴 猪"));
    base[QStringLiteral("地肖")] = signs(QStringLiteral("鼠 虎 蛇 羊 鸡 狗"));
    base[QStringLiteral("前六")] = signs(QStringLiteral("鼠 牛 虎 兔 龙 蛇"));
    base[QStringLiteral("后六")] = signs(QStringLiteral("马 羊 猴 鸡 狗 猪"));
    base[QStringLiteral("单")] = numbersWhere([](int n) { return n % 2 == 1; });
    base[QStringLiteral("双")] = numbersWhere([](int n) { return n % 2 == 0; });
    base[QStringLiteral("大")] = numbersWhere([](int n) { return n >= 25; });
    base[QStringLiteral("小")] = numbersWhere([](int n) { return n <= 24; });
    base[QStringLiteral("尾大")] = numbersWhere([](int n) { return n % 10 >= 5; });
    base[QStringLiteral("尾小")] = numbersWhere([](int n) { return n % 10 <= 4; });
    for (int t = 0; t <= 4; ++t)
        base[QStringLiteral("头%1").arg(t)] = numbersWhere([t](int n) { return n / 10 == t; });
    for (int t = 0; t <= 9; ++t)
        base[QStringLiteral("尾%1").arg(t)] = numbersWhere([t](int n) { return n % 10 == t; });
    base[QStringLiteral("合单")] = numbersWhere([](int n) { return digitSum(n) % 2 == 1; });
    base[QStringLiteral("合双")] = numbersWhere([](int n) { return digitSum(n) % 2 == 0; });
    base[QStringLiteral("合大")] = numbersWhere([](int n) { return digitSum(n) >= 7; });
    base[QStringLiteral("合小")] = numbersWhere([](int n) { return digitSum(n) <= 6; });
    for (int d = 1; d <= 13; ++d)
        base[QStringLiteral("合%1").arg(d)] = numbersWhere([d](int n) { return digitSum(n) == d; });
    base[QStringLiteral("红波")] = parseList("01,02,07,08,12,13,18,19,23,24,29,30,34,35,40,45,46");
    base[QStringLiteral("绿波")] = parseList("05,06,11,16,17,21,22,27,28,32,33,38,39,43,44,49");
    base[QStringLiteral("蓝波")] = parseList("03,04,09,10,14,15,20,25,26,31,36,37,41,42,47,48");
    base[QStringLiteral("内围")] = parseList(
        "09,10,11,12,13,16,17,18,19,20,23,24,25,26,27,30,31,32,33,34,37,38,39,40,41");
    // The complement of 内围 within 1..49.
    base[QStringLiteral("外围")] = numbersWhere([&](int n) { return !base[QStringLiteral("内围")].contains(n); });
    base[QStringLiteral("金")] = parseList("02,03,16,17,24,25,32,33,46,47");
    base[QStringLiteral("木")] = parseList("06,07,14,15,28,29,36,37,44,45");
    base[QStringLiteral("水")] = parseList("04,05,12,13,20,21,34,35,42,43");
    base[QStringLiteral("火")] = parseList("01,08,09,22,23,30,31,38,39");
    base[QStringLiteral("土")] = parseList("10,11,18,19,26,27,40,41,48,49");

    // A composite name is the intersection of the groups its parts name.
    const QList<QPair<QString, QString>> prefixes = {
        {QStringLiteral("合单"), QStringLiteral("合单")}, {QStringLiteral("合双"), QStringLiteral("合双")},
        {QStringLiteral("家禽"), QStringLiteral("家禽")}, {QStringLiteral("野兽"), QStringLiteral("野兽")},
        {QStringLiteral("天肖"), QStringLiteral("天肖")}, {QStringLiteral("地肖"), QStringLiteral("地肖")},
        {QStringLiteral("内围"), QStringLiteral("内围")}, {QStringLiteral("外围"), QStringLiteral("外围")},
        {QStringLiteral("家"), QStringLiteral("家禽")},   {QStringLiteral("野"), QStringLiteral("野兽")},
        {QStringLiteral("天"), QStringLiteral("天肖")},   {QStringLiteral("地"), QStringLiteral("地肖")},
        {QStringLiteral("内"), QStringLiteral("内围")},   {QStringLiteral("外"), QStringLiteral("外围")},
        {QStringLiteral("红"), QStringLiteral("红波")},   {QStringLiteral("绿"), QStringLiteral("绿波")},
        {QStringLiteral("蓝"), QStringLiteral("蓝波")},   {QStringLiteral("大"), QStringLiteral("大")},
        {QStringLiteral("小"), QStringLiteral("小")},     {QStringLiteral("单"), QStringLiteral("单")},
        {QStringLiteral("双"), QStringLiteral("双")}};
    // Peels known prefixes off the front of the name, intersecting a running set that starts as
    // all 49 numbers with each named base group: 合单大 is 合单 ∩ 大, and 家大单 is 家禽 ∩ 大 ∩ 单. The whole
    // names stand before their one-character forms in the prefix list, and the loop takes the
    // first prefix that matches. So 家禽大 consumes 家禽 rather than 家, which would leave 禽 unmatched.
    auto composite = [&](QString name) {
        QList<int> result = numbersWhere([](int) { return true; });
        while (!name.isEmpty()) {
            bool matched = false;
            for (const auto &p : prefixes) {
                if (name.startsWith(p.first)) {
                    result = intersect(result, base.value(p.second));
                    name.remove(0, p.first.size());
                    matched = true;
                    break;
                }
            }
            Q_ASSERT(matched);
            // A leftover that no prefix matches yields an empty group in release builds.
            if (!matched)
                return QList<int>();
        }
        return result;
    };

    // Rows in table order: category and names.
    const QList<QPair<QString, QString>> rows = {
        {QStringLiteral("生肖"), zodiacSigns().join(QLatin1Char(' '))},
        {QStringLiteral("家禽野兽"), QStringLiteral("家禽 野兽")},
        {QStringLiteral("家禽野兽大小"), QStringLiteral("家禽大 家禽小 野兽大 野兽小")},
        {QStringLiteral("家禽野兽单双"), QStringLiteral("家禽单 家禽双 野兽单 野兽双")},
        {QStringLiteral("家禽野兽大小单双"), QStringLiteral("家大单 家大双 家小单 家小双 野大单 野大双 野小单 野小双")},
        {QStringLiteral("男女肖"), QStringLiteral("男肖 女肖")},
        {QStringLiteral("阴阳肖"), QStringLiteral("阴肖 阳肖")},
        {QStringLiteral("天地肖"), QStringLiteral("天肖 地肖")},
        {QStringLiteral("天地肖大小"), QStringLiteral("天肖大 天肖小 地肖大 地肖小")},
        {QStringLiteral("天地肖单双"), QStringLiteral("天肖单 天肖双 地肖单 地肖双")},
        {QStringLiteral("天地肖大小单双"), QStringLiteral("天大单 天大双 天小单 天小双 地大单 地大双 地小单 地小双")},
        {QStringLiteral("前后肖"), QStringLiteral("前六 后六")},
        {QStringLiteral("单双"), QStringLiteral("单 双")},
        {QStringLiteral("大小"), QStringLiteral("大 小")},
        {QStringLiteral("大小单双"), QStringLiteral("大单 大双 小单 小双")},
        {QStringLiteral("尾数大小"), QStringLiteral("尾大 尾小")},
        {QStringLiteral("头数"), QStringLiteral("头0 头1 头2 头3 头4")},
        {QStringLiteral("尾数"), QStringLiteral("尾0 尾1 尾2 尾3 尾4 尾5 尾6 尾7 尾8 尾9")},
        {QStringLiteral("波段"), QStringLiteral("红波 绿波 蓝波")},
        {QStringLiteral("波段单双"), QStringLiteral("红单 红双 绿单 绿双 蓝单 蓝双")},
        {QStringLiteral("波段大小"), QStringLiteral("红大 红小 绿大 绿小 蓝大 蓝小")},
        {QStringLiteral("波段单双大小"),
         QStringLiteral("红单大 红单小 红双大 红双小 绿单大 绿单小 绿双大 绿双小 蓝单大 蓝单小 蓝双大 蓝双小")},
        {QStringLiteral("合数单双"), QStringLiteral("合单 合双")},
        {QStringLiteral("合数大小"), QStringLiteral("合大 合小")},
        {QStringLiteral("合数单双单双"), QStringLiteral("合单单 合单双 合双单 合双双")},
        {QStringLiteral("合数单双大小"), QStringLiteral("合单大 合单小 合双大 合双小")},
        {QStringLiteral("内外围"), QStringLiteral("内围 外围")},
        {QStringLiteral("内外围大小"), QStringLiteral("内围大 内围小 外围大 外围小")},
        {QStringLiteral("内外围单双"), QStringLiteral("内围单 内围双 外围单 外围双")},
        {QStringLiteral("内外围大小单双"), QStringLiteral("内大单 内大双 内小单 内小双 外大单 外大双 外小单 外小双")},
        {QStringLiteral("五行"), QStringLiteral("金 木 水 火 土")},
        {QStringLiteral("合数"), QStringLiteral("合1 合2 合3 合4 合5 合6 合7 合8 合9 合10 合11 合12 合13")},
    };
    QList<GroupRow> table;
    // Names present in base take their list directly, and any other name is built by composite, so
    // a new row only needs names whose prefixes exist. Table order decides the last match of
    // GroupOfNumber and the order that groupsOfCategory and trendGroupColumns report.
    for (const auto &row : rows) {
        for (const QString &name : row.second.split(QLatin1Char(' '))) {
            const auto it = base.constFind(name);
            table.append({name, it != base.constEnd() ? *it : composite(name), row.first});
        }
    }
    Q_ASSERT(table.size() == 154);
    return table;
}

} // namespace

QString GroupRow::numbersText() const
{
    QStringList parts;
    for (int n : numbers)
        parts << numberText(n);
    return parts.join(QLatin1Char(','));
}

const QList<GroupRow> &groupTable()
{
    // Built on the first call; later calls return the same table.
    static const QList<GroupRow> table = buildTable();
    return table;
}

const QList<CategoryRow> &categoryTable()
{
    // The second field is mostItems, where 0 marks a category that cannot be bet as a
    // bundle-special bet. Categories absent here, such as 家禽野兽大小, make SplitByCategory give their
    // names no category.
    static const QList<CategoryRow> table = {
        {QStringLiteral("生肖"), 6},         {QStringLiteral("家禽野兽"), 1},     {QStringLiteral("男女肖"), 1},
        {QStringLiteral("天地肖"), 1},       {QStringLiteral("前后肖"), 1},       {QStringLiteral("阴阳肖"), 1},
        {QStringLiteral("单双"), 1},         {QStringLiteral("大小"), 1},         {QStringLiteral("大小单双"), 1},
        {QStringLiteral("尾数大小"), 1},     {QStringLiteral("头数"), 1},         {QStringLiteral("尾数"), 5},
        {QStringLiteral("波段"), 1},         {QStringLiteral("波段单双"), 1},     {QStringLiteral("波段大小"), 1},
        {QStringLiteral("波段单双大小"), 0}, {QStringLiteral("合数单双"), 1},     {QStringLiteral("合数大小"), 1},
        {QStringLiteral("合数单双单双"), 0}, {QStringLiteral("合数单双大小"), 0}, {QStringLiteral("内外围"), 1},
        {QStringLiteral("五行"), 1},         {QStringLiteral("合数"), 0},
    };
    return table;
}

const GroupRow *findGroup(const QString &name)
{
    // The name-to-row index is built on the first call; if a name appeared twice, insert would
    // keep the later row.
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        const auto &t = groupTable();
        for (int i = 0; i < t.size(); ++i)
            h.insert(t[i].name, i);
        return h;
    }();
    const auto it = index.constFind(name);
    return it == index.constEnd() ? nullptr : &groupTable().at(*it);
}

QStringList groupsOfCategory(const QString &category)
{
    QStringList out;
    for (const GroupRow &g : groupTable())
        if (g.category == category)
            out << g.name;
    return out;
}

QString numberText(int n)
{
    // Zero-pads to a width of two: 5 gives "05", and wider values are not cut.
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

int numberOf(const QString &element)
{
    bool ok = false;
    // Blanks around the element are ignored: " 07 " gives 7, while "50", "0" and "大" give 0.
    const int n = element.trimmed().toInt(&ok);
    return ok && n >= 1 && n <= 49 ? n : 0;
}

QString GroupNumbers(const QString &items)
{
    QStringList out;
    for (const QString &element : SplitList(items)) {
        // Numbers are copied as written, so "5" stays "5" rather than "05". An element that is
        // neither a number in range nor a known group name is dropped.
        if (numberOf(element) > 0) {
            out << element;
        } else if (const GroupRow *g = findGroup(element)) {
            out << g->numbersText();
        }
    }
    return out.join(QLatin1Char(','));
}

QString GroupOfNumber(const QString &number, const QString &category)
{
    const int n = numberOf(number);
    QString found;
    if (n == 0)
        return found;
    // The loop does not stop at a match, so in a category whose groups overlap, the last one in
    // table order wins. An unknown category or a number outside 1..49 gives an empty string.
    for (const GroupRow &g : groupTable())
        if (g.category == category && g.numbers.contains(n))
            found = g.name;
    return found;
}

QList<QPair<QString, QString>> SplitByCategory(const QString &names)
{
    QList<QPair<QString, QString>> out;
    for (const QString &name : SplitList(names)) {
        // Names outside the membership lists (composites such as 家禽大, or no group at all)
        // fall into an unnamed category that no bundle-special rule knows.
        const GroupRow *g = findGroup(name);
        QString category;
        // A name keeps its table category only if that category is in categoryTable; otherwise it
        // joins the part whose category is the empty string. For "单,大,双" the result is (单双, "单,双")
        // then (大小, "大").
        if (g && std::any_of(categoryTable().begin(), categoryTable().end(), [&](const CategoryRow &c) {
                return c.name == g->category;
            }))
            category = g->category;
        auto it = std::find_if(out.begin(), out.end(), [&](const auto &p) { return p.first == category; });
        if (it == out.end())
            out.append({category, name});
        else
            it->second += QLatin1Char(',') + name;
    }
    return out;
}

QStringList SplitList(const QString &text, QChar delimiter)
{
    QStringList items;
    const qsizetype len = text.size();
    qsizetype i = 0;
    // Every character with a code at or below a space counts as a blank, control characters
    // included.
    auto skipBlanks = [&] {
        while (i < len && text.at(i).unicode() <= u' ')
            ++i;
    };
    skipBlanks();
    // Empty or all-blank text gives no items at all, unlike a lone delimiter, which gives two
    // empty items.
    if (i >= len)
        return items;
    while (true) {
        QString item;
        if (i < len && text.at(i) == QLatin1Char('"')) {
            qsizetype start = ++i;
            while (i < len) {
                if (text.at(i) != QLatin1Char('"')) {
                    ++i;
                    continue;
                }
                item += QStringView(text).mid(start, i - start);
                // A doubled quote inside a quoted item stands for one quote: "a""b" reads as a"b.
                if (i + 1 < len && text.at(i + 1) == QLatin1Char('"')) {
                    item += QLatin1Char('"');
                    i += 2;
                    start = i;
                    continue;
                }
                ++i;
                start = -1;
                break;
            }
            if (start >= 0) // no closing quote: the rest of the text
                item += QStringView(text).mid(start, i - start);
        } else {
            const qsizetype start = i;
            // An unquoted item ends at the delimiter or at any blank. Text right after a closing
            // quote likewise starts a new item, so "ab"cd gives ab and cd.
            while (i < len && text.at(i) != delimiter && text.at(i).unicode() > u' ')
                ++i;
            item = text.mid(start, i - start);
        }
        items << item;
        skipBlanks();
        // Two delimiters in a row, with only blanks between them, give an empty item: "a,,b"
        // splits into a, an empty item, and b.
        if (i < len && text.at(i) == delimiter) {
            ++i;
            skipBlanks();
            if (i >= len) {
                items << QString(); // a delimiter at the very end adds one empty item
                break;
            }
            continue;
        }
        if (i >= len)
            break;
        // A blank ended the item and the next one starts without a delimiter.
    }
    return items;
}

QString GetListItem(const QString &text, int position, QChar delimiter)
{
    const QStringList items = SplitList(text, delimiter);
    // Positions count from 1; zero, negative or past-the-end positions give an empty string.
    return position >= 1 && position <= items.size() ? items.at(position - 1) : QString();
}

int GetListCount(const QString &text, QChar delimiter)
{
    // Counts through SplitList, so "a b" counts 2 and "a," also counts 2.
    return static_cast<int>(SplitList(text, delimiter).size());
}

QString WaveOf(int n)
{
    // Goes through the 波段 category, so numbers outside 1..49 give an empty string.
    return GroupOfNumber(numberText(n), QStringLiteral("波段"));
}

QStringList trendGroupColumns()
{
    static const QStringList categories = {QStringLiteral("单双"),
                                           QStringLiteral("大小"),
                                           QStringLiteral("大小单双"),
                                           QStringLiteral("头数"),
                                           QStringLiteral("尾数"),
                                           QStringLiteral("波段"),
                                           QStringLiteral("波段单双"),
                                           QStringLiteral("波段大小"),
                                           QStringLiteral("波段单双大小"),
                                           QStringLiteral("合数单双"),
                                           QStringLiteral("合数大小"),
                                           QStringLiteral("合数单双单双"),
                                           QStringLiteral("合数单双大小"),
                                           QStringLiteral("内外围"),
                                           QStringLiteral("内外围大小"),
                                           QStringLiteral("内外围单双"),
                                           QStringLiteral("内外围大小单双"),
                                           QStringLiteral("家禽野兽"),
                                           QStringLiteral("家禽野兽大小"),
                                           QStringLiteral("家禽野兽单双"),
                                           QStringLiteral("家禽野兽大小单双"),
                                           QStringLiteral("天地肖"),
                                           QStringLiteral("天地肖大小"),
                                           QStringLiteral("天地肖单双"),
                                           QStringLiteral("天地肖大小单双"),
                                           QStringLiteral("五行")};
    QStringList out;
    // Each category contributes its group names in table order, and the listed order of categories
    // sets the column order.
    for (const QString &c : categories)
        out += groupsOfCategory(c);
    return out;
}

} // namespace lhc
