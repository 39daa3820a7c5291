#pragma once

#include "net/UpstreamClient.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace lhc {

// The retry dialog of a failed dealer connection: the operator corrects the address and the
// login, then retries or cancels.
class Tfrm_ConError : public QDialog {
    Q_OBJECT
public:
    Tfrm_ConError(const RetryRequest &request, QWidget *parent = nullptr);

    // Shows the dialog for `request`; true on "重试(Enter)" with the fields written back.
    static bool ask(RetryRequest &request, QWidget *parent);
    void fillRequest(RetryRequest &request) const;

private:
    void tryAccept();

    QLabel *m_text;
    QLineEdit *m_address;
    QLineEdit *m_user;
    QLineEdit *m_password;
};

// Plugs the desktop program's windows into the upstream client (retry dialog, wait window,
// the status pane RSPName of `window`) and lets PrepareOrder send to network dealers.
void installUpstreamWindows(QWidget *window);

} // namespace lhc
