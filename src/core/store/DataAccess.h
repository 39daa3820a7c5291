#pragma once

#include "domain/Levels.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace lhc {

// One client or dealer row of khlb.
struct Tkhzl {
    int ID = 0;
    QString Grade;
    QString Name;
    bool Network = false;
    bool EdXz = false;
    QString IPad;
    QString UserName;
    QString password;
    double Ed = 0; // the available credit, an amount
};

// Rounds half away from zero to 10^DECLEN (the stored-amount rule).
double RoundAmount(double value);
double RoundAmount(double value, int declen);

// Yes/No columns hold -1 and 0.
inline int yesNo(bool value)
{
    return value ? -1 : 0;
}

// The generic operations. Table, field and expression texts are the program's own constants;
// every value that comes from a user or a peer is bound through `params` (positional "?").

// Runs a statement; false on any database error (the error is swallowed).
bool ExSql(const QString &sql, const QVariantList &params = {});
// "select sum(expression) as Tj from table tail" through RoundAmount; NULL gives 0.
double GetFieldSum(const QString &table, const QString &expression, const QString &tail = {},
                   const QVariantList &params = {});
int GetRecordCount(const QString &table, const QString &condition, const QVariantList &params = {});
// The field of the first row as text, or empty text when there is no row.
QString GetFieldValue(const QString &table, const QString &field, const QString &condition,
                      const QVariantList &params = {});
// Appends the first column of every row to `list` (not cleared first).
void GetFirstColumn(const QString &sql, QStringList &list, const QVariantList &params = {});
// Appends the names of one level ("玩家", anything else means "上庄"): local accounts first, then by 排序.
void GetKhList(const QString &level, QStringList &list);
// The first khlb row matching the condition; an empty record when none.
Tkhzl GetKhzl(const QString &condition, const QVariantList &params = {});
Tkhzl GetKhzlByName(const QString &name);

// The views of the per-number figures.
inline const QString kViewSingle = QStringLiteral("散码");          // one name's own lines
inline const QString kViewKeep = QStringLiteral("吃码");            // client stake less dealer stake
inline const QString kViewClient = kLevelClient;                    // every client line
inline const QString kViewDealer = kLevelDealer;                    // every dealer line
inline const QString kViewBaoteOption = QStringLiteral("包特选项"); // client lines, spreads only when counted in

// Per-number totals of SanMa for one view (kViewSingle …): `list` gets 49 lines "NN=value",
// `summary` "count,total".
void GetSmhz(const QString &view, const QString &clientName, QStringList &list, QString &summary);
// The same with the TRBT option given instead of read from the settings.
void GetSmhz(const QString &view, const QString &clientName, bool trbt, QStringList &list, QString &summary);

void SortByNumber(QStringList &list);
void SortByAmount(QStringList &list);

// Adds missing columns, makes the amount columns of an older PostgreSQL database numeric and renames
// the goat play types to the monkey; safe to run on every show.
void UpgradeSchema();

// Time text of orders and bills: "yyyy-MM-dd HH:mm:ss".
QString dbTimeText(const class QDateTime &time);

} // namespace lhc
