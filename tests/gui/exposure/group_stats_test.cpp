/*
 * Checks the exposure screens from a logged-in main window on a SQLite database that seedBook has
 * filled. One test opens the keep-and-report screen with its button; the other opens the group
 * statistics dialog from a link label. SetUp posts the book before the window opens.
 */
#include "../main/MainWindowFixture.h"
#include "KeepReportFixture.h"

#include "app/Amount.h"
#include "exposure/GroupStats.h"
#include "exposure/Tfrm_Cmsb.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

using namespace lhc;
using namespace lhc::test;

namespace {

class ExposureScreensTest : public SqliteTest, public MainWindowFixture {
protected:
    void SetUp() override
    {
        SqliteTest::SetUp();
        // Posts through the database that SqliteTest::SetUp has just prepared, before open()
        // builds the window, so the screens start from these bets.
        seedBook();
        open();
    }
    void TearDown() override
    {
        close();
        SqliteTest::TearDown();
    }
};

TEST_F(ExposureScreensTest, KeepReportButtonShowsTheScreenRebuiltFromTheDatabase)
{
    auto *screen = window->findChild<Tfrm_Cmsb *>();
    ASSERT_NE(screen, nullptr); // created with the main window's first show
    EXPECT_FALSE(screen->isVisible());
    click(QStringLiteral("RzBitBtn17"));
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(screen->allocation().row(QStringLiteral("07"))->bet, 300);

    // A bet booked while it is hidden shows at the next showing.
    screen->close();
    // 07 held 300 from seedBook, so 320 at the next showing means the screen read the book again
    // instead of keeping its first figures.
    bet(kDefaultClient, QStringLiteral("散码"), QStringLiteral("每注"), QStringLiteral("07"), 20, 20);
    click(QStringLiteral("RzBitBtn17"));
    EXPECT_EQ(screen->allocation().row(QStringLiteral("07"))->bet, 320);
    screenshot(screen, QStringLiteral("keep_report_screen"));
}

TEST_F(ExposureScreensTest, GroupStatisticsFromTheLink)
{
    bool seen = false;
    // Registered before the click because the dialog runs modally and the click returns only after
    // it closes; the timer callback runs inside that modal loop.
    whenModal([&](QWidget *dialog) {
        seen = true;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("分组统计（单击表标题可排序）"));
        QList<QTableWidget *> grids;
        for (int g = 1; g <= 3; ++g)
            grids << dialog->findChild<QTableWidget *>(QStringLiteral("DBGridEh%1").arg(g));
        ASSERT_EQ(grids[0]->rowCount(), 35);
        EXPECT_EQ(grids[1]->rowCount(), 35);
        EXPECT_EQ(grids[2]->rowCount(), 84);
        EXPECT_EQ(grids[0]->item(0, 1)->text(), QStringLiteral("鼠"));

        // 金额汇总: largest first, in the first grid.
        double largest = 0;
        for (const GroupTotal &t : groupStats())
            largest = std::max(largest, t.total);
        ASSERT_GT(largest, 300);
        // A click on column 2 of the second grid sorts the first grid too, so the list runs across
        // all three grids. Descending puts the largest at the top of the first grid; the next
        // click reverses it, to the bottom of the third grid (row 83 of 84).
        Q_EMIT grids[1]->horizontalHeader()->sectionClicked(2);
        EXPECT_EQ(grids[0]->item(0, 2)->text(), formatAmount(largest));
        EXPECT_EQ(grids[0]->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        screenshot(dialog, QStringLiteral("group_stats"));
        Q_EMIT grids[0]->horizontalHeader()->sectionClicked(2);
        EXPECT_EQ(grids[2]->item(83, 2)->text(), formatAmount(largest));
        dialog->close();
    });
    mouseClick(find<QLabel>(QStringLiteral("StaticText7")));
    EXPECT_TRUE(seen);
}

} // namespace
