/*
 * Checks where the on-screen number pad (the Tfrm_Keyboard child) opens: whenever an entry box
 * takes the focus, the pad must show without covering any visible editable box, on a small window
 * and on a full-screen one alike. Once the operator moves it, it must stay where it was put as the
 * focus moves on. SetUp opens the window, turns the KEYBOARD setting on and looks the pad up by
 * object name.
 */
#include "MainWindowFixture.h"

#include <QScreen>

using namespace lhc;

namespace {

class NumberPadPlacementTest : public test::SqliteTest, public test::MainWindowFixture {
protected:
    void SetUp() override
    {
        test::SqliteTest::SetUp();
        open();
        Settings::instance().set(Key::KEYBOARD, true);
        pad = find<QWidget>(QStringLiteral("Tfrm_Keyboard"));
    }
    void TearDown() override
    {
        close();
        test::SqliteTest::TearDown();
    }
    void enter(const QString &box)
    {
        find<QLineEdit>(box)->setFocus();
        QApplication::processEvents();
    }
    // The entry boxes of the main window that the pad's frame covers.
    QStringList coveredBoxes() const
    {
        QStringList covered;
        // Read-only and hidden boxes are skipped, and each box's rectangle is mapped to global
        // coordinates before it is tested against the pad's frame geometry.
        for (QLineEdit *box : window->findChildren<QLineEdit *>()) {
            if (box->isReadOnly() || !box->isVisible())
                continue;
            if (pad->frameGeometry().intersects(QRect(box->mapToGlobal(QPoint(0, 0)), box->size())))
                covered << box->objectName();
        }
        return covered;
    }
    QWidget *pad = nullptr;
};

TEST_F(NumberPadPlacementTest, OpensWhereItCoversNoEntryBox)
{
    // The same boxes are checked once with the window at 40,40 and once filling the screen's
    // available geometry.
    for (const bool wholeScreen : {false, true}) {
        if (wholeScreen)
            window->setGeometry(window->screen()->availableGeometry());
        else
            window->move(40, 40);
        QApplication::processEvents();
        for (const char *box : {"EtSm20", "EtSm01", "EtSm49", "RzEditje"}) {
            enter(QString::fromLatin1(box));
            if (QString::fromLatin1(box) == QStringLiteral("RzEditje"))
                test::mouseClick(find<QLineEdit>(QStringLiteral("RzEditje")));
            ASSERT_TRUE(pad->isVisible()) << box;
            EXPECT_TRUE(coveredBoxes().isEmpty()) << box << (wholeScreen ? " on a full-screen window: " : ": ")
                                                  << coveredBoxes().join(QLatin1Char(' ')).toStdString();
        }
    }
}

TEST_F(NumberPadPlacementTest, KeepsThePositionTheOperatorGivesIt)
{
    enter(QStringLiteral("EtSm05"));
    ASSERT_TRUE(pad->isVisible());
    // The pad is moved 300 pixels left and 120 down from where it opened; the later boxes must not
    // move it back.
    const QPoint chosen = pad->pos() + QPoint(-300, 120);
    pad->move(chosen); // the operator drags the pad
    enter(QStringLiteral("EtSm30"));
    EXPECT_EQ(pad->pos(), chosen);
    enter(QStringLiteral("EtSm31"));
    EXPECT_EQ(pad->pos(), chosen);
}

} // namespace
