/*
 * Creates a parented label carrying the given text and objectName.
 */
#include "widgets/NamedLabel.h"

#include <QLabel>

namespace lhc {

QLabel *namedLabel(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(objectName);
    return l;
}

} // namespace lhc
