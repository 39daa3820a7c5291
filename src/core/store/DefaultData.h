#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace lhc {

struct DefaultOdds {
    QString playType;
    double odds;
    double rebate;
};

// The "默认" odds scheme of a new database, in row order.
const QList<DefaultOdds> &defaultOddsScheme();

inline const QString kDefaultClient = QStringLiteral("散客");
inline const QString kDefaultDealer = QStringLiteral("上家");
inline const QString kDefaultScheme = QStringLiteral("默认");
inline const QString kHostOperator = QStringLiteral("主机");
inline const QString kAdminOperator = QStringLiteral("Admin");
inline const QString kDefaultOperatorPassword = QStringLiteral("9263");

// The bundle types of the spread table (btdh) of a new database, in row order; "其它" last.
const QStringList &defaultSpreadTypes();

// Fills the rows a new database needs to be usable at once. Runs inside the caller's transaction.
void insertDefaultRows();

} // namespace lhc
