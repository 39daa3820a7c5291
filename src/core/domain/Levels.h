#pragma once

#include <QString>

namespace lhc {

// The two sides of every account and order (级别): the operator's clients and the dealers the
// operator passes bets on to.
inline const QString kLevelClient = QStringLiteral("玩家");
inline const QString kLevelDealer = QStringLiteral("上庄");

} // namespace lhc
