#pragma once

#include <QLocale>

namespace lhc {

// The locale of Qt's own texts (Yes/No, OK/Cancel, the file dialogs): the system's, or Chinese
// (China) when the system sets none, so standard dialogs match the program's Chinese texts.
QLocale standardDialogLocale(const QLocale &system = QLocale::system());

// Installs Qt's translation "qtbase" for that locale once per process; false when this system
// has no such translation (the texts stay English).
bool installQtTranslations(const QLocale &locale = standardDialogLocale());

} // namespace lhc
