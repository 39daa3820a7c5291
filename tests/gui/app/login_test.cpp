/*
 * Tests the login dialog, the login-type dialog and the single-instance guard, with the login
 * tests run against a test database on each backend. Message boxes go through Messages, which
 * records each text and returns a fixed answer, so none of them blocks the test. Dialog parts are
 * reached by object name through child(). runtime() holds state shared across tests, so SetUp
 * clears the operator name and each test that changes loginType sets it back to Local. The modal
 * password-change dialog is answered by a timer callback that polls until that dialog is active.
 */
#include "admin/Operators.h"
#include "app/LoginDialog.h"
#include "app/LoginSetDialog.h"
#include "app/MsgBox.h"
#include "app/Runtime.h"
#include "app/Settings.h"
#include "app/SingleInstance.h"
#include "store/Connect.h"
#include "store/DataAccess.h"
#include "store/DefaultData.h"
#include "store/OperatorLogin.h"
#include "store/Password.h"

#include "ClippedTexts.h"
#include "TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

using namespace lhc;

namespace {

// Records every message box and answers with `answer`.
struct Messages {
    // The handler captures this, so the destructor removes it before the object goes away.
    Messages()
    {
        setMsgBoxHandler([this](const MsgBoxCall &call) {
            texts << call.text;
            return answer;
        });
    }
    ~Messages() { setMsgBoxHandler({}); }
    QString last() const { return texts.isEmpty() ? QString() : texts.last(); }
    QStringList texts;
    // No declines the offer to change the default password, so the login goes ahead without
    // forcing a change.
    QMessageBox::StandardButton answer = QMessageBox::No;
};

// A missing child is reported with its name as a test failure, and nullptr is returned.
template <typename T> T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

class LoginTest : public test::DatabaseTest {
protected:
    void SetUp() override
    {
        test::DatabaseTest::SetUp();
        // Cleared so that each test's check of operatorName reflects only its own login.
        runtime().operatorName.clear();
    }
};

TEST_P(LoginTest, LocalLoginChecksTheHostPasswordAndOffersToChangeTheDefault)
{
    runtime().loginType = LoginType::Local;
    Messages messages;
    LoginDialog dialog;
    EXPECT_TRUE(child<QComboBox>(&dialog, "ComboBox1")->isHidden());
    // The label shows the host's default password, the same one accepted further down.
    EXPECT_TRUE(child<QLabel>(&dialog, "Label7")->text().endsWith(QStringLiteral("9263")));
    child<QLineEdit>(&dialog, "Edit2")->setText(QStringLiteral("1111"));
    child<QPushButton>(&dialog, "BitBtn1")->click();
    EXPECT_EQ(messages.last(), QStringLiteral("密码错误！"));
    // A wrong password empties the box and leaves the dialog open.
    EXPECT_TRUE(child<QLineEdit>(&dialog, "Edit2")->text().isEmpty());
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    // The padding spaces are still accepted, so the entry is trimmed before it is checked.
    child<QLineEdit>(&dialog, "Edit2")->setText(QStringLiteral(" 9263 "));
    child<QPushButton>(&dialog, "BitBtn1")->click();
    EXPECT_TRUE(messages.last().contains(QStringLiteral("默认密码"))); // asked, answered No: not forced
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(runtime().operatorName, kHostOperator);
}

TEST_P(LoginTest, ShareLoginPicksAnOperatorOrTakesTheAdministratorPassword)
{
    // Passwords are stored through hashPassword, the form the login compares against.
    ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO users (操作员, 密码) VALUES (?, ?)"),
                      {QStringLiteral("小王"), hashPassword(QStringLiteral("w1"))}));
    ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO users (操作员, 密码) VALUES (?, ?)"),
                      {kAdminOperator, hashPassword(QStringLiteral("adm"))}));
    runtime().loginType = LoginType::Shared;
    Messages messages;
    {
        LoginDialog dialog;
        auto *list = child<QComboBox>(&dialog, "ComboBox1");
        EXPECT_FALSE(list->isHidden());
        ASSERT_EQ(list->count(), 2);
        // The host comes first even though this test adds no row for it, and the administrator row
        // is not listed: the list holds 2 entries.
        EXPECT_EQ(list->itemText(0), kHostOperator) << "a shared database's stations log in by name, the host too";
        EXPECT_EQ(list->itemText(1), QStringLiteral("小王"));
        list->setCurrentIndex(1);
        child<QLineEdit>(&dialog, "Edit2")->setText(QStringLiteral("w1"));
        child<QPushButton>(&dialog, "BitBtn1")->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(runtime().operatorName, QStringLiteral("小王"));
        EXPECT_TRUE(messages.texts.isEmpty()); // only the host is asked about the default password
    }
    {
        LoginDialog dialog;
        // With no operator selected, a non-administrator password gets "请选择一个用户。", while the
        // administrator password is accepted without a selection.
        child<QComboBox>(&dialog, "ComboBox1")->setCurrentIndex(-1);
        child<QLineEdit>(&dialog, "Edit2")->setText(QStringLiteral("w1"));
        child<QPushButton>(&dialog, "BitBtn1")->click();
        EXPECT_EQ(messages.last(), QStringLiteral("请选择一个用户。"));
        child<QLineEdit>(&dialog, "Edit2")->setText(QStringLiteral("adm"));
        child<QPushButton>(&dialog, "BitBtn1")->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(runtime().operatorName, kAdminOperator);
    }
    runtime().loginType = LoginType::Local;
}

TEST_P(LoginTest, ANewOperatorSetsAPasswordBeforeWorking)
{
    // The operator starts with the default password, which the login must make them change.
    ASSERT_TRUE(addOperator(QStringLiteral("小李"), kDefaultOperatorPassword));
    runtime().loginType = LoginType::Shared;
    Messages messages;
    LoginDialog dialog;
    auto *list = child<QComboBox>(&dialog, "ComboBox1");
    list->setCurrentIndex(list->findText(QStringLiteral("小李")));
    // The password dialog comes up modally: declined first, then filled in.
    bool fill = false;
    std::function<void()> answer;
    // Reschedules itself every 10 ms until the active modal widget is "Tfrm_ChangePassword". That
    // dialog opens inside the nested loop started by the click, so only a timer can reach it. On
    // the first pass it is declined, which must leave the login unaccepted.
    answer = [&] {
        auto *change = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!change || change->objectName() != QStringLiteral("Tfrm_ChangePassword")) {
            QTimer::singleShot(10, answer);
            return;
        }
        if (!fill) {
            change->reject();
            return;
        }
        change->findChild<QLineEdit *>(QStringLiteral("EdNewPassword"))->setText(QStringLiteral("li-2"));
        change->findChild<QLineEdit *>(QStringLiteral("EdNewPassword2"))->setText(QStringLiteral("li-2"));
        // Both new-password boxes hold the same text before the dialog is accepted.
        QMetaObject::invokeMethod(change, "accept");
    };
    QTimer::singleShot(0, answer);
    child<QLineEdit>(&dialog, "Edit2")->setText(kDefaultOperatorPassword);
    child<QPushButton>(&dialog, "BitBtn1")->click();
    EXPECT_TRUE(messages.texts.first().contains(QStringLiteral("默认密码")));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(runtime().operatorName.isEmpty());

    fill = true;
    QTimer::singleShot(0, answer);
    child<QLineEdit>(&dialog, "Edit2")->setText(kDefaultOperatorPassword);
    child<QPushButton>(&dialog, "BitBtn1")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(runtime().operatorName, QStringLiteral("小李"));
    // The new password now logs the operator in, so the change was stored.
    EXPECT_EQ(checkLogin(LoginType::Shared, QStringLiteral("小李"), QStringLiteral("li-2"), nullptr),
              LoginOutcome::Operator);
    runtime().loginType = LoginType::Local;
}

TEST_P(LoginTest, LoginTypeDialogStoresTheChoiceButNeverThePassword)
{
    Messages messages;
    {
        runtime().loginType = LoginType::Local;
        LoginSetDialog dialog;
        EXPECT_TRUE(child<QRadioButton>(&dialog, "RadioButton1")->isChecked());
        // The address box is disabled for a local login until the share option is clicked.
        EXPECT_FALSE(child<QLineEdit>(&dialog, "Edit1")->isEnabled());
        child<QRadioButton>(&dialog, "RadioButton2")->click();
        EXPECT_TRUE(child<QLineEdit>(&dialog, "Edit1")->isEnabled());
        const QString suggested = child<QLineEdit>(&dialog, "Edit1")->placeholderText();
        EXPECT_TRUE(suggested.startsWith(QStringLiteral("postgresql://")));
        EXPECT_FALSE(suggested.contains(QStringLiteral("密码"))) << "the address is stored; a password goes elsewhere";
        // A UNC path is refused with "非法的数据库地址", and the dialog stays open.
        child<QLineEdit>(&dialog, "Edit1")->setText(QStringLiteral("\\\\127.0.0.1\\LQX"));
        child<QPushButton>(&dialog, "BitBtn3")->click();
        EXPECT_TRUE(messages.last().startsWith(QStringLiteral("非法的数据库地址")));
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        // Runs only on a backend whose test database has a URL.
        if (!db->url().isEmpty()) {
            child<QLineEdit>(&dialog, "Edit1")->setText(db->url());
            child<QCheckBox>(&dialog, "CheckBox1")->setChecked(false);
            child<QPushButton>(&dialog, "BitBtn3")->click();
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            // DLLX is 2 for a shared login and 1 for a local one; LOGINDIALOG follows CheckBox1,
            // which is unchecked here.
            EXPECT_EQ(Settings::instance().integer(Key::DLLX), 2);
            EXPECT_EQ(Settings::instance().text(Key::SERVERUNC), urlWithoutPassword(db->url()));
            EXPECT_FALSE(Settings::instance().flag(Key::LOGINDIALOG));
            QFile ini(Settings::instance().filePath());
            ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
            const QUrl url(db->url());
            if (!url.password().isEmpty()) {
                // Reads the raw ini text, so the password cannot appear anywhere in it, not just
                // under SERVERUNC.
                EXPECT_FALSE(QString::fromUtf8(ini.readAll()).contains(url.password()));
            }
        }
    }
    {
        LoginSetDialog dialog;
        child<QRadioButton>(&dialog, "RadioButton1")->click();
        child<QPushButton>(&dialog, "BitBtn3")->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(Settings::instance().integer(Key::DLLX), 1);
        EXPECT_TRUE(Settings::instance().flag(Key::LOGINDIALOG));
        EXPECT_EQ(runtime().loginType, LoginType::Local);
    }
}

TEST_P(LoginTest, SiteLineShowsOnlyWithAConfiguredAddress)
{
    runtime().loginType = LoginType::Local;
    // Empty, whitespace-only and real addresses; whitespace counts as no address because shown is
    // computed from the trimmed text.
    for (const QString &site : {QString(), QStringLiteral("  "), QStringLiteral("https://example.com/lhc")}) {
        Settings::instance().set(Key::WZ, site);
        LoginDialog dialog;
        const bool shown = !site.trimmed().isEmpty();
        EXPECT_EQ(!child<QLabel>(&dialog, "LbSite")->isHidden(), shown) << site.toStdString();
        EXPECT_EQ(!child<QLabel>(&dialog, "RzURLLabel1")->isHidden(), shown) << site.toStdString();
        if (shown) {
            EXPECT_TRUE(child<QLabel>(&dialog, "RzURLLabel1")->text().contains(site));
        }
        dialog.show();
        QApplication::processEvents();
        const QStringList clipped = test::clippedTexts(&dialog);
        EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QStringLiteral(", ")).toStdString();
    }
    // Clears WZ so later tests start without a site address.
    Settings::instance().set(Key::WZ, QString());
}

// Runs each TEST_P above once for every backend the macro instantiates.
LHC_INSTANTIATE_BACKENDS(LoginTest);

TEST(SingleInstance, ASecondCopyFindsTheFirstAndAsksItToComeForward)
{
    QTemporaryDir dir;
    // Both instances use the same folder, so the second one finds the first one's claim.
    SingleInstance first(dir.path());
    ASSERT_TRUE(first.claim());
    int raised = 0;
    QObject::connect(&first, &SingleInstance::raiseRequested, [&raised] { ++raised; });

    SingleInstance second(dir.path());
    EXPECT_FALSE(second.claim());
    EXPECT_TRUE(second.runningCopyFound());
    EXPECT_TRUE(second.raiseRunningCopy());
    QElapsedTimer waited;
    waited.start();
    // The raise request arrives through the event loop; polls in 50 ms slices for up to 3 s.
    while (raised == 0 && waited.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(raised, 1);
}

} // namespace
