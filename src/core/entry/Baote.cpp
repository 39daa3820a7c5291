/*
 * Spreads a bundle-special (包特) stake over the numbers it covers, by rules from table btdh, and
 * checks a selection of items before such a bet is made. CheckBaote tests the chosen names against
 * the category table and derives the bundle type. SpreadBaote loads only the rules that may apply
 * and passes them to spreadWith, which gives the per-number amounts and the T-column list.
 * RespreadAll reloads the whole table and, in one transaction, rewrites every SanMa row marked
 * 包特摊入 whose amounts the current rules change.
 */
#include "entry/Baote.h"

#include "app/Amount.h"
#include "domain/PlayKinds.h"
#include "numbers/Groups.h"
#include "store/ChangeNotice.h"
#include "store/DataAccess.h"
#include "store/Database.h"

#include <QHash>

#include <cmath>

namespace lhc {

namespace {

const QString kOtherType = QStringLiteral("其它");

// One row of btdh.
struct SpreadRule {
    QString type;
    bool tie = false;
    QString tieNumber;
    double tieRate = 0; // percent of the regular share
    double rate = 0;    // thousandths of the stake
    bool even = true;
};

using SpreadRules = QHash<QString, SpreadRule>;

// The whole table, or (for one bet) only the rows that can apply to it.
SpreadRules loadRules(const QStringList &types = {})
{
    SpreadRules rules;
    QString sql = QStringLiteral("SELECT 包特类型, 打和, 打和码, 打和码摊入率, 摊入率, 平均摊入 FROM btdh");
    QVariantList params;
    // With types given, the query is narrowed by an IN list of one placeholder per type; with
    // none, every row is read.
    if (!types.isEmpty()) {
        QStringList marks;
        for (const QString &t : types) {
            marks << QStringLiteral("?");
            params << t;
        }
        sql += QStringLiteral(" WHERE 包特类型 IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    CachedQuery q = Database::instance().cached(sql, params);
    while (q.next()) {
        SpreadRule r;
        r.type = q.value(0).toString();
        r.tie = q.value(1).toInt() != 0;
        r.tieNumber = q.value(2).toString();
        r.tieRate = q.value(3).toDouble();
        r.rate = q.value(4).toDouble();
        r.even = q.value(5).toInt() != 0;
        // When a type appears in several rows, the first row returned is kept and later ones are
        // dropped.
        if (!rules.contains(r.type))
            rules.insert(r.type, r);
    }
    return rules;
}

// Bundle types that can tie on 49.
bool canTie(const QString &type)
{
    static const QStringList types = {QStringLiteral("单双"),     QStringLiteral("大小"),   QStringLiteral("合数单双"),
                                      QStringLiteral("合数大小"), QStringLiteral("内外围"), QStringLiteral("家禽野兽"),
                                      QStringLiteral("阴阳肖"),   QStringLiteral("前后肖"), QStringLiteral("六肖"),
                                      QStringLiteral("五尾"),     QStringLiteral("特段"),   QStringLiteral("红波"),
                                      QStringLiteral("红单"),     QStringLiteral("红双"),   QStringLiteral("红大"),
                                      QStringLiteral("红小"),     QStringLiteral("绿波"),   QStringLiteral("绿单"),
                                      QStringLiteral("绿双"),     QStringLiteral("绿大"),   QStringLiteral("绿小"),
                                      QStringLiteral("蓝波"),     QStringLiteral("蓝单"),   QStringLiteral("蓝双"),
                                      QStringLiteral("蓝大"),     QStringLiteral("蓝小")};
    return types.contains(type);
}

// Distinct numbers in order of first appearance; a number named twice would name its column twice.
QList<int> coveredNumbers(const QString &type, const QString &items)
{
    // A range item is read from its first and last two characters; for other types, elements whose
    // numberOf is not positive are skipped, and repeats are skipped too.
    if (type == kTypeRange)
        return RangeNumbers(items);
    QList<int> out;
    for (const QString &element : SplitList(GroupNumbers(items))) {
        const int n = numberOf(element);
        if (n > 0 && !out.contains(n))
            out << n;
    }
    return out;
}

BaoteSpread spreadWith(const SpreadRules &rules, const QString &type, const QString &items, double stake)
{
    // Lookup order: a row named after the type, then one named after the items themselves, then
    // the 其它 row. Failing all three, a default SpreadRule is used, which is even and has no tie
    // number.
    SpreadRule rule;
    if (rules.contains(type))
        rule = rules.value(type);
    else if (rules.contains(items))
        rule = rules.value(items);
    else if (rules.contains(kOtherType))
        rule = rules.value(kOtherType);
    // else: the default rule spreads evenly with no tie number

    BaoteSpread out;
    out.numbers = coveredNumbers(type, items);
    const qsizetype k = out.numbers.size();
    // No covered numbers gives success false, with empty columns and amounts.
    if (k == 0)
        return out;
    // Only an uneven rule with tie set, whose own btdh type canTie accepts, adds 49, at the end
    // and only when the items did not already cover it. A 其它 or default rule never matches canTie.
    if (!rule.even && rule.tie && canTie(rule.type) && !out.numbers.contains(49))
        out.numbers << 49;

    double regular, tieShare;
    // Even: each number gets RoundAmount(stake / k), e.g. 120 over 12 numbers gives 10. Uneven:
    // each gets rate thousandths of the stake, e.g. rate 80 on 100 gives 8, and the tie number
    // gets tieRate percent of that, e.g. 50 gives 4.
    if (rule.even) {
        regular = tieShare = RoundAmount(stake / static_cast<double>(k));
    } else {
        regular = RoundAmount(rule.rate * stake / 1000.0);
        tieShare = RoundAmount(rule.tieRate * regular / 100.0);
    }
    QStringList columns, amounts;
    for (int n : out.numbers) {
        // The tie number is matched as text against numberText and applies whenever the texts
        // match, whether or not tie is set. In even mode both shares are equal.
        const double v = numberText(n) == rule.tieNumber ? tieShare : regular;
        out.values << v;
        // Columns, amounts and values stay in the same order as numbers, so the i-th amount
        // belongs to the i-th column.
        columns << QStringLiteral("T") + numberText(n);
        amounts << formatAmount(v);
    }
    out.columns = columns.join(QLatin1Char(','));
    out.amounts = amounts.join(QLatin1Char(','));
    out.success = true;
    return out;
}

} // namespace

Tbt CheckBaote(const QString &names)
{
    Tbt r;
    // The names are grouped by category, and a bundle must draw from exactly one category.
    const auto parts = SplitByCategory(names);
    if (parts.isEmpty()) {
        r.ErrInfo = QStringLiteral("请选择包特项目。");
        return r;
    }
    if (parts.size() > 1) {
        r.ErrInfo = QStringLiteral("您所选择的组合不符合包特规则！");
        return r;
    }
    const QString category = parts.first().first;
    const int k = GetListCount(parts.first().second);
    const CategoryRow *row = nullptr;
    for (const CategoryRow &c : categoryTable())
        if (c.name == category) {
            row = &c;
            break;
        }
    if (!row) {
        r.ErrInfo = QStringLiteral("没有找到项目：") + names;
        return r;
    }
    // A category whose mostItems is 0 takes no bundle bets; otherwise the item count k may not
    // exceed mostItems.
    if (row->mostItems == 0) {
        r.ErrInfo = QStringLiteral("暂不支持该项目的包特！");
        return r;
    }
    if (row->mostItems < k) {
        r.ErrInfo = QStringLiteral("[") + category + QStringLiteral("] 最多只能选择 ") +
            QString::number(row->mostItems) + QStringLiteral(" 个包特项目！");
        return r;
    }
    r.bt = true;
    r.btxm = names;
    // Sign and tail bundles take their type from the count, e.g. three signs give 三肖 and two tails
    // 二尾; any other category is its own type.
    if (category == QStringLiteral("生肖"))
        r.btlx = signCountKind(k);
    else if (category == QStringLiteral("尾数"))
        r.btlx = tailCountKind(k);
    else
        r.btlx = category;
    return r;
}

QList<int> RangeNumbers(const QString &range)
{
    const QString text = range.trimmed();
    // Example: "01-10" gives 1 to 10. If either end reads as 0 the list is empty, and a start
    // above the end also gives an empty list.
    const int from = numberOf(text.left(2));
    const int to = numberOf(text.right(2));
    QList<int> out;
    if (from == 0 || to == 0)
        return out;
    for (int n = from; n <= to; ++n)
        out << n;
    return out;
}

QString BaoteNumbers(const QString &type, const QString &items)
{
    // For a range, the type names no group, so its numbers are written out here as a comma list.
    if (type != kTypeRange)
        return GroupNumbers(items);
    QStringList out;
    for (int n : RangeNumbers(items))
        out << numberText(n);
    return out.join(QLatin1Char(','));
}

BaoteSpread SpreadBaote(const QString &type, const QString &items, double stake)
{
    // Only the three rows spreadWith can look up are loaded (by type, by items and 其它), not the
    // whole table.
    return spreadWith(loadRules({type, items, kOtherType}), type, items, stake);
}

bool RespreadAll(QString *error, const std::function<void(qint64 done, qint64 total)> &progress)
{
    // Lets callers pass an empty progress function.
    const auto report = [&progress](qint64 done, qint64 total) {
        if (progress)
            progress(done, total);
    };
    struct Bet {
        QString id, type, items;
        double stake;
        QList<double> stored; // the 49 amounts of its SanMa row as they are now
    };
    try {
        // Every read and update below runs in this one transaction; a DbError thrown anywhere ends
        // in the catch, returning false with its message, and the transaction is never committed.
        Transaction tx;
        Database &db = Database::instance();
        const SpreadRules rules = loadRules();
        QStringList columns, assignments;
        for (int n = 1; n <= 49; ++n) {
            columns << QStringLiteral("s.t") + numberText(n);
            assignments << QStringLiteral("t") + numberText(n) + QStringLiteral(" = ?");
        }
        QList<Bet> bets;
        {
            // Only SanMa rows marked 包特摊入 that share an ID with a BaoTe bet are read. Columns 4
            // onward are t for numbers 1 to 49 in order, so value(3 + n) holds number n.
            QSqlQuery q = db.exec(QStringLiteral("SELECT b.ID, b.方法, b.项目, b.金额, ") +
                                  columns.join(QLatin1Char(',')) +
                                  QStringLiteral(" FROM BaoTe b JOIN SanMa s ON s.ID = b.ID AND s.备注 = '包特摊入'"));
            while (q.next()) {
                // b.方法 is taken as the bet's type for spreadWith.
                Bet bet{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toDouble(), {}};
                for (int n = 1; n <= 49; ++n)
                    bet.stored << q.value(3 + n).toDouble();
                bets.append(bet);
            }
        }
        // Bets whose new spread is the same (same type, items and stake) are written by one statement,
        // and rows the new rules leave as they are by none: on a server every statement is a round
        // trip, and most presses of "确定" change no spread at all.
        QHash<QList<double>, QStringList> idsBySpread;
        QList<QList<double>> spreads; // in the order first met, so the writes do not depend on hashing
        // Working out the spreads fills up to half the bar; writing the changed bets, as many as
        // there are, fills the rest.
        const qint64 total = 2 * bets.size();
        // Progress first counts toward 2 × bets; once the writes are known, the scale becomes bets
        // + changed ids. Example: with 5000 bets of which 200 change, it reports up to 5000 of
        // 10000, then 5000 of 5200 onward.
        qint64 done = 0;
        for (const Bet &bet : bets) {
            // Reporting only every 1000th bet keeps the callback rare.
            if (++done % 1000 == 0)
                report(done, total);
            // The exact stake, and every column written: a number the new spread leaves out goes back to 0.
            const BaoteSpread s = spreadWith(rules, bet.type, bet.items, bet.stake);
            QList<double> values;
            bool changed = false;
            for (int n = 1; n <= 49; ++n) {
                // All 49 columns get a value, 0 for numbers outside the new spread; a difference
                // above 1e-9 from any stored amount marks the row changed.
                const qsizetype i = s.numbers.indexOf(n);
                values << (i >= 0 ? s.values.at(i) : 0.0);
                changed = changed || std::abs(values.last() - bet.stored.at(n - 1)) > 1e-9;
            }
            if (!changed)
                continue;
            // Bets with identical 49 values share one id list, and a new spread is appended to
            // spreads the first time it is met.
            auto it = idsBySpread.find(values);
            if (it == idsBySpread.end()) {
                spreads << values;
                it = idsBySpread.insert(values, {});
            }
            it->append(bet.id);
        }
        const QString update = QStringLiteral("UPDATE SanMa SET ") + assignments.join(QLatin1Char(',')) +
            QStringLiteral(" WHERE 备注 = '包特摊入' AND ID IN (");
        constexpr qsizetype kIdsPerStatement = 400; // with the 49 amounts, under SQLite's oldest limit of 999
        qint64 changedIds = 0;
        for (const QStringList &ids : std::as_const(idsBySpread))
            changedIds += ids.size();
        qint64 written = 0;
        report(bets.size(), bets.size() + changedIds);
        for (const QList<double> &values : std::as_const(spreads)) {
            const QStringList &ids = idsBySpread.value(values);
            // With 400 ids per statement, a statement holds at most 49 + 400 = 449 placeholders;
            // e.g. 900 ids with one spread take three statements of 400, 400 and 100.
            for (qsizetype from = 0; from < ids.size(); from += kIdsPerStatement) {
                const QStringList chunk = ids.mid(from, kIdsPerStatement);
                QVariantList params;
                for (double v : values)
                    params << v;
                for (const QString &id : chunk)
                    params << id;
                QStringList marks(chunk.size(), QStringLiteral("?"));
                db.exec(update + marks.join(QLatin1Char(',')) + QLatin1Char(')'), params);
                written += chunk.size();
                report(bets.size() + written, bets.size() + changedIds);
            }
        }
        // A change notice goes out only when at least one row was rewritten.
        if (!spreads.isEmpty())
            noteChange(ChangeKind::Settings);
        // The result of the commit is returned, with error filled by the commit on failure.
        return tx.commit(error);
    } catch (const DbError &e) {
        if (error)
            *error = e.message();
        return false;
    }
}

} // namespace lhc
