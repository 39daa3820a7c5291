/*
 * Holds the fixed groups of the short-code dialog, reads the xmdm table and writes codes to it.
 * saveShortCodes checks the given codes in memory first: digits only, and no repeats among them.
 * It then runs one transaction that rereads the stored codes, refuses a clash with a group not
 * being written, records the audit and rewrites the rows. refusedIndex always names a position in
 * the given list.
 */
#include "admin/ShortCodes.h"

#include "app/Refusal.h"
#include "domain/Signs.h"
#include "store/AuditTrail.h"
#include "store/ChangeNotice.h"
#include "store/DataAccess.h"
#include "store/Database.h"

namespace lhc {

namespace {

QStringList list(std::initializer_list<const char *> names)
{
    QStringList out;
    for (const char *n : names)
        out << QString::fromUtf8(n);
    return out;
}

QStringList numbered(const char *prefix, int from, int to)
{
    QStringList out;
    // Both ends are inclusive: ("头", 0, 4) gives 头0 … 头4.
    for (int i = from; i <= to; ++i)
        out << QString::fromUtf8(prefix) + QString::number(i);
    return out;
}

bool refuseAt(int *refusedIndex, int index, QString *message, const QString &text)
{
    // The position is set before the refusal, so the caller can point at the offending entry.
    if (refusedIndex)
        *refusedIndex = index;
    return refuse(message, text);
}

} // namespace

const QList<ShortCodeGroup> &shortCodeGroups()
{
    static const QList<ShortCodeGroup> groups = {
        {QStringLiteral("生肖"), zodiacSigns()},
        {QStringLiteral("头数"), numbered("头", 0, 4)},
        {QStringLiteral("尾数"), numbered("尾", 0, 9)},
        {QStringLiteral("波段"),
         list({"红波", "红单", "红双", "红大", "红小", "绿波", "绿单", "绿双", "绿大", "绿小", "蓝波", "蓝单", "蓝双",
               "蓝大", "蓝小"})},
        {QStringLiteral("五行 "), list({"金", "木", "水", "火", "土"})},
        {QStringLiteral("其它常用组合"),
         list({"大",   "小",   "单",   "双",   "大单", "小单", "大双", "小双", "合大", "合小",
               "合单", "合双", "内围", "外围", "家禽", "野兽", "男肖", "女肖", "阴肖", "阳肖"})},
    };
    return groups;
}

QHash<QString, QString> shortCodes()
{
    Database &db = Database::instance();
    QSqlQuery q = db.exec(QStringLiteral("SELECT 名称, 代码 FROM xmdm"));
    QHash<QString, QString> codes;
    while (q.next())
        codes.insert(q.value(0).toString().trimmed(), q.value(1).toString().trimmed());
    return codes;
}

bool saveShortCodes(const QList<QPair<QString, QString>> &codes, int *refusedIndex, QString *message)
{
    // `names` also lists groups with empty codes, so their old stored codes are not treated as
    // clashes below.
    QHash<QString, int> given; // code -> position
    QStringList names;
    for (int i = 0; i < codes.size(); ++i) {
        const QString code = codes.at(i).second.trimmed();
        names << codes.at(i).first;
        if (code.isEmpty())
            continue;
        // Only ASCII digits pass; an empty code is skipped, so any number of groups may have none.
        for (const QChar c : code)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return refuseAt(refusedIndex, i, message, QStringLiteral("代码只能由数字组成。"));
        // A repeat is refused at its later position: "12" given at 0 and at 3 reports 3.
        if (given.contains(code))
            return refuseAt(refusedIndex, i, message, kRepeatedCode);
        given.insert(code, i);
    }
    Database &db = Database::instance();
    QString error;
    int refused = -1;
    const bool ok = runTransaction(
        [&] {
            // A code kept by a group that is not being written counts as taken.
            const QHash<QString, QString> stored = shortCodes();
            for (auto it = stored.constBegin(); it != stored.constEnd(); ++it) {
                const auto clash = given.constFind(it.value());
                // A stored code clashes only when its group is not among those written; the throw
                // ends the transaction body, and `refused` takes the given position of the
                // clashing code.
                if (!it.value().isEmpty() && !names.contains(it.key()) && clash != given.constEnd()) {
                    refused = *clash;
                    throw DbError(kRepeatedCode);
                }
            }
            noteChange(ChangeKind::Settings);
            AuditChanges changes;
            for (const auto &[name, code] : codes)
                changes.compare(name, stored.value(name), code.trimmed());
            changes.append(AuditAction::SettingChanged, QString(), QStringLiteral("快捷代码"));
            // Emptied first, so that codes can change places between groups.
            for (const QString &name : names)
                db.exec(QStringLiteral("UPDATE xmdm SET 代码 = '' WHERE 名称 = ?"), {name});
            for (const auto &[name, code] : codes) {
                QSqlQuery q = db.exec(QStringLiteral("UPDATE xmdm SET 代码 = ? WHERE 名称 = ?"),
                                      {code.trimmed(), name});
                // A group without a row updates nothing and gets a new row instead.
                if (q.numRowsAffected() == 0)
                    db.exec(QStringLiteral("INSERT INTO xmdm (名称, 代码) VALUES (?, ?)"), {name, code.trimmed()});
            }
        },
        &error);
    if (!ok)
        return refuseAt(refusedIndex, refused, message, error);
    return true;
}

} // namespace lhc
