/*
 * Account administration on the khlb table: adding, renaming, deleting, reordering, and reading
 * and saving settings. Each write runs in a Transaction, appends an audit entry and a change
 * notice, then commits. A DbError or a failed commit becomes a message through refuse, which
 * returns false. Rename and delete also act on every table in kNamedTables and on Ysbsj's dealer
 * column. A new account copies the odds rows of the default scheme.
 */
#include "admin/Accounts.h"

#include "app/Amount.h"
#include "app/Refusal.h"
#include "domain/BetOrder.h"
#include "store/AuditTrail.h"
#include "store/ChangeNotice.h"
#include "store/DataAccess.h"
#include "store/Database.h"
#include "store/DefaultData.h"
#include "store/Password.h"

#include <cmath>

namespace lhc {

namespace {

// The reserved name is kDefaultScheme, whose pl rows serve as the template for new accounts.
const QString kReservedWord = QStringLiteral("系统保留字，不允许用\"默认\"做为客户姓名。");

// The tables whose rows carry an account's name in 姓名, after khlb.
const QStringList kNamedTables = {QStringLiteral("pl"),    QStringLiteral("xzlb"), QStringLiteral("SanMa"),
                                  QStringLiteral("BaoTe"), QStringLiteral("Plm"),  QStringLiteral("lszd")};

// Credit and login of an account as the audit trail shows them; a password only as changed or not.
QString creditText(bool limited, double credit)
{
    // For example, a limited credit of 500 reads "限制额度 " followed by formatAmount(500).
    return (limited ? QStringLiteral("限制额度 ") : QStringLiteral("不限额度 ")) + formatAmount(credit);
}

// The IP is shown only for dealers, and the password is never part of this text.
QString networkText(const Tkhzl &k)
{
    QString text = (k.Network ? QStringLiteral("网络=是") : QStringLiteral("网络=否")) + QStringLiteral(" 用户名=") +
        k.UserName;
    if (k.Grade == kLevelDealer)
        text += QStringLiteral(" IP地址=") + k.IPad;
    return text;
}

// How many rows of each kind an account's deletion takes with it.
QString deletedRowsText(const QString &name)
{
    // Called before the DELETE statements run, so the audit records the row counts that are about
    // to be removed.
    const int orders = GetRecordCount(QStringLiteral("xzlb"), QStringLiteral("姓名 = ?"), {name});
    const int bills = GetRecordCount(QStringLiteral("lszd"), QStringLiteral("姓名 = ?"), {name});
    return QStringLiteral("下注 %1 单，帐单 %2 笔").arg(orders).arg(bills);
}

} // namespace

bool addAccount(const QString &name, const QString &level, QString *message)
{
    // A name of blanks would be a row nobody can tell from an empty one.
    if (name.trimmed().isEmpty())
        return refuse(message, QStringLiteral("请输入姓名。"));
    if (name == kDefaultScheme)
        return refuse(message, kReservedWord);
    try {
        Transaction tx;
        // The duplicate check runs inside the transaction, together with the inserts that depend
        // on it.
        if (GetRecordCount(QStringLiteral("khlb"), QStringLiteral("姓名 = ?"), {name}) > 0)
            return refuse(message, QStringLiteral("已存在的姓名。"));
        Database &db = Database::instance();
        // 排序 is set to 30000 so the new account sorts after accounts that renumberAccounts gave
        // positions 0..n-1.
        db.exec(QStringLiteral("INSERT INTO khlb (级别, 姓名, 排序) VALUES (?, ?, 30000)"), {level, name});
        // Copies every pl row of the default scheme under the new name, in ID order.
        db.exec(QStringLiteral("INSERT INTO pl (姓名, 玩法, 赔率, 回水, 可用) "
                               "SELECT ?, 玩法, 赔率, 回水, 可用 FROM pl WHERE 姓名 = ? ORDER BY ID"),
                {name, kDefaultScheme});
        appendAudit({AuditAction::AccountAdded, name, level, QString(), name, QString()});
        noteChange(ChangeKind::Accounts, name);
        QString error;
        if (!tx.commit(&error))
            return refuse(message, error);
        return true;
    } catch (const DbError &e) {
        return refuse(message, e.message());
    }
}

// Any level other than the dealer word gets the client wording.
LevelCaptions levelCaptions(const QString &level)
{
    const QString word = level == kLevelDealer ? kLevelDealer : kLevelClient;
    return {QStringLiteral("增加") + word, QStringLiteral("删除") + word, QStringLiteral("复制到所有") + word,
            QStringLiteral("请输入") + word + QStringLiteral("姓名：")};
}

bool renameAccount(const QString &oldName, const QString &newName, QString *message)
{
    if (newName.trimmed().isEmpty())
        return refuse(message, QStringLiteral("请输入新的姓名。"));
    try {
        Transaction tx;
        // An id of zero or less means the old name is not in khlb.
        const int id =
            GetFieldValue(QStringLiteral("khlb"), QStringLiteral("ID"), QStringLiteral("姓名 = ?"), {oldName}).toInt();
        if (id <= 0)
            return refuse(message, QStringLiteral("索引错误，无法更改姓名。"));
        // The account's own ID is excluded, so keeping the same name is not a clash. Equal names
        // pass the checks and return true below without writing.
        if (GetRecordCount(QStringLiteral("khlb"), QStringLiteral("姓名 = ? AND ID <> ?"), {newName, id}) > 0)
            return refuse(message, newName + QStringLiteral("已经存在玩家或上庄的列表当中，请换一个姓名。"));
        if (newName == kDefaultScheme)
            return refuse(message, kReservedWord);
        if (newName == oldName)
            return true;
        Database &db = Database::instance();
        db.exec(QStringLiteral("UPDATE khlb SET 姓名 = ? WHERE ID = ?"), {newName, id});
        // Every name-carrying table, and Ysbsj, is updated in the same transaction, so no rows are
        // left under the old name.
        for (const QString &table : kNamedTables)
            db.exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET 姓名 = ? WHERE 姓名 = ?"),
                    {newName, oldName});
        // Report batches name their dealer too; keep them with the renamed dealer.
        db.exec(QStringLiteral("UPDATE Ysbsj SET 上庄姓名 = ? WHERE 上庄姓名 = ?"), {newName, oldName});
        appendAudit({AuditAction::AccountRenamed, newName, QString::number(id), oldName, newName, QString()});
        noteChange(ChangeKind::Accounts, newName);
        QString error;
        if (!tx.commit(&error))
            return refuse(message, error);
        return true;
    } catch (const DbError &e) {
        return refuse(message, e.message());
    }
}

QString deleteQuestion(const QString &name)
{
    return QStringLiteral("删除 ") + name + QStringLiteral(" 将导致所有关于他的设置及下注资料都被删除，确定吗？");
}

// Refuses when the account is the last of its level. For example, with one dealer and two clients,
// deleting the dealer is refused.
bool deleteAccount(const QString &name, QString *message)
{
    try {
        Transaction tx;
        const QString level = GetFieldValue(QStringLiteral("khlb"), QStringLiteral("级别"), QStringLiteral("姓名 = ?"),
                                            {name});
        if (level.isEmpty())
            return refuse(message, QStringLiteral("没有找到 ") + name + QStringLiteral("。"));
        if (GetRecordCount(QStringLiteral("khlb"), QStringLiteral("级别 = ?"), {level}) <= 1)
            return refuse(message, QStringLiteral("请最少保留一个客户。"));
        Database &db = Database::instance();
        appendAudit({AuditAction::AccountDeleted, name, level, deletedRowsText(name), QString(), QString()});
        db.exec(QStringLiteral("DELETE FROM khlb WHERE 姓名 = ?"), {name});
        for (const QString &table : kNamedTables)
            db.exec(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE 姓名 = ?"), {name});
        // The dealer's report batches go with its orders.
        db.exec(QStringLiteral("DELETE FROM Ysbsj WHERE 上庄姓名 = ?"), {name});
        noteChange(ChangeKind::Accounts, name);
        QString error;
        if (!tx.commit(&error))
            return refuse(message, error);
        return true;
    } catch (const DbError &e) {
        return refuse(message, e.message());
    }
}

// Returns the new index, or `index` unchanged when either position is out of range or delta is 0.
// For example, [A,B,C] with index 2 and delta -1 becomes [A,C,B], returns 1, and the 排序 values are
// rewritten.
int moveAccount(QStringList &names, int index, int delta)
{
    const int target = index + delta;
    if (index < 0 || index >= names.size() || target < 0 || target >= names.size() || delta == 0)
        return index;
    names.swapItemsAt(index, target);
    renumberAccounts(names);
    return target;
}

// Sets 排序 to each name's position. Unlike the other writers it throws DbError on a failed commit
// instead of returning a message, and moveAccount lets that propagate.
void renumberAccounts(const QStringList &names)
{
    Transaction tx;
    for (int i = 0; i < names.size(); ++i)
        Database::instance().exec(QStringLiteral("UPDATE khlb SET 排序 = ? WHERE 姓名 = ?"), {i, names.at(i)});
    noteChange(ChangeKind::Accounts);
    QString error;
    if (!tx.commit(&error))
        throw DbError(error);
}

// Credit is returned as formatted text; saveAccountSettings parses it back and rounds it.
AccountSettings accountSettings(const QString &name)
{
    const Tkhzl k = GetKhzlByName(name);
    AccountSettings s;
    s.network = k.Network;
    s.ip = k.IPad;
    s.userName = k.UserName;
    s.password = k.password;
    s.creditLimit = k.EdXz;
    s.credit = formatAmount(k.Ed);
    return s;
}

bool saveAccountSettings(const QString &name, const AccountSettings &settings, QString *message)
{
    try {
        Transaction tx;
        const Tkhzl current = GetKhzlByName(name);
        if (current.ID <= 0)
            return refuse(message, QStringLiteral("没有找到 ") + name + QStringLiteral("。"));
        Database &db = Database::instance();
        Tkhzl updated = current;
        updated.Network = settings.network;
        updated.UserName = settings.userName;
        // For dealers, only network, IP, user name and password are written. Their credit fields
        // stay as they were, so the credit audit never fires for them.
        if (current.Grade == kLevelDealer) {
            db.exec(QStringLiteral("UPDATE khlb SET 网络 = ?, IP地址 = ?, 用户名 = ?, 密码 = ? WHERE ID = ?"),
                    {yesNo(settings.network), settings.ip, settings.userName, settings.password, current.ID});
            updated.IPad = settings.ip;
            updated.password = settings.password;
        } else {
            const QString user = settings.userName.trimmed();
            // A client's user name must be unique among the other clients after trimming. A blank
            // user name is never checked.
            if (!user.isEmpty() &&
                GetRecordCount(QStringLiteral("khlb"), QStringLiteral("级别 = ? AND 姓名 <> ? AND TRIM(用户名) = ?"),
                               {kLevelClient, name, user}) > 0)
                return refuse(message, kUserNameTaken);
            const QString creditText = settings.credit.trimmed();
            bool ok = true;
            // An empty credit means 0. Text that is not a number, or that parses to infinity or
            // NaN, is refused.
            const double typed = creditText.isEmpty() ? 0 : creditText.toDouble(&ok);
            if (!ok || !std::isfinite(typed))
                return refuse(message, QStringLiteral("可用额度必须是数字。"));
            const double credit = RoundAmount(typed);
            QString password;
            // If the password is unchanged, the stored value, which may already be a hash, is kept
            // rather than hashed again. A new non-blank password is hashed. A change to blank
            // stores an empty password.
            if (settings.password == current.password)
                password = current.password;
            else if (!settings.password.trimmed().isEmpty())
                password = hashPassword(settings.password);
            db.exec(QStringLiteral(
                        "UPDATE khlb SET 网络 = ?, 用户名 = ?, 密码 = ?, 额度限制 = ?, 额度 = ? WHERE ID = ?"),
                    {yesNo(settings.network), settings.userName, password, yesNo(settings.creditLimit), credit,
                     current.ID});
            updated.password = password;
            updated.EdXz = settings.creditLimit;
            updated.Ed = credit;
        }
        // Both audits compare the values being written against the row as read, so a save that
        // changes nothing logs nothing.
        if (updated.EdXz != current.EdXz || updated.Ed != current.Ed)
            appendAudit({AuditAction::CreditChanged, name, QStringLiteral("额度"), creditText(current.EdXz, current.Ed),
                         creditText(updated.EdXz, updated.Ed), QString()});
        // A password change appears in the audit only as "密码已更改", never with its value.
        const bool passwordChanged = updated.password != current.password;
        if (updated.Network != current.Network || updated.UserName != current.UserName ||
            updated.IPad != current.IPad || passwordChanged)
            appendAudit({AuditAction::NetworkChanged, name, QStringLiteral("网络设置"), networkText(current),
                         networkText(updated) + (passwordChanged ? QStringLiteral(" 密码已更改") : QString()),
                         QString()});
        noteChange(ChangeKind::Accounts, name);
        QString error;
        if (!tx.commit(&error))
            return refuse(message, error);
        return true;
    } catch (const DbError &e) {
        return refuse(message, e.message());
    }
}

} // namespace lhc
