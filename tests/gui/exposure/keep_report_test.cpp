/*
 * Tests the keep-and-report screen Tfrm_Cmsb, shown on its own over a database that seedBook has
 * filled. KeepReportScreen opens it, records each message box's text and caption, and answers with
 * `answer`. It also gives helpers that type key by key, trigger menu commands and edit grid cells,
 * and tests read back the allocation rows, summary fields, slider and memo. KeepReportTest runs on
 * SQLite; KeepReportPostingTest is parameterized through LHC_INSTANTIATE_BACKENDS and posts and
 * withdraws real batches.
 */
#include "CliRun.h"
#include "KeepReportFixture.h"
#include "ScreenOnDatabase.h"
#include "TestDatabase.h"

#include "exposure/AllocationGrid.h"
#include "exposure/Exposure.h"
#include "exposure/ReportReview.h"
#include "exposure/Tfrm_Cmsb.h"
#include "store/DataAccess.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QThread>

#include <memory>

using namespace lhc;
using namespace lhc::test;

namespace {

// The memo when nothing is kept: every bet of seedBook reported as booked. Tests compare against
// it after a withdrawal to show the screen is back where it started.
const QString kOpenMemo = QStringLiteral("上报散码数据:\n07=300 12=150 25=80\n上报包特数据:\n二肖鼠牛=100\n"
                                         "上报平码数据:\n五不中 03 04 05 06 07=100");

class KeepReportScreen {
public:
    // The order counts: the message handler is in place before the screen is built, so any box it
    // raises is recorded, and the book is posted before construction.
    void open()
    {
        runtime().operatorName = kHostOperator;
        Settings::instance().set(Key::PLAYAUDIO, false);
        setMsgBoxHandler([this](const MsgBoxCall &call) {
            messages << call.text;
            captions << call.caption;
            return answer;
        });
        seedBook();
        screen = std::make_unique<Tfrm_Cmsb>();
        screen->show();
        screen->activateWindow();
        QApplication::setActiveWindow(screen.get());
        QApplication::processEvents();
    }
    void close()
    {
        // The screen is destroyed before the handler is cleared, so boxes raised while it closes
        // are still recorded.
        screen.reset();
        setMsgBoxHandler({});
    }

    template <typename T = QWidget> T *find(const QString &name) const
    {
        T *w = screen->findChild<T *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    QString field(const char *name) const { return find<QLineEdit>(QString::fromLatin1(name))->text(); }
    const AllocRow &row(const char *number) const { return *screen->allocation().row(QString::fromLatin1(number)); }
    QString memo() const { return find<QPlainTextEdit>(QStringLiteral("mmo"))->toPlainText(); }
    QSlider *slider() const { return find<QSlider>(QStringLiteral("TrackBar1")); }
    void click(const char *name) { find<QPushButton>(QString::fromLatin1(name))->click(); }
    // Types into an emptied box that has the focus.
    void type(const char *name, const QString &text)
    {
        QLineEdit *e = find<QLineEdit>(QString::fromLatin1(name));
        // Focus comes first because typeKeys sends each key to whichever widget holds the focus.
        // The events processed after clear() let the screen react to the empty box before the
        // first key.
        e->setFocus();
        e->clear();
        QApplication::processEvents();
        typeKeys(text);
    }
    QAction *menuAction(const char *button, const QString &text) const
    {
        // Matches the visible text of each action in the button's menu; no match is reported as a
        // failure and yields null.
        for (QAction *a : find<QPushButton>(QString::fromLatin1(button))->menu()->actions())
            if (a->text() == text)
                return a;
        ADD_FAILURE() << text.toStdString();
        return nullptr;
    }
    void menu(const char *button, const QString &text)
    {
        menuAction(button, text)->trigger();
        QApplication::processEvents();
    }
    // Types into one cell of a half and stores it with Enter.
    void editCell(const char *grid, int row, int column, const QString &text)
    {
        auto *g = find<AllocationGrid>(QString::fromLatin1(grid));
        g->setFocus();
        g->setCurrentCell(row, column);
        QApplication::processEvents();
        typeKeys(text);
        pressKey(Qt::Key_Return);
    }

    std::unique_ptr<Tfrm_Cmsb> screen;
    QStringList messages;
    QStringList captions;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
};

// SqliteTest::SetUp comes first because open() posts the book into the database; TearDown closes
// the screen before the database is torn down.
class KeepReportTest : public SqliteTest, public KeepReportScreen {
protected:
    void SetUp() override
    {
        SqliteTest::SetUp();
        open();
    }
    void TearDown() override
    {
        close();
        SqliteTest::TearDown();
    }
};

TEST_F(KeepReportTest, OpensWithTheSuggestedKeepAndEverythingElseReported)
{
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("吃码上报"));
    // The 25 and 24 rows split the 49 numbers between the two halves, while the risk grid holds
    // all 49 in one.
    EXPECT_EQ(find<AllocationGrid>(QStringLiteral("DBGridEh1"))->rowCount(), 25);
    EXPECT_EQ(find<AllocationGrid>(QStringLiteral("DBGridEh2"))->rowCount(), 24);
    EXPECT_EQ(find<QTableWidget>(QStringLiteral("DBGridEh3"))->rowCount(), 49);
    // The slider runs up to the largest remaining stake, 300 on 07, and starts at 0, nothing kept;
    // St10 and St5 show that maximum and its half.
    EXPECT_EQ(slider()->maximum(), 300);
    EXPECT_EQ(slider()->value(), 0);
    EXPECT_EQ(find<QLabel>(QStringLiteral("RzLabel3"))->text(), QStringLiteral("建议平均吃码 0"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("Label2"))->text(), QStringLiteral("0%"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("St10"))->text(), QStringLiteral("300"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("St5"))->text(), QStringLiteral("150"));
    EXPECT_EQ(row("07").number, QStringLiteral("07虎"));
    EXPECT_EQ(row("07").report, 300);
    // LeXzze is 300 + 150 + 80 = 530 over 3 numbers; with nothing kept, all 530 is reported and
    // LeCmze stays 0.
    EXPECT_EQ(field("LeXzze"), QStringLiteral("530"));
    EXPECT_EQ(field("LeXzgs"), QStringLiteral("3"));
    EXPECT_EQ(field("LeSbze"), QStringLiteral("530"));
    EXPECT_EQ(field("LeCmze"), QStringLiteral("0"));
    EXPECT_EQ(memo(), kOpenMemo);
    // Nothing kept: no risk either way.
    EXPECT_EQ(field("LeZdfx"), QStringLiteral("0"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("LeZdfxCaption"))->text(), QStringLiteral("最大亏损"));
}

TEST_F(KeepReportTest, TheUniformAmountFromTheBoxTheMarksAndTheModes)
{
    // In keep mode the typed 100 is a uniform keep capped by each stake. 07 keeps 100 and reports
    // 200, 25 keeps its whole 80, so LeCmze is 100 + 100 + 80 = 280 and Label2 reads 100 / 300 =
    // 33.33%.
    type("EtCm", QStringLiteral("100"));
    EXPECT_EQ(slider()->value(), 100);
    EXPECT_EQ(find<QLabel>(QStringLiteral("Label2"))->text(), QStringLiteral("33.33%"));
    EXPECT_EQ(row("07").keep, 100);
    EXPECT_EQ(row("07").report, 200);
    EXPECT_EQ(row("25").keep, 80);
    EXPECT_EQ(field("LeCmze"), QStringLiteral("280"));
    EXPECT_EQ(field("LeCmzd"), QStringLiteral("100"));
    EXPECT_TRUE(memo().startsWith(QStringLiteral("上报散码数据:\n07=200 12=50\n")));
    // Keep 100 on 07 alone loses 42 × 100 + the rebate of 28 - 280.
    EXPECT_EQ(field("LeZdfx"), QStringLiteral("-3948"));
    EXPECT_EQ(find<QTableWidget>(QStringLiteral("DBGridEh3"))->item(0, 0)->text(), QStringLiteral("07"));

    // RdbSb turns the same slider value into a uniform report: 07 reports 100 and keeps 200, and
    // 25 reports all of its 80.
    find<QRadioButton>(QStringLiteral("RdbSb"))->click();
    EXPECT_EQ(row("07").report, 100);
    EXPECT_EQ(row("07").keep, 200);
    EXPECT_EQ(row("25").report, 80);

    auto *mark = find<QLabel>(QStringLiteral("St10"));
    // A release on the St10 mark alone moves the slider to its maximum, 300, and the box and
    // percentage follow; the mode stays report, so 07 reports all 300.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(mark, &release);
    EXPECT_EQ(slider()->value(), 300);
    EXPECT_EQ(field("EtCm"), QStringLiteral("300"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("Label2"))->text(), QStringLiteral("100%"));
    EXPECT_EQ(row("07").report, 300);
    qobject_cast<QAbstractButton *>(find<QWidget>(QStringLiteral("UpDown1Down")))->click();
    EXPECT_EQ(slider()->value(), 299);
}

TEST_F(KeepReportTest, EachShowingReadsTheRiskSettingsAgain)
{
    type("EtCm", QStringLiteral("100"));
    EXPECT_EQ(field("LeZdfx"), QStringLiteral("-3948")); // 42 × 100 + 28 - 280
    screen->close();
    // 系统设置 changes the risk odds and rebate while the screen is hidden.
    Settings::instance().set(Key::FXPGPL, 41);
    Settings::instance().set(Key::FXPGHS, 5);
    // -3834 after show() proves the settings are read again at each showing; the rebate of 14
    // against 28 on the same 280 kept follows FXPGHS going to 5.
    screen->show();
    QApplication::processEvents();
    type("EtCm", QStringLiteral("100"));
    EXPECT_EQ(field("LeZdfx"), QStringLiteral("-3834")); // 41 × 100 + 14 - 280
}

TEST_F(KeepReportTest, TheMaximumLossSearchSettlesTheUniformKeep)
{
    // The search starts from report mode; settling it switches the screen to keep mode, as the
    // checked RdbCm shows.
    find<QRadioButton>(QStringLiteral("RdbSb"))->click();
    type("EtKui", QStringLiteral("1000"));
    // A copy of the allocation as it stands after typing, before Timer1 fires, so MaxLossSearch
    // works out the expected keep on its own.
    Allocation expected = screen->allocation();
    MaxLossSearch search(expected, 1000);
    const int position = search.run();
    // Timer1 fires 200 ms after the last key.
    for (int i = 0; i < 100 && slider()->value() != position; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    EXPECT_EQ(slider()->value(), position);
    EXPECT_TRUE(find<QRadioButton>(QStringLiteral("RdbCm"))->isChecked());
    EXPECT_EQ(row("07").keep, position);
    // The field shows the searched loss as a negative, and the search keeps that loss within the
    // 1000 typed.
    EXPECT_EQ(field("LeZdfx"), QString::number(-search.loss()));
    EXPECT_LE(search.loss(), 1000);
    screenshot(screen.get(), QStringLiteral("keep_report_max_loss"));
}

TEST_F(KeepReportTest, MenuCommandsAndTheDialogsResults)
{
    QStringList asked;
    // Stub dialogs: each records the mode it is called for and returns fixed text, a selection
    // before the bar and an amount after it.
    KeepReportPickers pickers;
    pickers.range = [&](const QString &mode) {
        asked << mode;
        return QStringLiteral("07-12|50");
    };
    pickers.sameAmount = [&](const QString &mode) {
        asked << mode;
        return QStringLiteral("25,鼠|20");
    };
    QPair<QString, QString> custom{QStringLiteral("12|10"), QStringLiteral("07|50")};
    pickers.custom = [&](const QString &mode) {
        asked << mode;
        return std::pair{custom.first, custom.second};
    };
    screen->setPickers(pickers);

    menu("BtnCmMenu", QStringLiteral("通吃"));
    EXPECT_EQ(row("07").keep, 300);
    EXPECT_EQ(row("07").report, 0);
    // The range 07-12 at 50 reports 50 on 07 and 12; 25 lies outside it and stays at 0.
    menu("BtnSbMenu", QStringLiteral("段数上报"));
    EXPECT_EQ(row("07").report, 50);
    EXPECT_EQ(row("12").report, 50);
    EXPECT_EQ(row("25").report, 0);
    // 25 keeps 20 of its 80 and reports the other 60.
    menu("BtnCmMenu", QStringLiteral("多号同额吃码"));
    EXPECT_EQ(row("25").keep, 20);
    EXPECT_EQ(row("25").report, 60);
    menu("BtnCmMenu", QStringLiteral("自定义吃码"));
    EXPECT_EQ(row("12").keep, 10);
    EXPECT_EQ(row("07").keep, 150);
    // The range picker is asked in report mode, and the same-amount and custom pickers in keep
    // mode.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("上报"), QStringLiteral("吃码"), QStringLiteral("吃码")}));

    // A 平摊 share in tenths is refused before anything changes.
    custom = {QStringLiteral("12|3.3"), QStringLiteral("07|10")};
    // The refusal comes as a recorded message box, and 07 still keeps the 150 from the previous
    // command.
    menu("BtnSbMenu", QStringLiteral("自定义上报"));
    EXPECT_EQ(messages.last(), QStringLiteral("“3.3”不是整数。"));
    EXPECT_EQ(row("07").keep, 150);

    menu("BtnSbMenu", QStringLiteral("通报"));
    EXPECT_EQ(row("07").report, 300);

    // Without dialogs the three commands are off.
    screen->setPickers({});
    // With the pickers cleared, 段数吃码 is disabled while 通吃, which asks nothing, stays on.
    EXPECT_FALSE(menuAction("BtnCmMenu", QStringLiteral("段数吃码"))->isEnabled());
    EXPECT_TRUE(menuAction("BtnCmMenu", QStringLiteral("通吃"))->isEnabled());
}

TEST_F(KeepReportTest, ReportingTheExcessOverTheAlertLine)
{
    // Emptied first so the command finds no data whatever an earlier test left, and emptied again
    // at the end for the same reason.
    clearOverAlertList();
    menu("BtnSbMenu", QStringLiteral("上报超警戒线数据"));
    EXPECT_EQ(messages.last(), QStringLiteral("没有超出警戒线的数据。"));

    menu("BtnCmMenu", QStringLiteral("通吃"));
    setOverAlertList({QStringLiteral("07=120")});
    // Set up before the menu command because the dialog runs modally and the command returns only
    // after it closes.
    whenModal([](QWidget *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("超出警戒线数据"));
        EXPECT_EQ(dialog->findChild<QPlainTextEdit *>()->toPlainText(), QStringLiteral("07=120"));
        screenshot(dialog, QStringLiteral("keep_report_alert_line"));
        dialog->findChild<QPushButton *>(QStringLiteral("BtnCancel"))->click();
    });
    menu("BtnSbMenu", QStringLiteral("上报超警戒线数据"));
    EXPECT_EQ(row("07").report, 0);

    whenModal([](QWidget *dialog) { dialog->findChild<QPushButton *>(QStringLiteral("BtnOk"))->click(); });
    menu("BtnSbMenu", QStringLiteral("上报超警戒线数据"));
    // OK reports the listed 120 of 07 and keeps the other 300 - 120 = 180.
    EXPECT_EQ(row("07").report, 120);
    EXPECT_EQ(row("07").keep, 180);
    clearOverAlertList();
}

TEST_F(KeepReportTest, EditsInTheGridsAreClampedAndEnterMovesOn)
{
    auto *left = find<AllocationGrid>(QStringLiteral("DBGridEh1"));
    // Row 6 of the left half is 07: a keep of 999 is cut to the 300 remaining, and Enter moves to
    // row 7.
    editCell("DBGridEh1", 6, AllocationGrid::kKeepColumn, QStringLiteral("999"));
    EXPECT_EQ(row("07").keep, 300); // clamped to the remaining
    EXPECT_EQ(row("07").report, 0);
    EXPECT_EQ(left->item(6, AllocationGrid::kKeepColumn)->text(), QStringLiteral("300"));
    EXPECT_EQ(left->currentRow(), 7);
    EXPECT_EQ(field("LeCmze"), QStringLiteral("300"));
    EXPECT_TRUE(memo().startsWith(QStringLiteral("上报散码数据:\n12=150 25=80\n")));

    // Unlike the keep, a typed report is not clamped to the remaining.
    editCell("DBGridEh1", 6, AllocationGrid::kReportColumn, QStringLiteral("400"));
    EXPECT_EQ(row("07").report, 400);
    EXPECT_EQ(row("07").keep, -100); // a report above the remaining leaves a negative keep

    // Enter on the last row of the left half goes on in the right half, same column.
    editCell("DBGridEh1", 24, AllocationGrid::kKeepColumn, QStringLiteral("30"));
    // Row 24 is 25, the last row of the left half: keeping 30 of its 80 reports 50.
    EXPECT_EQ(row("25").keep, 30);
    EXPECT_EQ(row("25").report, 50);
    auto *right = find<AllocationGrid>(QStringLiteral("DBGridEh2"));
    EXPECT_TRUE(right->hasFocus());
    EXPECT_EQ(right->currentRow(), 0);
    EXPECT_EQ(right->currentColumn(), AllocationGrid::kKeepColumn);
    screenshot(screen.get(), QStringLiteral("keep_report_edit"));
}

TEST_F(KeepReportTest, TitleClicksSortTheHalves)
{
    auto *left = find<AllocationGrid>(QStringLiteral("DBGridEh1"));
    // Section 1 sorts by stake, largest first: 07 with 300 on top, then 12 with 150; the memo
    // keeps its own order.
    Q_EMIT left->horizontalHeader()->sectionClicked(1); // 下注总额
    EXPECT_EQ(left->item(0, 0)->text(), QStringLiteral("07虎"));
    EXPECT_EQ(left->item(1, 0)->text().left(2), QStringLiteral("12"));
    EXPECT_EQ(left->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_TRUE(memo().startsWith(QStringLiteral("上报散码数据:\n07=300 12=150 25=80")));
    // The second click reverses the order across both halves, so 07 ends on row 23, the last of
    // the right half.
    Q_EMIT left->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(left->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(find<AllocationGrid>(QStringLiteral("DBGridEh2"))->item(23, 0)->text(), QStringLiteral("07虎"));

    auto *risk = find<QTableWidget>(QStringLiteral("DBGridEh3"));
    Q_EMIT risk->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(risk->item(0, 0)->text(), QStringLiteral("01"));
    EXPECT_EQ(risk->item(0, 3)->text(), QStringLiteral("1"));
    Q_EMIT risk->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(risk->item(0, 0)->text(), QStringLiteral("49"));
}

TEST_F(KeepReportTest, BundleOptionsSpreadOnlyWhenSaved)
{
    // The saved spread state is read from the database, not the screen, so only a save shows up
    // here.
    auto spreadFlags = [] { return GetRecordCount(QStringLiteral("BaoTe"), QStringLiteral("是否摊入 = -1")); };
    // BtnTr is pressed and the dialog is left by RzBitBtn4, so no flag is stored and the bundle
    // stays in the memo.
    whenModal([](QWidget *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("包特选项"));
        dialog->findChild<QPushButton *>(QStringLiteral("BtnTr"))->click();
        dialog->findChild<QPushButton *>(QStringLiteral("RzBitBtn4"))->click();
    });
    click("BtnBtxx");
    EXPECT_EQ(spreadFlags(), 0);
    EXPECT_TRUE(memo().contains(QStringLiteral("二肖鼠牛=100")));

    whenModal([](QWidget *dialog) {
        dialog->findChild<QPushButton *>(QStringLiteral("BtnTr"))->click();
        screenshot(dialog, QStringLiteral("keep_report_bundle_options"));
        dialog->findChild<QPushButton *>(QStringLiteral("RzBitBtn3"))->click();
    });
    click("BtnBtxx");
    EXPECT_EQ(spreadFlags(), 1);
    // Spread into the numbers of 鼠 and 牛: single-number stake now, no bundle text.
    EXPECT_FALSE(memo().contains(QStringLiteral("上报包特数据")));
    // The stake total rises above the 530 of the three singles once the bundle's stake counts
    // among the numbers.
    EXPECT_GT(field("LeXzze").toInt(), 530);
}

TEST_F(KeepReportTest, ReviewButtonsSayWhenThereIsNothing)
{
    click("BtnYsbsj");
    EXPECT_EQ(messages.last(), QStringLiteral("没有上报的数据。"));
    // Giving every BaoTe row a 上报单号 leaves no bundle item to adjust.
    ASSERT_TRUE(ExSql(QStringLiteral("UPDATE BaoTe SET 上报单号 = 'X'")));
    click("BtnBtxx");
    EXPECT_EQ(messages.last(), QStringLiteral("没有可调整的包特项目。"));
}

TEST_F(KeepReportTest, ABatchPostedHereIsListedAndWithdrawnByTheCommandLine)
{
    // Keeping 100 leaves 07 and 12 with something to report, so BtnEnterSb has a batch to post,
    // confirmed by the default Yes.
    type("EtCm", QStringLiteral("100"));
    click("BtnEnterSb");
    ASSERT_TRUE(hasReportBatches());
    const QString sbdh = listReportBatches().first().sbdh;
    const CliRun listed = runCli(db->dataDir(), {QStringLiteral("reported")});
    ASSERT_EQ(listed.code, 0) << listed.err.toStdString();
    // Listed by the short number operators read; withdrawn by the whole one, confirmed beforehand.
    EXPECT_TRUE(listed.out.contains(shortReportNumber(sbdh) + QStringLiteral("\t"))) << listed.out.toStdString();
    const CliRun withdrawn = runCli(db->dataDir(), {QStringLiteral("withdraw-report"), sbdh, QStringLiteral("--yes")});
    ASSERT_EQ(withdrawn.code, 0) << withdrawn.err.toStdString();

    // Hiding and showing again rebuilds the screen from the database, so the withdrawal shows: no
    // reported amounts and the opening memo.
    screen->hide();
    screen->show();
    QApplication::processEvents();
    EXPECT_EQ(row("07").reported, 0);
    EXPECT_EQ(slider()->maximum(), 300);
    EXPECT_EQ(memo(), kOpenMemo);
}

class KeepReportPostingTest : public ScreenOnDatabase<KeepReportScreen> {};

TEST_P(KeepReportPostingTest, PostsABatchToALocalDealerAndWithdrawsIt)
{
    type("EtCm", QStringLiteral("100"));
    click("RzBitBtn1"); // every kind
    EXPECT_EQ(find<QComboBox>(QStringLiteral("RzComboBox1"))->currentText(), kDefaultDealer);
    int changes = 0;
    QObject::connect(screen.get(), &Tfrm_Cmsb::dataChanged, [&] { ++changes; });
    click("BtnEnterSb");
    // The only box is the confirmation, answered Yes; a second message would mean the posting
    // failed.
    ASSERT_EQ(messages.size(), 1) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(messages[0], QStringLiteral("确定要把该批数据上报给系统内置上庄 上家 吗？"));
    const QList<ReportBatchRow> batches = listReportBatches();
    ASSERT_EQ(batches.size(), 1);
    EXPECT_EQ(batches[0].dealer, kDefaultDealer);
    EXPECT_EQ(changes, 1);
    // Rebuilt: what was reported is gone from the remaining, and the slider holds the largest
    // remaining, kept in keep mode.
    EXPECT_EQ(row("07").reported, 200);
    EXPECT_EQ(row("12").reported, 50);
    // 07 and 12 both have 100 left (300 - 200 and 150 - 50) and 25 its 80, so the slider holds 100
    // and the memo is empty because everything left is kept.
    EXPECT_EQ(slider()->value(), 100);
    EXPECT_EQ(row("07").keep, 100);
    EXPECT_EQ(row("07").report, 0);
    EXPECT_TRUE(memo().isEmpty());
    screenshot(screen.get(), QStringLiteral("keep_report_after_batch"));

    answer = QMessageBox::Yes;
    const QString sbdh = batches[0].sbdh;
    whenModal([sbdh](QWidget *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("已上报数据"));
        // The short number operators read; the whole one in its tooltip.
        const QTableWidgetItem *number = dialog->findChild<QTableWidget *>(QStringLiteral("DBGridEh1"))->item(0, 0);
        EXPECT_EQ(number->text(), sbdh.left(8));
        EXPECT_EQ(number->toolTip(), sbdh);
        auto *detail = dialog->findChild<QPlainTextEdit *>(QStringLiteral("RzMemo1"));
        EXPECT_TRUE(detail->toPlainText().startsWith(QStringLiteral("上报散码数据:\n07=200 12=50\n")));
        screenshot(dialog, QStringLiteral("keep_report_reported_data"));
        // BtnCh withdraws the batch once confirmed, emptying the list before RzBitBtn2 leaves the
        // dialog.
        dialog->findChild<QPushButton *>(QStringLiteral("BtnCh"))->click();
        EXPECT_EQ(dialog->findChild<QTableWidget *>(QStringLiteral("DBGridEh1"))->rowCount(), 0);
        dialog->findChild<QPushButton *>(QStringLiteral("RzBitBtn2"))->click();
    });
    click("BtnYsbsj");
    EXPECT_EQ(messages.last(), QStringLiteral("确定要撤消此单上报吗？"));
    EXPECT_FALSE(hasReportBatches());
    EXPECT_EQ(changes, 2);
    // Figures back as before the batch.
    EXPECT_EQ(row("07").reported, 0);
    EXPECT_EQ(slider()->maximum(), 300);
    EXPECT_EQ(memo(), kOpenMemo);
    EXPECT_EQ(GetRecordCount(QStringLiteral("xzlb"), QStringLiteral("级别 = '上庄'")), 0);
}

TEST_P(KeepReportPostingTest, NoKindCheckedPostsNothing)
{
    click("RzBitBtn2"); // clear every kind
    click("BtnEnterSb");
    EXPECT_EQ(messages.last(), QStringLiteral("您所选中的上报类型中没有可上报数据，或您没有选中上报数据类型。"));
    EXPECT_EQ(captions.last(), QStringLiteral("上报失败"));
    EXPECT_FALSE(hasReportBatches());

    // Declining the confirmation posts nothing either, even with every kind checked again.
    answer = QMessageBox::No;
    click("RzBitBtn1");
    click("BtnEnterSb");
    EXPECT_FALSE(hasReportBatches());
}

LHC_INSTANTIATE_BACKENDS(KeepReportPostingTest);

} // namespace
