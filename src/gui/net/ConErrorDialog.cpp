#include "net/ConErrorDialog.h"

#include "app/MsgBox.h"
#include "net/UpstreamSender.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace lhc {

Tfrm_ConError::Tfrm_ConError(const RetryRequest &request, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrm_ConError"));
    setWindowTitle(request.caption);
    m_text = new QLabel(request.text);
    m_text->setWordWrap(true);
    m_address = new QLineEdit(request.address);
    m_address->setObjectName(QStringLiteral("LabeledEdit1"));
    m_user = new QLineEdit(request.userName);
    m_user->setObjectName(QStringLiteral("LabeledEdit2"));
    m_password = new QLineEdit(request.password);
    m_password->setObjectName(QStringLiteral("LabeledEdit3"));
    m_password->setEchoMode(QLineEdit::Password);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("IP地址："), m_address);
    fields->addRow(QStringLiteral("用户名："), m_user);
    fields->addRow(QStringLiteral("密  码："), m_password);
    auto *retry = new QPushButton(QStringLiteral("重试(Enter)"));
    retry->setObjectName(QStringLiteral("BtRetry"));
    retry->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消(Esc)"));
    cancel->setObjectName(QStringLiteral("BtCancel"));
    connect(retry, &QPushButton::clicked, this, &Tfrm_ConError::tryAccept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(retry);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    if (request.focusAddress) {
        setTabOrder(m_address, m_user);
        setTabOrder(m_user, m_password);
        m_address->setFocus();
    } else {
        setTabOrder(m_user, m_password);
        setTabOrder(m_password, m_address);
        m_user->setFocus();
    }
}

void Tfrm_ConError::fillRequest(RetryRequest &request) const
{
    request.address = m_address->text();
    request.userName = m_user->text();
    request.password = m_password->text();
}

void Tfrm_ConError::tryAccept()
{
    RetryRequest typed;
    fillRequest(typed);
    const QString problem = retryFieldsProblem(typed);
    if (problem.isEmpty()) {
        accept();
        return;
    }
    showWarning(problem);
    if (typed.address.trimmed().isEmpty())
        m_address->setFocus();
    else if (typed.userName.trimmed().isEmpty())
        m_user->setFocus();
    else
        m_password->setFocus();
}

bool Tfrm_ConError::ask(RetryRequest &request, QWidget *parent)
{
    Tfrm_ConError dialog(request, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.fillRequest(request);
    return true;
}

void installUpstreamWindows(QWidget *window)
{
    QPointer<QWidget> owner(window);
    // The small borderless wait window of the connection steps.
    auto *wait = new QLabel(window, Qt::Tool | Qt::FramelessWindowHint);
    wait->setObjectName(QStringLiteral("WaitWindow"));
    wait->setMargin(16);
    wait->setFrameStyle(QFrame::Box);
    QPointer<QLabel> waitLabel(wait);
    UpstreamClient &client = UpstreamClient::instance();
    client.setRetryPrompt([owner](RetryRequest &request) { return Tfrm_ConError::ask(request, owner); });
    client.setWaitText([waitLabel](const QString &text) {
        if (!waitLabel)
            return;
        if (text.isEmpty()) {
            waitLabel->hide();
            return;
        }
        waitLabel->setText(text);
        waitLabel->adjustSize();
        waitLabel->show();
        waitLabel->repaint();
    });
    client.setStatusText([owner](const QString &text) {
        if (QLabel *pane = owner ? owner->findChild<QLabel *>(QStringLiteral("RSPName")) : nullptr)
            pane->setText(text);
    });
    installUpstreamSender();
}

} // namespace lhc
