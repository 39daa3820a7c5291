#pragma once

#include "app/Runtime.h"

#include <QString>
#include <QStringList>

namespace lhc {

// Operators a share station can pick: every users row but the host, the administrator and empty names.
QStringList selectableOperators();

enum class LoginOutcome { Admin, Operator, NoOperatorChosen, WrongPassword };

// Checks a typed password: the administrator password logs in anywhere; otherwise the
// operator is the host for a local login or `chosenOperator` for a share login.
// `operatorName` gets who logged in.
LoginOutcome checkLogin(LoginType type, const QString &chosenOperator, const QString &password,
                        QString *operatorName);

// Whether an operator still has the password every new database starts with.
bool hasDefaultPassword(const QString &operatorName);

// Replaces an operator's password (stored as a salted slow hash); false when the text is empty
// or the operator is unknown.
bool changeOperatorPassword(const QString &operatorName, const QString &newPassword);

} // namespace lhc
