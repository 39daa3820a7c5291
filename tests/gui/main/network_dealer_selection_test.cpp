/*
 * Tests what happens when the operator picks a network dealer whose upstream station is not
 * listening: the retry dialog comes up with its fields locked, typed digits still reach the main
 * window's entry box, and a retry with an edited address that fails again neither stores that
 * address nor connects. SetUp sets a refused port, points the dealer at loopback with it, and only
 * then opens the window. TearDown closes any offered dialog before the window and drops every
 * upstream connection last.
 */
#include "MainWindowFixture.h"

#include "net/ConErrorDialog.h"
#include "net/UpstreamClient.h"
#include "store/DataAccess.h"

#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QToolButton>

using namespace lhc;

namespace {

// The main window with the default dealer marked as a network dealer whose station is not running.
class NetworkDealerSelectionTest : public test::SqliteTest, public test::MainWindowFixture {
protected:
    void SetUp() override
    {
        test::SqliteTest::SetUp();
        // The port comes from a listener that is closed at once, so a connection to it is refused
        // rather than left waiting; nothing stops another process from taking it in between.
        QTcpServer probe; // a port that was free a moment ago and is closed now
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
        probe.close();
        // The first test expects this same port after the loopback address in the dialog's reason
        // text.
        Settings::instance().set(Key::PORT, port);
        // The default dealer's row gets -1 in 网络, a loopback address and a user name and password,
        // so that selecting it tries a connection.
        ASSERT_TRUE(ExSql(QStringLiteral("UPDATE khlb SET 网络 = -1, IP地址 = '127.0.0.1', 用户名 = 'u1', 密码 = 'p1' "
                                         "WHERE 姓名 = ?"),
                          {kDefaultDealer}));
        // The window is opened only after the row and the setting are changed, so it starts from
        // them.
        open();
    }
    void TearDown() override
    {
        // Any offered dialog is closed and its events processed before the window closes, so no
        // dialog outlives the window it was offered over.
        if (Tfrm_ConError *d = Tfrm_ConError::offered())
            d->close();
        QApplication::processEvents();
        close();
        // The upstream client is a singleton, so its connections are closed here or they would
        // carry over into the next test.
        UpstreamClient::instance().closeAll();
        test::SqliteTest::TearDown();
    }
    void selectTheDealer()
    {
        find<QToolButton>(QStringLiteral("SpdBtnSz"))->click();
        QApplication::processEvents();
        // An ASSERT in a helper returns only from the helper, so the calling test goes on even if
        // this fails.
        ASSERT_EQ(window->currentName(), kDefaultDealer);
    }

    quint16 port = 0;
};

TEST_F(NetworkDealerSelectionTest, TypingGoesOnIntoTheEntryBoxAndTheAddressStaysAsItWas)
{
    selectTheDealer();
    Tfrm_ConError *dialog = Tfrm_ConError::offered();
    ASSERT_NE(dialog, nullptr) << "a failed connection on selection still offers the retry dialog";
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("连接到 上家"));
    const QString reason = dialog->findChild<QLabel *>(QStringLiteral("LbReason"))->text();
    EXPECT_TRUE(reason.contains(QStringLiteral("127.0.0.1:") + QString::number(port))) << reason.toStdString();
    EXPECT_TRUE(reason.contains(QStringLiteral("对方拒绝连接"))) << reason.toStdString();
    EXPECT_FALSE(reason.contains(QStringLiteral("密码"))) << "a network failure is never a password error";
    EXPECT_EQ(dialog->focusWidget(), dialog->findChild<QPushButton *>(QStringLiteral("BtRetry")));
    // The dialog opens with its fields locked, which is why the digits typed next are expected to
    // go to the main window.
    EXPECT_FALSE(dialog->fieldsEditable());

    test::typeAtKeyboard(QStringLiteral("500"));
    EXPECT_EQ(text(QStringLiteral("RzEditKjsr")), QStringLiteral("500"));
    EXPECT_EQ(dialog->findChild<QLineEdit *>(QStringLiteral("LabeledEdit1"))->text(), QStringLiteral("127.0.0.1"));
    // Neither the dialog's address field nor the stored dealer record is touched by the typing.
    EXPECT_EQ(GetKhzlByName(kDefaultDealer).IPad, QStringLiteral("127.0.0.1"));
}

TEST_F(NetworkDealerSelectionTest, RetryWithAnEditedAddressThatStillFailsStoresNothing)
{
    selectTheDealer();
    Tfrm_ConError *dialog = Tfrm_ConError::offered();
    ASSERT_NE(dialog, nullptr);
    auto *address = dialog->findChild<QLineEdit *>(QStringLiteral("LabeledEdit1"));
    // A click on a locked field unlocks all fields and puts the focus in the clicked one.
    test::mouseClick(address);
    ASSERT_TRUE(dialog->fieldsEditable()) << "a click opens the fields";
    EXPECT_EQ(dialog->focusWidget(), address);
    address->setText(QStringLiteral("127.0.0.2"));
    dialog->findChild<QPushButton *>(QStringLiteral("BtRetry"))->click();
    QApplication::processEvents();
    QApplication::processEvents();
    Tfrm_ConError *again = Tfrm_ConError::offered();
    ASSERT_NE(again, nullptr) << "the retry failed and is offered again";
    EXPECT_EQ(again->findChild<QLineEdit *>(QStringLiteral("LabeledEdit1"))->text(), QStringLiteral("127.0.0.2"));
    EXPECT_TRUE(again->findChild<QLabel *>(QStringLiteral("LbReason"))->text().contains(QStringLiteral("127.0.0.2:")));
    // The offered dialog keeps the edited address, but the stored record still holds loopback and
    // no connection exists for the dealer's ID.
    EXPECT_EQ(GetKhzlByName(kDefaultDealer).IPad, QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(UpstreamClient::instance().isConnected(GetKhzlByName(kDefaultDealer).ID));
}

} // namespace
