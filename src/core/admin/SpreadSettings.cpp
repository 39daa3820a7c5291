/*
 * Reads, checks and writes the btdh spread table. spreadRows reads every row and orders them.
 * checkSpreadRow normalises the tie number and range-checks both rates. saveSpreadRows checks
 * copies of the rows, then records the audit and updates them in one transaction. setSpreadField
 * changes one field of a stored row and saves it through saveSpreadRows.
 */
#include "admin/SpreadSettings.h"

#include "app/Refusal.h"
#include "app/Settings.h"
#include "numbers/Groups.h"
#include "store/AuditTrail.h"
#include "store/DataAccess.h"
#include "store/Database.h"
#include "store/DefaultData.h"

#include <algorithm>

namespace lhc {

namespace {

// The inclusive upper bound for both rates.
constexpr int kMostRate = 1000000;

// A row of the spread table as the audit trail shows it.
QString spreadRowText(const SpreadRow &r)
{
    // Gives audit text such as "打和:是 打和码:07 … 平均摊入:否".
    auto yes = [](bool on) { return on ? QStringLiteral("是") : QStringLiteral("否"); };
    return QStringLiteral("打和:") + yes(r.tie) + QStringLiteral(" 打和码:") + r.tieNumber +
        QStringLiteral(" 打和码摊入率:") + QString::number(r.tieRate) + QStringLiteral(" 摊入率:") +
        QString::number(r.rate) + QStringLiteral(" 平均摊入:") + yes(r.even);
}

} // namespace

bool checkSpreadRow(SpreadRow &row, QString *message)
{
    const QString tie = row.tieNumber.trimmed();
    if (!tie.isEmpty()) {
        bool ok = false;
        // "7" and "07" both pass and are rewritten by numberText alike; "50", "0" or "x" are
        // refused with the row's type in the message.
        const int n = tie.toInt(&ok);
        if (!ok || n < 1 || n > 49)
            return refuse(message, row.type + QStringLiteral("：打和码必须是 01 到 49 的号码。"));
        row.tieNumber = numberText(n);
    } else {
        // A blank or all-space tie number is stored as empty.
        row.tieNumber.clear();
    }
    if (row.rate < 0 || row.rate > kMostRate || row.tieRate < 0 || row.tieRate > kMostRate)
        return refuse(message, row.type + QStringLiteral("：摊入率必须是 0 到 %1 之间的整数。").arg(kMostRate));
    return true;
}

QList<SpreadRow> spreadRows()
{
    QList<SpreadRow> rows;
    {
        // The braces close the query before the rows are sorted.
        Database &db = Database::instance();
        QSqlQuery q = db.exec(
            QStringLiteral("SELECT 包特类型, 打和, 打和码, 打和码摊入率, 摊入率, 平均摊入 FROM btdh"));
        while (q.next())
            rows.append({q.value(0).toString(), q.value(1).toInt() != 0, q.value(2).toString().trimmed(),
                         q.value(3).toInt(), q.value(4).toInt(), q.value(5).toInt() != 0});
    }
    const QStringList &order = defaultSpreadTypes();
    std::stable_sort(rows.begin(), rows.end(), [&order](const SpreadRow &a, const SpreadRow &b) {
        const qsizetype ia = order.indexOf(a.type), ib = order.indexOf(b.type);
        // Known types come first in defaultSpreadTypes order, then the rest by name. With an order
        // [A, B], rows C, B, X, A come out as A, B, C, X.
        if (ia >= 0 || ib >= 0)
            return ia >= 0 && (ib < 0 || ia < ib);
        return a.type < b.type;
    });
    return rows;
}

bool saveSpreadRows(const QList<SpreadRow> &rows, QString *message)
{
    // Copies are checked because checkSpreadRow rewrites tieNumber; the first refusal returns
    // before the transaction starts.
    QList<SpreadRow> checked = rows;
    for (SpreadRow &row : checked)
        if (!checkSpreadRow(row, message))
            return false;
    Database &db = Database::instance();
    return runTransaction(
        [&] {
            QHash<QString, QString> stored;
            // The old texts are read inside the transaction, just before the writes they are
            // compared with.
            for (const SpreadRow &r : spreadRows())
                stored.insert(r.type, spreadRowText(r));
            AuditChanges changes;
            for (const SpreadRow &r : checked)
                changes.compare(r.type, stored.value(r.type), spreadRowText(r));
            changes.append(AuditAction::SettingChanged, QString(), QStringLiteral("包特打和/摊入率"));
            // Only UPDATE runs, so a type that has no row changes nothing.
            for (const SpreadRow &r : checked)
                db.exec(QStringLiteral(
                            "UPDATE btdh SET 打和 = ?, 打和码 = ?, 打和码摊入率 = ?, 摊入率 = ?, 平均摊入 = ? "
                            "WHERE 包特类型 = ?"),
                        {yesNo(r.tie), r.tieNumber, r.tieRate, r.rate, yesNo(r.even), r.type});
        },
        message);
}

const QStringList &spreadFields()
{
    static const QStringList fields = {QStringLiteral("打和"),   QStringLiteral("包特类型"),
                                       QStringLiteral("打和码"), QStringLiteral("打和码摊入率"),
                                       QStringLiteral("摊入率"), QStringLiteral("平均摊入")};
    // 包特类型 is a column title but not a field setSpreadField takes; it falls to the unknown-field
    // refusal.
    return fields;
}

bool setSpreadField(const QString &type, const QString &field, const QString &value, QString *message)
{
    // Starts from the stored row, so every other field keeps its value.
    const QList<SpreadRow> rows = spreadRows();
    const auto it = std::find_if(rows.begin(), rows.end(), [&type](const SpreadRow &r) { return r.type == type; });
    if (it == rows.end())
        return refuse(message, QStringLiteral("没有这个包特类型：") + type);
    SpreadRow row = *it;
    bool ok = true;
    // The number is parsed up front but used only by the two rate fields.
    const int number = value.trimmed().toInt(&ok);
    if (field == QStringLiteral("打和") || field == QStringLiteral("平均摊入")) {
        const std::optional<bool> on = parseFlagText(value);
        if (!on)
            return refuse(message, field + QStringLiteral(" 的值必须是 1 或 0。"));
        (field == QStringLiteral("打和") ? row.tie : row.even) = *on;
    } else if (field == QStringLiteral("打和码")) {
        // Taken raw here; saveSpreadRows checks it and makes it two digits.
        row.tieNumber = value;
    } else if (field == QStringLiteral("打和码摊入率") || field == QStringLiteral("摊入率")) {
        if (!ok)
            return refuse(message, field + QStringLiteral(" 的值必须是整数。"));
        (field == QStringLiteral("摊入率") ? row.rate : row.tieRate) = number;
    } else {
        return refuse(message,
                      QStringLiteral("没有这一项：") + field +
                          QStringLiteral("（打和、打和码、打和码摊入率、摊入率、平均摊入）"));
    }
    // Only this one row is checked and written.
    return saveSpreadRows({row}, message);
}

} // namespace lhc
