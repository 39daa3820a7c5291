#pragma once

#include <QPushButton>

namespace lhc {

// A button of a settlement screen: found by its objectName, never the default of its dialog (Enter
// moves between the entry boxes instead).
inline QPushButton *screenButton(const char *objectName, const char *caption, QWidget *parent)
{
    auto *b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(objectName));
    b->setAutoDefault(false);
    return b;
}

} // namespace lhc
