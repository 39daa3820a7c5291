/*
 * Drives the account dialog Tfrm_Wjset from the main window on both account levels. The client
 * test adds a client through an input box and edits its odds in the grid. It checks that refused
 * names and out-of-range values leave the dialog open with the bad cell current, then reads the
 * saved odds back through oddsRows. The dealer test adds, renames, moves and deletes dealers and
 * checks that the last one cannot be deleted. Each dialog action runs inside drive, so checks
 * after it see the state once the dialog has closed.
 */
#include "AdminScreenTest.h"

#include "admin/Odds.h"
#include "admin/Tfrm_Wjset.h"
#include "domain/BetOrder.h"
#include "store/DataAccess.h"

#include <QListWidget>
#include <QTableWidget>
#include <QToolButton>

using namespace lhc;

namespace {

class AccountsScreenTest : public test::AdminScreenTest {
protected:
    static QListWidget *names(QDialog *d) { return d->findChild<QListWidget *>(QStringLiteral("RzListBox1")); }
    static QTableWidget *grid(QDialog *d) { return d->findChild<QTableWidget *>(QStringLiteral("DBGridEh1")); }
    static void press(QDialog *d, const char *name) { d->findChild<QPushButton *>(QString::fromLatin1(name))->click(); }
    // Scans column 1 for playType and returns the first matching row, or -1 when no row has it.
    static int rowOf(QTableWidget *g, const QString &playType)
    {
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->item(r, 1)->text() == playType)
                return r;
        return -1;
    }
};

TEST_P(AccountsScreenTest, AddAClientAndGiveItOdds)
{
    // Queued answer for the input box that btAdd opens.
    inputs << QStringLiteral("甲");
    drive<Tfrm_Wjset>(QStringLiteral("RzBitBtn10"), [this](Tfrm_Wjset *d) {
        // No level button was pressed, so the dialog opens on the client level with the main
        // window's selected name.
        EXPECT_EQ(d->level(), kLevelClient);
        EXPECT_EQ(d->selectedName(), kDefaultClient) << "the main window's name";
        EXPECT_EQ(d->findChild<QPushButton *>(QStringLiteral("btAdd"))->text(), QStringLiteral("增加玩家"));
        press(d, "btAdd");
        EXPECT_EQ(prompts.last(), QStringLiteral("增加玩家|请输入玩家姓名："));
        EXPECT_EQ(d->selectedName(), QStringLiteral("甲"));
        QTableWidget *g = grid(d);
        // A new client starts with one row per play type of the default scheme.
        EXPECT_EQ(g->rowCount(), oddsRows(kDefaultScheme).size()) << "the default scheme's play types";
        EXPECT_FALSE(g->isColumnHidden(4)) << "可用 in client mode";
        const int special = rowOf(g, QStringLiteral("特码"));
        ASSERT_GE(special, 0);
        // Columns 2, 3 and 4 hold odds, rebate percentage and the 可用 tick; the unticked box reads
        // back as available false.
        g->item(special, 2)->setText(QStringLiteral("45"));
        g->item(special, 3)->setText(QStringLiteral("12.5"));
        g->item(special, 4)->setCheckState(Qt::Unchecked);
        press(d, "btSave");
        EXPECT_EQ(lastMessage(), QStringLiteral("保存成功！"));
        screenshot(d, QStringLiteral("Tfrm_Wjset"));

        // A name of the other level is taken too; the reserved word is refused.
        inputs << kDefaultDealer << QStringLiteral("默认");
        // The dealer's name is answered first and refused as existing, so names are unique across
        // levels; 默认 is answered second and refused as reserved.
        press(d, "btAdd");
        EXPECT_EQ(lastMessage(), QStringLiteral("已存在的姓名。"));
        EXPECT_EQ(captions.last(), QStringLiteral("添加失败"));
        press(d, "btAdd");
        EXPECT_EQ(lastMessage(), QStringLiteral("系统保留字，不允许用\"默认\"做为客户姓名。"));

        // A name of blanks is no name.
        inputs << QStringLiteral("   ");
        press(d, "btAdd");
        EXPECT_EQ(lastMessage(), QStringLiteral("请输入姓名。"));
        EXPECT_EQ(captions.last(), QStringLiteral("添加失败"));

        // Odds and rebates out of range are refused by their column's title; what was typed stays
        // to be mended, its cell current, and nothing is saved.
        struct Bad {
            const char *odds, *rebate, *message;
            int column;
        };
        // Each case leaves one field valid, so its message names the other column: odds must be
        // above 0 and at most 9999999, rebate between 0 and 100, and text that is not a number
        // counts as out of range.
        const Bad bad[] = {
            {"99999999", "12.5", "特码：赔率倍数必须大于 0，最多 9999999。", 2},
            {"0", "12.5", "特码：赔率倍数必须大于 0，最多 9999999。", 2},
            {"-1", "12.5", "特码：赔率倍数必须大于 0，最多 9999999。", 2},
            {"abc", "12.5", "特码：赔率倍数必须大于 0，最多 9999999。", 2},
            {"45", "150", "特码：回水百分比必须在 0 到 100 之间。", 3},
            {"45", "-0.5", "特码：回水百分比必须在 0 到 100 之间。", 3},
        };
        for (const Bad &b : bad) {
            g->item(special, 2)->setText(QString::fromLatin1(b.odds));
            g->item(special, 3)->setText(QString::fromLatin1(b.rebate));
            press(d, "btSave");
            EXPECT_EQ(lastMessage(), QString::fromUtf8(b.message)) << b.odds << " " << b.rebate;
            EXPECT_EQ(captions.last(), QStringLiteral("提示"));
            EXPECT_EQ(g->item(special, 2)->text(), QString::fromLatin1(b.odds));
            // The refused cell becomes current so the user lands on it.
            EXPECT_EQ(g->currentRow(), special);
            EXPECT_EQ(g->currentColumn(), b.column);
        }
        // The odds of the year's sign may be 0: the ordinary sign's odds apply.
        const int monkey = rowOf(g, QStringLiteral("一肖猴"));
        ASSERT_GE(monkey, 0);
        // Unlike 特码, the monkey row accepts 0; the 特码 cells are put back to valid values so this
        // save can succeed.
        g->item(monkey, 2)->setText(QStringLiteral("0"));
        g->item(special, 2)->setText(QStringLiteral("45"));
        g->item(special, 3)->setText(QStringLiteral("12.5"));
        press(d, "btSave");
        EXPECT_EQ(lastMessage(), QStringLiteral("保存成功！"));
        // btExit closes the dialog, so drive does not have to reject it.
        press(d, "btExit");
    });
    const QList<OddsRow> rows = oddsRows(QStringLiteral("甲"));
    const auto special = std::find_if(rows.begin(), rows.end(),
                                      [](const OddsRow &r) { return r.playType == QStringLiteral("特码"); });
    ASSERT_NE(special, rows.end());
    // The values of the last successful save, 45 and 12.5, are the stored ones.
    EXPECT_EQ(special->odds, 45);
    EXPECT_EQ(special->rebate, 12.5);
    EXPECT_FALSE(special->available);
    // The main window lists the new client.
    auto *list = find<QListWidget>(QStringLiteral("RzListBox1"));
    EXPECT_FALSE(list->findItems(QStringLiteral("甲"), Qt::MatchExactly).isEmpty());
}

TEST_P(AccountsScreenTest, DealersRenameMoveAndKeepTheLastOne)
{
    // SpdBtnSz switches the main window to the dealer level, so the dialog opens on it.
    find<QToolButton>(QStringLiteral("SpdBtnSz"))->click();
    drive<Tfrm_Wjset>(QStringLiteral("RzBitBtn10"), [this](Tfrm_Wjset *d) {
        EXPECT_EQ(d->level(), kLevelDealer);
        EXPECT_TRUE(grid(d)->isColumnHidden(4)) << "可用 only for clients";
        EXPECT_EQ(d->findChild<QPushButton *>(QStringLiteral("btCopy"))->text(), QStringLiteral("复制到所有上庄"));
        // Only the default dealer exists, so deleting is refused.
        press(d, "btDel");
        EXPECT_EQ(lastMessage(), QStringLiteral("请最少保留一个客户。"));

        // The first answer names the added dealer, the second answers the rename prompt of BtEdit.
        inputs << QStringLiteral("乙庄") << QStringLiteral("丙庄");
        press(d, "btAdd");
        press(d, "BtEdit");
        EXPECT_EQ(prompts.last(), QStringLiteral("修改 乙庄 的姓名|请输入新的姓名："));
        EXPECT_EQ(d->selectedName(), QStringLiteral("丙庄"));
        // RzBitBtn2 moves the selected name one place up; pressed on the first row it leaves it
        // there.
        press(d, "RzBitBtn2"); // up
        EXPECT_EQ(names(d)->item(0)->text(), QStringLiteral("丙庄"));
        press(d, "RzBitBtn2"); // already first
        EXPECT_EQ(names(d)->currentRow(), 0);

        // With Yes the confirmation asked by btDel is accepted and the dealer is deleted.
        answer = QMessageBox::Yes;
        press(d, "btDel");
        EXPECT_EQ(lastMessage(), QStringLiteral("删除 丙庄 将导致所有关于他的设置及下注资料都被删除，确定吗？"));
        EXPECT_EQ(names(d)->count(), 1);
        EXPECT_EQ(d->selectedName(), kDefaultDealer);
    });
    // An account that no longer exists reads back with ID 0.
    EXPECT_EQ(GetKhzlByName(QStringLiteral("丙庄")).ID, 0);
    // The main window stays on the dealer level after the dialog has closed.
    EXPECT_EQ(window->currentLevel(), kLevelDealer);
}

LHC_INSTANTIATE_BACKENDS(AccountsScreenTest);

} // namespace
