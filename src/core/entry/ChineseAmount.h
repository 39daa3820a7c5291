#pragma once

#include <QStringView>

#include <optional>

namespace lhc {

// Whether the character can be part of an amount written in Chinese numerals.
bool isChineseNumeral(QChar c);

// The value of a whole amount written in Chinese numerals (二十, 一百, 两百, 三千五百, 一万零五百).
// Only the complete written form is read: a place skipped inside the number is marked by one 零,
// a bare 十 only opens a number (十五), 两 only stands before 百, 千 or 万. A colloquial
// shortening (一百五 for 150, 一万五) or anything else gives nothing: it is never guessed.
std::optional<qint64> ChineseAmount(QStringView text);

} // namespace lhc
