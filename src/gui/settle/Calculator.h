#pragma once

#include <QString>

namespace lhc {

// The desktop's calculator program found on the search path, empty when none is installed.
QString calculatorProgram();

// Starts the calculator, or says that none is installed.
void startCalculator();

} // namespace lhc
