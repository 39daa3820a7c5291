/*
 * Opens the main window on the dealer side and presses each of its three settlement buttons in
 * turn, checking which dialog opens each time. The history-bills dialog is expected to open on the
 * main window's side and person. The settlement dialog is expected to be window-modal, and the
 * trend window it opens has no parent. The trend window is expected to close when the main window
 * is destroyed.
 */
#include "ScreenFixture.h"

#include "app/Settings.h"
#include "main/MainWindow.h"
#include "settle/Tfrm_Zst.h"
#include "store/DefaultData.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

using namespace lhc;

namespace {

class MainWindowButtonsTest : public test::ScreenFixture {};

TEST_F(MainWindowButtonsTest, OpenTheSettlementAndHistoryScreens)
{
    // Operator, audio and keyboard settings are set before MainWindow is built so that it starts
    // without sound and without the on-screen keyboard.
    runtime().operatorName = kHostOperator;
    Settings::instance().set(Key::PLAYAUDIO, false);
    Settings::instance().set(Key::KEYBOARD, false);
    addPerson("上庄", "庄");
    auto window = std::make_unique<MainWindow>();
    // Turns off the close confirmation, so the reset at the end does not open a question box.
    window->setConfirmClose(false);
    window->show();
    QApplication::processEvents();
    // Switches the main window to the dealer side with 庄 as the only person, which the bills
    // dialog is expected to inherit.
    window->findChild<QToolButton *>(QStringLiteral("SpdBtnSz"))->click();

    struct Case {
        const char *button, *screen;
    };
    const Case cases[] = {{"RzBitBtn18", "Tfrm_DuiJian"}, {"RzBitBtn14", "Tfrm_Lszd"}, {"RzBitBtn16", "Tfrm_khqd"}};
    for (const Case &c : cases) {
        // whileModal presses the button and runs the check while the dialog's modal loop is
        // running; the dialog has to be closed inside the check so that the click returns.
        whileModal([&] { child<QPushButton>(window.get(), c.button)->click(); },
                   [&](QWidget *modal) {
                       EXPECT_EQ(modal->objectName(), QString::fromLatin1(c.screen));
                       if (modal->objectName() == QStringLiteral("Tfrm_Lszd")) {
                           // On the main window's side and person.
                           EXPECT_TRUE(child<QToolButton>(modal, "SpdBtnSz")->isChecked());
                           EXPECT_EQ(child<QLabel>(modal, "LbYe")->text(), u("我们在 庄 那的余额:"));
                       }
                       if (modal->objectName() == QStringLiteral("Tfrm_DuiJian")) {
                           // Modal to the main window only: the trend window it opens stays usable.
                           EXPECT_EQ(modal->windowModality(), Qt::WindowModal);
                           child<QPushButton>(modal, "BtZst")->click();
                           ASSERT_NE(trendScreen(), nullptr);
                           // A parentless trend window is not blocked by the window-modal
                           // settlement dialog.
                           EXPECT_EQ(trendScreen()->parentWidget(), nullptr);
                       }
                       modal->close();
                   });
        EXPECT_TRUE(messages.isEmpty()) << c.button;
    }
    window.reset();
    // trendScreen() is checked after the reset to show that the trend window does not outlive the
    // main window.
    EXPECT_EQ(trendScreen(), nullptr) << "the trend window goes with the main window";
}

} // namespace
