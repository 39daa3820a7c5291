#pragma once

#include "app/Controls.h"

#include <QPushButton>

namespace lhc {

// A button of the settings dialog: Enter belongs to the boxes of each page, never to a button.
inline QPushButton *pageButton(const QString &objectName, const QString &caption, QWidget *parent)
{
    QPushButton *b = namedButton(objectName, caption, parent);
    b->setAutoDefault(false);
    return b;
}

} // namespace lhc
