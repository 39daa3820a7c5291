#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

namespace lhc {

// The operator proves who he is before the main window appears.
class LoginDialog : public QDialog {
    Q_OBJECT
public:
    explicit LoginDialog(QWidget *parent = nullptr);

    // Fills the operator list per the current login type (run on show and after the login-type dialog).
    void prepare();

private:
    void accept() override;
    // An operator still using the default password changes it here; false when a new operator
    // declined (the login does not complete).
    bool passwordChangeDone(const QString &operatorName);

    QLabel *m_operatorLabel;
    QComboBox *m_operators;
    QLineEdit *m_password;
};

} // namespace lhc
