/*
 * Asks an operator for a new password twice and saves it through setOperatorPassword, which checks
 * both entries and reports why it refuses. The operator's name is shown in a disabled field. It is
 * kept in m_operator and passed both as the one acting and as the one changed, with OwnOnly
 * access. A refusal shows a warning and keeps the dialog open; success shows kPasswordChanged and
 * accepts.
 */
#include "app/PasswordChangeDialog.h"

#include "admin/Operators.h"
#include "app/MsgBox.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

namespace lhc {

PasswordChangeDialog::PasswordChangeDialog(const QString &operatorName, QWidget *parent)
    : QDialog(parent), m_operator(operatorName)
{
    setObjectName(QStringLiteral("Tfrm_ChangePassword"));
    setWindowTitle(QStringLiteral("修改密码"));
    m_first = new QLineEdit(this);
    m_first->setObjectName(QStringLiteral("EdNewPassword"));
    m_first->setEchoMode(QLineEdit::Password);
    m_second = new QLineEdit(this);
    m_second->setObjectName(QStringLiteral("EdNewPassword2"));
    m_second->setEchoMode(QLineEdit::Password);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("操作员："), new QLineEdit(operatorName, this));
    // The name is row 0, so its field widget is fetched back from the layout and disabled, which
    // keeps the name from being edited.
    form->itemAt(0, QFormLayout::FieldRole)->widget()->setEnabled(false);
    form->addRow(QStringLiteral("新密码："), m_first);
    form->addRow(QStringLiteral("确认新密码："), m_second);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &PasswordChangeDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void PasswordChangeDialog::accept()
{
    QString message;
    if (!setOperatorPassword(OperatorAccess::OwnOnly, m_operator, m_operator, m_first->text(), m_second->text(),
                             &message)) {
        showWarning(message);
        return;
    }
    showInfo(kPasswordChanged);
    QDialog::accept();
}

} // namespace lhc
