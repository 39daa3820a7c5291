/*
 * Tests the audit trail dialog Tfrm_Sjjl against three records: two bets and one account addition.
 * Covered are listing, the action, client and since filters, hash chain verification and CSV and
 * Excel export. Bets go through the main window's entry box before the dialog opens, so their
 * records are already there. After a record is deleted straight from the database, the dialog must
 * report the gap and make the following record current. The export test builds the dialog on its
 * own and reads the written file back.
 */
#include "AdminScreenTest.h"

#include "admin/Accounts.h"
#include "admin/Tfrm_Sjjl.h"
#include "domain/BetOrder.h"
#include "store/Database.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace lhc;

namespace {

class AuditScreenTest : public test::AdminScreenTest {
protected:
    // Typing a line and pressing Return in RzEditKjsr enters a bet; 0750 appears in the trail as
    // 07=50.
    void bet(const QString &line)
    {
        type(QStringLiteral("RzEditKjsr"), line);
        key(QStringLiteral("RzEditKjsr"), Qt::Key_Return);
    }
    template <typename T> static T *child(QDialog *d, const char *name)
    {
        return d->findChild<T *>(QString::fromLatin1(name));
    }
    static void press(QDialog *d, const char *name) { child<QPushButton>(d, name)->click(); }
};

TEST_P(AuditScreenTest, ListsFiltersAndVerifiesTheTrail)
{
    bet(QStringLiteral("0750"));
    bet(QStringLiteral("0830"));
    ASSERT_TRUE(addAccount(QStringLiteral("新客"), kLevelClient));
    drive<Tfrm_Sjjl>(QStringLiteral("BtnSjjl"), [this](Tfrm_Sjjl *d) {
        auto *grid = child<QTableWidget>(d, "Db2");
        // Two bets and the account addition make three records.
        ASSERT_EQ(grid->rowCount(), 3);
        EXPECT_EQ(grid->item(0, 4)->text(), QStringLiteral("下注"));
        EXPECT_EQ(grid->item(0, 7)->text(), QString()) << "nothing before a new order";
        EXPECT_EQ(grid->item(0, 8)->text(), QStringLiteral("上报散码数据: 07=50"));
        EXPECT_EQ(grid->currentRow(), 2) << "the latest record is current";
        grid->setCurrentCell(1, 0);
        // The memo shows the current record's after-value with a line break where the grid cell
        // shows a blank.
        EXPECT_EQ(child<QPlainTextEdit>(d, "MemoAfter")->toPlainText(), QStringLiteral("上报散码数据:\n08=30"));

        // The same filters as the command line.
        auto *action = child<QComboBox>(d, "CbbAction");
        action->setCurrentText(QStringLiteral("增加客户"));
        press(d, "BtnQuery");
        ASSERT_EQ(grid->rowCount(), 1);
        EXPECT_EQ(grid->item(0, 5)->text(), QStringLiteral("新客"));
        // Index 0 of a filter combo clears that filter.
        action->setCurrentIndex(0);
        child<QComboBox>(d, "CbbClient")->setCurrentText(kDefaultClient);
        press(d, "BtnQuery");
        EXPECT_EQ(grid->rowCount(), 2);
        child<QComboBox>(d, "CbbClient")->setCurrentIndex(0);
        // A since value that cannot be read as a time is refused with a message naming 起始时间.
        child<QLineEdit>(d, "LeSince")->setText(QStringLiteral("yesterday"));
        press(d, "BtnQuery");
        EXPECT_TRUE(lastMessage().contains(QStringLiteral("起始时间"))) << lastMessage().toStdString();
        child<QLineEdit>(d, "LeSince")->clear();
        press(d, "BtnQuery");
        EXPECT_EQ(grid->rowCount(), 3);

        press(d, "BtnVerify");
        auto *verdict = child<QLabel>(d, "LbVerify");
        EXPECT_TRUE(
            verdict->text().startsWith(QStringLiteral("审计记录完好：共 3 条，每条都在链上。 最后一条的哈希：")))
            << verdict->text().toStdString();
        grid->setCurrentCell(0, 0);
        test::saveScreenshot(d, QStringLiteral("admin_Tfrm_Sjjl"));

        // A record taken out behind the program's back.
        Database::instance().exec(QStringLiteral("DELETE FROM audit WHERE 序号 = 2"));
        press(d, "BtnQuery");
        press(d, "BtnVerify");
        EXPECT_TRUE(verdict->text().startsWith(QStringLiteral("审计记录第 2 条缺失"))) << verdict->text().toStdString();
        EXPECT_EQ(lastMessage(), verdict->text());
        EXPECT_EQ(grid->item(grid->currentRow(), 0)->text(), QStringLiteral("3")) << "the record after the gap";
        screenshot(d, QStringLiteral("Tfrm_Sjjl_broken"));
    });
}

// The export writes what the page lists; a cell a spreadsheet would run as a formula stays text.
TEST_P(AuditScreenTest, ExportGuardsCellsThatLookLikeFormulas)
{
    // A name beginning with = is one a spreadsheet would run as a formula.
    ASSERT_TRUE(addAccount(QStringLiteral("=HYPERLINK(\"x\")"), kLevelClient));
    QTemporaryDir dir;
    Tfrm_Sjjl dialog;
    // exportTo adds the format's extension, so "trail" becomes trail.csv.
    dialog.exportTo(dir.filePath(QStringLiteral("trail")), ExportFormat::Csv);
    EXPECT_EQ(lastMessage(), QStringLiteral("导出成功  "));
    QFile file(dir.filePath(QStringLiteral("trail.csv")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("序号,时间,站点,操作员,动作,姓名,对象,变更前,变更后,哈希")))
        << text.toStdString();
    // The cell is quoted with its inner quotes doubled and begins with ', so it stays text.
    EXPECT_TRUE(text.contains(QStringLiteral("\"'=HYPERLINK(\"\"x\"\")\""))) << text.toStdString();

    dialog.exportTo(dir.filePath(QStringLiteral("trail")), ExportFormat::Excel);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("trail.xlsx"))));
}

LHC_INSTANTIATE_BACKENDS(AuditScreenTest);

} // namespace
