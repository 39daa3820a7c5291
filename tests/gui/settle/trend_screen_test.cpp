/*
 * Tests the draw-trend window on five imported draws that run across the turn of a year. It covers
 * the number, group and draw views, the hit-count list and the two charts, the last-N and year
 * ranges, and the entry, deletion and clearing of draws, plus import from a file and a failed
 * download. SetUp imports the draws and then opens the window with no parent; TearDown deletes it.
 * Each test reads the grid through its model and finds its controls by object name.
 */
#include "ScreenFixture.h"

#include "app/Settings.h"
#include "app/WindowFit.h"
#include "settle/GroupedHeader.h"
#include "settle/Tfrm_Zst.h"
#include "settle/trend/DrawList.h"
#include "settle/trend/TrendDraws.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace lhc;

namespace {

// Draws of 2025149 to 2026003: 07 comes up as the special number in 2026002.
const char *kHistory = "202514901020304050612\n"
                       "202515001020304050613\n"
                       "202600101020304050614\n"
                       "202600210111213141507\n"
                       "202600301020304050615\n";

class TrendScreenTest : public test::ScreenFixture {
protected:
    // Draws are imported before the window opens, so it loads them as it starts.
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // Stops when the base SetUp skipped the test or failed, so no window is opened without a
        // database.
        if (IsSkipped() || HasFatalFailure())
            return;
        QString message;
        ASSERT_EQ(importDrawList(QString::fromLatin1(kHistory), &message), 5) << message.toStdString();
        // Opened with no parent, so TearDown must delete the window itself.
        screen = showTrendScreen(nullptr);
        screen->showNormal();
        // A usual window size for the pictures, within the screen the tests run on.
        const QSize room = screen->screen()->availableGeometry().marginsRemoved(frameMarginsOf(screen)).size();
        // Capped at the available screen area less the window frame, so on a smaller display the
        // window still fits and keeps the whole client area visible.
        screen->resize(QSize(1400, 900).boundedTo(room));
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The window is deleted before the base TearDown runs.
        delete screen;
        ScreenFixture::TearDown();
    }
    QTableView *grid() { return child<QTableView>(screen, "DBGridEh1"); }
    QTableWidget *counts() { return child<QTableWidget>(screen, "DBGridEh2"); }
    void chooseView(int view)
    {
        // The view buttons are named RbView0, RbView1 and so on; the number picks the view.
        child<QRadioButton>(screen, QStringLiteral("RbView%1").arg(view).toLatin1().constData())->click();
    }
    // Reads through the model so it works whichever model or delegate the view uses.
    QString gridCell(int row, int column) { return grid()->model()->index(row, column).data().toString(); }

    Tfrm_Zst *screen = nullptr;
};

TEST_F(TrendScreenTest, ShowsTheViewsCountsAndPlots)
{
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(grid()->model()->rowCount(), 5);
    EXPECT_EQ(child<QComboBox>(screen, "ComQsqh")->currentText(), QStringLiteral("2025149"));
    EXPECT_EQ(child<QComboBox>(screen, "ComZzqh")->currentText(), QStringLiteral("2026003"));

    chooseView(1);
    EXPECT_EQ(grid()->model()->columnCount(), 50);
    // Row 3 is 2026002, whose special number is 07; the number column shows the hit itself and not
    // a miss count.
    EXPECT_EQ(gridCell(3, 7), QStringLiteral("07")) << "the hit, shown without its TAB";
    // One draw after the hit, 2026003 counts one miss for 07.
    EXPECT_EQ(gridCell(4, 7), QStringLiteral("1"));
    EXPECT_EQ(grid()->model()->index(3, 7).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(220, 0, 0));
    EXPECT_GE(grid()->columnWidth(0), 50);
    EXPECT_EQ(grid()->columnWidth(1), 23);
    // The hit counts, most frequent first, and both plots.
    EXPECT_EQ(counts()->rowCount(), 49);
    EXPECT_EQ(counts()->item(0, 1)->text(), QStringLiteral("1"));
    QComboBox *item = child<QComboBox>(screen, "CbPlotItem");
    item->setCurrentText(QStringLiteral("07"));
    QChart *miss = child<QChartView>(screen, "MissChart")->chart();
    ASSERT_FALSE(miss->series().isEmpty());
    auto *line = qobject_cast<QLineSeries *>(miss->series().first());
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->count(), 5);
    EXPECT_EQ(line->at(2).y(), 1) << "2026001: 07 missed once (the year starts again)";
    EXPECT_EQ(line->at(3).y(), 0);
    EXPECT_TRUE(miss->title().startsWith(QStringLiteral("07")));
    QChart *frequency = child<QChartView>(screen, "FrequencyChart")->chart();
    auto *bars = qobject_cast<QBarSeries *>(frequency->series().value(0));
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->barSets().first()->count(), 49);
    // Index 6 of the bar set stands for number 07.
    EXPECT_EQ(bars->barSets().first()->at(6), 1) << "07 once";
    screenshot(screen, QStringLiteral("zst_special"));

    // A group view with two-level titles; choosing a count-list row plots that group.
    chooseView(5);
    // The group view's header is the two-level GroupedHeader, so the cast lets the test read its
    // bands.
    auto *header = static_cast<GroupedHeader *>(grid()->horizontalHeader());
    ASSERT_EQ(header->bands().size(), 3);
    EXPECT_EQ(header->bands().at(2).title, QStringLiteral("大小单双"));
    counts()->setCurrentCell(0, 0);
    // setCurrentCell does not emit cellClicked, so the signal is sent by hand to make the plot
    // follow the chosen row.
    Q_EMIT counts()->cellClicked(0, 0);
    EXPECT_EQ(item->currentText(), counts()->item(0, 0)->text());
    screenshot(screen, QStringLiteral("zst_groups"));
}

TEST_F(TrendScreenTest, DrawnNumbersShowWholeWithAHintAndEscCloses)
{
    chooseView(0);
    // Item views lay text out inside a focus-frame margin on each side, so this width is taken off
    // before testing whether the text would be elided.
    const int margin = 2 * (grid()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid()) + 1);
    for (int c = 1; c <= 7; ++c) { // P1 … P6 and 特码
        const QString text = gridCell(0, c);
        EXPECT_EQ(grid()->fontMetrics().elidedText(text, Qt::ElideRight, grid()->columnWidth(c) - margin), text)
            << "column " << c;
    }
    EXPECT_EQ(grid()->model()->index(0, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("P1：01"));
    screenshot(screen, QStringLiteral("zst_draws"));

    QApplication::setActiveWindow(screen);
    QApplication::processEvents();
    // The key is sent to the window handle after the window is made active, so Esc reaches the
    // window and closes it.
    QTest::keyClick(screen->windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(screen->isVisible());
}

TEST_F(TrendScreenTest, RangesReloadTheView)
{
    child<QRadioButton>(screen, "RadZj")->click();
    QLineEdit *last = child<QLineEdit>(screen, "EdtZj");
    last->setText(QStringLiteral("5"));
    // waitFor polls until the view holds the expected rows, since editing the count may reload the
    // view later; five rows take in both 2025 draws.
    ASSERT_TRUE(waitFor([&] { return grid()->model()->rowCount() == 5; })) << "the last five cross the year";
    last->setText(QStringLiteral("3"));
    ASSERT_TRUE(waitFor([&] { return grid()->model()->rowCount() == 3; }));
    EXPECT_EQ(gridCell(0, 0), QStringLiteral("2026001"));

    child<QComboBox>(screen, "ComNf")->setCurrentText(QStringLiteral("2025"));
    child<QRadioButton>(screen, "RadNf")->click();
    // Choosing 2025 keeps only 2025149 and 2025150.
    EXPECT_EQ(grid()->model()->rowCount(), 2);
}

TEST_F(TrendScreenTest, EntersDeletesAndClearsDraws)
{
    child<QComboBox>(screen, "RcbNf")->setCurrentText(QStringLiteral("2026"));
    child<QLineEdit>(screen, "LeQh")->setText(QStringLiteral("4"));
    child<QLineEdit>(screen, "LeTm")->setText(QStringLiteral("55"));
    child<QPushButton>(screen, "BtnNew")->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.last().text, u("无效的特码，请重输。"));
    EXPECT_EQ(messages.last().icon, QMessageBox::Warning);

    child<QLineEdit>(screen, "LeTm")->setText(QStringLiteral("7"));
    child<QPushButton>(screen, "BtnNew")->click();
    // Period 4 is new, so the table grows from five to six periods.
    EXPECT_EQ(periodKeys().size(), 6);
    EXPECT_EQ(grid()->model()->rowCount(), 6);
    EXPECT_EQ(grid()->currentIndex().row(), 5) << "moved to the new period";

    messages.clear();
    // The default answer confirms here, so the question is recorded and the row is deleted.
    child<QPushButton>(screen, "RzButton2")->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.last().text, u("确定要删除此记录吗?"));
    EXPECT_EQ(messages.last().caption, u("询问"));
    EXPECT_EQ(periodKeys().size(), 5);

    answer = QMessageBox::No;
    // Clearing all draws asks first; No leaves all five periods in place.
    child<QPushButton>(screen, "RzButton4")->click();
    EXPECT_EQ(periodKeys().size(), 5);
    answer = QMessageBox::Yes;
    child<QPushButton>(screen, "RzButton4")->click();
    EXPECT_TRUE(periodKeys().isEmpty());
    EXPECT_EQ(grid()->model()->rowCount(), 0);
}

TEST_F(TrendScreenTest, ImportsAFileAndReportsADownloadFailure)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("KJJL.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Two new periods in the same 21-character layout as the history.
    file.write("202600401020304050616\n202600501020304050617\n");
    file.close();
    answers << path;
    child<QPushButton>(screen, "BtImportFile")->click();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(periodKeys().size(), 7);
    EXPECT_EQ(grid()->model()->rowCount(), 7);

    // An empty download address makes the update fail, so the test needs no network.
    Settings::instance().set(Key::DRAWLISTURL, QString());
    child<QPushButton>(screen, "RzButton3")->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.last().caption, u("更新失败"));
    // After the failure the grid is still shown and not hidden or replaced.
    EXPECT_TRUE(grid()->isVisible());
}

} // namespace
