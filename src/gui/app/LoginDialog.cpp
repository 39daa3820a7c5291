/*
 * Builds the login window and checks the operator before the program goes on. The constructor lays
 * out the widgets and calls prepare. prepare shows and fills the operator list only for the shared
 * login type and reselects the last remembered entry; it runs again after the login-type dialog is
 * accepted. accept hands the name and password to checkLogin. For a plain operator it then runs
 * passwordChangeDone, which forces a move away from the default password, except for the host
 * operator, who is only offered it. Only a completed login stores the name in the runtime and
 * closes the dialog.
 */
#include "app/LoginDialog.h"

#include "app/LoginSetDialog.h"
#include "app/MsgBox.h"
#include "app/PasswordChangeDialog.h"
#include "app/Runtime.h"
#include "app/Settings.h"
#include "store/DefaultData.h"
#include "store/OperatorLogin.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace lhc {

LoginDialog::LoginDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrm_Login"));
    const Runtime &rt = runtime();
    setWindowTitle(rt.productName + QStringLiteral(" V") + rt.versionText);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    auto *heading = new QLabel(QStringLiteral("欢迎使用『") + rt.productName + QStringLiteral("』软件"), this);
    heading->setObjectName(QStringLiteral("RzLabel1"));
    QFont f = heading->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    heading->setFont(f);
    const QString site = Settings::instance().text(Key::WZ);
    // The trimmed address is HTML-escaped both as link target and as shown text, so markup in the
    // setting cannot change the label.
    auto *link = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(site.trimmed().toHtmlEscaped()), this);
    link->setObjectName(QStringLiteral("RzURLLabel1"));
    link->setTextFormat(Qt::RichText);
    // The label does not open links itself; the lambda below opens them through QDesktopServices.
    link->setOpenExternalLinks(false);
    connect(link, &QLabel::linkActivated, this, [](const QString &url) { QDesktopServices::openUrl(QUrl(url)); });

    m_operatorLabel = new QLabel(QStringLiteral("操作员："), this);
    m_operatorLabel->setObjectName(QStringLiteral("Label3"));
    m_operators = new QComboBox(this);
    m_operators->setObjectName(QStringLiteral("ComboBox1"));
    auto *passwordLabel = new QLabel(QStringLiteral("密  码："), this);
    passwordLabel->setObjectName(QStringLiteral("Label6"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("Edit2"));
    m_password->setEchoMode(QLineEdit::Password);
    // The default password is shown to everyone at login; passwordChangeDone later pushes
    // operators still using it to change it.
    auto *defaultLabel = new QLabel(QStringLiteral("默认密码：") + kDefaultOperatorPassword, this);
    defaultLabel->setObjectName(QStringLiteral("Label7"));

    auto *form = new QFormLayout;
    form->addRow(m_operatorLabel, m_operators);
    form->addRow(passwordLabel, m_password);
    form->addRow(QString(), defaultLabel);

    auto *login = new QPushButton(QStringLiteral("登录(&L)"), this);
    login->setObjectName(QStringLiteral("BitBtn1"));
    login->setDefault(true);
    auto *quit = new QPushButton(QStringLiteral("退出(&X)"), this);
    quit->setObjectName(QStringLiteral("BitBtn2"));
    // The link target "#" is never opened; clicking the link only fires linkActivated, which the
    // lambda below handles.
    auto *setup = new QLabel(QStringLiteral("<a href=\"#\">内网多台录单设置</a>"), this);
    setup->setObjectName(QStringLiteral("Label8"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(setup);
    buttons->addStretch();
    buttons->addWidget(login);
    buttons->addWidget(quit);

    auto *siteRow = new QHBoxLayout;
    auto *siteLabel = new QLabel(QStringLiteral("最新版本请关注："), this);
    siteLabel->setObjectName(QStringLiteral("LbSite"));
    siteRow->addWidget(siteLabel);
    siteRow->addWidget(link);
    siteRow->addStretch();
    // Without a configured address there is nothing to follow.
    const bool hasSite = !site.trimmed().isEmpty();
    siteLabel->setVisible(hasSite);
    link->setVisible(hasSite);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(siteRow);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(login, &QPushButton::clicked, this, &LoginDialog::accept);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    // A new login type may show or hide the operator list, so prepare rebuilds it; a cancelled
    // setup leaves the dialog as it was.
    connect(setup, &QLabel::linkActivated, this, [this] {
        LoginSetDialog dialog(this);
        if (dialog.exec() == QDialog::Accepted)
            prepare();
    });
    prepare();
}

void LoginDialog::prepare()
{
    const bool shared = runtime().loginType == LoginType::Shared;
    m_operatorLabel->setVisible(shared);
    m_operators->setVisible(shared);
    // The list is cleared on every run, so a repeated prepare doesn't add the names twice; under
    // the local type the list stays empty.
    m_operators->clear();
    if (shared) {
        m_operators->addItems(selectableOperators());
        // USERINDEX is written by accept after a shared operator login, so the list reopens on
        // that operator.
        m_operators->setCurrentIndex(Settings::instance().integer(Key::USERINDEX));
    }
    // Usually only the password is left to type.
    m_password->setFocus();
}

void LoginDialog::accept()
{
    QString name;
    // checkLogin judges the login type, the chosen name and the password, and writes into `name`
    // who logged in.
    switch (checkLogin(runtime().loginType, m_operators->currentText(), m_password->text(), &name)) {
    case LoginOutcome::NoOperatorChosen:
        showInfo(QStringLiteral("请选择一个用户。"));
        m_operators->setFocus();
        return;
    case LoginOutcome::WrongPassword:
        showInfo(QStringLiteral("密码错误！"));
        // A wrong password is cleared so the next try starts from an empty field.
        m_password->clear();
        m_password->setFocus();
        return;
    // The admin skips both the default-password check and the remembered index.
    case LoginOutcome::Admin:
        break;
    case LoginOutcome::Operator:
        if (!passwordChangeDone(name)) {
            m_password->clear();
            m_password->setFocus();
            return;
        }
        // The index is saved only after the password step succeeded, so a declined change doesn't
        // become the next preselection.
        if (runtime().loginType == LoginType::Shared)
            Settings::instance().set(Key::USERINDEX, m_operators->currentIndex());
        break;
    }
    // The name is set before QDialog::accept, so code that reads the runtime after exec returns
    // Accepted sees the operator.
    runtime().operatorName = name;
    QDialog::accept();
}

bool LoginDialog::passwordChangeDone(const QString &operatorName)
{
    if (!hasDefaultPassword(operatorName))
        return true;
    if (operatorName == kHostOperator) {
        // The host is offered the change; a new operator has to make it before working.
        if (askYesNo(QStringLiteral("主机仍在使用默认密码 ") + kDefaultOperatorPassword +
                     QStringLiteral("，为安全起见，建议立即修改。\r\r现在修改密码吗？"))) {
            PasswordChangeDialog dialog(operatorName, this);
            // The result is ignored: the host logs in whether or not he changed the password.
            dialog.exec();
        }
        return true;
    }
    showInfo(operatorName + QStringLiteral(" 仍在使用默认密码，请先设定自己的登录密码。"));
    PasswordChangeDialog dialog(operatorName, this);
    // Only an accepted change lets the new operator in; on cancel, accept returns with the dialog
    // still open.
    return dialog.exec() == QDialog::Accepted;
}

} // namespace lhc
