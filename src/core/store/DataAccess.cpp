/*
 * Implements the generic helpers over the shared Database. They cover rounding of amounts,
 * single-value queries built from table, field and condition texts with bound parameters, and name
 * lists. They also cover the khlb row reader, per-number totals read from SanMaSum, sorting of
 * "NN=value" lines and the in-place schema upgrade. Reads go through Database, and ExSql is the
 * only helper that turns a DbError into a result. Because RoundAmount reads DECLEN on each call, a
 * changed setting applies to the next query.
 */
#include "store/DataAccess.h"

#include "app/Amount.h"
#include "app/ProgramLog.h"
#include "app/Settings.h"
#include "domain/BetOrder.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QDateTime>
#include <QSqlRecord>

#include <algorithm>

namespace lhc {

double RoundAmount(double value, int declen)
{
    return roundDecimal(value, -declen, Rounding::HalfAwayFromZero);
}

double RoundAmount(double value)
{
    return RoundAmount(value, Settings::instance().integer(Key::DECLEN));
}

// Every DbError becomes false, and its text is lost to the caller.
bool ExSql(const QString &sql, const QVariantList &params)
{
    try {
        Database::instance().exec(sql, params);
        return true;
    } catch (const DbError &) {
        return false;
    }
}

double GetFieldSum(const QString &table, const QString &expression, const QString &tail, const QVariantList &params)
{
    // tail follows the table after a space and can hold WHERE, GROUP BY or nothing. A sum over no
    // rows is NULL and gives 0.
    CachedQuery q = Database::instance().cached(QStringLiteral("select sum(") + expression +
                                                    QStringLiteral(") as Tj from ") + table + QLatin1Char(' ') + tail,
                                                params);
    const double v = q.next() && !q.value(0).isNull() ? q.value(0).toDouble() : 0.0;
    return RoundAmount(v);
}

int GetRecordCount(const QString &table, const QString &condition, const QVariantList &params)
{
    CachedQuery q = Database::instance().cached(
        QStringLiteral("select count(*) as Tj from ") + table + QStringLiteral(" WHERE ") + condition, params);
    return q.next() ? q.value(0).toInt() : 0;
}

QString GetFieldValue(const QString &table, const QString &field, const QString &condition, const QVariantList &params)
{
    CachedQuery q = Database::instance().cached(QStringLiteral("select ") + field + QStringLiteral(" from ") + table +
                                                    QStringLiteral(" WHERE ") + condition,
                                                params);
    if (!q.next() || q.value(0).isNull())
        return {};
    const QVariant v = q.value(0);
    // A double is shown through formatAmount, so amount columns read as amount text; other types
    // use plain toString.
    if (v.typeId() == QMetaType::Double)
        return formatAmount(v.toDouble());
    return v.toString();
}

void GetFirstColumn(const QString &sql, QStringList &list, const QVariantList &params)
{
    QSqlQuery q = Database::instance().exec(sql, params);
    while (q.next())
        list << q.value(0).toString();
}

void GetKhList(const QString &level, QStringList &list)
{
    // Any level other than kLevelClient is queried as kLevelDealer. Rows are ordered by 网络
    // descending, then 排序, with ID as the last tie-break.
    GetFirstColumn(QStringLiteral("SELECT 姓名 FROM khlb WHERE 级别 = ? ORDER BY 网络 DESC, 排序, ID"), list,
                   {level == kLevelClient ? kLevelClient : kLevelDealer});
}

Tkhzl GetKhzl(const QString &condition, const QVariantList &params)
{
    CachedQuery q = Database::instance().cached(QStringLiteral(
                                                    "select ID, 级别, 姓名, 网络, 额度限制, IP地址, 用户名, 密码, 额度 "
                                                    "from khlb WHERE ") +
                                                    condition,
                                                params);
    // When no row matches, the defaults come back, with ID 0 and empty texts.
    Tkhzl k;
    if (!q.next())
        return k;
    k.ID = q.value(0).toInt();
    k.Grade = q.value(1).toString();
    k.Name = q.value(2).toString();
    // Any nonzero value is true, which covers the -1 used for Yes.
    k.Network = q.value(3).toInt() != 0;
    k.EdXz = q.value(4).toInt() != 0;
    k.IPad = q.value(5).toString();
    k.UserName = q.value(6).toString();
    k.password = q.value(7).toString();
    k.Ed = q.value(8).toDouble();
    return k;
}

Tkhzl GetKhzlByName(const QString &name)
{
    return GetKhzl(QStringLiteral("姓名 = ?"), {name});
}

void GetSmhz(const QString &view, const QString &clientName, QStringList &list, QString &summary)
{
    GetSmhz(view, clientName, Settings::instance().flag(Key::TRBT), list, summary);
}

void GetSmhz(const QString &view, const QString &clientName, bool trbt, QStringList &list, QString &summary)
{
    // The totals table holds one row per level, name and kind of row (see SanMaTotals.h).
    const QString excl = QStringLiteral("包特摊入 = 0");
    // In the keep view, client lines add and all others subtract. For example, a client with 300
    // and a dealer with 100 on number 07 net 200.
    const bool net = view == kViewKeep;
    QStringList cols;
    for (int i = 1; i <= 49; ++i) {
        // Column names are zero-padded, t01 through t49.
        const QString c = QStringLiteral("t%1").arg(i, 2, 10, QLatin1Char('0'));
        if (net)
            cols << QStringLiteral("SUM(CASE WHEN 级别 = '玩家' THEN ") + c + QStringLiteral(" ELSE -") + c +
                    QStringLiteral(" END)");
        else
            cols << QStringLiteral("SUM(") + c + QLatin1Char(')');
    }
    QString where;
    QVariantList params;
    // Rows with 包特摊入 nonzero are left out unless trbt admits them, and kViewSingle always leaves
    // them out. kViewBaoteOption also admits client rows with 包特摊入 = -1 and 是否摊入 = -1.
    if (view == kViewSingle) {
        where = QStringLiteral("姓名 = ? AND ") + excl;
        params << clientName;
    } else if (view == kViewBaoteOption) {
        where = QStringLiteral("级别 = '玩家' AND (") + excl + QStringLiteral(" OR (包特摊入 = -1 AND 是否摊入 = -1))");
    } else if (net) {
        where = trbt ? QStringLiteral("1 = 1") : excl;
    } else if (view == kViewClient || view == kViewDealer) {
        where = QStringLiteral("级别 = ?");
        params << view;
        if (!trbt)
            where += QStringLiteral(" AND ") + excl;
    } else {
        // An unknown view throws before any query runs.
        throw DbError(QStringLiteral("未知的汇总视图：") + view);
    }

    CachedQuery q = Database::instance().cached(QStringLiteral("SELECT ") + cols.join(QLatin1Char(',')) +
                                                    QStringLiteral(" FROM SanMaSum WHERE ") + where,
                                                params);
    const bool hasRow = q.next();
    list.clear();
    int count = 0;
    double total = 0;
    // All 49 lines are written, zeros included; count and total take only the nonzero ones. For
    // example, 07=200 and 12=-50 with the rest zero give a summary of "2," followed by the
    // formatted 150.
    for (int i = 0; i < 49; ++i) {
        const double v = hasRow ? RoundAmount(q.value(i).toDouble()) : 0.0;
        list << QStringLiteral("%1=%2").arg(i + 1, 2, 10, QLatin1Char('0')).arg(formatAmount(v));
        if (v != 0) {
            ++count;
            total += v;
        }
    }
    summary = QString::number(count) + QLatin1Char(',') + formatAmount(RoundAmount(total));
}

namespace {
// The text after the first '='; "07=200" gives 200, and non-numeric text gives 0.
double lineValue(const QString &line)
{
    return line.section(QLatin1Char('='), 1).toDouble();
}
} // namespace

void SortByNumber(QStringList &list)
{
    // Keys compare as text, which matches numeric order only because they are zero-padded: "07"
    // sorts before "12". Stable sorting keeps equal keys in their input order.
    std::stable_sort(list.begin(), list.end(), [](const QString &a, const QString &b) {
        return a.section(QLatin1Char('='), 0, 0) < b.section(QLatin1Char('='), 0, 0);
    });
}

void SortByAmount(QStringList &list)
{
    // Larger values come first; equal values fall back to the number, ascending.
    std::stable_sort(list.begin(), list.end(), [](const QString &a, const QString &b) {
        const double va = lineValue(a), vb = lineValue(b);
        if (va != vb)
            return va > vb;
        return a.section(QLatin1Char('='), 0, 0) < b.section(QLatin1Char('='), 0, 0);
    });
}

void UpgradeSchema()
{
    Database &db = Database::instance();
    // A missing table yields an empty record, so nothing is altered. The column is added only when
    // absent, so repeated runs do nothing more.
    const QSqlRecord rec = db.connection().record(QStringLiteral("khlb"));
    if (!rec.isEmpty() && rec.indexOf(QStringLiteral("排序")) < 0)
        ExSql(QStringLiteral("ALTER TABLE khlb ADD COLUMN 排序 SMALLINT NOT NULL DEFAULT 0"));
    // PostgreSQL keeps the unquoted table name in lower case.
    const QSqlRecord formats = db.connection().record(QStringLiteral("strjgf"));
    if (!formats.isEmpty() && formats.indexOf(QStringLiteral("宽松识别")) < 0)
        ExSql(QStringLiteral("ALTER TABLE StrJgf ADD COLUMN 宽松识别 INTEGER NOT NULL DEFAULT 0"));
    QString error;
    // A failure is only logged, and the rest of the upgrade still runs.
    if (!upgradeAmountColumns(&error))
        programLog(LogLevel::Warning, QStringLiteral("金额列未能改为精确小数：") + error);
    static const char *const kinds[] = {"一肖",     "二肖",     "三肖",     "四肖",     "五肖",     "六肖",
                                        "平特一肖", "平特二肖", "平特三肖", "平特四肖", "平特五肖", "平特六肖"};
    // Each kind's rows ending in 羊 are renamed to 猴 in pl. A second run finds no such rows and
    // changes nothing.
    for (const char *k : kinds) {
        const QString kind = QString::fromUtf8(k);
        ExSql(QStringLiteral("update pl set 玩法 = ? where 玩法 = ?"),
              {QString(kind + QStringLiteral("猴")), QString(kind + QStringLiteral("羊"))});
    }
}

QString dbTimeText(const QDateTime &time)
{
    // Fixed-width 24-hour text, so comparing these strings orders them by time.
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace lhc
