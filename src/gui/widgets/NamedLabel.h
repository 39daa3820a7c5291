#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace lhc {

// A label that tests and the width fitting find by its objectName.
QLabel *namedLabel(const QString &objectName, const QString &text, QWidget *parent);

} // namespace lhc
