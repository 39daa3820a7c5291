#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace lhc {

// Alert lines per number (table JJX), as the settings dialog and the command line edit them.
// (LoadAlertLines in exposure/Exposure.h reads them for the colours.)

// The line of each number 1 … 49 as its box shows it; numbers without a row show empty text.
QList<QString> alertLineTexts();

// Writes the lines of the given numbers in one transaction: a box's trimmed text, or 0 when it
// is empty. A text that is not a whole amount of at most seven digits refuses the whole write;
// `refusedNumber` gets its number.
bool saveAlertLines(const QList<QPair<int, QString>> &lines, int *refusedNumber = nullptr, QString *message = nullptr);

} // namespace lhc
