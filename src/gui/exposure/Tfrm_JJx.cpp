/*
 * A modal yes/no confirmation that shows the given text read-only above 确定 and 取消 buttons; confirm
 * builds it, runs it and reports whether it was accepted.
 */
#include "exposure/Tfrm_JJx.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lhc {

Tfrm_JJx::Tfrm_JJx(const QString &listText, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrm_JJx"));
    setWindowTitle(QStringLiteral("超出警戒线数据"));
    auto *v = new QVBoxLayout(this);
    auto *list = new QPlainTextEdit(listText);
    list->setObjectName(QStringLiteral("MmoJjx"));
    list->setReadOnly(true);
    v->addWidget(list);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(QStringLiteral("确定"));
    ok->setObjectName(QStringLiteral("BtnOk"));
    // 确定 is the default button and gets focus, so Enter confirms; Esc, 取消 or closing the window
    // rejects.
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消(Esc)"));
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    v->addLayout(buttons);
    resize(360, 160);
    ok->setFocus();
}

bool Tfrm_JJx::confirm(const QString &listText, QWidget *parent)
{
    Tfrm_JJx dialog(listText, parent);
    // Runs a local event loop until the dialog closes; only an accept returns true, and anything
    // else returns false.
    return dialog.exec() == QDialog::Accepted;
}

} // namespace lhc
