/*
 * Tests the order history dialog Tfrm_Czjl: listing orders for all names or one, withdrawing an
 * order after a confirmation, refusing orders reported online to a network dealer, and exporting
 * to text. Orders come from two bets typed into the main window and one row inserted into xzlb
 * directly. After the dialog closes, the main window's per-number summary and log must reflect the
 * withdrawal.
 */
#include "AdminScreenTest.h"

#include "admin/Tfrm_Czjl.h"
#include "domain/BetOrder.h"
#include "entry/OrderDeletion.h"
#include "store/DataAccess.h"

#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

using namespace lhc;

namespace {

class HistoryScreenTest : public test::AdminScreenTest {
protected:
    void bet(const QString &line)
    {
        type(QStringLiteral("RzEditKjsr"), line);
        key(QStringLiteral("RzEditKjsr"), Qt::Key_Return);
    }
    static QTableWidget *grid(QDialog *d) { return d->findChild<QTableWidget *>(QStringLiteral("Db2")); }
    static void press(QDialog *d, const char *name) { d->findChild<QPushButton *>(QString::fromLatin1(name))->click(); }
};

TEST_P(HistoryScreenTest, WithdrawAnOrderAndTheMainWindowFollows)
{
    bet(QStringLiteral("0750"));
    bet(QStringLiteral("0830"));
    // An order reported online to a network dealer.
    ASSERT_TRUE(
        ExSql(QStringLiteral("INSERT INTO xzlb (ID, 时间, 操作员, 级别, 姓名, 类型, 来源, 总额, 摘要) "
                             "VALUES ('D1', '2026-01-01 20:00:00', '主机', '上庄', ?, '散码', '网络', 10, '09各10')"),
              {kDefaultDealer}));
    // The 0750 bet shows as 50 in 07's summary box; the inserted row is a network order of the
    // default dealer, the kind the dialog refuses to withdraw.
    ASSERT_EQ(find<QLineEdit>(QStringLiteral("leSmHz07"))->text(), QStringLiteral("50"));
    drive<Tfrm_Czjl>(QStringLiteral("RzBitBtn15"), [this](Tfrm_Czjl *d) {
        QTableWidget *g = grid(d);
        // With no name chosen every order is listed, dealer and client alike.
        ASSERT_EQ(g->rowCount(), 3) << "all orders of both levels";
        EXPECT_FALSE(g->isColumnHidden(3)) << "姓名 shown for all names";
        EXPECT_EQ(g->columnWidth(0), 150);
        EXPECT_EQ(g->columnWidth(6), 450);
        // Row 2 is the inserted dealer order, as the refusal below shows.
        g->setCurrentCell(2, 0);
        press(d, "RzBitBtn2");
        EXPECT_EQ(lastMessage(), QStringLiteral("不允许撤销在线上庄的单据！"));
        EXPECT_EQ(g->rowCount(), 3);

        // A name: its orders only, without the name column.
        auto *names = d->findChild<QListWidget *>(QStringLiteral("RzListBox1"));
        // Choosing the first name leaves its two orders and hides column 3.
        names->setCurrentRow(0);
        EXPECT_EQ(g->rowCount(), 2);
        EXPECT_TRUE(g->isColumnHidden(3));
        g->setCurrentCell(0, 0);
        EXPECT_EQ(d->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->toPlainText(), g->item(0, 6)->text());
        screenshot(d, QStringLiteral("Tfrm_Czjl"));
        // With No the question, captioned 提问 and naming the order's client, is declined and
        // nothing is withdrawn.
        answer = QMessageBox::No;
        press(d, "RzBitBtn2");
        EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("下注对象：") + kDefaultClient));
        EXPECT_EQ(captions.last(), QStringLiteral("提问"));
        EXPECT_EQ(g->rowCount(), 2);
        answer = QMessageBox::Yes;
        press(d, "RzBitBtn2");
        EXPECT_EQ(g->rowCount(), 1);

        // BtAll clears the name choice and lists every remaining order.
        press(d, "BtAll");
        EXPECT_EQ(names->currentRow(), -1);
        EXPECT_EQ(g->rowCount(), 2);
    });
    EXPECT_EQ(ListOrders().size(), 2);
    // The withdrawn order was the 07 bet of 50, so that box empties while 08 keeps 30.
    EXPECT_TRUE(find<QLineEdit>(QStringLiteral("leSmHz07"))->text().isEmpty()) << "the withdrawn bet is gone";
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("leSmHz08"))->text(), QStringLiteral("30"));
    EXPECT_TRUE(find<QPlainTextEdit>(QStringLiteral("Memo_Log"))->toPlainText().contains(QStringLiteral("撤销单据")));
}

TEST_P(HistoryScreenTest, ExportGetsTheExtensionAndAsksBeforeReplacing)
{
    bet(QStringLiteral("0750"));
    QTemporaryDir dir;
    Tfrm_Czjl dialog;
    // Text export adds .txt to the given path.
    dialog.exportTo(dir.filePath(QStringLiteral("report")), ExportFormat::Text);
    EXPECT_EQ(lastMessage(), QStringLiteral("导出成功  "));
    QFile file(dir.filePath(QStringLiteral("report.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    EXPECT_TRUE(text.startsWith(QStringLiteral("时间\t操作员\t姓名\t总额\t来源\t摘要"))) << "hidden columns stay out";
    EXPECT_TRUE(text.contains(kDefaultClient));

    // With Cancel on the overwrite question the existing file is left.
    answer = QMessageBox::Cancel;
    dialog.exportTo(dir.filePath(QStringLiteral("report")), ExportFormat::Text);
    EXPECT_EQ(lastMessage(), QStringLiteral("文件名已存在，是否覆盖  "));
    // A path already ending in the extension, in another letter case, gets no second one.
    dialog.exportTo(dir.filePath(QStringLiteral("report.TXT")), ExportFormat::Text);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("report.TXT.txt"))));
}

LHC_INSTANTIATE_BACKENDS(HistoryScreenTest);

} // namespace
