/*
 * Shows a form prefilled from a caller-owned RetryRequest, held by reference, so the user can edit
 * the address, user name and password and then retry or cancel. Accepting trims the address and
 * user name and checks the fields with retryFieldsProblem. Only when no problem is reported is the
 * edited copy written back into the caller's request and the dialog closed; otherwise a warning is
 * shown and the dialog stays open. Cancelling leaves the request as it was.
 */
#include "main/RetryDialog.h"

#include "app/MsgBox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lhc {

RetryDialog::RetryDialog(RetryRequest &request, QWidget *parent)
    : QDialog(parent)
    , m_request(request)
{
    setObjectName(QStringLiteral("Tfrm_ConError"));
    setWindowTitle(request.caption);
    m_address = new QLineEdit(request.address, this);
    m_address->setObjectName(QStringLiteral("LabeledEdit1"));
    m_user = new QLineEdit(request.userName, this);
    m_user->setObjectName(QStringLiteral("LabeledEdit2"));
    m_password = new QLineEdit(request.password, this);
    m_password->setObjectName(QStringLiteral("LabeledEdit3"));
    m_password->setEchoMode(QLineEdit::Password);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("IP地址："), m_address);
    form->addRow(QStringLiteral("用户名："), m_user);
    form->addRow(QStringLiteral("密  码："), m_password);
    auto *retry = new QPushButton(QStringLiteral("重试(Enter)"), this);
    retry->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消(Esc)"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(retry);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(request.text, this));
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(retry, &QPushButton::clicked, this, &RetryDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // With focusAddress the address box takes focus and Tab goes on to the user name; otherwise
    // focus starts on the user name and Tab runs user, password, address.
    if (request.focusAddress) {
        setTabOrder(m_address, m_user);
        m_address->setFocus();
    } else {
        setTabOrder(m_user, m_password);
        setTabOrder(m_password, m_address);
        m_user->setFocus();
    }
}

void RetryDialog::accept()
{
    // Works on a copy so that a rejected entry never reaches the caller's request.
    RetryRequest r = m_request;
    r.address = m_address->text().trimmed();
    r.userName = m_user->text().trimmed();
    // The password is kept exactly as typed, spaces included.
    r.password = m_password->text();
    const QString problem = retryFieldsProblem(r);
    // Focus goes to the first empty box in the order address, user name. If both are filled, focus
    // goes to the password, even when the problem is about another field.
    if (!problem.isEmpty()) {
        showWarning(problem);
        (r.address.isEmpty() ? m_address : r.userName.isEmpty() ? m_user : m_password)->setFocus();
        return;
    }
    // Written back only after the check passes, just before closing with accept.
    m_request = r;
    QDialog::accept();
}

} // namespace lhc
