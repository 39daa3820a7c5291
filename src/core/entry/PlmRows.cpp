/*
 * Batches Plm row inserts into multi-row INSERT statements, and gives an item's numbers without
 * the group lookup when the item is already a plain comma list of numbers. InsertPlmRows fills one
 * parameter list per batch of 64 rows and runs it when the batch is full, then once more for what
 * remains.
 */
#include "entry/PlmRows.h"

#include "numbers/Groups.h"
#include "store/Database.h"

namespace lhc {

namespace {

// A full batch binds 64 × 10 = 640 values, and every full batch reuses the one statement text
// built below; only the final partial batch needs its own text.
constexpr int kRowsPerStatement = 64;
constexpr int kColumns = 10;

QString insertText(int rows)
{
    const QString one = QStringLiteral("(?,?,?,?,?,?,?,?,?,?)");
    return QStringLiteral("INSERT INTO Plm (ID,上报单号,时间,操作员,级别,姓名,方法,项目,号码,金额) VALUES ") +
        QStringList(rows, one).join(QLatin1Char(','));
}

// "01,02,…": two-digit numbers 01–49 separated by single commas.
bool plainNumbers(const QString &item)
{
    const qsizetype n = item.size();
    // Each number takes two characters plus a comma, except the last, so a valid length is 3k−1:
    // "01,02" is 5, and (5+1) % 3 == 0. An empty string or a single digit fails here.
    if (n < 2 || (n + 1) % 3 != 0)
        return false;
    for (qsizetype i = 0; i < n; i += 3) {
        const QChar a = item.at(i), b = item.at(i + 1);
        // A first digit of 0–4 and a second of 0–9, with 00 excluded, admits exactly 01–49.
        if (a < u'0' || a > u'4' || b < u'0' || b > u'9' || (a == u'0' && b == u'0'))
            return false;
        if (i + 2 < n && item.at(i + 2) != u',')
            return false;
    }
    return true;
}

} // namespace

QString ItemNumbers(const QString &item)
{
    return plainNumbers(item) ? item : GroupNumbers(item);
}

void InsertPlmRows(const QVariantList &head, const QList<OrderRows::Line> &lines)
{
    Database &db = Database::instance();
    const QString full = insertText(kRowsPerStatement);
    QVariantList params;
    params.reserve(kRowsPerStatement * kColumns);
    int rows = 0;
    auto flush = [&] {
        if (rows > 0)
            db.execCached(rows == kRowsPerStatement ? full : insertText(rows), params);
        params.clear();
        rows = 0;
    };
    for (const OrderRows::Line &line : lines) {
        // `head` must hold six values: six head values plus the four line values fill one
        // ten-column tuple.
        params += head;
        params << line.method << line.item << line.numbers << line.amount;
        if (++rows == kRowsPerStatement)
            flush();
    }
    flush();
}

} // namespace lhc
