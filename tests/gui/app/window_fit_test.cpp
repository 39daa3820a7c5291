// Windows and dialogs open whole on the screen, title bar included, and windows that remember
// their place reopen where the operator left them.
#include "app/Settings.h"
#include "app/WindowFit.h"
#include "app/WindowPlaces.h"

#include "Screenshot.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace lhc;

namespace {

QRect available()
{
    // The usable area of the primary screen.
    return QGuiApplication::primaryScreen()->availableGeometry();
}

QRect frameOf(const QWidget *w)
{
    // Adds frameMarginsOf to the geometry, so the checks cover the title bar and borders, not just
    // the client area.
    return w->geometry().marginsAdded(frameMarginsOf(w));
}

std::string text(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// A dialog whose layout asks for `content`, with its OK button at the bottom right.
std::unique_ptr<QDialog> dialogAsking(const QSize &content, QWidget *parent = nullptr)
{
    auto d = std::make_unique<QDialog>(parent);
    d->setObjectName(QStringLiteral("Tfrm_Large"));
    d->setWindowTitle(QStringLiteral("大对话框"));
    auto *col = new QVBoxLayout(d.get());
    auto *body = new QLabel(QStringLiteral("内容"));
    // The label's minimum size makes the layout ask for at least content.
    body->setMinimumSize(content);
    body->setAlignment(Qt::AlignCenter);
    col->addWidget(body);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    buttons->setObjectName(QStringLiteral("buttons"));
    col->addWidget(buttons);
    return d;
}

} // namespace

TEST(WindowFit, DialogsOpenWholeOnTheScreen)
{
    const QRect screen = available();
    struct Case {
        const char *what;
        QSize content;
        std::optional<QPoint> placedAt; // where the opener put it, if it did
    };
    // On a 1920x1040 available area, for example, the first case asks for 2220x1240 and the second
    // for 300x1140.
    const Case cases[] = {
        {"larger than the screen", screen.size() + QSize(300, 200), std::nullopt},
        {"taller than the screen, placed by its opener", QSize(300, screen.height() + 100), QPoint(40, 40)},
        {"placed past the bottom right corner", QSize(300, 200), screen.bottomRight() - QPoint(100, 50)},
        {"placed above and left of the screen", QSize(300, 200), QPoint(-500, -400)},
        {"small, not placed", QSize(300, 200), std::nullopt},
    };
    for (const Case &c : cases) {
        auto d = dialogAsking(c.content);
        // Moved before show, as the opener would do.
        if (c.placedAt)
            d->move(*c.placedAt);
        d->show();
        // Lets the dialog be shown and placed before its frame is read.
        QApplication::processEvents();
        EXPECT_TRUE(screen.contains(frameOf(d.get())))
            << c.what << ": " << text(frameOf(d.get())) << " on " << text(screen);
        // What the operator needs to close it is in view.
        auto *ok = d->findChild<QWidget *>(QStringLiteral("buttons"));
        // The button box's rectangle in the dialog's own coordinates. It must lie inside the
        // dialog, so shrinking the dialog to fit cannot cut off OK.
        const QRect at(ok->mapTo(d.get(), QPoint()), ok->size());
        EXPECT_TRUE(d->rect().contains(at)) << c.what << ": OK at " << text(at) << " in " << text(d->rect());
        // Only the larger-than-the-screen case is saved as a picture.
        if (c.content.width() > screen.width())
            test::saveScreenshot(d.get(), QStringLiteral("app_dialog_larger_than_the_screen"));
    }
}

TEST(WindowFit, ADialogOpensOverItsWindow)
{
    QWidget owner;
    owner.setGeometry(QRect(available().topLeft() + QPoint(40, 60), QSize(500, 400)));
    owner.show();
    QApplication::processEvents();
    auto d = dialogAsking(QSize(200, 100), &owner);
    d->show();
    QApplication::processEvents();
    // Allows up to 4 px of rounding between the two centres.
    EXPECT_LE((frameOf(d.get()).center() - owner.frameGeometry().center()).manhattanLength(), 4)
        << text(frameOf(d.get())) << " over " << text(owner.frameGeometry());
}

class RememberedPlace : public testing::Test {
protected:
    // Each test gets its own Config.ini in a temporary folder, so stored places do not carry over
    // between tests.
    void SetUp() override { Settings::instance().open(dir.filePath(QStringLiteral("Config.ini"))); }

    // A window as the program makes one at each start.
    std::unique_ptr<QWidget> window()
    {
        auto w = std::make_unique<QWidget>();
        w->setObjectName(QStringLiteral("Tfrm_Main"));
        w->resize(600, 400);
        // Registered before the window is shown, the order window() always uses.
        rememberPlace(w.get());
        return w;
    }
    QTemporaryDir dir;
};

TEST_F(RememberedPlace, AWindowReopensWhereItWasLeft)
{
    const QRect left(available().topLeft() + QPoint(150, 120), QSize(640, 430));
    {
        auto first = window();
        first->show();
        QApplication::processEvents();
        first->setGeometry(left);
        // Closing stores the place, which the check below reads back.
        first->close();
    }
    // Stored with exactly the geometry that was set, and the flag false.
    EXPECT_EQ(storedWindowPlace(QStringLiteral("Tfrm_Main")), (WindowPlace{left, false}));
    auto next = window();
    next->show();
    QApplication::processEvents();
    EXPECT_EQ(next->geometry(), left);
}

TEST_F(RememberedPlace, APlaceOffEveryScreenOrDamagedIsIgnored)
{
    // The first two strings put the window far from the screen, the third has a negative width,
    // and the last cannot be parsed.
    for (const char *kept : {"9000,9000,640,430,0", "-5000,100,640,430,0", "150,120,-640,430,0", "damaged"}) {
        // Written straight into the ini file under WINDOWS/Tfrm_Main, the key the stored place is
        // read from.
        QSettings(Settings::instance().filePath(), QSettings::IniFormat)
            .setValue(QStringLiteral("WINDOWS/Tfrm_Main"), QString::fromLatin1(kept));
        auto w = window();
        w->show();
        QApplication::processEvents();
        EXPECT_TRUE(available().contains(frameOf(w.get()))) << kept << ": " << text(frameOf(w.get()));
        // An ignored place leaves the 600x400 size that window() gives.
        EXPECT_EQ(w->size(), QSize(600, 400)) << kept;
        w->close();
    }
}
