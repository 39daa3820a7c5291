#include "app/Amount.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace lhc {

namespace {

// Decimal digits of |value| with 15 significant digits: digits and the power of ten of the last one.
struct Decimal {
    std::string digits; // no leading zeros unless the value is zero
    int exponent = 0;   // value = digits * 10^exponent
};

Decimal toDecimal(double magnitude)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", magnitude); // d.dddddddddddddde±XX
    std::string text(buf);
    const auto e = text.find('e');
    const int exp10 = std::stoi(text.substr(e + 1));
    std::string digits;
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            digits += text[i];
    Decimal d;
    d.exponent = exp10 - static_cast<int>(digits.size() - 1);
    // Strip trailing zeros so that the halfway test looks at real digits only.
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
        ++d.exponent;
    }
    d.digits = digits;
    return d;
}

} // namespace

double roundDecimal(double value, int decimals, Rounding mode)
{
    if (!std::isfinite(value) || value == 0.0)
        return value;
    // A whole amount has no digits to cut (the common case, and the text below is slow).
    if (decimals >= 0 && std::fabs(value) < 1e15 && value == std::trunc(value))
        return value;
    const bool negative = value < 0;
    Decimal d = toDecimal(std::fabs(value));
    // Beyond the range of doubles every answer is the value itself or 0.
    const int cut = -std::clamp(decimals, -400, 400); // keep digits whose power of ten is >= cut
    if (d.exponent >= cut)
        return value;
    // Number of kept digits (may be <= 0 when the value is below the last kept place).
    const int dropped = cut - d.exponent;
    const int keptCount = static_cast<int>(d.digits.size()) - dropped;
    if (keptCount < 0) // below a tenth of the last kept place: nowhere near half of it
        return negative ? -0.0 : 0.0;
    std::string kept = keptCount > 0 ? d.digits.substr(0, keptCount) : std::string("0");
    std::string rest = keptCount > 0 ? d.digits.substr(keptCount)
                                     : std::string(static_cast<size_t>(-keptCount), '0') + d.digits;
    // rest has exactly `dropped` digits
    bool roundUp = false;
    const char first = rest.empty() ? '0' : rest[0];
    if (first > '5') {
        roundUp = true;
    } else if (first == '5') {
        const bool exactHalf = rest.find_first_not_of('0', 1) == std::string::npos;
        if (!exactHalf || mode == Rounding::HalfAwayFromZero)
            roundUp = true;
        else
            roundUp = ((kept.back() - '0') % 2) == 1;
    }
    long double result = 0;
    for (char c : kept)
        result = result * 10 + (c - '0');
    if (roundUp)
        result += 1;
    // Scale with a division by a power of ten so that 0.1 stays the nearest double to 0.1.
    double out;
    if (cut >= 0)
        out = static_cast<double>(result * std::pow(10.0L, cut));
    else
        out = static_cast<double>(result) / std::pow(10.0, -cut);
    return negative ? -out : out;
}

QString formatAmount(double value)
{
    if (value == 0.0)
        return QStringLiteral("0");
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        return QString::number(static_cast<qint64>(value));
    QString text = QString::number(value, 'g', 15);
    if (!text.contains(QLatin1Char('e')))
        return text;
    const int places = std::max(0, 14 - static_cast<int>(std::floor(std::log10(std::fabs(value)))));
    text = QString::number(value, 'f', places);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

} // namespace lhc
