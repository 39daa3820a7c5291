#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace lhc {

// How the single-number section is laid out: by zodiac sign (default) or by equal amounts.
enum class StatementLayout { ByZodiac, ByAmount };

// Everything one client (or dealer, `dealer` true) has bet in the current period, as text lines:
// heading, single numbers, bundle-special bets, regular-number bets and the grand total.
QStringList ClientStatement(const QString &name, bool dealer, StatementLayout layout,
                            const QDate &today = QDate::currentDate());

} // namespace lhc
