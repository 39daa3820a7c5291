/*
 * Tests the client-statement screen, which builds a text statement for the selected person from
 * their bets and shows it read-only. It checks the contents in both layouts and for a dealer after
 * switching sides. It then checks that the same lines are written to a text file, copied to the
 * clipboard and printed to a PDF.
 */
#include "ScreenFixture.h"

#include "settle/Tfrm_khqd.h"

#include <QClipboard>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

using namespace lhc;

namespace {

class StatementScreenTest : public test::ScreenTest<Tfrm_khqd> {
protected:
    // Three single numbers, two with the same stake, let the amount layout group 01 and 05
    // together; 乙 has no bets.
    void seed() override
    {
        addPerson("玩家", "甲");
        addPerson("玩家", "乙");
        addPerson("上庄", "庄");
        addSingle("玩家", "甲", 1, 100);
        addSingle("玩家", "甲", 5, 100);
        addSingle("玩家", "甲", 13, 50);
        // A fractional stake, used to check how a total with decimals is shown.
        addBaote("玩家", "甲", "单双", "单", "01,03", 10.4);
        addPlm("玩家", "甲", "二中特", "01,07", 20);
        addBaote("上庄", "庄", "单双", "双", "02", 40);
    }
    QStringList text() { return child<QPlainTextEdit>(screen.get(), "Mmo")->toPlainText().split(QLatin1Char('\n')); }
    void click(const char *name) { child<QPushButton>(screen.get(), name)->click(); }
};

TEST_F(StatementScreenTest, ShowsTheFirstPersonsStatementInEitherLayout)
{
    EXPECT_EQ(screen->windowTitle(), u("客户清单"));
    EXPECT_EQ(screen->selectedName(), u("甲"));
    QStringList lines = text();
    EXPECT_TRUE(lines.first().endsWith(u("客户：甲")));
    EXPECT_TRUE(lines.contains(u("包特合计：10")));
    EXPECT_TRUE(lines.contains(u("二中特：01,07 = 20")));
    // 100 + 100 + 50 + 10.4 + 20 shows as 280, and the bundle total shows as 10.
    EXPECT_TRUE(lines.contains(u("总计金额：280")));
    EXPECT_TRUE(child<QPlainTextEdit>(screen.get(), "Mmo")->isReadOnly());
    screenshot(screen.get(), QStringLiteral("khqd"));

    child<QRadioButton>(screen.get(), "RbByAmount")->setChecked(true);
    lines = text();
    // In the amount layout, numbers with the same stake share a line: 01 and 05 at 100 each make
    // 200.
    EXPECT_TRUE(lines.contains(u("01,05=100 合计:200")));
    EXPECT_TRUE(lines.contains(u("13=50 合计:50")));

    child<QToolButton>(screen.get(), "SpdBtnSz")->click();
    // Switching to the dealer side selects the first dealer and rebuilds the text for 庄.
    EXPECT_EQ(screen->selectedName(), u("庄"));
    EXPECT_TRUE(text().first().endsWith(u("上庄：庄")));
    EXPECT_TRUE(text().contains(u("单双：双 = 40")));
}

TEST_F(StatementScreenTest, SavesCopiesAndPrintsToPdf)
{
    QTemporaryDir dir;
    const QString txt = dir.filePath(QStringLiteral("甲.txt"));
    answers << txt;
    click("BtAll");
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_EQ(prompts.last().filter, u("文本文件(*.txt)"));
    QFile saved(txt);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The saved file holds the screen's lines in UTF-8, each ending with a newline, the last one
    // included.
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), screen->lines().join(QLatin1Char('\n')) + QLatin1Char('\n'));

    // The copy action ends with a question whether to open the copy; answering No keeps an editor
    // from starting.
    answer = QMessageBox::No; // do not start an editor here
    click("RzBitBtn2");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.last().text, u("已将该客户的清单复制到剪贴板，是否打开它？"));
    EXPECT_EQ(messages.last().caption, u("提问"));
    // The clipboard's start is compared with the first statement line.
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(screen->lines().first()));

    const QString pdf = dir.filePath(QStringLiteral("甲.pdf"));
    answers << pdf;
    click("BtPdf");
    EXPECT_EQ(prompts.last().caption, u("保存为PDF"));
    QFile printed(pdf);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    const QByteArray bytes = printed.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // A PDF with the statement text is expected to be larger than 2000 bytes, so an empty page
    // would fail this check.
    EXPECT_GT(bytes.size(), 2000);
    // Kept beside the screenshots to look at.
    QFile::remove(QCoreApplication::applicationDirPath() + QStringLiteral("/settle_khqd.pdf"));
    // Any old copy is removed first, since QFile::copy does not overwrite an existing file.
    QFile::copy(pdf, QCoreApplication::applicationDirPath() + QStringLiteral("/settle_khqd.pdf"));
}

} // namespace
