#pragma once

#include <QBoxLayout>
#include <QPushButton>

namespace lhc {

// A button of a screen, found by its objectName; Enter in a grid or a box never presses it by being
// the default. Added to `row` when one is given.
inline QPushButton *screenButton(const QString &objectName, const QString &caption, QBoxLayout *row = nullptr)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    if (row)
        row->addWidget(b);
    return b;
}

} // namespace lhc
