/*
 * Manages operator logins in table users: password checks decide access, and operators are listed,
 * added, given new passwords and deleted. Passwords are stored as hashes. Hashing runs before each
 * transaction, while the existence checks run inside it, so each check and its write happen
 * together. Every successful change appends an audit entry naming the operator. Either the host's
 * or the admin's password grants full access. The admin is left out of the list and may not be
 * added or deleted, and the host may not be deleted.
 */
#include "admin/Operators.h"

#include "app/Refusal.h"
#include "store/AuditTrail.h"
#include "store/DataAccess.h"
#include "store/Database.h"
#include "store/DefaultData.h"
#include "store/Password.h"

namespace lhc {

namespace {

QString storedHash(const QString &name)
{
    return GetFieldValue(QStringLiteral("users"), QStringLiteral("密码"), QStringLiteral("操作员 = ?"), {name});
}

bool exists(const QString &name)
{
    return GetRecordCount(QStringLiteral("users"), QStringLiteral("操作员 = ?"), {name}) > 0;
}

} // namespace

OperatorAccess operatorAccess(const QString &password, const QString &loggedIn)
{
    // The host or admin password is checked first, so it grants All even when another operator is
    // logged in.
    if (verifyPassword(password, storedHash(kHostOperator)) || verifyPassword(password, storedHash(kAdminOperator)))
        return OperatorAccess::All;
    // Otherwise the logged-in operator's own password gives OwnOnly; with nobody logged in, only
    // the two special passwords are accepted.
    if (!loggedIn.isEmpty() && verifyPassword(password, storedHash(loggedIn)))
        return OperatorAccess::OwnOnly;
    return OperatorAccess::Refused;
}

QStringList operatorNames()
{
    QStringList names;
    // Empty names and the admin are excluded, and the rest are sorted by name.
    GetFirstColumn(QStringLiteral("SELECT 操作员 FROM users WHERE 操作员 <> '' AND 操作员 <> ? ORDER BY 操作员"), names,
                   {kAdminOperator});
    return names;
}

bool addOperator(const QString &name, const QString &password, QString *message)
{
    const QString trimmed = name.trimmed();
    // The admin name is refused in any letter case, and so is a password of spaces only. An
    // accepted password is hashed untrimmed, while the name is stored trimmed.
    if (trimmed.isEmpty() || trimmed.compare(kAdminOperator, Qt::CaseInsensitive) == 0 || password.trimmed().isEmpty())
        return refuse(message, kOperatorAddFailed);
    // Hashing is slow on purpose: done before the lock is taken.
    const QString hash = hashPassword(password);
    return runTransaction(
        [&] {
            // The existence check compares the trimmed name exactly, inside the same transaction
            // as the insert.
            if (exists(trimmed))
                throw DbError(kOperatorAddFailed);
            Database::instance().exec(QStringLiteral("INSERT INTO users (操作员, 密码) VALUES (?, ?)"),
                                      {trimmed, hash});
            appendAudit({AuditAction::OperatorAdded, QString(), trimmed, QString(), QString(), QString()});
        },
        message);
}

bool setOperatorPassword(OperatorAccess access, const QString &loggedIn, const QString &name, const QString &password,
                         const QString &repeated, QString *message)
{
    // OwnOnly access may change only the logged-in operator's password.
    if (name.isEmpty() || access == OperatorAccess::Refused || (access == OperatorAccess::OwnOnly && name != loggedIn))
        return refuse(message, QStringLiteral("请选择要更改密码的操作员。"));
    if (password.isEmpty())
        return refuse(message, QStringLiteral("密码不能为空。"));
    if (password != repeated)
        return refuse(message, QStringLiteral("两次登录密码输入不一致，请重输。"));
    // Runs after the comparison: "  " typed twice is refused as empty, while "a" and "b" get the
    // mismatch message.
    if (password.trimmed().isEmpty())
        return refuse(message, QStringLiteral("密码不能为空。"));
    const QString hash = hashPassword(password);
    return runTransaction(
        [&] {
            if (!exists(name))
                throw DbError(QStringLiteral("没有找到操作员 ") + name + QStringLiteral("。"));
            Database::instance().exec(QStringLiteral("UPDATE users SET 密码 = ? WHERE 操作员 = ?"), {hash, name});
            appendAudit({AuditAction::PasswordChanged, QString(), name, QString(), QString(), QString()});
        },
        message);
}

QString deleteOperatorRefusal(const QString &name, const QString &loggedIn)
{
    // The checks run in this order, so deleting the host while logged in as the host gives the
    // host message.
    if (name == kHostOperator)
        return QStringLiteral("主机操作员不能删除。");
    if (name == loggedIn)
        return QStringLiteral("当前操作员不能删除。");
    if (name.isEmpty() || name == kAdminOperator)
        return QStringLiteral("删除失败。");
    return {};
}

bool deleteOperator(const QString &name, const QString &loggedIn, QString *message)
{
    if (const QString refusal = deleteOperatorRefusal(name, loggedIn); !refusal.isEmpty())
        return refuse(message, refusal);
    return runTransaction(
        [&] {
            if (!exists(name))
                throw DbError(QStringLiteral("删除失败。"));
            // Counts the operators other than empty names and the admin before deleting. When at
            // most one is left, that one is the target, so the last operator is kept.
            if (GetRecordCount(QStringLiteral("users"), QStringLiteral("操作员 <> '' AND 操作员 <> ?"),
                               {kAdminOperator}) <= 1)
                throw DbError(QStringLiteral("请最少保留一个操作员。"));
            Database::instance().exec(QStringLiteral("DELETE FROM users WHERE 操作员 = ?"), {name});
            appendAudit({AuditAction::OperatorRemoved, QString(), name, QString(), QString(), QString()});
        },
        message);
}

} // namespace lhc
