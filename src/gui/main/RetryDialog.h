#pragma once

#include "net/UpstreamClient.h"

#include <QDialog>

class QLineEdit;

namespace lhc {

// Asks whether to connect to a network dealer again, with the address and credentials to use.
class RetryDialog : public QDialog {
    Q_OBJECT
public:
    RetryDialog(RetryRequest &request, QWidget *parent = nullptr);

private:
    void accept() override;

    RetryRequest &m_request;
    QLineEdit *m_address;
    QLineEdit *m_user;
    QLineEdit *m_password;
};

} // namespace lhc
