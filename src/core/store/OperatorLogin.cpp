/*
 * Checks passwords against the hashes in the users table, for station logins and for web logins,
 * and lists the operators offered at a shared station. Each check reads the stored text through
 * storedHash and compares it with verifyPassword. An empty or malformed stored text matches no
 * password.
 */
#include "store/OperatorLogin.h"

#include "store/DataAccess.h"
#include "store/DefaultData.h"
#include "store/Password.h"

namespace lhc {

namespace {

QString storedHash(const QString &name)
{
    return GetFieldValue(QStringLiteral("users"), QStringLiteral("密码"), QStringLiteral("操作员 = ?"), {name})
        .trimmed();
}

} // namespace

QStringList selectableOperators()
{
    QStringList list;
    // Stations of a shared database all log in this way, so the host is one of them.
    if (GetRecordCount(QStringLiteral("users"), QStringLiteral("操作员 = ?"), {kHostOperator}) > 0)
        list << kHostOperator;
    GetFirstColumn(QStringLiteral("SELECT 操作员 FROM users WHERE 操作员 <> ? AND 操作员 <> ? AND 操作员 <> '' "
                                  "ORDER BY 操作员"),
                   list, {kHostOperator, kAdminOperator});
    return list;
}

LoginOutcome checkLogin(LoginType type, const QString &chosenOperator, const QString &password, QString *operatorName)
{
    // The administrator's password is tried first, so it logs in whatever the login type or chosen
    // operator.
    if (verifyPassword(password, storedHash(kAdminOperator))) {
        if (operatorName)
            *operatorName = kAdminOperator;
        return LoginOutcome::Admin;
    }
    // A login of any type other than Shared is always checked against the host operator.
    QString name = kHostOperator;
    if (type == LoginType::Shared) {
        name = chosenOperator.trimmed();
        if (name.isEmpty())
            return LoginOutcome::NoOperatorChosen;
    }
    if (!verifyPassword(password, storedHash(name)))
        return LoginOutcome::WrongPassword;
    if (operatorName)
        *operatorName = name;
    return LoginOutcome::Operator;
}

bool hasDefaultPassword(const QString &operatorName)
{
    return verifyPassword(kDefaultOperatorPassword, storedHash(operatorName));
}

WebLoginOutcome checkWebLogin(const QString &operatorName, const QString &password)
{
    const QString name = operatorName.trimmed();
    // An empty name skips the lookup and takes the refusal path below.
    const QString stored = name.isEmpty() ? QString() : storedHash(name);
    if (stored.isEmpty()) {
        // The same slow check against a hash nobody's password matches.
        static const QString unmatched = hashPassword(NewGuidStr());
        verifyPassword(password, unmatched);
        return WebLoginOutcome::Refused;
    }
    if (!verifyPassword(password, stored))
        return WebLoginOutcome::Refused;
    // The password is trimmed before this comparison, just as it is before hashing, so blanks
    // around the default password still count as the default.
    if (password.trimmed() == kDefaultOperatorPassword)
        return WebLoginOutcome::DefaultPassword;
    return WebLoginOutcome::Accepted;
}

} // namespace lhc
