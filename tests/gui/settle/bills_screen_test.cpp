/*
 * Drives the history-bills screen through its widgets against a seeded lszd table, checking the
 * client view, the dealer view and the combined view with their balances, the period and date
 * filters, the payment prompt and its refusals, and the deletion of single rows and of a whole
 * name. The fixture builds the screen after seed() has filled the database. Helpers read the grid,
 * the balance label and the name list by object name, so each test acts the way a user would and
 * then checks only what the screen shows or what is left in lszd.
 */
#include "ScreenFixture.h"

#include "settle/Tfrm_Lszd.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

using namespace lhc;

namespace {

// Screen fixture for Tfrm_Lszd: seed() runs before the screen is built, so the list and grid open
// on these rows.
class BillsScreenTest : public test::ScreenTest<Tfrm_Lszd> {
protected:
    // Two clients and two dealers, with bills dated across two periods plus one undated payment,
    // so the period, date and side filters each have rows to keep and rows to drop.
    void seed() override
    {
        addPerson("玩家", "甲");
        addPerson("玩家", "乙");
        addPerson("上庄", "庄");
        addPerson("上庄", "甲庄");
        bill("玩家", "甲", "2026-01-05 21:00:00", "2026005", "应收", 500);
        bill("玩家", "甲", "2026-01-06 10:00:00", "", "收款", 500);
        bill("玩家", "乙", "2026-01-08 21:00:00", "2026006", "应付", 300);
        bill("上庄", "庄", "2026-01-08 21:00:00", "2026006", "应付", 400);
        // A dealer bill under a client's name: clearing a name clears both ledgers.
        bill("上庄", "甲", "2026-01-08 21:00:00", "2026006", "应收", 70);
    }

    // Inserts one lszd row with an empty 开奖号码; a failed insert stops the test at once through
    // ASSERT_TRUE.
    void bill(const char *level, const char *name, const char *date, const char *period, const char *summary,
              double amount)
    {
        ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO lszd (级别, 姓名, 日期, 期号, 开奖号码, 操作摘要, 金额) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                          {u(level), u(name), u(date), u(period), QString(), u(summary), amount}));
    }
    QTableWidget *grid() { return child<QTableWidget>(screen.get(), "Db2"); }
    QString balance()
    {
        // The label holds the caption and the line edit the number, so joining them gives one
        // string to compare, such as "甲 在我们这的余额:-70".
        return child<QLabel>(screen.get(), "LbYe")->text() + child<QLineEdit>(screen.get(), "LeYe")->text();
    }
    // The 操作摘要 and 金额 of the shown rows.
    QStringList shown()
    {
        QStringList out;
        // Summary and amount are taken as the last two columns, so the check does not depend on
        // how many columns come before them.
        const int last = grid()->columnCount() - 1;
        for (int r = 0; r < grid()->rowCount(); ++r)
            out << grid()->item(r, last - 1)->text() + grid()->item(r, last)->text();
        return out;
    }
    void clickName(const char *name)
    {
        QListWidget *names = child<QListWidget>(screen.get(), "RzListBox1");
        const QList<QListWidgetItem *> found = names->findItems(u(name), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        names->setCurrentItem(found.first());
        // setCurrentItem does not emit itemClicked, and the screen reacts to the click signal, so
        // the test emits it by hand after selecting the item.
        Q_EMIT names->itemClicked(found.first());
    }
    void click(const char *name) { child<QPushButton>(screen.get(), name)->click(); }
};

TEST_F(BillsScreenTest, ViewsAndTheirBalances)
{
    EXPECT_EQ(screen->windowTitle(), u("历史帐单"));
    EXPECT_TRUE(child<QToolButton>(screen.get(), "SpdBtnWj")->isChecked());
    EXPECT_EQ(child<QListWidget>(screen.get(), "RzListBox1")->count(), 2);
    // The clients' rows: -500 + 500 + 300.
    EXPECT_EQ(shown(), (QStringList{u("应收500"), u("收款500"), u("应付300")}));
    // Client sums: 应收 counts minus and 收款 and 应付 count plus, so -500 + 500 + 300 = 300.
    EXPECT_EQ(balance(), u("所有玩家在我们这的余额:300"));
    EXPECT_TRUE(grid()->isColumnHidden(0)) << "ID is never shown";
    EXPECT_EQ(grid()->item(0, grid()->columnCount() - 1)->foreground().color(), QColor(255, 0, 0));

    clickName("甲");
    // For 甲, -500 + 500 from the client rows and -70 from the 上庄 row under the same name gives
    // -70.
    EXPECT_EQ(balance(), u("甲 在我们这的余额:-70")) << "the dealer row of the name counts too";
    EXPECT_EQ(grid()->horizontalHeaderItem(1)->text(), u("日期"));
    EXPECT_EQ(grid()->columnWidth(1), 220);

    child<QToolButton>(screen.get(), "SpdBtnSz")->click();
    // On the dealer side the signs turn round: 应付 400 counts -400 and 应收 70 counts +70, so the sum
    // is -330.
    EXPECT_EQ(balance(), u("我们在所有上庄那的余额:-330"));
    clickName("庄");
    EXPECT_EQ(balance(), u("我们在 庄 那的余额:-400"));
    child<QCheckBox>(screen.get(), "ChkAll")->setChecked(true);
    EXPECT_EQ(grid()->rowCount(), 5);
    // The total takes the clients' 300 as owed by us and adds the dealers' -330: -300 - 330 =
    // -630, over all five rows.
    EXPECT_EQ(balance(), u("我们的总余额:-630"));
    grid()->selectRow(0);
    screenshot(screen.get(), QStringLiteral("lszd"));
    child<QCheckBox>(screen.get(), "ChkAll")->setChecked(false);
    EXPECT_EQ(balance(), u("我们在 庄 那的余额:-400"));
}

TEST_F(BillsScreenTest, FiltersByPeriodAndDate)
{
    QComboBox *period = child<QComboBox>(screen.get(), "CbQh");
    EXPECT_EQ(period->count(), 3); // all, 2026006, 2026005
    period->setCurrentText(QStringLiteral("2026006"));
    EXPECT_EQ(shown(), QStringList{u("应付300")});
    EXPECT_EQ(child<QLabel>(screen.get(), "LbShownSum")->text(), u("筛选出 1 笔，合计: 300"));
    // Only the grid and the LbShownSum line follow the filter; the balance is still summed over
    // every client row.
    EXPECT_EQ(balance(), u("所有玩家在我们这的余额:300")) << "the balance stays the whole ledger's";
    period->setCurrentIndex(0);
    child<QDateEdit>(screen.get(), "DtFrom")->setDate(QDate(2026, 1, 6));
    child<QDateEdit>(screen.get(), "DtTo")->setDate(QDate(2026, 1, 7));
    child<QCheckBox>(screen.get(), "ChkDate")->setChecked(true);
    // The range from 2026-01-06 to 2026-01-07 keeps only the payment dated 2026-01-06 10:00.
    EXPECT_EQ(shown(), QStringList{u("收款500")});
    child<QCheckBox>(screen.get(), "ChkDate")->setChecked(false);
    EXPECT_EQ(shown().size(), 3);
    EXPECT_EQ(child<QLabel>(screen.get(), "LbShownSum")->text(), QString());
}

TEST_F(BillsScreenTest, PaymentsAndTheirRefusals)
{
    click("RzBtSk");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.last().text, u("请先选择要操作的玩家或上庄。"));
    EXPECT_TRUE(prompts.isEmpty());

    clickName("乙");
    struct Case {
        const char *typed;
        const char *message; // empty: nothing said
    };
    // Text, negative and fractional input are refused with a message; "0" and an empty answer are
    // turned down without one.
    const Case refused[] = {{"abc", "请输入一个大于0的整数！"},
                            {"-5", "请输入一个大于0的整数！"},
                            {"1.5", "请输入一个大于0的整数！"},
                            {"0", ""},
                            {"", ""}};
    for (const Case &c : refused) {
        messages.clear();
        answers << u(c.typed);
        click("RzBtFk");
        EXPECT_EQ(messages.isEmpty() ? QString() : messages.last().text, u(c.message)) << c.typed;
        if (!messages.isEmpty()) {
            EXPECT_EQ(messages.last().caption, u("输入错误"));
        }
    }
    EXPECT_EQ(prompts.last().caption, u("请输入付款金额"));
    // After every refused amount, 乙 still has only the 应付 300 row.
    EXPECT_EQ(grid()->rowCount(), 1);

    messages.clear();
    answers << QStringLiteral("100");
    click("RzBtFk");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.last().text, u("付款成功！"));
    EXPECT_EQ(shown(), (QStringList{u("应付300"), u("付款100")}));
    // 乙's 300 less the 100 paid leaves 200.
    EXPECT_EQ(balance(), u("乙 在我们这的余额:200"));
}

TEST_F(BillsScreenTest, DeletingARowAndClearingAPerson)
{
    clickName("甲");
    grid()->selectRow(0);
    // With No chosen the row must stay, so the grid keeps its three rows for 甲.
    answer = QMessageBox::No;
    click("RzBtDel");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.last().text, u("确实要删除此记录吗？"));
    EXPECT_EQ(messages.last().caption, u("提问"));
    EXPECT_EQ(messages.last().defaultButton, QMessageBox::No);
    EXPECT_EQ(grid()->rowCount(), 3);

    answer = QMessageBox::Yes;
    grid()->selectRow(0);
    click("RzBtDel");
    // Row 0 was the 应收 500, so the balance is now 500 - 70 = 430.
    EXPECT_EQ(shown(), (QStringList{u("收款500"), u("应收70")}));
    EXPECT_EQ(balance(), u("甲 在我们这的余额:430"));

    messages.clear();
    click("RzBtClear");
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.at(0).text, u("确定要清空 甲 的所有帐单吗？"));
    EXPECT_EQ(messages.at(1).text, u("已成功清空 甲 的所有帐单。"));
    EXPECT_EQ(grid()->rowCount(), 0);
    EXPECT_EQ(GetRecordCount(QStringLiteral("lszd"), QStringLiteral("姓名 = ?"), {u("甲")}), 0);
    // Clearing 甲 removes the client and dealer rows under that name; the two rows of 乙 and 庄 are
    // left.
    EXPECT_EQ(GetRecordCount(QStringLiteral("lszd"), QStringLiteral("1 = 1")), 2);
}

TEST_F(BillsScreenTest, OpensOnTheSideAndPersonOfTheMainWindow)
{
    // Built outside the fixture, so the test can check how pressSide and selectName set up a
    // screen directly.
    Tfrm_Lszd other;
    other.pressSide(u("上庄"));
    other.selectName(u("庄"));
    EXPECT_TRUE(child<QToolButton>(&other, "SpdBtnSz")->isChecked());
    EXPECT_EQ(child<QLabel>(&other, "LbYe")->text(), u("我们在 庄 那的余额:"));
    // A name that is not in the list leaves both the side and the chosen person unchanged.
    other.selectName(u("没有这个人")); // not in the list: the view stays
    EXPECT_EQ(child<QLabel>(&other, "LbYe")->text(), u("我们在 庄 那的余额:"));
}

} // namespace
