/*
 * Checks how the main window's fonts follow its size and that no caption is cut off at the
 * designed 1016 x 742 size. The first test feeds fontScaleFactor a table of window sizes; the
 * fixture opens the window on a fresh SQLite database in SetUp and closes it in TearDown. TearDown
 * also turns AUTOFS off, so a test that turned font scaling on does not carry it into the next
 * one. Tests that need scaling call reopenWithScaledFonts, which sets the flag between close() and
 * open().
 */
#include "MainWindowFixture.h"

#include "ClippedTexts.h"

#include "main/FontScaler.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTabWidget>

using namespace lhc;

namespace {

TEST(FontScaleFactor, FollowsTheTighterSideWithinOneAndTwo)
{
    // The factor is the smaller of the two side ratios, held between 1 and 2. For example, 3048 x
    // 1113 gives 3.0 wide and 1.5 tall, so 1.5. 5000 x 5000 gives about 4.92 and 6.74, capped to
    // 2.0. 800 x 600 gives about 0.79, raised to 1.0.
    const QSize designed(1016, 742);
    const struct {
        QSize size;
        qreal factor;
    } cases[] = {
        {{1016, 742}, 1.0},  {{1524, 1113}, 1.5}, {{3048, 1113}, 1.5}, // wide but not tall: the height decides
        {{1524, 2226}, 1.5}, {{800, 600}, 1.0},                        // below the designed size fonts never shrink
        {{5000, 5000}, 2.0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(fontScaleFactor(c.size, designed), c.factor) << c.size.width() << "x" << c.size.height();
}

class MainWindowFrameTest : public test::SqliteTest, public test::MainWindowFixture {
protected:
    void SetUp() override
    {
        test::SqliteTest::SetUp();
        open();
    }
    void TearDown() override
    {
        close();
        Settings::instance().set(Key::AUTOFS, false);
        test::SqliteTest::TearDown();
    }
    void reopenWithScaledFonts(bool on)
    {
        // The window is closed before AUTOFS changes and opened again afterwards, so it starts
        // under the new setting.
        close();
        Settings::instance().set(Key::AUTOFS, on);
        open();
    }
    // Every caption, tab title and figure on every page, at the current window size.
    QStringList clippedCaptions()
    {
        // Every page of every tab widget is brought to the front in turn, and events are processed
        // before measuring so the page is laid out. Each tab widget is left on its last page. The
        // filler status pane may shorten, and a text already reported is not added again.
        QStringList clipped;
        const auto tabs = window->findChildren<QTabWidget *>();
        for (QTabWidget *t : tabs)
            for (int i = 0; i < t->count(); ++i) {
                t->setCurrentIndex(i);
                QApplication::processEvents();
                for (const QString &c : test::clippedTexts(window.get(), {QStringLiteral("RzStatusPane1")}))
                    if (!clipped.contains(c))
                        clipped << c;
            }
        return clipped;
    }
    qreal quickInputPoints() const { return find<QLineEdit>(QStringLiteral("RzEditKjsr"))->font().pointSizeF(); }
    qreal buttonPoints() const { return find<QPushButton>(QStringLiteral("xzbtn_dhte"))->font().pointSizeF(); }
};

TEST_F(MainWindowFrameTest, EveryCaptionFitsAtTheSmallestSize)
{
    ASSERT_EQ(window->size(), QSize(1016, 742));
    const QStringList clipped = clippedCaptions();
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QStringLiteral(", ")).toStdString();
}

TEST_F(MainWindowFrameTest, FontsStayWhenTheWindowGrowsWithoutTheSetting)
{
    const qreal quick = quickInputPoints();
    const qreal button = buttonPoints();
    window->resize(1524, 1113);
    QApplication::processEvents();
    EXPECT_EQ(quickInputPoints(), quick);
    EXPECT_EQ(buttonPoints(), button);
}

TEST_F(MainWindowFrameTest, FontsFollowTheWindowSizeWithTheSetting)
{
    reopenWithScaledFonts(true);
    const qreal quick = quickInputPoints();
    const qreal button = buttonPoints();
    window->resize(1524, 1113);
    QApplication::processEvents();
    // The quick input's own larger font and the inherited font both grow by half.
    EXPECT_NEAR(quickInputPoints(), quick * 1.5, 0.01);
    EXPECT_NEAR(buttonPoints(), button * 1.5, 0.01);
    // The keep summary's number captions stay a point smaller than their boxes.
    const qreal keepBox = find<QLineEdit>(QStringLiteral("leSmHz01"))->font().pointSizeF();
    EXPECT_NEAR(keepBox, button * 1.5, 0.01);
    EXPECT_NEAR(find<QWidget>(QStringLiteral("PSmHz01"))->findChild<QLabel *>()->font().pointSizeF(), keepBox - 1,
                0.01);
    const QStringList clipped = clippedCaptions();
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QStringLiteral(", ")).toStdString();

    // Exact equality is checked here: shrinking back to the designed size must give the original
    // point sizes, not just close ones.
    window->resize(1016, 742);
    QApplication::processEvents();
    EXPECT_EQ(quickInputPoints(), quick);
    EXPECT_EQ(buttonPoints(), button);
}

} // namespace
