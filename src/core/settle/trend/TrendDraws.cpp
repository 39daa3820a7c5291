/*
 * Checks typed draws and writes or removes them in the trend tables, each change in one
 * transaction. Adding and deleting both finish by counting the following periods of the same chain
 * again through recountTrends, so their miss counts stay based on the row before them.
 */
#include "settle/trend/TrendDraws.h"

#include "app/Refusal.h"
#include "store/Database.h"

#include <algorithm>

namespace lhc {

QString periodKey(int year, int period)
{
    // The period is padded to three digits: year 2015, period 7 gives "2015007"; a period above
    // 999 gives a longer text that isPeriodKey rejects.
    return QString::number(year) + QStringLiteral("%1").arg(period, 3, 10, QLatin1Char('0'));
}

bool isPeriodKey(const QString &key)
{
    if (key.size() != 7 || !std::all_of(key.begin(), key.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return false;
    // Period 000 is refused, so "2015000" is no key.
    return key.mid(4).toInt() >= 1;
}

TrendDrawCheck checkTrendDraw(const TrendDraw &draw)
{
    // A period of more than three digits would make another period's key.
    if (!isPeriodKey(draw.key))
        return {false, QStringLiteral("无效的期号，请重输。"), false, -1};
    // Checked in order: the period, then the special number (1 to 49), then the regular numbers,
    // where 0 means not given.
    if (draw.special < 1 || draw.special > 49)
        return {false, QStringLiteral("无效的特码，请重输。"), true, 6};
    for (int i = 0; i < 6; ++i)
        if (draw.regular[i] < 0 || draw.regular[i] >= 50)
            return {false, QStringLiteral("无效的平码%1，请重输。").arg(i + 1), false, i};
    return {};
}

bool addDraw(const TrendDraw &draw, QString *message)
{
    const TrendDrawCheck check = checkTrendDraw(draw);
    if (!check.ok)
        return refuse(message, check.message);
    return runTransaction(
        [&] {
            writeDrawRecord(draw);
            recountTrends(draw.key, true);
        },
        message);
}

bool deleteDraw(const QString &key, QString *message)
{
    return runTransaction(
        [&] {
            for (const QString &table : trendTables())
                Database::instance().exec(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE 期号 = ?"),
                                          {key});
            // The deleted period has no rows now, so the next period's counts restart as after a
            // gap.
            if (isPeriodKey(key))
                recountTrends(nextPeriodKey(key), true);
        },
        message);
}

bool clearDraws(QString *message)
{
    return runTransaction(
        [&] {
            for (const QString &table : trendTables())
                Database::instance().exec(QStringLiteral("DELETE FROM ") + table);
        },
        message);
}

QStringList periodKeys()
{
    Database &db = Database::instance();
    QSqlQuery q = db.exec(QStringLiteral("SELECT 期号 FROM Zst_KJJL ORDER BY 期号"));
    QStringList keys;
    while (q.next())
        keys << q.value(0).toString();
    return keys;
}

} // namespace lhc
