#pragma once

#include <QHash>
#include <QString>

namespace lhc {

// Short codes of the code table xmdm: group name -> code, for names with a non-empty code.
QHash<QString, QString> groupShortCodes();

} // namespace lhc
