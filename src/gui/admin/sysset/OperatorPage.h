#pragma once

#include "admin/Operators.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace lhc {

// "操作员/密码" of the settings dialog: the password asked again, then the operators and their
// passwords as far as that login may change them. It writes at once, not with "确定".
class OperatorPage : public QWidget {
    Q_OBJECT
public:
    explicit OperatorPage(QWidget *parent = nullptr);

private:
    void checkIdentity();
    void fillOperators(const QString &select);
    void changePassword();
    void addOperatorClicked();
    void deleteOperatorClicked();

    QLineEdit *m_identity;
    QGroupBox *m_passwordGroup;
    QComboBox *m_operators;
    QPushButton *m_addOperator;
    QPushButton *m_deleteOperator;
    QLineEdit *m_newPassword;
    QLineEdit *m_newPassword2;
    OperatorAccess m_access = OperatorAccess::Refused;
};

} // namespace lhc
