#pragma once

#include <QDialog>

class QLineEdit;

namespace lhc {

// Lets an operator replace his password (typed twice).
class PasswordChangeDialog : public QDialog {
    Q_OBJECT
public:
    PasswordChangeDialog(const QString &operatorName, QWidget *parent = nullptr);

private:
    void accept() override;

    QString m_operator;
    QLineEdit *m_first;
    QLineEdit *m_second;
};

} // namespace lhc
