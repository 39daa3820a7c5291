#pragma once

#include "net/UpstreamClient.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace lhc {

// The retry dialog of a failed dealer connection. It opens with the focus on "重试(Enter)" and its
// fields locked, so that keys the operator meant for the main window change nothing; a click on a
// field or F2 opens the fields for a correction.
class Tfrm_ConError : public QDialog {
    Q_OBJECT
public:
    Tfrm_ConError(const RetryRequest &request, QWidget *parent = nullptr);

    // Shows the dialog modally for `request`; true on "重试(Enter)" with the fields written back.
    static bool ask(RetryRequest &request, QWidget *parent);
    // Shows the dialog beside `parent` without taking the keyboard from it; "重试(Enter)" connects
    // again later with the fields as they are then.
    static void offer(const RetryRequest &request, QWidget *parent);
    // The dialog offer() shows, while it is open.
    static Tfrm_ConError *offered();

    void fillRequest(RetryRequest &request) const;
    bool fieldsEditable() const;
    // Opens the fields for editing and focuses `field` (by default the first in the tab order).
    void editFields(QLineEdit *field = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void tryAccept();
    void lockFields(bool locked);

    RetryRequest m_request;
    QLabel *m_text;
    QLineEdit *m_address;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QPushButton *m_retry;
};

// Plugs the desktop program's windows into the upstream client (retry dialog, wait window,
// the status pane RSPName of `window`) and lets PrepareOrder send to network dealers.
void installUpstreamWindows(QWidget *window);

} // namespace lhc
