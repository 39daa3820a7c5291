/*
 * Lets the operator choose between this station's own database and a shared PostgreSQL database
 * given by URL, and saves the choice only after a connection succeeds. The constructor preselects
 * the runtime's current login type and reloads the saved URL. applyOptionState enables the URL
 * field only for the shared choice. accept connects first, then writes DLLX (1 local, 2 shared),
 * the URL without its password when shared, and whether this dialog should be skipped from now on.
 */
#include "app/LoginSetDialog.h"

#include "app/MsgBox.h"
#include "app/Runtime.h"
#include "app/Settings.h"
#include "store/Connect.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lhc {

LoginSetDialog::LoginSetDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrm_LoginSet"));
    setWindowTitle(QStringLiteral("登录设置"));
    auto *group = new QGroupBox(QStringLiteral("请先选择您的登录类型"), this);
    m_local = new QRadioButton(QStringLiteral("单机用户或网络服务器"), group);
    m_local->setObjectName(QStringLiteral("RadioButton1"));
    m_shared = new QRadioButton(QStringLiteral("内部客户端，共享数据库地址："), group);
    m_shared->setObjectName(QStringLiteral("RadioButton2"));
    m_url = new QLineEdit(group);
    m_url->setObjectName(QStringLiteral("Edit1"));
    m_url->setPlaceholderText(QStringLiteral("postgresql://用户名@服务器地址:5432/数据库名"));
    m_url->setMinimumWidth(360);
    auto *g = new QVBoxLayout(group);
    g->addWidget(m_local);
    g->addWidget(m_shared);
    g->addWidget(m_url);

    m_remember = new QCheckBox(QStringLiteral("记住该设置，以后不再提示该对话框"), this);
    m_remember->setObjectName(QStringLiteral("CheckBox1"));
    // Checked by default, so a plain OK also stops the dialog from being shown again.
    m_remember->setChecked(true);
    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("BitBtn3"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消(&X)"), this);
    cancel->setObjectName(QStringLiteral("BitBtn4"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(m_remember);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &LoginSetDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // clicked fires only on the user's clicks, not on the setChecked below, which is why
    // applyOptionState is also called at the end of the constructor.
    connect(m_local, &QRadioButton::clicked, this, &LoginSetDialog::applyOptionState);
    connect(m_shared, &QRadioButton::clicked, this, &LoginSetDialog::applyOptionState);

    const Runtime &rt = runtime();
    (rt.loginType == LoginType::Shared ? m_shared : m_local)->setChecked(true);
    // Only a saved value starting with "postgres" is offered again; any other SERVERUNC leaves the
    // field empty.
    m_url->setText(Settings::instance().text(Key::SERVERUNC).startsWith(QStringLiteral("postgres"))
                       ? Settings::instance().text(Key::SERVERUNC)
                       : QString());
    applyOptionState();
}

void LoginSetDialog::applyOptionState()
{
    const bool shared = m_shared->isChecked();
    m_url->setEnabled(shared);
    if (shared)
        m_url->setFocus();
}

void LoginSetDialog::accept()
{
    Settings &s = Settings::instance();
    QString message;
    if (m_local->isChecked()) {
        // A failed connection shows its message and leaves the dialog open with no setting
        // changed.
        if (!ConnectDb(LoginType::Local, QString(), &message)) {
            showError(message);
            return;
        }
        s.set(Key::DLLX, 1);
    } else {
        // The waiting title is set and events are processed so it gets painted before ConnectDb
        // blocks.
        setWindowTitle(QStringLiteral("正在连接服务器,请稍候..."));
        QApplication::processEvents();
        // The connection uses the URL as typed, password included; only the trimmed form without
        // the password is stored.
        const bool ok = ConnectDb(LoginType::Shared, m_url->text(), &message);
        setWindowTitle(QStringLiteral("登录设置"));
        if (!ok) {
            showError(message);
            m_url->setFocus();
            return;
        }
        s.set(Key::DLLX, 2);
        // The password never goes into Config.ini.
        s.set(Key::SERVERUNC, urlWithoutPassword(m_url->text().trimmed()));
    }
    // LOGINDIALOG is written only after a successful connection, for either choice.
    s.set(Key::LOGINDIALOG, m_remember->isChecked());
    QDialog::accept();
}

} // namespace lhc
