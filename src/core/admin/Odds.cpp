/*
 * Keeps the odds rows of each account in table pl: it checks values, reads rows in ID order, fills
 * gaps from the default scheme, saves edits, toggles availability, and copies a scheme into the
 * default or to the other accounts of a level. Writers open a Transaction or use runTransaction
 * and wrap their writes in recordingOdds, so that one audit entry lists the play types whose
 * values changed. They then note the change and commit. copyRows matches rows by play type rather
 * than ID, which lets schemes with different IDs or row orders be merged.
 */
#include "admin/Odds.h"

#include "app/Amount.h"
#include "app/Refusal.h"
#include "entry/EntryLimit.h"
#include "store/AuditTrail.h"
#include "store/ChangeNotice.h"
#include "store/DataAccess.h"
#include "store/Database.h"
#include "store/DefaultData.h"

#include <QHash>
#include <QSet>

#include <functional>

namespace lhc {

namespace {

// Play types whose odds or rebate of 0 mean that those of the ordinary sign or tail apply.
bool zeroMeansOrdinary(const QString &playType)
{
    // Matches by suffix, so any play type ending in 猴 or 尾0 qualifies.
    return playType.endsWith(QStringLiteral("猴")) || playType.endsWith(QStringLiteral("尾0"));
}

void insertRow(const QString &name, const OddsRow &row)
{
    Database::instance().exec(QStringLiteral("INSERT INTO pl (姓名, 玩法, 赔率, 回水, 可用) VALUES (?, ?, ?, ?, ?)"),
                              {name, row.playType, row.odds, row.rebate, yesNo(row.available)});
}

// Pairs rows by play type: rows the target has are overwritten, the others appended in source order.
void copyRows(const QList<OddsRow> &source, const QString &target)
{
    // Only the first target row of each play type is remembered, so when the target has duplicates
    // just that row is overwritten.
    QHash<QString, int> ids;
    for (const OddsRow &r : oddsRows(target))
        if (!ids.contains(r.playType))
            ids.insert(r.playType, r.id);
    for (const OddsRow &r : source) {
        const auto it = ids.constFind(r.playType);
        if (it == ids.constEnd())
            insertRow(target, r);
        else
            Database::instance().exec(QStringLiteral("UPDATE pl SET 赔率 = ?, 回水 = ?, 可用 = ? WHERE ID = ?"),
                                      {r.odds, r.rebate, yesNo(r.available), *it});
    }
}

QString oddsText(const OddsRow &row)
{
    return row.playType + QStringLiteral(" 赔率=") + formatAmount(row.odds) + QStringLiteral(" 回水=") +
        formatAmount(row.rebate) + QStringLiteral(" 可用=") +
        (row.available ? QStringLiteral("是") : QStringLiteral("否"));
}

// Runs a change of the odds of `name` and records the play types it changed, before and after.
void recordingOdds(const QString &name, const std::function<void()> &change)
{
    QHash<QString, OddsRow> before;
    for (const OddsRow &r : oddsRows(name))
        if (!before.contains(r.playType))
            before.insert(r.playType, r);
    // The snapshot is taken before the change runs. A play type then counts as changed when its
    // odds, rebate or 可用 differ, or when it did not exist before.
    change();
    QStringList kinds, was, now;
    for (const OddsRow &r : oddsRows(name)) {
        const auto it = before.constFind(r.playType);
        if (it != before.constEnd() && it->odds == r.odds && it->rebate == r.rebate && it->available == r.available)
            continue;
        // Duplicate rows of one play type are reported once. A new play type adds an after text
        // with no before text, so the two lists can differ in length.
        if (kinds.contains(r.playType))
            continue;
        kinds << r.playType;
        if (it != before.constEnd())
            was << oddsText(*it);
        now << oddsText(r);
    }
    // No audit entry is written when nothing changed.
    if (!kinds.isEmpty())
        appendAudit({AuditAction::OddsChanged, name, kinds.join(QLatin1Char(',')), was.join(QLatin1Char('\n')),
                     now.join(QLatin1Char('\n')), QString()});
}

// Turns a failed commit into a false return that carries the commit's error text.
bool commit(Transaction &tx, QString *message)
{
    QString error;
    if (!tx.commit(&error))
        return refuse(message, error);
    return true;
}

} // namespace

QString CheckOdds(const QString &playType, double odds, double rebate, OddsField *field)
{
    const QString limit = formatAmount(kMaxLineAmount);
    const bool zeroAllowed = zeroMeansOrdinary(playType);
    // Written as a negated range so that a NaN, which fails both comparisons, is refused. 0 is
    // refused unless zeroMeansOrdinary allows it: odds 0 passes for a play type ending in 猴 but
    // not for one without that suffix.
    if (!(odds >= 0 && odds <= kMaxLineAmount) || (odds == 0 && !zeroAllowed)) {
        if (field)
            *field = OddsField::Odds;
        return playType +
            (zeroAllowed
                 ? QStringLiteral("：赔率倍数必须在 0 到 ") + limit + QStringLiteral(" 之间（0 即按普通赔率）。")
                 : QStringLiteral("：赔率倍数必须大于 0，最多 ") + limit + QStringLiteral("。"));
    }
    // The same negated pattern refuses a NaN rebate; 0 and 100 themselves are allowed.
    if (!(rebate >= 0 && rebate <= 100)) {
        if (field)
            *field = OddsField::Rebate;
        return playType + QStringLiteral("：回水百分比必须在 0 到 100 之间。");
    }
    return {};
}

QList<OddsRow> oddsRows(const QString &name)
{
    Database &db = Database::instance();
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, 玩法, 赔率, 回水, 可用 FROM pl WHERE 姓名 = ? ORDER BY ID"),
                          {name});
    QList<OddsRow> rows;
    // 可用 is read as an integer, and any non-zero value means available.
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toDouble(), q.value(3).toDouble(),
                     q.value(4).toInt() != 0});
    return rows;
}

int completeOdds(const QString &name)
{
    Transaction tx;
    QSet<QString> have;
    for (const OddsRow &r : oddsRows(name))
        have.insert(r.playType);
    int added = 0;
    recordingOdds(name, [&] {
        for (const OddsRow &r : oddsRows(kDefaultScheme)) {
            // The set is filled before the change and extended on each insert, so a play type the
            // default lists twice is appended only once.
            if (have.contains(r.playType))
                continue;
            insertRow(name, r);
            have.insert(r.playType);
            ++added;
        }
    });
    // The change is noted only when at least one row was added.
    if (added > 0)
        noteChange(ChangeKind::Odds, name);
    QString error;
    // Unlike the other writers here, a failed commit is thrown as DbError instead of being
    // returned, so callers must handle the exception.
    if (!tx.commit(&error))
        throw DbError(error);
    return added;
}

bool saveOdds(const QString &name, const QList<OddsRow> &rows, QString *message)
{
    // All rows are checked before the transaction opens, so the first refusal means nothing is
    // written.
    for (const OddsRow &r : rows)
        if (const QString refusal = CheckOdds(r.playType, r.odds, r.rebate); !refusal.isEmpty())
            return refuse(message, refusal);
    try {
        Transaction tx;
        recordingOdds(name, [&] {
            // The 姓名 condition makes an ID owned by another account update nothing instead of
            // failing.
            for (const OddsRow &r : rows)
                Database::instance().exec(QStringLiteral(
                                              "UPDATE pl SET 赔率 = ?, 回水 = ?, 可用 = ? WHERE ID = ? AND 姓名 = ?"),
                                          {r.odds, r.rebate, yesNo(r.available), r.id, name});
        });
        // The change is noted even when no row actually differed.
        noteChange(ChangeKind::Odds, name);
        return commit(tx, message);
    } catch (const DbError &e) {
        return refuse(message, e.message());
    }
}

bool setOdds(const QString &name, const QString &playType, double odds, double rebate, QString *message)
{
    if (const QString refusal = CheckOdds(playType, odds, rebate); !refusal.isEmpty())
        return refuse(message, refusal);
    try {
        Transaction tx;
        // Existence is checked first so that a missing play type gives a named refusal, not an
        // update of zero rows.
        const QString id = GetFieldValue(QStringLiteral("pl"), QStringLiteral("ID"),
                                         QStringLiteral("姓名 = ? AND 玩法 = ?"), {name, playType});
        if (id.isEmpty())
            return refuse(message, name + QStringLiteral(" 没有玩法 ") + playType + QStringLiteral("。"));
        // Only odds and rebate change here; 可用 keeps its stored value.
        recordingOdds(name, [&] {
            Database::instance().exec(QStringLiteral("UPDATE pl SET 赔率 = ?, 回水 = ? WHERE 姓名 = ? AND 玩法 = ?"),
                                      {odds, rebate, name, playType});
        });
        noteChange(ChangeKind::Odds, name);
        return commit(tx, message);
    } catch (const DbError &e) {
        return refuse(message, e.message());
    }
}

bool setPlayTypesAvailable(const QString &name, const QStringList &playTypes, bool available, QString *message)
{
    return runTransaction(
        [&] {
            Database &db = Database::instance();
            noteChange(ChangeKind::Odds, name);
            recordingOdds(name, [&] {
                // Only a list holding exactly the single word "全部" updates every row. "全部" mixed
                // with other names is treated as a play type name.
                if (playTypes == QStringList{QStringLiteral("全部")}) {
                    db.exec(QStringLiteral("UPDATE pl SET 可用 = ? WHERE 姓名 = ?"), {yesNo(available), name});
                    return;
                }
                for (const QString &playType : playTypes) {
                    QSqlQuery q = db.exec(QStringLiteral("UPDATE pl SET 可用 = ? WHERE 姓名 = ? AND 玩法 = ?"),
                                          {yesNo(available), name, playType});
                    // A play type with no row throws, which ends the loop, so the play types after
                    // it in the list are not updated by this call.
                    if (q.numRowsAffected() == 0)
                        throw DbError(name + QStringLiteral(" 没有玩法 ") + playType + QStringLiteral("。"));
                }
            });
        },
        message);
}

bool setAsDefaultScheme(const QString &name, QString *message)
{
    // Choosing the default scheme itself succeeds with no transaction, audit entry or change
    // notice.
    if (name == kDefaultScheme)
        return true;
    try {
        Transaction tx;
        // Only the default scheme is audited, because it is the only account written.
        recordingOdds(kDefaultScheme, [&] { copyRows(oddsRows(name), kDefaultScheme); });
        noteChange(ChangeKind::Odds, kDefaultScheme);
        return commit(tx, message);
    } catch (const DbError &e) {
        return refuse(message, e.message());
    }
}

bool copyOddsToLevel(const QString &name, QString *message)
{
    try {
        Transaction tx;
        // The level is read inside the transaction; an unknown name yields empty text and a
        // refusal.
        const QString level = GetFieldValue(QStringLiteral("khlb"), QStringLiteral("级别"), QStringLiteral("姓名 = ?"),
                                            {name});
        if (level.isEmpty())
            return refuse(message, QStringLiteral("没有找到 ") + name + QStringLiteral("。"));
        QStringList others;
        GetFirstColumn(QStringLiteral("SELECT 姓名 FROM khlb WHERE 级别 = ? AND 姓名 <> ? ORDER BY ID"), others,
                       {level, name});
        // The source is read once, so every target receives the same rows, and each target gets
        // its own audit entry.
        const QList<OddsRow> source = oddsRows(name);
        for (const QString &other : others)
            recordingOdds(other, [&] { copyRows(source, other); });
        // No name is passed because several accounts may have changed.
        noteChange(ChangeKind::Odds);
        return commit(tx, message);
    } catch (const DbError &e) {
        return refuse(message, e.message());
    }
}

QString setAsDefaultQuestion(const QString &levelWord)
{
    return QStringLiteral("将此方案设为默认后，以后新增加的") + levelWord +
        QStringLiteral("默认都将设为此赔率，确定吗？");
}

QString copyToAllQuestion(const QString &levelWord)
{
    return QStringLiteral("执行此操作将会把所有") + levelWord + QStringLiteral("的赔率都设为当前的设置，确定吗？");
}

} // namespace lhc
