#pragma once

#include "app/Runtime.h"

#include <QString>
#include <QStringList>

namespace lhc {

// Operators a station of the shared database can pick: the host first, then every other users row
// but the administrator and empty names, by name.
QStringList selectableOperators();

enum class LoginOutcome { Admin, Operator, NoOperatorChosen, WrongPassword };

// Checks a typed password: the administrator password logs in anywhere; otherwise the
// operator is the host for a local login or `chosenOperator` for a share login.
// `operatorName` gets who logged in.
LoginOutcome checkLogin(LoginType type, const QString &chosenOperator, const QString &password, QString *operatorName);

// Whether an operator still has the password every new database starts with.
bool hasDefaultPassword(const QString &operatorName);

enum class WebLoginOutcome { Accepted, Refused, DefaultPassword };

// The owner's web view: an operator's name (主机 and Admin included) and that operator's own
// password. An unknown name takes as long to refuse as a wrong password. An operator still on the
// default password is refused until it is changed at a station: everybody knows that one.
WebLoginOutcome checkWebLogin(const QString &operatorName, const QString &password);

} // namespace lhc
