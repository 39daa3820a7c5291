// The main window's "帮助" menu: the installed user guide in a window, and the About box.
#include "MainWindowFixture.h"
#include "Screenshot.h"

#include "app/UserGuide.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QTextBrowser>
#include <QTimer>

using namespace lhc;

namespace {

// Opens a logged-in main window on a SQLite database for each help-menu test, and closes it again
// before the database goes.
class HelpMenu : public test::SqliteTest, public test::MainWindowFixture {
protected:
    void SetUp() override
    {
        test::SqliteTest::SetUp();
        open();
    }
    void TearDown() override
    {
        close();
        test::SqliteTest::TearDown();
    }
    // Looks the action up by object name in the BtHelp button's menu; with no menu it records a
    // failure and gives null.
    QAction *action(const QString &name)
    {
        QMenu *menu = find<QPushButton>(QStringLiteral("BtHelp"))->menu();
        EXPECT_NE(menu, nullptr);
        return menu ? menu->findChild<QAction *>(name) : nullptr;
    }
};

} // namespace

TEST_F(HelpMenu, UserGuideOpensWithItsPictures)
{
    // Stops the test at once when no guide is installed, since the window would have nothing to
    // show.
    ASSERT_FALSE(userGuidePath().isEmpty()) << "the guide is found from the build";
    action(QStringLiteral("mnuUserGuide"))->trigger();
    QApplication::processEvents();
    auto *guide = window->findChild<QDialog *>(QStringLiteral("UserGuideWindow"));
    ASSERT_NE(guide, nullptr);
    auto *text = guide->findChild<QTextBrowser *>(QStringLiteral("GuideText"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->toPlainText().startsWith(QStringLiteral("lhc — operator's guide")));
    // A picture of the guide is found beside it.
    const QVariant picture = text->loadResource(QTextDocument::ImageResource,
                                                QUrl(QStringLiteral("images/startup_Tfrm_Login.png")));
    EXPECT_TRUE(picture.isValid());
    test::saveScreenshot(guide, QStringLiteral("main_help_user_guide"));
    guide->close();
}

TEST_F(HelpMenu, AboutShowsTheVersion)
{
    QString shown;
    // Queued before the trigger because the About box runs modally and trigger() returns only once
    // accept() ends its loop; by then `shown` holds the label's text.
    QTimer::singleShot(0, [&] {
        auto *about = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        shown = about->findChild<QLabel *>(QStringLiteral("LabelVersion"))->text();
        test::saveScreenshot(about, QStringLiteral("main_help_about"));
        about->accept();
    });
    action(QStringLiteral("mnuAbout"))->trigger();
    EXPECT_EQ(shown, runtime().productName + QStringLiteral(" V") + runtime().versionText);
}
