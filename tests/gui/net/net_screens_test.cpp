/*
 * Tests the connection retry dialog and the network control on their own, without the main window.
 * A Messages guard swaps in a message box handler that records each call and answers Yes, and
 * clears it on destruction. unreachable() builds the request each dialog test starts from. The
 * dialog tests cover field checks and fillRequest, the locked fields and how a click or F2 unlocks
 * them, and that no text is clipped. The last test holds a port so that starting the network
 * server fails.
 */
#include "app/MsgBox.h"
#include "app/Settings.h"
#include "main/NetControl.h"
#include "net/ConErrorDialog.h"

#include "ClippedTexts.h"
#include "TestDatabase.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

using namespace lhc;

namespace {

// Records every message box instead of showing it.
struct Messages {
    QList<MsgBoxCall> calls;
    // Construction replaces the handler and destruction clears it rather than restoring an earlier
    // one, so only one Messages should live at a time.
    Messages()
    {
        setMsgBoxHandler([this](const MsgBoxCall &c) {
            calls << c;
            return QMessageBox::Yes;
        });
    }
    ~Messages() { setMsgBoxHandler({}); }
};

// A request with every field filled, so that a test empties or changes just the field it checks.
RetryRequest unreachable()
{
    RetryRequest r;
    r.caption = QStringLiteral("连接到 上家");
    r.text = QStringLiteral("    无法连接上庄 上家 的服务器，可能是还没开盘，或者是网络故障，是否重试？");
    r.address = QStringLiteral("127.0.0.1");
    r.userName = QStringLiteral("u1");
    r.password = QStringLiteral("p1");
    return r;
}

} // namespace

TEST(ConErrorDialog, RetryNeedsEveryFieldAndReturnsTheCorrection)
{
    Messages messages;
    Tfrm_ConError dialog(unreachable());
    auto *address = dialog.findChild<QLineEdit *>(QStringLiteral("LabeledEdit1"));
    auto *password = dialog.findChild<QLineEdit *>(QStringLiteral("LabeledEdit3"));
    auto *retry = dialog.findChild<QPushButton *>(QStringLiteral("BtRetry"));
    ASSERT_TRUE(address && password && retry);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("连接到 上家"));
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);

    // An address of only spaces counts as empty: the dialog raises one message and is not
    // accepted.
    address->setText(QStringLiteral("  "));
    retry->click();
    ASSERT_EQ(messages.calls.size(), 1);
    EXPECT_EQ(messages.calls[0].text, QStringLiteral("IP地址不能为空！"));
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    // With the address and password filled, Retry accepts. fillRequest then copies the fields into
    // a fresh copy of unreachable(), so only the edited values differ from it.
    address->setText(QStringLiteral("192.0.2.9"));
    password->setText(QStringLiteral("new"));
    retry->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    RetryRequest back = unreachable();
    dialog.fillRequest(back);
    EXPECT_EQ(back.address, QStringLiteral("192.0.2.9"));
    EXPECT_EQ(back.password, QStringLiteral("new"));
}

TEST(ConErrorDialog, OpensOnRetryWithLockedFieldsThatAClickOrF2Opens)
{
    Messages messages;
    // Each round uses a new dialog, unlocking it by a mouse click in the first round and by F2 in
    // the second.
    for (const bool byKey : {false, true}) {
        Tfrm_ConError dialog(unreachable());
        dialog.show();
        // The dialog is made the active window so that focusWidget and the key clicks refer to it.
        QApplication::setActiveWindow(&dialog);
        QApplication::processEvents();
        auto *address = dialog.findChild<QLineEdit *>(QStringLiteral("LabeledEdit1"));
        auto *user = dialog.findChild<QLineEdit *>(QStringLiteral("LabeledEdit2"));
        EXPECT_EQ(QApplication::focusWidget(), dialog.findChild<QPushButton *>(QStringLiteral("BtRetry")));
        EXPECT_FALSE(dialog.fieldsEditable());
        // Digits meant for the main window change nothing here.
        for (const char ch : {'1', '2', '3'})
            QTest::keyClick(dialog.windowHandle(), ch);
        // The digits leave both fields as they were and do not close the dialog.
        EXPECT_EQ(address->text(), QStringLiteral("127.0.0.1"));
        EXPECT_EQ(user->text(), QStringLiteral("u1"));
        EXPECT_TRUE(dialog.isVisible());

        if (byKey)
            QTest::keyClick(dialog.windowHandle(), Qt::Key_F2);
        else
            QTest::mouseClick(user, Qt::LeftButton);
        EXPECT_TRUE(dialog.fieldsEditable());
        // F2 focuses the address field, the first one, while a click focuses the field it lands
        // on.
        EXPECT_EQ(QApplication::focusWidget(), byKey ? address : user) << "F2 starts at the first field";
    }
}

TEST(ConErrorDialog, ShowsEveryCaptionAndTheWholeReason)
{
    RetryRequest request = unreachable();
    request.text = QStringLiteral(
        "    无法连接上庄 上家 的服务器 192.168.100.200:2892（对方拒绝连接，可能没有开启网络接收），"
        "可能是还没开盘，或者是网络故障，是否重试？");
    Tfrm_ConError dialog(request);
    dialog.show();
    QApplication::processEvents();
    // clippedTexts lists the dialog's texts that do not fit their widgets; a long reason must
    // still leave the list empty.
    const QStringList clipped = test::clippedTexts(&dialog);
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QStringLiteral(", ")).toStdString();
    // The grab is saved next to the test executable, and the save itself must succeed.
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/retry_dialog.png");
    EXPECT_TRUE(dialog.grab().save(path));
}

class NetControlTest : public lhc::test::SqliteTest {};

TEST_F(NetControlTest, PortInUseLeavesTheServerStopped)
{
    Messages messages;
    QTcpServer occupant;
    ASSERT_TRUE(occupant.listen(QHostAddress::LocalHost, 0));
    Settings::instance().set(Key::PORT, occupant.serverPort());
    QWidget window;
    NetControl net(&window);
    // The click tries to start listening on the port that occupant already holds.
    net.button()->click();
    ASSERT_EQ(messages.calls.size(), 1);
    EXPECT_EQ(messages.calls[0].caption, QStringLiteral("服务开启失败"));
    EXPECT_TRUE(
        messages.calls[0].text.endsWith(QStringLiteral("通常每个套接字地址(协议/网络地址/端口)只允许使用一次。")));
    // After the failure the button, its tag and the server pane all show the stopped state.
    EXPECT_EQ(net.button()->text(), QStringLiteral("开启网络接收"));
    EXPECT_EQ(net.button()->property("tag").toInt(), 0);
    EXPECT_EQ(net.serverPane()->text(), QStringLiteral("网络接收：已关闭"));
}
