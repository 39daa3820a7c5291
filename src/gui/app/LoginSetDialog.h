#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace lhc {

// Where the database is: this station's own database, or the host's shared PostgreSQL database.
class LoginSetDialog : public QDialog {
    Q_OBJECT
public:
    explicit LoginSetDialog(QWidget *parent = nullptr);

private:
    void applyOptionState();
    void accept() override;

    QRadioButton *m_local;
    QRadioButton *m_shared;
    QLineEdit *m_url;
    QCheckBox *m_remember;
};

} // namespace lhc
