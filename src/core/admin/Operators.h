#pragma once

#include <QString>
#include <QStringList>

namespace lhc {

// Operators (table users) as the settings dialog and the command line manage them. Passwords
// are stored as salted slow hashes of the trimmed text.

// What a password typed to prove one's identity allows: the host's or the administrator's
// password manages every operator; the logged-in operator's own password only their own.
enum class OperatorAccess { All, OwnOnly, Refused };
OperatorAccess operatorAccess(const QString &password, const QString &loggedIn);

// The operators that can be managed, in name order: every row but the empty name and "Admin".
QStringList operatorNames();

// Adds an operator with a password; false with "新增操作员失败。" when the name is empty,
// reserved ("Admin") or taken, or the password is empty.
bool addOperator(const QString &name, const QString &password, QString *message = nullptr);

// Changes a password after the two typings: "请选择要更改密码的操作员。", "密码不能为空。" and
// "两次登录密码输入不一致，请重输。" refuse. With OwnOnly access only `loggedIn` may be changed.
bool setOperatorPassword(OperatorAccess access, const QString &loggedIn, const QString &name, const QString &password,
                         const QString &repeated, QString *message = nullptr);

// Why an operator cannot be deleted, asked before the question: the host ("主机操作员不能删除。")
// and the logged-in operator ("当前操作员不能删除。") stay. Empty when the delete may go on.
QString deleteOperatorRefusal(const QString &name, const QString &loggedIn);
// Deletes an operator; besides the refusals above the last operator stays.
bool deleteOperator(const QString &name, const QString &loggedIn, QString *message = nullptr);

inline const QString kAllOperatorsUnlocked = QStringLiteral(
    "您输入的是主机或超级用户的密码，现在可以修改所有操作员的密码。");
inline const QString kOwnPasswordOnly = QStringLiteral("您输入的是当前操作员的密码，只能修改您自己的登录密码。");
inline const QString kIdentityRefused = QStringLiteral("身份验证失败，密码错误。");
inline const QString kPasswordChanged = QStringLiteral("密码修改成功。");
inline const QString kOperatorAddFailed = QStringLiteral("新增操作员失败。");
inline const QString kOperatorDeleted = QStringLiteral("删除成功。");
inline QString operatorAddedText(const QString &password)
{
    return QStringLiteral("新增一个操作员成功，默认密码：") + password + QStringLiteral("，您现在可以更改他的密码。");
}
inline QString deleteOperatorQuestion(const QString &name)
{
    return QStringLiteral("您是否真的要删除 ") + name + QStringLiteral(" ？");
}

} // namespace lhc
