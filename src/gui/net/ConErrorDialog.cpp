/*
 * Shows the retry dialog of a failed dealer connection in one of two ways: modally through ask(),
 * or through offer() as a window that does not take the keyboard and starts the retry later. It
 * also hands the upstream client its window callbacks. Each dialog opens with its three fields
 * locked. A mouse press on a field, caught by the dialog's event filter, or F2 unlocks them. Retry
 * goes through tryAccept(), which validates the typed fields before accepting. At most one offered
 * dialog is tracked in g_offered, and both ask() and offer() close it before they show their own.
 */
#include "net/ConErrorDialog.h"

#include "app/MsgBox.h"
#include "net/UpstreamSender.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace lhc {

namespace {

// Clears itself when the offered dialog is deleted on close, so offered() returns null once that
// dialog has gone.
QPointer<Tfrm_ConError> g_offered;

} // namespace

Tfrm_ConError::Tfrm_ConError(const RetryRequest &request, QWidget *parent) : QDialog(parent), m_request(request)
{
    setObjectName(QStringLiteral("Tfrm_ConError"));
    setWindowTitle(request.caption);
    m_text = new QLabel(request.text);
    m_text->setObjectName(QStringLiteral("LbReason"));
    m_text->setWordWrap(true);
    m_text->setMinimumWidth(360);
    m_address = new QLineEdit(request.address);
    m_address->setObjectName(QStringLiteral("LabeledEdit1"));
    m_user = new QLineEdit(request.userName);
    m_user->setObjectName(QStringLiteral("LabeledEdit2"));
    m_password = new QLineEdit(request.password);
    m_password->setObjectName(QStringLiteral("LabeledEdit3"));
    m_password->setEchoMode(QLineEdit::Password);
    // The dialog filters the fields' events so that a press on a read-only field can unlock the
    // fields before the field handles the press.
    for (QLineEdit *field : {m_address, m_user, m_password})
        field->installEventFilter(this);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("IP地址："), m_address);
    fields->addRow(QStringLiteral("用户名："), m_user);
    fields->addRow(QStringLiteral("密  码："), m_password);
    auto *hint = new QLabel(QStringLiteral("要修改地址、用户名或密码，请点击输入框或按 F2。"));
    hint->setObjectName(QStringLiteral("LbEditHint"));
    hint->setEnabled(false);
    m_retry = new QPushButton(QStringLiteral("重试(Enter)"));
    m_retry->setObjectName(QStringLiteral("BtRetry"));
    m_retry->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消(Esc)"));
    cancel->setObjectName(QStringLiteral("BtCancel"));
    connect(m_retry, &QPushButton::clicked, this, &Tfrm_ConError::tryAccept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_retry);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addLayout(fields);
    layout->addWidget(hint);
    layout->addLayout(buttons);

    // Tab order matches the field editFields() picks by default: address, user, password when
    // focusAddress is set, otherwise user, password, address.
    if (request.focusAddress) {
        setTabOrder(m_address, m_user);
        setTabOrder(m_user, m_password);
    } else {
        setTabOrder(m_user, m_password);
        setTabOrder(m_password, m_address);
    }
    // With the fields locked and out of the focus chain, Enter reaches the default Retry button
    // and Esc reaches the dialog's reject.
    lockFields(true);
    m_retry->setFocus();
}

void Tfrm_ConError::lockFields(bool locked)
{
    for (QLineEdit *field : {m_address, m_user, m_password}) {
        field->setReadOnly(locked);
        // Locked fields are out of the tab order and look like the window, not like entry boxes.
        field->setFocusPolicy(locked ? Qt::NoFocus : Qt::StrongFocus);
        QPalette p = field->palette();
        // The colour comes from the dialog's palette, not the field's, so unlocking puts back the
        // dialog's normal Base colour rather than the grey set while locked.
        p.setColor(QPalette::Base, locked ? palette().color(QPalette::Window) : palette().color(QPalette::Base));
        field->setPalette(p);
    }
}

bool Tfrm_ConError::fieldsEditable() const
{
    // All three fields are locked and unlocked together, so the address field's flag stands for
    // all of them.
    return !m_address->isReadOnly();
}

void Tfrm_ConError::editFields(QLineEdit *field)
{
    lockFields(false);
    if (!field)
        field = m_request.focusAddress ? m_address : m_user;
    field->setFocus(Qt::MouseFocusReason);
    // Puts the cursor at the end without selecting, so typing appends to the text instead of
    // replacing it.
    field->end(false);
}

bool Tfrm_ConError::eventFilter(QObject *watched, QEvent *event)
{
    // Acts only while the fields are locked. The base filter's result still decides what happens
    // to the press, so the field goes on to handle it once unlocked.
    if (event->type() == QEvent::MouseButtonPress && !fieldsEditable())
        if (auto *field = qobject_cast<QLineEdit *>(watched))
            editFields(field);
    return QDialog::eventFilter(watched, event);
}

void Tfrm_ConError::keyPressEvent(QKeyEvent *event)
{
    // F2 unlocks and focuses the first field of the tab order. Every other key goes to QDialog,
    // which handles Esc and Enter.
    if (event->key() == Qt::Key_F2) {
        editFields();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Tfrm_ConError::fillRequest(RetryRequest &request) const
{
    // Writes only the three fields; caption, text and the request's other members keep their
    // values.
    request.address = m_address->text();
    request.userName = m_user->text();
    request.password = m_password->text();
}

void Tfrm_ConError::tryAccept()
{
    RetryRequest typed;
    fillRequest(typed);
    // An empty string means the typed fields are acceptable; otherwise it is the message shown to
    // the operator.
    const QString problem = retryFieldsProblem(typed);
    if (problem.isEmpty()) {
        accept();
        return;
    }
    showWarning(problem);
    // Focuses the first field that is blank after trimming, address before user. For example, an
    // address of "  " selects the address field. When neither is blank, the password field gets
    // the focus.
    editFields(typed.address.trimmed().isEmpty()        ? m_address
                   : typed.userName.trimmed().isEmpty() ? m_user
                                                        : m_password);
}

bool Tfrm_ConError::ask(RetryRequest &request, QWidget *parent)
{
    // An order waits for this answer: an offer still open for the dealer is replaced by it.
    if (g_offered)
        g_offered->close();
    // The dialog lives on the stack and exec() blocks. The caller's request is written back only
    // on Retry, so a cancel leaves it untouched.
    Tfrm_ConError dialog(request, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.fillRequest(request);
    return true;
}

void Tfrm_ConError::offer(const RetryRequest &request, QWidget *parent)
{
    if (g_offered)
        g_offered->close();
    // The active window and its focus widget are taken before the dialog is shown, so that both
    // can be restored after show().
    QPointer<QWidget> active = QApplication::activeWindow();
    if (!active && parent)
        active = parent->window();
    QPointer<QWidget> focused = active ? active->focusWidget() : nullptr;
    auto *dialog = new Tfrm_ConError(request, parent);
    // Closing deletes the dialog, which also empties g_offered. The dialog is shown without
    // becoming the active window.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAttribute(Qt::WA_ShowWithoutActivating);
    dialog->setWindowModality(Qt::NonModal);
    g_offered = dialog;
    connect(dialog, &QDialog::accepted, dialog, [dialog] {
        // Starts from the stored request and lays the current field text over it, so the retry
        // keeps the caption, text and other members.
        RetryRequest retry = dialog->m_request;
        dialog->fillRequest(retry);
        // After the dialog has gone: the connection runs its own event loop.
        QTimer::singleShot(0, qApp, [retry] { UpstreamClient::instance().retryWith(retry); });
    });
    dialog->show();
    // The keyboard stays where the operator was typing.
    if (active && active != dialog) {
        active->activateWindow();
        QApplication::setActiveWindow(active);
        if (focused)
            focused->setFocus(Qt::ActiveWindowFocusReason);
    }
}

Tfrm_ConError *Tfrm_ConError::offered()
{
    return g_offered;
}

void installUpstreamWindows(QWidget *window)
{
    // The callbacks hold guarded pointers, so a destroyed main window reaches them as null instead
    // of dangling.
    QPointer<QWidget> owner(window);
    // The small borderless wait window of the connection steps.
    auto *wait = new QLabel(window, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    wait->setObjectName(QStringLiteral("WaitWindow"));
    // Keys typed during the wait belong to the window the operator is typing in.
    wait->setAttribute(Qt::WA_ShowWithoutActivating);
    wait->setMargin(16);
    wait->setFrameStyle(QFrame::Box);
    QPointer<QLabel> waitLabel(wait);
    UpstreamClient &client = UpstreamClient::instance();
    client.setRetryPrompt([owner](RetryRequest &request) { return Tfrm_ConError::ask(request, owner); });
    client.setRetryOffer([owner](const RetryRequest &request) { Tfrm_ConError::offer(request, owner); });
    client.setWaitText([waitLabel](const QString &text) {
        if (!waitLabel)
            return;
        // An empty text is the signal to hide the wait window.
        if (text.isEmpty()) {
            waitLabel->hide();
            return;
        }
        waitLabel->setText(text);
        waitLabel->adjustSize();
        waitLabel->show();
        // Paints at once instead of on a later pass of the event loop, so the text is visible
        // before the caller carries on.
        waitLabel->repaint();
    });
    client.setStatusText([owner](const QString &text) {
        // The pane is looked up by objectName on every call; without an owner or a matching label
        // nothing happens.
        if (QLabel *pane = owner ? owner->findChild<QLabel *>(QStringLiteral("RSPName")) : nullptr)
            pane->setText(text);
    });
    installUpstreamSender();
}

} // namespace lhc
