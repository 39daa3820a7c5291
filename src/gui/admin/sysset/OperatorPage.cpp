/*
 * Asks for the password first. checkIdentity turns it into m_access through operatorAccess, and
 * that value then rules what follows: which operators fillOperators lists, whether add and delete
 * are enabled, and what setOperatorPassword is asked to allow. The password group stays disabled
 * until a check passes and is disabled again when one is refused. Each action writes at once
 * through the operator functions and reports its result in a message box.
 */
#include "admin/sysset/OperatorPage.h"

#include "admin/sysset/PageButton.h"
#include "app/InputBox.h"
#include "app/MsgBox.h"
#include "app/Runtime.h"
#include "store/DefaultData.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace lhc {

OperatorPage::OperatorPage(QWidget *parent) : QWidget(parent)
{
    m_identity = namedLineEdit(QStringLiteral("LeZj"), this, true);
    auto *identityOk = pageButton(QStringLiteral("RzButton5"), QStringLiteral("确定"), this);
    connect(identityOk, &QPushButton::clicked, this, &OperatorPage::checkIdentity);
    // Page buttons are not auto-default, so Enter in the box reaches the check only through this
    // link.
    connect(m_identity, &QLineEdit::returnPressed, identityOk, &QPushButton::click);
    auto *identityRow = new QHBoxLayout;
    identityRow->addWidget(new QLabel(QStringLiteral("请先输入密码以验证身份："), this));
    identityRow->addWidget(m_identity);
    identityRow->addWidget(identityOk);

    m_passwordGroup = new QGroupBox(QStringLiteral("登录密码修改"), this);
    m_passwordGroup->setObjectName(QStringLiteral("RzGroupBox1"));
    m_operators = new QComboBox(m_passwordGroup);
    m_operators->setObjectName(QStringLiteral("RzComboBox1"));
    m_addOperator = pageButton(QStringLiteral("SpeedButton2"), QStringLiteral("增加"), m_passwordGroup);
    m_addOperator->setToolTip(QStringLiteral("增加操作员"));
    m_deleteOperator = pageButton(QStringLiteral("SpeedButton1"), QStringLiteral("删除"), m_passwordGroup);
    m_deleteOperator->setToolTip(QStringLiteral("删除操作员"));
    connect(m_addOperator, &QPushButton::clicked, this, &OperatorPage::addOperatorClicked);
    connect(m_deleteOperator, &QPushButton::clicked, this, &OperatorPage::deleteOperatorClicked);
    m_newPassword = namedLineEdit(QStringLiteral("LeNew1"), m_passwordGroup, true);
    m_newPassword2 = namedLineEdit(QStringLiteral("LeNew2"), m_passwordGroup, true);
    auto *change = pageButton(QStringLiteral("RzButton4"), QStringLiteral("确定"), m_passwordGroup);
    connect(change, &QPushButton::clicked, this, &OperatorPage::changePassword);
    // Enter in the first new password moves to the second, and Enter there submits. qOverload<>
    // picks the setFocus without a reason argument.
    connect(m_newPassword, &QLineEdit::returnPressed, m_newPassword2, qOverload<>(&QWidget::setFocus));
    connect(m_newPassword2, &QLineEdit::returnPressed, change, &QPushButton::click);
    auto *operatorRow = new QHBoxLayout;
    operatorRow->addWidget(m_operators, 1);
    operatorRow->addWidget(m_addOperator);
    operatorRow->addWidget(m_deleteOperator);
    auto *form = new QFormLayout(m_passwordGroup);
    form->addRow(QStringLiteral("操作员："), operatorRow);
    form->addRow(QStringLiteral("新密码："), m_newPassword);
    form->addRow(QStringLiteral("请再输入一次新密码："), m_newPassword2);
    form->addRow(QString(), change);
    // Locked until checkIdentity grants some access.
    m_passwordGroup->setEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(identityRow);
    layout->addWidget(m_passwordGroup);
    layout->addStretch();
}

void OperatorPage::checkIdentity()
{
    // Cleared before the check, so a refused check leaves no names from an earlier grant.
    m_operators->clear();
    const QString loggedIn = runtime().operatorName;
    m_access = operatorAccess(m_identity->text(), loggedIn);
    switch (m_access) {
    case OperatorAccess::All:
        showInfo(kAllOperatorsUnlocked);
        // An empty name to select makes fillOperators fall back to the first entry.
        fillOperators(QString());
        break;
    case OperatorAccess::OwnOnly:
        showInfo(kOwnPasswordOnly);
        // With OwnOnly the list holds only the logged-in operator, chosen at once.
        fillOperators(loggedIn);
        break;
    case OperatorAccess::Refused:
        showWarning(kIdentityRefused);
        // The group is locked again and the password must be typed anew.
        m_passwordGroup->setEnabled(false);
        m_identity->clear();
        m_identity->setFocus();
        return;
    }
    m_passwordGroup->setEnabled(true);
    // Adding and deleting operators need All; OwnOnly may only change a password.
    m_addOperator->setEnabled(m_access == OperatorAccess::All);
    m_deleteOperator->setEnabled(m_access == OperatorAccess::All);
    m_newPassword->setFocus();
}

void OperatorPage::fillOperators(const QString &select)
{
    // Reads m_access, so it must already be set; with Refused the list stays empty.
    m_operators->clear();
    if (m_access == OperatorAccess::All)
        m_operators->addItems(operatorNames());
    else if (m_access == OperatorAccess::OwnOnly)
        m_operators->addItem(runtime().operatorName);
    const int index = m_operators->findText(select);
    // findText gives -1 when the name is not listed, for example an empty name, and then the first
    // entry is chosen.
    m_operators->setCurrentIndex(index >= 0 ? index : 0);
}

void OperatorPage::changePassword()
{
    QString message;
    // The access and the logged-in name go along, so setOperatorPassword decides what may change;
    // on failure it writes the reason into message.
    if (setOperatorPassword(m_access, runtime().operatorName, m_operators->currentText(), m_newPassword->text(),
                            m_newPassword2->text(), &message))
        showInfo(kPasswordChanged);
    else
        showWarning(message);
    // Both fields are cleared whether or not the change was made.
    m_newPassword->clear();
    m_newPassword2->clear();
    m_newPassword->setFocus();
}

void OperatorPage::addOperatorClicked()
{
    const std::optional<QString> name = InputBox(QStringLiteral("增加操作员"), QStringLiteral("请输入操作员姓名："));
    // Cancelling the input (no value) or entering only blanks does nothing.
    if (!name || name->trimmed().isEmpty())
        return;
    if (!addOperator(*name, kDefaultOperatorPassword)) {
        showWarning(kOperatorAddFailed);
        return;
    }
    // The new operator starts with kDefaultOperatorPassword, which the message tells the operator.
    showInfo(operatorAddedText(kDefaultOperatorPassword));
    // Lists the operators again and tries to select the trimmed name, falling back to the first
    // entry when it is not found.
    fillOperators(name->trimmed());
}

void OperatorPage::deleteOperatorClicked()
{
    const QString name = m_operators->currentText();
    // An empty refusal means the name may be deleted; otherwise the text explains why not.
    if (const QString refusal = deleteOperatorRefusal(name, runtime().operatorName); !refusal.isEmpty()) {
        showWarning(refusal);
        return;
    }
    // Anything but Yes, including closing the box, leaves the operator in place.
    if (MsgBox(deleteOperatorQuestion(name), QString(), QMessageBox::Question, QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return;
    QString message;
    // Deleting can still fail after the question; message then holds the reason.
    if (!deleteOperator(name, runtime().operatorName, &message)) {
        showWarning(message);
        return;
    }
    showInfo(kOperatorDeleted);
    // The deleted name is gone, so the list is refilled and its first entry chosen.
    fillOperators(QString());
}

} // namespace lhc
