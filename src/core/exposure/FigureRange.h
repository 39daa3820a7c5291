#pragma once

#include <QString>

namespace lhc {

// The kinds of figure the screens show, by how large they can grow.
enum class FigureKind {
    Amount, // one number's or one line's figure: the entry limit, signed, with the configured decimals
    Total,  // a sum over the 49 numbers or over a view's lines
    Risk,   // a number's result as the special number (whole, signed) for figures of that order
    Count,  // how many numbers: at most 49
};

// The widest text a figure of this kind takes: its sign, as many nines as it can have digits,
// and its decimals ("-9999999.9" for an amount with one decimal).
QString widestFigureText(FigureKind kind);

} // namespace lhc
