#pragma once

#include "settle/Settlement.h"

#include <QHash>
#include <QString>
#include <QVariant>

namespace lhc {

// One pl row of a person: odds and rebate, each only when it read as a number.
struct PlayOdds {
    bool oddsValid = false;
    bool rebateValid = false;
    double odds = 0;
    double rebate = 0;
};

// All play types of one person (first pl row per play type).
class PersonOdds {
public:
    void add(const QString &playType, const QVariant &odds, const QVariant &rebate);
    bool has(const QString &playType) const { return m_rows.contains(playType); }
    // 0 when the row is absent or its value is not a number.
    double odds(const QString &playType) const;
    double rebate(const QString &playType) const;
    // The special-number odds: 1 when absent or not a number.
    double specialOdds() const;

private:
    QHash<QString, PlayOdds> m_rows;
};

// What settlement writes into one BaoTe or Plm row.
struct RowOutcome {
    bool won = false;
    bool tied = false;
    double rebatePercent = 0;
    double rebate = 0;
    double odds = 0;
    double payout = 0;
    double result = 0;
    QString winType;
};

// A bundle-special row. `tieNumber` is the 打和码 of the method's btdh row when that row says it
// can tie, else empty; `noRebateOnTie` is the DHHS setting.
RowOutcome SettleBaoteRow(const DrawNumbers &draw, const QString &method, const QString &item, const QString &numbers,
                          double stake, const PersonOdds &odds, const QString &tieNumber, bool noRebateOnTie);

// Whether a regular-number row wins and under which win type (empty when lost).
bool PlmWins(const DrawNumbers &draw, const QString &method, const QString &item, QString *winType);

// A regular-number row (linked-number and any-position bets).
RowOutcome SettlePlmRow(const DrawNumbers &draw, const QString &method, const QString &item, double stake,
                        const PersonOdds &odds);

// Half away from zero to a whole number (the rule of the result totals).
double roundWhole(double value);

} // namespace lhc
