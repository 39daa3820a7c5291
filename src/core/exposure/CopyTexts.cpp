/*
 * Builds the report texts copied to the clipboard for four kinds of bet. Single numbers come from
 * LoadNumberFigures; bundle, regular and any-position bets come from grouped sums over BaoTe and
 * Plm. Each Copy*Str returns a heading with its entries, a count-and-amount summary and a
 * whole-number total, or an error for a copy type it does not take. CopyNameData, CopyAllNameData
 * and CopyViewData pick the copy type, run one or all kinds through runCopy, and turn the result
 * into clipboard text and a message for the operator.
 */
#include "exposure/CopyTexts.h"

#include "app/Amount.h"
#include "domain/BetOrder.h"
#include "exposure/Exposure.h"
#include "numbers/Groups.h"
#include "store/DataAccess.h"
#include "store/Database.h"

#include <algorithm>

namespace lhc {

namespace {

const QString kSingleName = QStringLiteral("单个");
// Bundle types whose entry keeps the type in front of the items.
const QString kTypedBundles = QStringLiteral("一肖二肖三肖四肖五肖六肖一尾二尾三尾四尾五尾特段");

struct GroupSum {
    QString first;
    QString second;
    double sum = 0;
};

double wholeNumber(double value)
{
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
    return roundDecimal(value, 0, Rounding::HalfAwayFromZero);
}

// The condition that picks the rows of one name ("单个") or of one level; empty for any
// other copy type.
bool rowsCondition(const QString &copyType, const QString &hzName, QString *condition, QVariantList *params)
{
    // "单个" filters by the given name. The two level names filter by level, with the copy type
    // itself as the parameter.
    if (copyType == kSingleName) {
        *condition = QStringLiteral("姓名 = ?");
        *params = {hzName};
        return true;
    }
    if (copyType == kLevelClient || copyType == kLevelDealer) {
        *condition = QStringLiteral("级别 = ?");
        *params = {copyType};
        return true;
    }
    return false;
}

// One grouped statement; rows in one order on every engine (by the group key text).
QList<GroupSum> groupedSums(const QString &sql, const QVariantList &params, bool twoKeys)
{
    QList<GroupSum> rows;
    {
        Database &db = Database::instance();
        QSqlQuery q = db.exec(sql, params);
        while (q.next()) {
            GroupSum g;
            g.first = q.value(0).toString();
            if (twoKeys)
                g.second = q.value(1).toString();
            g.sum = RoundAmount(q.value(twoKeys ? 2 : 1).toDouble());
            rows << g;
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const GroupSum &a, const GroupSum &b) {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    });
    return rows;
}

CopyText typeError(const QString &copyType)
{
    CopyText c;
    c.error = copyType + QStringLiteral(" 类型错误");
    return c;
}

// Text, summary and whole-number total of the grouped entries; all empty when there are none.
CopyText finish(const QString &heading, const QString &entriesText, const QString &countLabel, int count, double total)
{
    CopyText c;
    // With no entries the result has no heading or summary either.
    if (count == 0)
        return c;
    c.text = heading + entriesText;
    c.total = total;
    c.summary = countLabel + QString::number(count) + QStringLiteral("   金额:") + formatAmount(total);
    return c;
}

CopyText runCopy(PlayKind kind, const QString &copyType, const QString &name)
{
    switch (kind) {
    case PlayKind::Single:
        return CopySmStr(copyType, name);
    case PlayKind::Bundle:
        return CopyBtStr(copyType, name);
    case PlayKind::Regular:
        return CopyPmStr(copyType, name);
    case PlayKind::AnyPosition:
        return CopyPtStr(copyType, name);
    }
    // Reached only for a value outside the four kinds; it returns an empty result.
    return {};
}

} // namespace

CopyText CopySmStr(const QString &copyType, const QString &hzName)
{
    // Single numbers accept only the single view or a keep view; the level and "单个" types are
    // refused here.
    if (!(copyType == kViewSingle || isKeepView(copyType)))
        return typeError(copyType);
    const NumberFigures figures = LoadNumberFigures(copyType, hzName);
    QStringList entries;
    double total = 0;
    for (int n = 1; n <= 49; ++n) {
        // Each number is rounded to whole and dropped when that gives 0, so 0.4 is left out and
        // 0.5 shows as 1.
        const double whole = wholeNumber(figures.value(n));
        if (whole == 0)
            continue;
        entries << numberText(n) + QLatin1Char('=') + formatAmount(whole);
        total += whole;
    }
    return finish(QStringLiteral("上报散码数据:\r\n"), entries.join(QLatin1Char(' ')), QStringLiteral("散码个数:"),
                  entries.size(), total);
}

CopyText CopyBtStr(const QString &copyType, const QString &hzName)
{
    QString condition;
    QVariantList params;
    if (!rowsCondition(copyType, hzName, &condition, &params))
        return typeError(copyType);
    const QList<GroupSum> rows = groupedSums(QStringLiteral("SELECT 方法, 项目, SUM(金额) FROM BaoTe WHERE ") +
                                                 condition + QStringLiteral(" GROUP BY 方法, 项目"),
                                             params, true);
    QString entries;
    double total = 0;
    for (const GroupSum &g : rows) {
        const QString method = g.first.trimmed();
        QString items = g.second;
        items.remove(QLatin1Char(','));
        // Example: method "二肖" with items "鼠,牛" and sum 100 adds " 二肖鼠牛=100"; other methods show
        // only the items. The entry shows the rounded sum, while the total adds the sum rounded to
        // whole.
        entries += QLatin1Char(' ') + (kTypedBundles.contains(method) ? method + items : items) + QLatin1Char('=') +
            formatAmount(g.sum);
        total += wholeNumber(g.sum);
    }
    // The count is the number of method/item groups, not of bets.
    return finish(QStringLiteral("上报包特数据:\r\n"), entries, QStringLiteral("包特注数:"), rows.size(), total);
}

CopyText CopyPmStr(const QString &copyType, const QString &hzName)
{
    QString condition;
    QVariantList params;
    if (!rowsCondition(copyType, hzName, &condition, &params))
        return typeError(copyType);
    const QList<GroupSum> rows =
        groupedSums(QStringLiteral("SELECT 方法 || ' ' || 项目, SUM(金额) FROM Plm WHERE ") + condition +
                        QStringLiteral(" AND 方法 NOT LIKE '平特%' GROUP BY 方法 || ' ' || 项目"),
                    params, false);
    QStringList entries;
    double total = 0;
    for (const GroupSum &g : rows) {
        QString key = g.first.trimmed();
        // Commas in the items become spaces, so "三中二 01,02,03" shows as "三中二 01 02 03". Rows whose
        // method starts with 平特 belong to CopyPtStr.
        key.replace(QLatin1Char(','), QLatin1Char(' '));
        entries << key + QLatin1Char('=') + formatAmount(g.sum);
        total += wholeNumber(g.sum);
    }
    return finish(QStringLiteral("上报平码数据:\r\n"), entries.join(QLatin1Char(' ')), QStringLiteral("平码注数:"),
                  rows.size(), total);
}

CopyText CopyPtStr(const QString &copyType, const QString &hzName)
{
    QString condition;
    QVariantList params;
    if (!rowsCondition(copyType, hzName, &condition, &params))
        return typeError(copyType);
    const QList<GroupSum> rows = groupedSums(QStringLiteral("SELECT 方法 || 项目, SUM(金额) FROM Plm WHERE ") +
                                                 condition +
                                                 QStringLiteral(" AND 方法 LIKE '平特%' GROUP BY 方法 || 项目"),
                                             params, false);
    QStringList entries;
    double total = 0;
    for (const GroupSum &g : rows) {
        QString key = g.first;
        key.remove(QLatin1Char(','));
        // mid(2) drops the two-character "平特" prefix that the LIKE filter selected on, after the
        // commas are removed.
        entries << key.mid(2) + QLatin1Char('=') + formatAmount(g.sum);
        total += wholeNumber(g.sum);
    }
    return finish(QStringLiteral("上报特平数据:\r\n"), entries.join(QLatin1Char(' ')), QStringLiteral("平特注数:"),
                  rows.size(), total);
}

QString clipboardText(const CopyText &copy)
{
    // Layout: text, CRLF, separator, CRLF, summary.
    return copy.text + QStringLiteral("\r\n") + kCopySeparator + QStringLiteral("\r\n") + copy.summary;
}

CopyOutcome CopyNameData(PlayKind kind, const QString &name)
{
    // The single kind uses the single view for the name; the other kinds use "单个" so that
    // rowsCondition filters by name.
    const CopyText c = runCopy(kind, kind == PlayKind::Single ? kViewSingle : kSingleName, name);
    CopyOutcome o;
    o.copied = !c.isEmpty();
    if (o.copied) {
        o.clipboard = clipboardText(c);
        o.message = QStringLiteral("已将 ") + name + QStringLiteral(" 的") + playKindName(kind) +
            QStringLiteral("数据复制到剪贴板。");
    } else {
        o.message = QStringLiteral("没有 ") + name + QStringLiteral(" 的") + playKindName(kind) +
            QStringLiteral("数据可供复制。");
    }
    return o;
}

CopyOutcome CopyAllNameData(const QString &name)
{
    QStringList texts, summaries;
    double total = 0;
    for (PlayKind kind : {PlayKind::Single, PlayKind::Bundle, PlayKind::Regular, PlayKind::AnyPosition}) {
        const CopyText c = runCopy(kind, kind == PlayKind::Single ? kViewSingle : kSingleName, name);
        if (c.isEmpty())
            continue;
        // Trimming removes the leading space of bundle entries and the heading's trailing blank;
        // kinds with nothing are skipped.
        texts << c.text.trimmed();
        summaries << c.summary;
        total += c.total;
    }
    CopyOutcome o;
    o.copied = !texts.isEmpty();
    if (!o.copied) {
        o.message = QStringLiteral("没有 ") + name + QStringLiteral(" 的数据可供复制。");
        return o;
    }
    const QString crlf = QStringLiteral("\r\n");
    // Layout: the texts, one per line, then a separator, each summary on its own line, a second
    // separator, and the grand total of the kinds' whole-number totals.
    o.clipboard = texts.join(crlf) + crlf + kCopySeparator;
    for (const QString &s : summaries)
        o.clipboard += crlf + s;
    o.clipboard += crlf + kCopySeparator + crlf + QStringLiteral("总计金额:") + formatAmount(total);
    o.message = QStringLiteral("已将 ") + name + QStringLiteral(" 的所有数据复制到剪贴板。");
    return o;
}

CopyOutcome CopyViewData(PlayKind kind, const QString &viewOrLevel)
{
    // The summary menu copies whole views or levels, never one name's rows.
    const bool nameType = viewOrLevel == kViewSingle || viewOrLevel == kSingleName;
    // Both name types would filter by a name that is not given, so they return a type error
    // without any query.
    const CopyText c = nameType ? typeError(viewOrLevel) : runCopy(kind, viewOrLevel, QString());
    CopyOutcome o;
    // A type error sets typeError and leaves the clipboard empty.
    if (!c.error.isEmpty()) {
        o.typeError = true;
        o.message = c.error;
        return o;
    }
    o.copied = !c.isEmpty();
    if (o.copied) {
        o.clipboard = clipboardText(c);
        o.message = QStringLiteral("已将数据复制到剪贴板。");
    } else {
        o.message = QStringLiteral("没有数据可供复制。");
    }
    return o;
}

} // namespace lhc
