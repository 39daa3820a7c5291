/*
 * Drives the main window through its named widgets, the way an operator would: typing into boxes,
 * clicking buttons and labels, and pressing keys. It then checks what reached the store through
 * ListOrders and LoadNumberFigures, along with the texts the window shows. MainWindowTest is
 * parameterised over database backends by LHC_INSTANTIATE_BACKENDS, so each TEST_P runs once per
 * backend; GroupPanelTest runs on SQLite only. Message boxes are answered through the fixture's
 * answer field and read back with lastMessage or captions. File dialogs are answered through
 * setPromptHandler, which a test resets with an empty handler once it is done.
 */
#include "MainWindowFixture.h"
#include "WebClient.h"
#include "admin/Operators.h"

#include "admin/Accounts.h"
#include "app/OperationLog.h"
#include "app/Prompts.h"
#include "entry/OrderDeletion.h"
#include "entry/Posting.h"
#include "entry/PrepareOrder.h"
#include "exposure/Exposure.h"
#include "main/GroupPanel.h"
#include "main/LogPane.h"
#include "net/WireCodec.h"
#include "numbers/Groups.h"
#include "store/DataAccess.h"
#include "store/PeriodData.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTcpServer>
#include <QTimer>
#include <QToolButton>
#include <QUdpSocket>

using namespace lhc;

namespace {

class MainWindowTest : public test::MainWindowOn<test::DatabaseTest> {
protected:
    QList<OrderHeader> orders() const { return ListOrders(); }
    // Reads the single view of the default client from the store, so it shows what was posted, not
    // what a box displays. value() gives 0 for a number with no figure.
    double figure(int n) const { return LoadNumberFigures(kViewSingle, kDefaultClient, true).value(n); }
    QPushButton *group(const QString &name) const { return window->findChild<GroupPanel *>()->groupButton(name); }
    void select(const QStringList &groups)
    {
        for (const QString &g : groups)
            group(g)->click();
    }
    void mode(const char *radio) { find<QRadioButton>(QString::fromLatin1(radio))->click(); }
    // Opens "导入导出" and chooses an item of its menu with the keyboard.
    void choosePeriodCommand(const char *action)
    {
        // The timer is queued before the click so it fires from the event loop once the menu is
        // showing. It checks that the active popup is PopupMenuDr, makes the named action current
        // and presses Return. The ASSERT_NE only leaves the lambda.
        QTimer::singleShot(0, [action] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(menu->objectName(), QStringLiteral("PopupMenuDr"));
            menu->setActiveAction(menu->findChild<QAction *>(QString::fromLatin1(action)));
            QTest::keyClick(menu, Qt::Key_Return);
        });
        click(QStringLiteral("RzBitBtn20"));
    }
    // File dialogs answered with `answer`; each call is recorded.
    void answerFileDialogs(const QString &answer)
    {
        // Earlier calls are cleared so a test counts only its own dialogs. The same answer is
        // returned for every dialog.
        m_prompts.clear();
        setPromptHandler([this, answer](const PromptCall &call) -> std::optional<QString> {
            m_prompts << call;
            return answer;
        });
    }
    QList<PromptCall> m_prompts;
};

TEST_P(MainWindowTest, OpensOnTheDefaultClientWithTheOperatorInTheStatusBar)
{
    EXPECT_EQ(window->currentName(), kDefaultClient);
    EXPECT_EQ(find<QLabel>(QStringLiteral("RSPopr"))->text(), QStringLiteral("操作员：主机"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("RSPName"))->text(), QStringLiteral("客户：散客"));
    EXPECT_TRUE(find<QLineEdit>(QStringLiteral("RzEditKjsr"))->hasFocus());
    // The minimum size is the designed 1016 x 742, which the fit and frame tests also start from.
    EXPECT_GE(window->minimumWidth(), 1016);
    EXPECT_GE(window->minimumHeight(), 742);
}

TEST_P(MainWindowTest, NumberBoxPostsTheDifferenceWhenLeft)
{
    struct Step {
        const char *typed;
        double posted; // 0: nothing
        double figure;
    };
    // Each step leaves the box and posts the new value minus the figure the box held. From empty,
    // "100" posts 100. "100+50" evaluates to 150 and posts 50. "100" then posts -50. An empty box
    // posts -100, bringing the figure back to 0. Every step adds exactly one order.
    const Step steps[] = {{"100", 100, 100}, {"100+50", 50, 150}, {"100", -50, 100}, {"", -100, 0}};
    int expectedOrders = 0;
    for (const Step &s : steps) {
        QLineEdit *box = find<QLineEdit>(QStringLiteral("EtSm05"));
        box->setFocus();
        // The box is emptied first so the typed text replaces the previous step's value.
        box->selectAll();
        box->clear();
        test::keyClicks(box, QString::fromLatin1(s.typed));
        test::keyClick(box, Qt::Key_Return); // moves to EtSm06, which leaves EtSm05
        QApplication::processEvents();
        ++expectedOrders;
        ASSERT_EQ(orders().size(), expectedOrders) << s.typed;
        EXPECT_DOUBLE_EQ(orders().last().total, s.posted);
        EXPECT_DOUBLE_EQ(figure(5), s.figure);
        EXPECT_TRUE(find<QLineEdit>(QStringLiteral("EtSm06"))->hasFocus());
    }
    // Leaving a box unchanged posts nothing.
    find<QLineEdit>(QStringLiteral("EtSm05"))->setFocus();
    // Focus passes from EtSm05 to EtSm07 with nothing typed, so no order may be added.
    find<QLineEdit>(QStringLiteral("EtSm07"))->setFocus();
    EXPECT_EQ(orders().size(), expectedOrders);
}

TEST_P(MainWindowTest, InvalidExpressionInANumberBoxRestoresTheOldValue)
{
    // A valid 20 is posted first so there is an old value to restore.
    type(QStringLiteral("EtSm08"), QStringLiteral("20"));
    key(QStringLiteral("EtSm08"), Qt::Key_Return);
    QLineEdit *box = find<QLineEdit>(QStringLiteral("EtSm08"));
    box->setFocus();
    box->setText(QStringLiteral("abc"));
    // Moving focus away evaluates "abc". Only the message appears, the box goes back to 20, and
    // the first order stays the only one.
    find<QLineEdit>(QStringLiteral("RzEditKjsr"))->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("是一个非法的表达式，本次下注失败！")));
    EXPECT_EQ(box->text(), QStringLiteral("20"));
    EXPECT_EQ(orders().size(), 1);
}

TEST_P(MainWindowTest, EachAndShareOverGroupsAndNumbersInEveryMode)
{
    struct Case {
        const char *mode;
        QStringList groups;
        const char *button;
        const char *type;
        QString item;
        double total;
    };
    // Each case picks a mode radio, groups and a button, then posts 10. The first case is charged
    // per number, so 10 times the count of numbers in 红波,单. The second costs 10 in total. The
    // third gives 40, which is 10 for each of the four numbers of 鼠. The fourth leaves the two
    // numbers 08 and 45, so 20. The fifth is again a total of 10.
    const Case cases[] = {
        {"RzRdbZZ",
         {QStringLiteral("红波"), QStringLiteral("单")},
         "xzbtn_mz",
         "分组",
         QStringLiteral("红波,单"),
         10.0 * GetListCount(GroupNumbers(QStringLiteral("红波,单")))},
        {"RzRdbZZ", {QStringLiteral("鼠")}, "xzbtn_pt", "分组", QStringLiteral("鼠"), 10},
        {"RzRdbSnm", {QStringLiteral("鼠")}, "xzbtn_mz", "散码", findGroup(QStringLiteral("鼠"))->numbersText(), 40},
        {"RzRdbTM",
         {QStringLiteral("鼠"), QStringLiteral("牛"), QStringLiteral("红波")},
         "xzbtn_mz",
         "散码",
         QStringLiteral("08,45"),
         20},
        {"RzRdbSM", {QStringLiteral("鼠")}, "xzbtn_pt", "散码", GetSmjg(QStringLiteral("鼠")), 10},
    };
    for (const Case &c : cases) {
        mode(c.mode);
        select(c.groups);
        type(QStringLiteral("RzEditje"), QStringLiteral("10"));
        click(QString::fromLatin1(c.button));
        // orders() is in posting order, so the last entry is the order this case just made.
        const OrderHeader last = orders().last();
        EXPECT_EQ(last.type, QString::fromUtf8(c.type)) << c.mode;
        EXPECT_TRUE(last.summary.contains(c.item)) << last.summary.toStdString();
        EXPECT_DOUBLE_EQ(last.total, c.total) << c.mode;
        // The selection and the amount box are reset after posting.
        EXPECT_TRUE(window->findChild<GroupPanel *>()->GetSelBtn().isEmpty());
        EXPECT_TRUE(text(QStringLiteral("RzEditje")).isEmpty());
    }
}

TEST_P(MainWindowTest, MissingSelectionOrAmountIsRefused)
{
    // With an amount but no selection, the selection message comes first. The amount check is only
    // reached once a group is chosen.
    type(QStringLiteral("RzEditje"), QStringLiteral("10"));
    click(QStringLiteral("xzbtn_mz"));
    EXPECT_EQ(lastMessage(), QStringLiteral("请选择下注项目。"));
    select({QStringLiteral("鼠")});
    find<QLineEdit>(QStringLiteral("RzEditje"))->clear();
    click(QStringLiteral("xzbtn_mz"));
    EXPECT_EQ(lastMessage(), QStringLiteral("请输入下注金额。"));
    EXPECT_TRUE(orders().isEmpty());
}

TEST_P(MainWindowTest, BundleIsRefusedOutsideItsRulesAndDisabledOutsideWholeGroups)
{
    // A sign mixed with a colour group is refused under the 失败 caption, and unlike the
    // any-position refusal below, the selection is cleared.
    select({QStringLiteral("鼠"), QStringLiteral("红波")});
    type(QStringLiteral("RzEditje"), QStringLiteral("10"));
    click(QStringLiteral("xzbtn_bt"));
    EXPECT_EQ(captions.last(), QStringLiteral("下注失败"));
    EXPECT_TRUE(window->findChild<GroupPanel *>()->GetSelBtn().isEmpty()); // selection reset
    EXPECT_TRUE(orders().isEmpty());

    select({QStringLiteral("鼠"), QStringLiteral("牛")});
    type(QStringLiteral("RzEditje"), QStringLiteral("100"));
    click(QStringLiteral("xzbtn_bt"));
    ASSERT_EQ(orders().size(), 1);
    EXPECT_EQ(orders().last().type, QStringLiteral("包特"));
    // A bundle order brings the bundle page (index 1) to the front, and its grid shows the new
    // row.
    EXPECT_EQ(find<QTabWidget>(QStringLiteral("RzPageWJ"))->currentIndex(), 1);
    EXPECT_EQ(find<QTableWidget>(QStringLiteral("DBGridEh2"))->rowCount(), 1);

    // Outside whole-group mode the bundle button is disabled.
    mode("RzRdbSnm");
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("xzbtn_bt"))->isEnabled());
}

TEST_P(MainWindowTest, AnyPositionAndCombinedBundleOrders)
{
    // Seven signs are more than any-position accepts. The selection is kept after the refusal, so
    // it is cleared by hand before the next case.
    select({QStringLiteral("鼠"), QStringLiteral("牛"), QStringLiteral("虎"), QStringLiteral("兔"),
            QStringLiteral("龙"), QStringLiteral("蛇"), QStringLiteral("马")});
    type(QStringLiteral("RzEditje"), QStringLiteral("10"));
    click(QStringLiteral("xzbtn_pte"));
    EXPECT_EQ(lastMessage(), QStringLiteral("最多只支持平特六肖！"));
    EXPECT_FALSE(window->findChild<GroupPanel *>()->GetSelBtn().isEmpty()); // the selection stays
    window->findChild<GroupPanel *>()->fzButtonClear();

    select({QStringLiteral("鼠"), QStringLiteral("牛")});
    type(QStringLiteral("RzEditje"), QStringLiteral("100"));
    // The combined bundle posts one order per sign, each with the full stake of 100, not a split.
    click(QStringLiteral("xzbtn_hbt"));
    const QList<OrderHeader> all = orders();
    ASSERT_EQ(all.size(), 2);
    for (const OrderHeader &o : all) {
        EXPECT_EQ(o.type, QStringLiteral("包特"));
        EXPECT_DOUBLE_EQ(o.total, 100) << "each order's own stake";
    }
    EXPECT_EQ(find<QTableWidget>(QStringLiteral("DBGridEh2"))->rowCount(), 2);

    select({QStringLiteral("鼠"), QStringLiteral("牛")});
    type(QStringLiteral("RzEditje"), QStringLiteral("30"));
    // An any-position order opens page 2 and its grid DBGridEh3.
    click(QStringLiteral("xzbtn_pte"));
    ASSERT_EQ(orders().size(), 3);
    EXPECT_TRUE(orders().last().type.startsWith(QStringLiteral("特平")));
    EXPECT_EQ(find<QTabWidget>(QStringLiteral("RzPageWJ"))->currentIndex(), 2);
    EXPECT_EQ(find<QTableWidget>(QStringLiteral("DBGridEh3"))->rowCount(), 1);
}

TEST_P(MainWindowTest, EnterAndPlusFollowTheEnterSetting)
{
    struct Case {
        int enterSet;
        int unavailable;
        const char *mode;
        Qt::Key key;
        const char *method;
    };
    // ENTERSET picks which key charges each number (每注) and which splits the amount (平摊).
    // BTBKYENTERSET matters only in these rows with ENTERSET 2, where it turns Return into a
    // split. Two numbers, 03 and 04, are picked every round, so splitting 10 gives 10 and
    // each-number gives 20. For example, {1, 0, Return} expects 平摊, so 10.
    const Case cases[] = {
        {0, 0, "RzRdbSnm", Qt::Key_Return, "每注"}, {0, 0, "RzRdbSnm", Qt::Key_Plus, "平摊"},
        {1, 0, "RzRdbSnm", Qt::Key_Return, "平摊"}, {1, 0, "RzRdbSnm", Qt::Key_Plus, "每注"},
        {2, 0, "RzRdbSnm", Qt::Key_Return, "每注"}, {2, 1, "RzRdbSnm", Qt::Key_Return, "平摊"},
        {2, 0, "RzRdbSnm", Qt::Key_Plus, "平摊"},
    };
    for (const Case &c : cases) {
        Settings::instance().set(Key::ENTERSET, c.enterSet);
        Settings::instance().set(Key::BTBKYENTERSET, c.unavailable);
        mode(c.mode);
        // The numbers are clicked again each round because posting clears the selection.
        find<QPushButton>(QStringLiteral("RzHmBt03"))->click();
        find<QPushButton>(QStringLiteral("RzHmBt04"))->click();
        type(QStringLiteral("RzEditje"), QStringLiteral("10"));
        key(QStringLiteral("RzEditje"), c.key);
        const double expected = QString::fromUtf8(c.method) == QStringLiteral("平摊") ? 10 : 20;
        EXPECT_DOUBLE_EQ(orders().last().total, expected) << c.enterSet << " " << c.key;
    }
    // ENTERSET 2 in mode 整组 presses 包特.
    Settings::instance().set(Key::ENTERSET, 2);
    mode("RzRdbZZ");
    select({QStringLiteral("鼠")});
    type(QStringLiteral("RzEditje"), QStringLiteral("10"));
    key(QStringLiteral("RzEditje"), Qt::Key_Return);
    EXPECT_EQ(orders().last().type, QStringLiteral("包特"));
}

TEST_P(MainWindowTest, QuickInputCompactAndListForms)
{
    struct Case {
        const char *typed;
        Qt::Key key;
        double total;
    };
    // Quick input takes two digits of code followed by the amount. "05100" is 100 on 05 with
    // either key. "0512.20" is 20 on each of 05 and 12, so 40. That makes figure 05 equal to 100 +
    // 100 + 20 = 220, and figure 12 equal to 20.
    const Case cases[] = {{"05100", Qt::Key_Return, 100},
                          {"05100", Qt::Key_Plus, 100},
                          {"0512.20", Qt::Key_Return, 40}};
    int count = 0;
    for (const Case &c : cases) {
        type(QStringLiteral("RzEditKjsr"), QString::fromLatin1(c.typed));
        key(QStringLiteral("RzEditKjsr"), c.key);
        ASSERT_EQ(orders().size(), ++count) << c.typed;
        EXPECT_DOUBLE_EQ(orders().last().total, c.total) << c.typed;
        EXPECT_TRUE(text(QStringLiteral("RzEditKjsr")).isEmpty());
    }
    EXPECT_DOUBLE_EQ(figure(5), 100 + 100 + 20);
    EXPECT_DOUBLE_EQ(figure(12), 20);

    // Two digits carry no amount. The input is refused, keeps its text for correction and posts
    // nothing.
    type(QStringLiteral("RzEditKjsr"), QStringLiteral("05"));
    key(QStringLiteral("RzEditKjsr"), Qt::Key_Return);
    EXPECT_EQ(lastMessage(), QStringLiteral("请最少输入3位数字，前两位代表快捷代码，后面的位数代表金额。"));
    EXPECT_EQ(text(QStringLiteral("RzEditKjsr")), QStringLiteral("05")); // keeps its text
    EXPECT_EQ(orders().size(), count);
}

TEST_P(MainWindowTest, QuickInputPreviewResolvesCodes)
{
    // setText alone updates the preview, with no key pressed; the two codes show as 05-12.
    find<QLineEdit>(QStringLiteral("RzEditKjsr"))->setText(QStringLiteral("0512.30"));
    EXPECT_TRUE(find<QPlainTextEdit>(QStringLiteral("Mmo_HmList"))->toPlainText().startsWith(QStringLiteral("05-12")));
}

TEST_P(MainWindowTest, UndoOffersTheNewestLocalOrderAndLogsIt)
{
    // Two orders are posted, 07 at 50 and 08 at 60, so undo has a newest one to remove.
    type(QStringLiteral("RzEditKjsr"), QStringLiteral("0750"));
    key(QStringLiteral("RzEditKjsr"), Qt::Key_Return);
    type(QStringLiteral("RzEditKjsr"), QStringLiteral("0860"));
    key(QStringLiteral("RzEditKjsr"), Qt::Key_Return);
    answer = QMessageBox::No;
    // Escape in the quick input asks the same question as the undo button. Answering No keeps both
    // orders.
    key(QStringLiteral("RzEditKjsr"), Qt::Key_Escape);
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("确定要撤销此操作吗？")));
    EXPECT_EQ(orders().size(), 2);
    answer = QMessageBox::Yes;
    click(QStringLiteral("BtnUndo"));
    ASSERT_EQ(orders().size(), 1);
    // Only the newest order (number 08) is undone, so its figure drops to 0 while the 07 order
    // stays.
    EXPECT_DOUBLE_EQ(figure(8), 0);
    EXPECT_TRUE(find<QPlainTextEdit>(QStringLiteral("Memo_Log"))->toPlainText().contains(QStringLiteral("撤消上一单")));
}

TEST_P(MainWindowTest, ClearingSingleNumbersAsksFirst)
{
    type(QStringLiteral("RzEditKjsr"), QStringLiteral("0750"));
    key(QStringLiteral("RzEditKjsr"), Qt::Key_Return);
    answer = QMessageBox::No;
    // The label clears single numbers only after a Yes. With No, 07 keeps its 50.
    test::mouseClick(find<QLabel>(QStringLiteral("StaticText4")));
    EXPECT_DOUBLE_EQ(figure(7), 50);
    answer = QMessageBox::Yes;
    test::mouseClick(find<QLabel>(QStringLiteral("StaticText4")));
    EXPECT_DOUBLE_EQ(figure(7), 0);
    EXPECT_TRUE(text(QStringLiteral("EtSm07")).isEmpty());
}

TEST_P(MainWindowTest, TheKeepPagesViewAndSortAreTwoChoices)
{
    auto *client = find<QRadioButton>(QStringLiteral("RdbWjHz"));
    auto *keep = find<QRadioButton>(QStringLiteral("RdbCmHz"));
    auto *byAmount = find<QRadioButton>(QStringLiteral("Rdb_HzAdxOrder"));
    auto *byNumber = find<QRadioButton>(QStringLiteral("Rdb_HzAhOrder"));
    // The view radios and the sort radios are separate groups. Switching the view keeps the chosen
    // sort, and choosing a sort keeps the view.
    test::mouseClick(client);
    test::mouseClick(byAmount);
    EXPECT_TRUE(client->isChecked());
    EXPECT_TRUE(byAmount->isChecked());
    test::mouseClick(keep);
    EXPECT_TRUE(keep->isChecked());
    EXPECT_TRUE(byAmount->isChecked());
    test::mouseClick(byNumber);
    EXPECT_TRUE(keep->isChecked());
    EXPECT_FALSE(byAmount->isChecked());
}

TEST_P(MainWindowTest, FunctionKeysFollowTheZodiacKeys)
{
    struct Case {
        const char *kjj;
        Qt::Key key;
        const char *group;
    };
    // KJJ is a comma-separated list of twelve indices that decides which group a function key
    // selects. In these cases, F5 selects 龙 with the list in rising order and 羊 with it reversed.
    // With the first three swapped, F1 selects 牛 and F3 selects 鼠.
    const Case cases[] = {
        {"0,1,2,3,4,5,6,7,8,9,10,11", Qt::Key_F5, "龙"},
        {"11,10,9,8,7,6,5,4,3,2,1,0", Qt::Key_F5, "羊"},
        {"1,2,0,3,4,5,6,7,8,9,10,11", Qt::Key_F1, "牛"},
        {"1,2,0,3,4,5,6,7,8,9,10,11", Qt::Key_F3, "鼠"},
    };
    auto *panel = window->findChild<GroupPanel *>();
    for (const Case &c : cases) {
        Settings::instance().set(Key::KJJ, QString::fromLatin1(c.kjj));
        key(QStringLiteral("RzEditKjsr"), c.key);
        EXPECT_EQ(panel->GetSelBtn(), QString::fromUtf8(c.group)) << c.kjj;
        // Pressing the same key again deselects the group, leaving the panel empty for the next
        // case.
        key(QStringLiteral("RzEditKjsr"), c.key); // toggles it off again
        EXPECT_TRUE(panel->GetSelBtn().isEmpty());
    }
}

TEST_P(MainWindowTest, LevelSwitchRemembersTheSelectedName)
{
    // A second client account is added so the client list has two rows to choose from.
    ASSERT_TRUE(addAccount(QStringLiteral("张三"), kLevelClient));
    auto *list = find<QListWidget>(QStringLiteral("RzListBox1"));
    // Switching level away and back refills the list before a row is chosen. The chosen name is
    // then read from the window rather than assumed.
    find<QToolButton>(QStringLiteral("SpdBtnSz"))->click();
    find<QToolButton>(QStringLiteral("SpdBtnWj"))->click();
    const int row = int(list->findItems(kDefaultClient, Qt::MatchExactly).first() == list->item(0) ? 0 : 1);
    list->setCurrentRow(row);
    const QString chosen = window->currentName();
    find<QToolButton>(QStringLiteral("SpdBtnSz"))->click();
    // The dealer level opens on the default dealer. Coming back to the client level returns to the
    // name chosen before.
    EXPECT_EQ(window->currentName(), kDefaultDealer);
    EXPECT_EQ(window->currentLevel(), kLevelDealer);
    find<QToolButton>(QStringLiteral("SpdBtnWj"))->click();
    EXPECT_EQ(window->currentName(), chosen);
}

TEST_P(MainWindowTest, RiskGridAndKeepSummaryFollowABet)
{
    // One bet of 1000 on 05. The keep summary shows it only in 05's box, and 06's box stays empty
    // rather than showing 0.
    type(QStringLiteral("RzEditKjsr"), QStringLiteral("051000"));
    key(QStringLiteral("RzEditKjsr"), Qt::Key_Return);
    EXPECT_EQ(text(QStringLiteral("leSmHz05")), QStringLiteral("1000"));
    EXPECT_TRUE(text(QStringLiteral("leSmHz06")).isEmpty());
    // These are the values the window derives from the single bet: 48 and 1 in the two count
    // labels, and -41100 as the risk figure.
    EXPECT_EQ(find<QLabel>(QStringLiteral("StYl"))->text(), QStringLiteral("48"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("StKs"))->text(), QStringLiteral("1"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("StFx"))->text(), QStringLiteral("-41100"));
    auto *grid = find<QTableWidget>(QStringLiteral("DBGridEh1"));
    // Sorted by number: row 5 is number 05.
    EXPECT_EQ(grid->item(4, 0)->text(), QStringLiteral("05"));
    // In the risk grid, column 2 holds -41100 for 05 and 900 for the number after it.
    EXPECT_EQ(grid->item(4, 2)->text(), QStringLiteral("-41100"));
    EXPECT_EQ(grid->item(5, 2)->text(), QStringLiteral("900"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("StxtWjHz"))->text(), kDefaultClient + QStringLiteral("总额：1000"));
}

TEST_P(MainWindowTest, RiskTitleClickSortsAndRemembersTheOrder)
{
    type(QStringLiteral("RzEditKjsr"), QStringLiteral("07300"));
    key(QStringLiteral("RzEditKjsr"), Qt::Key_Return);
    auto *grid = find<QTableWidget>(QStringLiteral("DBGridEh1"));
    // The header signal is emitted directly, as a click on the amount column would. The first
    // click sorts descending, so the only bet number, 07, comes to the top, and the choice is
    // stored in FXSORT.
    Q_EMIT grid->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(Settings::instance().text(Key::FXSORT), QStringLiteral("金额 DESC"));
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("07"));
    EXPECT_EQ(grid->horizontalHeader()->sortIndicatorSection(), 1);
    EXPECT_EQ(grid->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    // A second click on the same column flips the stored order to ascending.
    Q_EMIT grid->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(Settings::instance().text(Key::FXSORT), QStringLiteral("金额 ASC"));
}

TEST_P(MainWindowTest, LogLinesGoFirstOrLastAndAreAppendedToTheFile)
{
    auto *memo = find<QPlainTextEdit>(QStringLiteral("Memo_Log"));
    // Each pass starts from an empty log file and a new LogPane, so the file holds only that
    // pass's two lines.
    for (int logpx : {0, 1}) {
        {
            QFile empty(operationLogPath()); // emptied; the program itself only appends
            ASSERT_TRUE(empty.open(QIODevice::WriteOnly | QIODevice::Truncate));
        }
        Settings::instance().set(Key::LOGPX, logpx);
        LogPane pane;
        pane.load(operationLogPath());
        pane.addLine(QStringLiteral("一"));
        pane.addLine(QStringLiteral("二"));
        // The newest line is first with LOGPX 0, last otherwise; so it stays when the pane is loaded again.
        const QStringList shown = logpx == 0 ? QStringList{QStringLiteral("二"), QStringLiteral("一")}
                                             : QStringList{QStringLiteral("一"), QStringLiteral("二")};
        EXPECT_EQ(pane.lines(), shown);
        LogPane reloaded;
        reloaded.load(operationLogPath());
        EXPECT_EQ(reloaded.lines(), shown);
        // The file is in the order of writing, each line with its date, station and operator.
        const QList<OperationLogLine> lines = readOperationLog();
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0].text, QStringLiteral("一"));
        EXPECT_EQ(lines[1].text, QStringLiteral("二"));
        EXPECT_EQ(lines[1].operatorName, runtime().operatorName);
        EXPECT_FALSE(lines[1].station.isEmpty());
        EXPECT_EQ(QDateTime::fromString(lines[1].time, QStringLiteral("yyyy-MM-dd HH:mm:ss")).date(),
                  QDate::currentDate());
    }
    // The loop leaves LOGPX at 1, where new lines go last, which is why the window's memo ends
    // with the new line.
    window->AddLog(QStringLiteral("三"));
    EXPECT_TRUE(memo->toPlainText().endsWith(QStringLiteral("三")));
    EXPECT_EQ(readOperationLog().last().text, QStringLiteral("三"));
}

TEST_P(MainWindowTest, NetworkReceiveStartsAndStopsFromTheButtonAndTheStatusPane)
{
    // A free port is taken so starting the receiver does not clash with another listener.
    ASSERT_TRUE(Settings::instance().set(Key::PORT, test::freeTcpPort()));
    click(QStringLiteral("BtNet"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("RzStatusPane3"))->text(), QStringLiteral("网络接收：已开启"));
    EXPECT_EQ(find<QPushButton>(QStringLiteral("BtNet"))->text(), QStringLiteral("断开网络接收"));
    answer = QMessageBox::No;
    // Clicking the status pane asks before stopping. No leaves the receiver on, and Yes stops it
    // with a message.
    test::mouseClick(find<QLabel>(QStringLiteral("RzStatusPane3")));
    EXPECT_EQ(find<QLabel>(QStringLiteral("RzStatusPane3"))->text(), QStringLiteral("网络接收：已开启"));
    answer = QMessageBox::Yes;
    test::mouseClick(find<QLabel>(QStringLiteral("RzStatusPane3")));
    EXPECT_EQ(find<QLabel>(QStringLiteral("RzStatusPane3"))->text(), QStringLiteral("网络接收：已关闭"));
    EXPECT_EQ(lastMessage(), QStringLiteral("网络接收服务已关闭。"));
}

// With WEBPORT set the owner's web view runs while the network server does, and follows what this
// station posts.
TEST_P(MainWindowTest, WebViewRunsWithTheNetworkServer)
{
    // The host operator gets a password so the web client can log in as it.
    const QString password = QStringLiteral("boss 1");
    ASSERT_TRUE(
        setOperatorPassword(OperatorAccess::All, QStringLiteral("主机"), QStringLiteral("主机"), password, password));
    const quint16 webPort = test::freeTcpPort();
    quint16 port = test::freeTcpPort();
    // Two free ports are taken and kept distinct, since the receiver and the web view each need
    // their own listener.
    while (port == webPort)
        port = test::freeTcpPort();
    ASSERT_TRUE(Settings::instance().set(Key::PORT, port));
    Settings::instance().set(Key::WEBPORT, webPort);
    click(QStringLiteral("BtNet"));
    const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(webPort);
    // The status pane's tooltip ends with the web view's address.
    EXPECT_TRUE(find<QLabel>(QStringLiteral("RzStatusPane3"))->toolTip().endsWith(url));

    test::WebClient browser(url);
    const QByteArray token = browser.login(QStringLiteral("主机"), password).sessionToken();
    ASSERT_FALSE(token.isEmpty());
    auto stream = browser.stream(QStringLiteral("/api/events?trbt=off"), token);
    ASSERT_EQ(stream->status(), 200);
    // The stream sends a figures event soon after it opens, before anything is posted. It is read
    // first so the next event is the one caused by the order.
    ASSERT_FALSE(stream->nextEvent("figures", 5000).isEmpty());
    // The order is posted straight to the store, as this station's posting code would, without
    // going through the window.
    TXzRec order = makeOrder(kDefaultClient, QStringLiteral("散码"), QStringLiteral("每注"), QStringLiteral("11"), 66,
                             66);
    ASSERT_TRUE(PrepareOrder(order));
    ASSERT_TRUE(PostOrder(order).Success);
    const QJsonDocument update = QJsonDocument::fromJson(stream->nextEvent("figures", 5000));
    // Number 11 sits at index 10 of the exposure array, which is zero-based, so its amount is the
    // 66 just posted.
    EXPECT_EQ(
        update[QStringLiteral("exposure")][QStringLiteral("号码")].toArray().at(10)[QStringLiteral("金额")].toDouble(),
        66);

    // Stopping the receiver asks first, and it also stops the web view: the event stream closes
    // and a new request gets no connection.
    answer = QMessageBox::Yes;
    click(QStringLiteral("BtNet"));
    EXPECT_TRUE(stream->closedWithin(5000));
    EXPECT_EQ(browser.get(QStringLiteral("/login")).status, 0) << "the page stops with the service";
}

TEST_P(MainWindowTest, ExternalAddressFailsGracefullyWithoutNetwork)
{
    // The lookup address points at a local port, so the request fails and the failure texts can be
    // checked.
    Settings::instance().set(Key::IPLOOKUP, QStringLiteral("http://127.0.0.1:9/ip"));
    test::mouseClick(find<QLabel>(QStringLiteral("RzStatusPane5")));
    EXPECT_EQ(find<QLabel>(QStringLiteral("RzStatusPane5"))->text(), QStringLiteral("无法获取外网IP"));
    EXPECT_EQ(lastMessage(), QStringLiteral("无法获取外网IP，请从其它渠道获取。"));
}

TEST_P(MainWindowTest, AnotherStationsBetShowsAfterItsRefreshNotice)
{
    // The other station posts on the same database and announces it.
    TXzRec order;
    order.KhName = kDefaultClient;
    order.XzType = QStringLiteral("散码");
    order.XzMethod = QStringLiteral("每注");
    order.XzItem = QStringLiteral("09");
    order.XzJe = order.XzZe = 70;
    // This order goes to the store behind the window's back. The window only learns of it from the
    // datagram sent below.
    ASSERT_TRUE(PrepareOrder(order));
    ASSERT_TRUE(PostOrder(order).Success);
    QUdpSocket socket;
    socket.writeDatagram(encodeRefresh(QStringLiteral("0123456789ABCDEF0123456789ABCDEF")), QHostAddress::LocalHost,
                         runtime().refreshPort);
    QElapsedTimer waited;
    waited.start();
    // The refresh arrives asynchronously, so events are processed in 50 ms slices for up to 5
    // seconds, until 09's keep box fills.
    while (text(QStringLiteral("leSmHz09")).isEmpty() && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(text(QStringLiteral("leSmHz09")), QStringLiteral("70"));
    EXPECT_EQ(text(QStringLiteral("EtSm09")), QStringLiteral("70"));
}

// Another station's bets arrive while the operator types in a number box: the box keeps the typed
// amount, the others update, and leaving posts what was typed against what the box showed.
TEST_P(MainWindowTest, RefreshNeverRewritesTheBoxBeingTyped)
{
    // Stands in for another station by posting straight to the store, as in the test above.
    auto otherStation = [](const char *number, double amount) {
        TXzRec order = makeOrder(kDefaultClient, QStringLiteral("散码"), QStringLiteral("每注"),
                                 QString::fromLatin1(number), amount, amount);
        ASSERT_TRUE(PrepareOrder(order));
        ASSERT_TRUE(PostOrder(order).Success);
    };
    QLineEdit *box = find<QLineEdit>(QStringLiteral("EtSm05"));
    box->setFocus();
    // "30" is typed into EtSm05 but not yet confirmed, so a refresh must leave this box alone.
    test::keyClicks(box, QStringLiteral("30"));
    otherStation("05", 70);
    otherStation("09", 70);
    window->DataRefresh();
    EXPECT_EQ(box->text(), QStringLiteral("30"));
    EXPECT_EQ(text(QStringLiteral("EtSm09")), QStringLiteral("70"));
    // Leaving posts the typed 30 against the empty box it started from. The box then shows 100:
    // the 70 from the other station plus the 30.
    test::keyClick(box, Qt::Key_Return);
    ASSERT_EQ(orders().size(), 3);
    EXPECT_DOUBLE_EQ(orders().last().total, 30);
    EXPECT_EQ(box->text(), QStringLiteral("100"));

    // Left unchanged, the box shows what came in meanwhile, and nothing is posted.
    QLineEdit *other = find<QLineEdit>(QStringLiteral("EtSm09"));
    // EtSm09 only gets focus and no typing, so the refresh may update it from 70 to 75. Leaving it
    // posts nothing, and the fourth order is the other station's 5.
    other->setFocus();
    otherStation("09", 5);
    window->DataRefresh();
    find<QLineEdit>(QStringLiteral("RzEditKjsr"))->setFocus();
    EXPECT_EQ(other->text(), QStringLiteral("75"));
    EXPECT_EQ(orders().size(), 4);
}

TEST_P(MainWindowTest, ClearingThePeriodAsksThenEmptiesBetsAndStartsTheLogPaneAgain)
{
    type(QStringLiteral("RzEditKjsr"), QStringLiteral("0750"));
    key(QStringLiteral("RzEditKjsr"), Qt::Key_Return);
    window->AddLog(QStringLiteral("一行"));
    answer = QMessageBox::No;
    // With No, the clear leaves the order in place.
    click(QStringLiteral("Rb_ClearData"));
    EXPECT_EQ(lastMessage(), QStringLiteral("确实要清空数据吗？"));
    EXPECT_EQ(orders().size(), 1);
    answer = QMessageBox::Yes;
    click(QStringLiteral("Rb_ClearData"));
    EXPECT_TRUE(orders().isEmpty());
    EXPECT_TRUE(text(QStringLiteral("EtSm07")).isEmpty());
    const QString shown = find<QPlainTextEdit>(QStringLiteral("Memo_Log"))->toPlainText();
    // After the clear, the pane starts with a note naming where the old data was saved, and the
    // earlier log line is gone from view.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("数据清空：清空前的数据已保存为 "))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("一行")));
    EXPECT_EQ(window->currentName(), kDefaultClient); // accounts stay

    // Czjl.Log is only appended: it keeps the last period, and the pane starts at the clear again.
    QStringList written;
    // The log file still holds the line from before the clear, and the clear marker is its last
    // line. A pane loaded from the file shows only lines from the last clear onward.
    for (const OperationLogLine &line : readOperationLog())
        written << line.text;
    EXPECT_TRUE(written.contains(QStringLiteral("一行")));
    EXPECT_TRUE(IsPeriodClearedLogLine(written.last()));
    LogPane reloaded;
    reloaded.load(operationLogPath());
    EXPECT_EQ(reloaded.lines(), QStringList{written.last()});
}

TEST_P(MainWindowTest, SavingThePeriodSuggestsANameAndSaysWhereItWent)
{
    type(QStringLiteral("RzEditKjsr"), QStringLiteral("0750"));
    key(QStringLiteral("RzEditKjsr"), Qt::Key_Return);
    const QString saved = runtime().dataDir + QStringLiteral("第一期.Lqx");
    // The dialog returns a different name from the one suggested. That shows the suggestion is
    // only a default, and that the file is written where the answer points.
    answerFileDialogs(saved);
    choosePeriodCommand("N1");
    setPromptHandler({});
    ASSERT_EQ(m_prompts.size(), 1);
    EXPECT_EQ(m_prompts[0].caption, QStringLiteral("保存本期数据"));
    // The suggested name is the data folder, then 本期数据- with today's date as yyyyMMdd, then .Lqx.
    EXPECT_EQ(m_prompts[0].path,
              runtime().dataDir + QStringLiteral("本期数据-") +
                  QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".Lqx"));
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_EQ(lastMessage(),
              QStringLiteral("本期数据已保存为 ") + QDir::toNativeSeparators(saved) + QStringLiteral("。"));
}

TEST_P(MainWindowTest, BackingUpTheDatabaseWritesACopyOrNamesPgDump)
{
    type(QStringLiteral("RzEditKjsr"), QStringLiteral("0750"));
    key(QStringLiteral("RzEditKjsr"), Qt::Key_Return);
    const QString backup = runtime().dataDir + QStringLiteral("备份.db");
    answerFileDialogs(backup);
    choosePeriodCommand("N4");
    setPromptHandler({});
    // On Postgres no dialog opens. The message names the pg_dump command instead, and no file is
    // written.
    if (GetParam() == test::Backend::Postgres) {
        EXPECT_TRUE(m_prompts.isEmpty()) << "nothing to choose";
        EXPECT_TRUE(lastMessage().contains(QStringLiteral("pg_dump --format=custom"))) << lastMessage().toStdString();
        EXPECT_FALSE(QFile::exists(backup));
        return;
    }
    ASSERT_EQ(m_prompts.size(), 1);
    EXPECT_EQ(m_prompts[0].caption, QStringLiteral("备份数据库"));
    EXPECT_TRUE(m_prompts[0].path.startsWith(runtime().dataDir + QStringLiteral("lhc-备份-")));
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("数据库已备份为 ") + QDir::toNativeSeparators(backup)))
        << lastMessage().toStdString();
    // The copy opens as a database that holds the order.
    ASSERT_TRUE(QFile::exists(backup));
    QString message;
    // Opening the copy as the period data proves it holds the order. The main data is restored
    // afterwards so the rest of the test and TearDown work on it.
    ASSERT_TRUE(OpenPeriodFile(backup, &message)) << message.toStdString();
    EXPECT_EQ(ListOrders().size(), 1);
    ASSERT_TRUE(RestoreMainData(&message)) << message.toStdString();
}

TEST_P(MainWindowTest, NumberPadTypesIntoTheBoxAndCtrlJTogglesIt)
{
    // With KEYBOARD on, focusing a number box shows the pad.
    Settings::instance().set(Key::KEYBOARD, true);
    QLineEdit *box = find<QLineEdit>(QStringLiteral("EtSm03"));
    box->setFocus();
    QApplication::processEvents();
    auto *pad = find<QWidget>(QStringLiteral("Tfrm_Keyboard"));
    EXPECT_TRUE(pad->isVisible());
    find<QPushButton>(QStringLiteral("PadKey_5"))->click();  // "5"
    find<QPushButton>(QStringLiteral("PadKey_12"))->click(); // "0"
    EXPECT_EQ(box->text(), QStringLiteral("50"));
    find<QPushButton>(QStringLiteral("PadKey_14"))->click(); // Enter: next box, which posts
    EXPECT_DOUBLE_EQ(figure(3), 50);

    QLineEdit *next = find<QLineEdit>(QStringLiteral("EtSm04"));
    // Ctrl+J is sent as a key event carrying a line-feed character, as the keyboard would deliver
    // it. It turns KEYBOARD off and hides the pad.
    QKeyEvent ctrlJ(QEvent::KeyPress, Qt::Key_J, Qt::ControlModifier, QStringLiteral("\n"));
    QApplication::sendEvent(next, &ctrlJ);
    EXPECT_FALSE(Settings::instance().flag(Key::KEYBOARD));
    EXPECT_FALSE(pad->isVisible());
}

TEST_P(MainWindowTest, ClosingAsksFirst)
{
    // Confirmation on closing is switched on here. Declining makes close() return false and keeps
    // the window visible.
    window->setConfirmClose(true);
    answer = QMessageBox::No;
    EXPECT_FALSE(window->close());
    EXPECT_EQ(lastMessage(), QStringLiteral("确定要退出程序吗？"));
    EXPECT_TRUE(window->isVisible());
    answer = QMessageBox::Yes;
    EXPECT_TRUE(window->close());
}

TEST_P(MainWindowTest, ScreenshotAfterAFewBets)
{
    // Quick lines on several numbers, followed by a bundle, so both pages have content for the
    // screenshot.
    for (const char *line : {"05100", "12250", "0718.30", "3388"}) {
        type(QStringLiteral("RzEditKjsr"), QString::fromLatin1(line));
        key(QStringLiteral("RzEditKjsr"), Qt::Key_Return);
    }
    select({QStringLiteral("鼠"), QStringLiteral("牛")});
    type(QStringLiteral("RzEditje"), QStringLiteral("50"));
    click(QStringLiteral("xzbtn_bt"));
    click(QStringLiteral("RzBitBtn3"));
    window->findChild<QTabWidget *>(QStringLiteral("RzPageWJ"))->setCurrentIndex(0);
    // Into the build folder, beside the test program.
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/main_window_") +
        QString::fromStdString(testing::UnitTest::GetInstance()->current_test_info()->name())
            .replace(QLatin1Char('/'), QLatin1Char('_')) +
        QStringLiteral(".png");
    ASSERT_TRUE(window->grab().save(path));
}

// Runs every TEST_P of MainWindowTest once per backend.
LHC_INSTANTIATE_BACKENDS(MainWindowTest);

} // namespace

namespace {

class GroupPanelTest : public test::SqliteTest, public test::MainWindowFixture {
protected:
    void SetUp() override
    {
        test::SqliteTest::SetUp();
        open();
        // The panel is looked up after open(), because it belongs to the window that open()
        // creates.
        panel = window->findChild<GroupPanel *>();
    }
    void TearDown() override
    {
        close();
        test::SqliteTest::TearDown();
    }
    GroupPanel *panel = nullptr;
};

TEST_F(GroupPanelTest, NumberClickInWholeGroupModeSwitchesToNumbers)
{
    // Clicking a number button after choosing a group switches to the numbers mode. The group is
    // dropped, only the number stays, and the bundle button is disabled.
    panel->groupButton(QStringLiteral("鼠"))->click();
    find<QPushButton>(QStringLiteral("RzHmBt07"))->click();
    EXPECT_TRUE(find<QRadioButton>(QStringLiteral("RzRdbSnm"))->isChecked());
    EXPECT_TRUE(panel->GetSelBtn().isEmpty());
    EXPECT_EQ(panel->GetSelNum(), QStringLiteral("07"));
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("xzbtn_bt"))->isEnabled());
}

TEST_F(GroupPanelTest, KillStartsWithEveryNumberAndPickShowsItsTrace)
{
    find<QRadioButton>(QStringLiteral("RzRdbSM"))->click();
    // This mode starts with all 49 numbers picked. Clicking 鼠 removes its 4 numbers, leaving 45.
    EXPECT_EQ(GetListCount(panel->GetSelNum()), 49);
    panel->groupButton(QStringLiteral("鼠"))->click();
    EXPECT_EQ(GetListCount(panel->GetSelNum()), 45);

    find<QRadioButton>(QStringLiteral("RzRdbTM"))->click();
    EXPECT_TRUE(panel->GetSelNum().isEmpty());
    // 头0 and 尾0 together leave no number. The trace memo appears with the no-result message, and
    // the selection stays empty.
    for (const char *g : {"头0", "尾0"})
        panel->groupButton(QString::fromUtf8(g))->click();
    auto *trace = find<QPlainTextEdit>(QStringLiteral("Memo_TM"));
    EXPECT_TRUE(trace->isVisible());
    EXPECT_TRUE(trace->toPlainText().endsWith(QStringLiteral("您挑选的分组组合没有结果,请重新调整挑码方案！")));
    EXPECT_TRUE(panel->GetSelNum().isEmpty());
    // A log line brings the log back and the mode to whole groups.
    window->AddLog(QStringLiteral("x"));
    EXPECT_TRUE(find<QPlainTextEdit>(QStringLiteral("Memo_Log"))->isVisible());
    EXPECT_TRUE(find<QRadioButton>(QStringLiteral("RzRdbZZ"))->isChecked());
}

TEST_F(GroupPanelTest, ClearSelectionKeepsTheModeAndItsStartingMarks)
{
    find<QRadioButton>(QStringLiteral("RzRdbSnm"))->click();
    panel->groupButton(QStringLiteral("红波"))->click();
    EXPECT_FALSE(panel->GetSelNum().isEmpty());
    // Clicking the label empties both the number and group selections, but the numbers mode stays
    // chosen.
    test::mouseClick(find<QLabel>(QStringLiteral("StClearSel")));
    EXPECT_TRUE(panel->GetSelNum().isEmpty());
    EXPECT_TRUE(panel->GetSelBtn().isEmpty());
    EXPECT_TRUE(find<QRadioButton>(QStringLiteral("RzRdbSnm"))->isChecked());
}

} // namespace
