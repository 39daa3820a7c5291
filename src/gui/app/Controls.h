#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace lhc {

// Controls made with the name tests and other screens find them by.

inline QPushButton *namedButton(const QString &objectName, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    return b;
}

// A text box; `masked` shows "*" for every character (passwords).
inline QLineEdit *namedLineEdit(const QString &objectName, QWidget *parent, bool masked = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(objectName);
    if (masked)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

inline QCheckBox *namedCheckBox(const QString &objectName, const QString &caption, QWidget *parent)
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(objectName);
    return c;
}

} // namespace lhc
