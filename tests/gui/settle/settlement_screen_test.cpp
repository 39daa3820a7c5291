/*
 * Tests the settlement screen from the entry of a draw through the per-person table, posting to
 * lszd, and replacing a posted period after the draw is corrected. Along the way it checks the
 * bundle and regular detail dialogs, the refusal of bad draws, Excel export, the trend window and
 * the calculator button. It also checks how the stored year index and the last-draw setting fill
 * the form when it opens. seed() sets odds and bets for the client 甲 and the dealer 庄, and
 * typeDraw fills the form the way a user would. Results are read from grid cells by row and
 * column.
 */
#include "ScreenFixture.h"

#include "app/Settings.h"
#include "settle/Calculator.h"
#include "settle/Tfrm_DuiJian.h"
#include "settle/Tfrm_Zst.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace lhc;

namespace {

// Every odd number from 01 to 49, used as the member list of 甲's 单 bundle bet.
const char *kOdd = "01,03,05,07,09,11,13,15,17,19,21,23,25,27,29,31,33,35,37,39,41,43,45,47,49";

class SettlementScreenTest : public test::ScreenTest<Tfrm_DuiJian> {
protected:
    // 乙 gets no odds and no bets, so it shows as an empty row and the detail dialogs have nothing
    // to list for it.
    void seed() override
    {
        addPerson("玩家", "甲");
        addPerson("玩家", "乙");
        addPerson("上庄", "庄");
        addOdds("甲", "单双", 2, 0);
        addOdds("甲", "平码", 2, 0);
        addOdds("甲", "特码", 42, 10);
        addOdds("庄", "单双", 2, 0);
        addBaote("玩家", "甲", "单双", "单", kOdd, 100);
        addPlm("玩家", "甲", "平码", "10", 50);
        addSingle("玩家", "甲", 7, 10);
        addBaote("上庄", "庄", "单双", "双", "02,04,06,08", 40);
    }

    void typeDraw(const char *period, const char *regular, const char *special)
    {
        child<QComboBox>(screen.get(), "RcbNf")->setCurrentText(QStringLiteral("2026"));
        child<QLineEdit>(screen.get(), "LeQh")->setText(QString::fromLatin1(period));
        const QStringList numbers = QString::fromLatin1(regular).split(QLatin1Char(','));
        // value(i) returns an empty string past the end of the list, so a shorter list leaves the
        // remaining regular fields blank.
        for (int i = 0; i < 6; ++i)
            child<QLineEdit>(screen.get(), QStringLiteral("LePm%1").arg(i + 1).toLatin1().constData())
                ->setText(numbers.value(i));
        child<QLineEdit>(screen.get(), "LeTm")->setText(QString::fromLatin1(special));
    }
    void click(const char *name) { child<QPushButton>(screen.get(), name)->click(); }
    QTableWidget *grid() { return child<QTableWidget>(screen.get(), "DB1"); }
    QString cell(int row, int column)
    {
        const QTableWidgetItem *item = grid()->item(row, column);
        // A missing item reads as "(none)", which no real cell holds, so a missing cell cannot
        // pass as an empty one.
        return item ? item->text() : QStringLiteral("(none)");
    }
    // One line per lszd row, in insertion order, as name, draw text, summary and amount;
    // QString::number drops the decimals of whole amounts.
    static QStringList bills()
    {
        QStringList out;
        QSqlQuery q = Database::instance().exec(
            QStringLiteral("SELECT 姓名, 开奖号码, 操作摘要, 金额 FROM lszd ORDER BY ID"));
        while (q.next())
            out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                               QString::number(q.value(3).toDouble())}
                       .join(QLatin1Char(' '));
        return out;
    }
};

TEST_F(SettlementScreenTest, SettlesPostsAndReplacesTheBillsOfACorrectedDraw)
{
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("对奖统计"));
    // Special 8 is even, so 甲's 单 bundle loses, the stake on 7 loses, 10 is not among the regular
    // numbers, and 庄's 双 bundle on 02,04,06,08 wins.
    typeDraw("5", "1,2,3,4,5,6", "8");
    click("RzBtDj");
    ASSERT_TRUE(messages.isEmpty()) << messages.first().text.toStdString();
    ASSERT_EQ(grid()->rowCount(), 6);
    const QStringList names = {u("甲"), u("乙"), u("玩家统计"), u("庄"), u("上庄统计"), u("自己输赢")};
    for (int r = 0; r < names.size(); ++r)
        EXPECT_EQ(cell(r, 0), names.at(r));
    // 甲: single numbers 10 - 0 - 1, bundle +100, regular +50.
    EXPECT_EQ(cell(0, 1), QStringLiteral("10"));
    // The 10 staked on 7 wins nothing and the rebate of 10 at rate 10 is 1, so the column shows 10
    // - 0 - 1 = 9.
    EXPECT_EQ(cell(0, 4), QStringLiteral("9"));
    EXPECT_EQ(cell(0, 8), QStringLiteral("100"));
    EXPECT_EQ(cell(0, 12), QStringLiteral("50"));
    EXPECT_EQ(cell(0, 14), QStringLiteral("159"));
    EXPECT_EQ(cell(1, 14), QString()) << "a client without bets: an empty row";
    // 庄 shows -40, and 自己输赢 subtracts the dealer result from the client total: 159 - (-40) = 199.
    EXPECT_EQ(cell(5, 14), QStringLiteral("199")) << "159 less the dealer's -40";
    EXPECT_EQ(grid()->item(2, 0)->background().color(), screen->palette().button().color());
    EXPECT_EQ(grid()->horizontalHeaderItem(1)->text(), QStringLiteral("散码总数"));
    EXPECT_EQ(grid()->columnWidth(0), 55);
    EXPECT_EQ(grid()->columnWidth(14), 62);
    // The draw is saved as year, a three-digit period and nine zero-padded fields; period 5 is
    // stored as 005.
    EXPECT_EQ(Settings::instance().text(Key::KJHM), QStringLiteral("2026,005,01,02,03,04,05,06,08"));
    screenshot(screen.get(), QStringLiteral("duijian"));

    click("BtGz");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("过帐成功。"));
    // 甲's 159 posts as 应收 and 庄's -40 also posts as 应收 40, each with its draw text in 01-02-…-特:08
    // form.
    EXPECT_EQ(bills(),
              (QStringList{u("甲 01-02-03-04-05-06 特:08 应收 159"), u("庄 01-02-03-04-05-06 特:08 应收 40")}));

    // Corrected: 49 ties both bundle bets; 10 is drawn. 庄's result is 0 and its bill goes.
    typeDraw("5", "10,2,3,4,5,6", "49");
    click("RzBtDj");
    // 7 misses again for +9, the tied bundle gives 0, and 10 drawn at odds 2 costs 50: 9 + 0 - 50
    // = -41.
    EXPECT_EQ(cell(0, 14), QStringLiteral("-41"));
    // 庄's 双 bundle ties on 49, so its result is zero and the cell stays empty.
    EXPECT_EQ(cell(3, 14), QString());
    messages.clear();
    click("BtGz");
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.at(0).text, u("甲 已经存在第 2026005 期的帐单，替换后将不可恢复，替换吗？"));
    EXPECT_EQ(messages.at(0).caption, u("警告，提问"));
    EXPECT_EQ(messages.at(0).defaultButton, QMessageBox::No);
    EXPECT_EQ(messages.at(1).text, QStringLiteral("过帐成功。"));
    // The replaced bill for 甲 is now 应付 41, and the old bill for 庄 is gone because its result is
    // zero.
    EXPECT_EQ(bills(), QStringList{u("甲 10-02-03-04-05-06 特:49 应付 41")});
}

TEST_F(SettlementScreenTest, DetailListsOfThePersonOfTheCurrentRow)
{
    // Special 7 is odd, so 甲's 单 bundle wins and the detail row shows the client's gain as -100.
    typeDraw("5", "1,2,3,4,5,6", "7");
    click("RzBtDj");
    grid()->selectRow(0);
    whileModal([&] { click("BtBt"); },
               [&](QWidget *modal) {
                   EXPECT_EQ(modal->objectName(), QStringLiteral("Tfrm_BtPmMx"));
                   EXPECT_EQ(modal->windowTitle(), u("甲 的包特明细  -  点击标题排序 "));
                   auto *rows = modal->findChild<QTableWidget *>(QStringLiteral("Db2"));
                   ASSERT_NE(rows, nullptr);
                   ASSERT_EQ(rows->rowCount(), 1);
                   EXPECT_EQ(rows->horizontalHeaderItem(8)->text(), u("是否打和"));
                   EXPECT_EQ(rows->item(0, 7)->text(), u("是"));
                   EXPECT_EQ(rows->item(0, 9)->data(Qt::DisplayRole).toDouble(), -100);
                   EXPECT_EQ(rows->columnWidth(1), 250);
                   screenshot(modal, QStringLiteral("btpmmx"));
                   modal->close();
               });
    whileModal([&] { click("BtPm"); },
               [&](QWidget *modal) {
                   EXPECT_EQ(modal->windowTitle(), u("甲 的平码明细  -  点击标题排序"));
                   auto *rows = modal->findChild<QTableWidget *>(QStringLiteral("Db2"));
                   EXPECT_EQ(rows->horizontalHeaderItem(8)->text(), u("中奖类型"));
                   EXPECT_EQ(rows->item(0, 8)->text(), QString()) << "10 lost";
                   modal->close();
               });
    // A person without rows is told so; the summary rows do nothing.
    grid()->selectRow(1);
    click("BtPm");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.last().text, u("乙 没有平码数据。"));
    grid()->selectRow(2);
    click("BtBt");
    // The summary row gives no message, so the count stays at the one message from 乙.
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(SettlementScreenTest, RefusesABadDrawAndAnEmptyTable)
{
    // Both buttons are refused until a result table exists.
    click("BtGz");
    click("RzBtExcel");
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.at(0).text, u("请先计算盈亏。"));
    EXPECT_EQ(messages.at(1).text, u("请先对奖。"));

    struct Case {
        const char *period, *regular, *special, *message;
        QMessageBox::Icon icon;
        const char *focus;
    };
    // An out-of-range special number and a bad period are warnings, while a bad regular number is
    // only information; focus goes to the field that failed.
    const Case cases[] = {
        {"5", "1,2,3,4,5,6", "50", "无效的特码，请重输。", QMessageBox::Warning, "LeTm"},
        {"5", "1,2,3,77,5,6", "7", "无效的平码4，请重输。", QMessageBox::Information, "LePm4"},
        {"0", "1,2,3,4,5,6", "7", "无效的期号，请重输。", QMessageBox::Warning, "LeQh"},
    };
    for (const Case &c : cases) {
        messages.clear();
        typeDraw(c.period, c.regular, c.special);
        click("RzBtDj");
        ASSERT_EQ(messages.size(), 1) << c.message;
        EXPECT_EQ(messages.last().text, u(c.message));
        EXPECT_EQ(messages.last().icon, c.icon) << c.message;
        // Focus is checked so the user can correct the field straight away; the table is left
        // empty after every refusal.
        EXPECT_EQ(screen->focusWidget()->objectName(), QString::fromLatin1(c.focus)) << c.message;
        EXPECT_EQ(grid()->rowCount(), 0);
    }
}

TEST_F(SettlementScreenTest, ExportsTheTableAndOpensTheTrendWindow)
{
    typeDraw("5", "1,2,3,4,5,6", "7");
    click("RzBtDj");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("对奖.xlsx"));
    // The queued answer stands in as the file chosen in the save dialog.
    answers << path;
    messages.clear();
    click("RzBtExcel");
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_EQ(prompts.last().kind, PromptCall::Kind::SaveFile);
    EXPECT_TRUE(QFileInfo(path).size() > 0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.last().text.contains(path));

    click("BtZst");
    ASSERT_NE(trendScreen(), nullptr);
    EXPECT_TRUE(trendScreen()->isVisible());
    EXPECT_EQ(trendScreen()->windowTitle(), u("开奖记录走势图"));
    // The trend window has no parent here, so the test deletes it itself.
    delete trendScreen();

    // The button is pressed only when no calculator program is found, so the test expects a
    // message rather than a program starting.
    if (calculatorProgram().isEmpty()) { // never start a real calculator here
        messages.clear();
        click("BtJsq");
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.last().text.contains(u("计算器")));
    }
}

TEST_F(SettlementScreenTest, WithoutAChosenYearOpensOnTheYearOfTheLastDraw)
{
    Settings::instance().set(Key::KJHM, QStringLiteral("2026,017,11,12,13,14,15,16,17"));
    // With no year index saved, the year combo falls back to the year in the last stored draw.
    Settings::instance().set(Key::NF, -1); // as a new installation has it: no year chosen
    Tfrm_DuiJian again;
    EXPECT_EQ(child<QComboBox>(&again, "RcbNf")->currentText(), QStringLiteral("2026"));
}

TEST_F(SettlementScreenTest, OpensOnTheLastDrawAndKeepsTheYear)
{
    Settings::instance().set(Key::KJHM, QStringLiteral("2026,017,11,12,13,14,15,16,17"));
    Settings::instance().set(Key::NF, 2);
    Tfrm_DuiJian again;
    // The saved index 2 picks 2017 over the draw's 2026, while the period and numbers still come
    // from the last draw; index 2 is 2017 and index 11 is 2026.
    EXPECT_EQ(child<QComboBox>(&again, "RcbNf")->currentText(), QStringLiteral("2017"));
    EXPECT_EQ(child<QLineEdit>(&again, "LeQh")->text(), QStringLiteral("017"));
    EXPECT_EQ(child<QLineEdit>(&again, "LePm6")->text(), QStringLiteral("16"));
    EXPECT_EQ(child<QLineEdit>(&again, "LeTm")->text(), QStringLiteral("17"));
    child<QComboBox>(&again, "RcbNf")->setCurrentText(QStringLiteral("2026"));
    // Choosing 2026 stores its combo index, 11, not the year itself.
    EXPECT_EQ(Settings::instance().integer(Key::NF), 11);
    // A new period clears the numbers.
    child<QLineEdit>(&again, "LeQh")->setText(QStringLiteral("18"));
    // Typing a new period empties the number fields, so numbers from the previous draw do not stay
    // under the new period.
    EXPECT_EQ(child<QLineEdit>(&again, "LeTm")->text(), QString());
}

} // namespace
