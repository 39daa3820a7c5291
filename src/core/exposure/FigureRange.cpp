/*
 * Builds the widest text of each figure kind: a minus sign, a nine for every integer digit the
 * largest possible magnitude has, and the configured decimals, counted from the per-line entry
 * limit.
 */
#include "exposure/FigureRange.h"

#include "app/Settings.h"
#include "entry/EntryLimit.h"
#include "exposure/Risk.h"

#include <cmath>

namespace lhc {

namespace {

QString nines(double largest, int decimals)
{
    // Digits are floor(log10(largest)) + 1, at least 1: 9,999,999 gives 7, anything below 10 gives
    // 1.
    const int digits = std::max(1, int(std::floor(std::log10(std::max(1.0, largest)))) + 1);
    QString text(digits, QLatin1Char('9'));
    if (decimals > 0)
        text += QLatin1Char('.') + QString(decimals, QLatin1Char('9'));
    return text;
}

} // namespace

QString widestFigureText(FigureKind kind)
{
    // A negative DECLEN is the number of decimals: -1 gives one; zero or positive gives none.
    const int decimals = std::max(0, -Settings::instance().integer(Key::DECLEN));
    const double limit = kMaxLineAmount;
    switch (kind) {
    case FigureKind::Amount:
        return QLatin1Char('-') + nines(limit, decimals);
    case FigureKind::Total:
        return QLatin1Char('-') + nines(49 * limit, decimals);
    case FigureKind::Risk: {
        // risk = -(v * odds + rebate - total): the payout on one number plus the rest of the book.
        const RiskParams p = riskParams();
        // Absolute odds and rebate give the largest magnitude whatever their signs; risk text has
        // no decimals.
        return QLatin1Char('-') + nines(limit * (std::fabs(p.odds) + 49 * (1 + std::fabs(p.rebatePercent) / 100)), 0);
    }
    case FigureKind::Count:
        return QStringLiteral("49");
    }
    return {};
}

} // namespace lhc
