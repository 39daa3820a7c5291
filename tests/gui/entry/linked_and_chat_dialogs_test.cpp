// The linked-number dialog (combinations, their bound, generation off the window's thread) and
// the chat dialog (formats, preview, receiving), driven by objectName.
#include "EntryDialogFixture.h"

#include "ClippedTexts.h"

#include "app/Settings.h"
#include "entry/TextFormats.h"
#include "entry/Tfrm_Plm.h"
#include "entry/Tfrm_QQRec.h"

#include <QCheckBox>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

using namespace lhc;

namespace {

// Joins two-digit, zero-padded numbers from from to to with no separator; numbers(1, 3) gives
// "010203", and from > to gives an empty string.
QString numbers(int from, int to)
{
    QString run;
    for (int n = from; n <= to; ++n)
        run += QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    return run;
}

class LinkedAndChatDialogs : public test::EntryDialogTest {
protected:
    // Puts ZHMAX back to 1000000, because the generation test raises it to 10000000. The reset
    // runs before the base TearDown so no later test sees the raised bound.
    void TearDown() override
    {
        Settings::instance().set(Key::ZHMAX, 1000000);
        test::EntryDialogTest::TearDown();
    }
    Tfrm_Plm *openLinked() { return openDialog<Tfrm_Plm>(QStringLiteral("xzbtn_pm"), QStringLiteral("Tfrm_Plm")); }
    // Selects a play type by clicking the widget whose objectName is "RbXzfs_" followed by the
    // caption.
    void playType(QWidget *d, const char *caption)
    {
        clickIn(d, QStringLiteral("RbXzfs_") + QString::fromUtf8(caption));
    }
    // Counts every Plm row; the later tests show one row per combination, for example 43758 rows
    // for 43758 combinations.
    int plmRows() { return GetRecordCount(QStringLiteral("Plm"), QStringLiteral("1 = 1")); }
};

// On a 1016 x 742 screen, less a title bar and borders, the dialog shows whole at its smallest:
// every caption, and the drag-group list with its 添加 button.
TEST_P(LinkedAndChatDialogs, LinkedDialogFitsTheSmallestScreen)
{
    Tfrm_Plm *d = openLinked();
    ASSERT_NE(d, nullptr);
    const QSize smallest = d->minimumSizeHint();
    // The 8 and 34 are the border and title-bar allowances from the comment above, taken off the
    // 1016 x 742 screen.
    EXPECT_LE(smallest.width(), 1016 - 8);
    EXPECT_LE(smallest.height(), 742 - 34);
    // Resized to its minimum so the checks below run against the tightest layout.
    d->resize(smallest);
    QApplication::processEvents();
    auto *add = in<QPushButton>(d, QStringLiteral("BtnAddToTmlb"));
    // The button's rectangle in dialog coordinates. It must lie wholly inside the dialog, so a
    // button that is visible but pushed past the right edge still fails; the message prints its x,
    // width and the dialog width.
    const QRect at(add->mapTo(d, QPoint()), add->size());
    EXPECT_TRUE(add->isVisible() && d->rect().contains(at)) << at.x() << "+" << at.width() << " in " << d->width();
    // clippedTexts lists the texts that do not fit their widgets, so an empty list means every
    // caption is shown whole.
    const QStringList clipped = test::clippedTexts(d, {});
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QStringLiteral(", ")).toStdString();
    test::saveScreenshot(d, QStringLiteral("entry_Tfrm_Plm_smallest"));
}

TEST_P(LinkedAndChatDialogs, LinkedNumbersPostOneOrderOfAllCombinations)
{
    Tfrm_Plm *d = openLinked();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(label(d, QStringLiteral("RzLabel3")), kDefaultClient);
    EXPECT_EQ(label(d, QStringLiteral("RzlabXzfs")), QStringLiteral("平码"));
    // RdgSrfs1 is disabled for 平码 and becomes enabled once a linked type such as 二全中 is chosen.
    EXPECT_FALSE(in<QRadioButton>(d, QStringLiteral("RdgSrfs1"))->isEnabled());
    playType(d, "二全中");
    EXPECT_EQ(label(d, QStringLiteral("RzlabXzfs")), QStringLiteral("二全中"));
    EXPECT_TRUE(in<QRadioButton>(d, QStringLiteral("RdgSrfs1"))->isEnabled());
    typeIn(d, QStringLiteral("EditDm"), QStringLiteral("1,2,3"));
    EXPECT_EQ(label(d, QStringLiteral("RzLabZs")), QStringLiteral("0")); // "1,2,3" is the single number 12
    typeIn(d, QStringLiteral("EditDm"), QStringLiteral("010203"));
    // Three numbers in 二全中 make three pairs: 01-02, 01-03 and 02-03.
    EXPECT_EQ(label(d, QStringLiteral("RzLabZs")), QStringLiteral("3"));
    typeIn(d, QStringLiteral("leJe"), QStringLiteral("10"));
    screenshot(d, QStringLiteral("Tfrm_Plm"));
    // Return in the amount box posts: three combinations at 10 each give the total of 30 and three
    // Plm rows.
    keyIn(d, QStringLiteral("leJe"), Qt::Key_Return);
    EXPECT_EQ(total(), 30);
    EXPECT_EQ(plmRows(), 3);
    // After posting, both tab widgets on the main window switch to index 2.
    EXPECT_EQ(window->findChild<QTabWidget *>(QStringLiteral("RzPageWJ"))->currentIndex(), 2);
    EXPECT_EQ(window->findChild<QTabWidget *>(QStringLiteral("RzPageTJ"))->currentIndex(), 2);
    // The combination count falls back to 0 and focus returns to EditDm, ready for the next entry.
    EXPECT_EQ(label(d, QStringLiteral("RzLabZs")), QStringLiteral("0"));
    EXPECT_TRUE(in<QLineEdit>(d, QStringLiteral("EditDm"))->hasFocus());

    // Mode 3 with three numbers: two drag groups, then no third.
    playType(d, "三全中");
    // Mode 3 takes 01 in EditDm and the drag groups in EditTm; both Return in EditTm and 添加 add
    // the group typed there, giving the two groups counted below.
    clickIn(d, QStringLiteral("RdgSrfs3"));
    typeIn(d, QStringLiteral("EditDm"), QStringLiteral("01"));
    typeIn(d, QStringLiteral("EditTm"), QStringLiteral("0203"));
    keyIn(d, QStringLiteral("EditTm"), Qt::Key_Return);
    typeIn(d, QStringLiteral("EditTm"), QStringLiteral("04"));
    clickIn(d, QStringLiteral("BtnAddToTmlb"));
    EXPECT_EQ(label(d, QStringLiteral("RzLabTmGs")), QStringLiteral("2"));
    EXPECT_EQ(label(d, QStringLiteral("RzLabZs")), QStringLiteral("2"));
    typeIn(d, QStringLiteral("EditTm"), QStringLiteral("05"));
    clickIn(d, QStringLiteral("BtnAddToTmlb"));
    // A third group is refused, and the message names the limit of 2 groups for this mode.
    EXPECT_EQ(lastMessage(), QStringLiteral("当前输入方式只允许存在 2 组拖码。"));

    // The sum types need no combination; an amount of 0 is refused.
    playType(d, "总大");
    EXPECT_FALSE(in<QWidget>(d, QStringLiteral("RdgSrfs"))->isEnabled());
    // Posting with the amount box empty is refused with a request for an amount.
    clickIn(d, QStringLiteral("BtnPt"));
    EXPECT_EQ(lastMessage(), QStringLiteral("请输入下注金额"));
    typeIn(d, QStringLiteral("leJe"), QStringLiteral("100"));
    clickIn(d, QStringLiteral("BtnPt"));
    // 130 is the earlier 30 plus this single 100: a sum type books one order for its amount, with
    // nothing multiplied by combinations.
    EXPECT_EQ(total(), 130);
    // The bound parameter picks out the Plm row for 总大, so this checks that exactly one such row
    // has amount 100.
    EXPECT_EQ(
        GetRecordCount(QStringLiteral("Plm"), QStringLiteral("方法 = ? AND 金额 = 100"), {QStringLiteral("总大")}), 1);

    // Animals in mode 1: buttons append, "<<--删除一个" removes the last.
    playType(d, "平特二肖");
    clickIn(d, QStringLiteral("RdgSrfs1"));
    EXPECT_TRUE(in<QWidget>(d, QStringLiteral("PanDel"))->isVisible());
    // Five clicks append 鼠, 牛, 鼠, 虎, 龙, including a repeat. RzToolButton1 then removes the last
    // one, 龙, and the text keeps the repeated 鼠.
    for (const char *sign : {"鼠", "牛", "鼠", "虎", "龙"})
        clickIn(d, QStringLiteral("BtnDm_") + QString::fromUtf8(sign));
    clickIn(d, QStringLiteral("RzToolButton1"));
    EXPECT_EQ(in<QLineEdit>(d, QStringLiteral("EditDm"))->text(), QStringLiteral("鼠,牛,鼠,虎"));
    // Entry 1 of the list is 鼠,虎 rather than 鼠,鼠, so the repeated 鼠 is not paired with itself.
    EXPECT_EQ(d->combinations().text(1), QStringLiteral("鼠,虎"));

    // A type with an empty list: the post button closes the dialog.
    playType(d, "二全中");
    clickIn(d, QStringLiteral("BtnMz"));
    // The dialog is checked only for being hidden, not for being destroyed.
    EXPECT_FALSE(d->isVisible());
}

TEST_P(LinkedAndChatDialogs, LinkedNumbersAboveTheBoundAreRefusedWithTheirCount)
{
    Tfrm_Plm *d = openLinked();
    ASSERT_NE(d, nullptr);
    playType(d, "十不中");
    // Forty-nine numbers in 十不中 give C(49,10) = 8217822536 combinations, far above the 1000000
    // bound. The label reports the count, and no list is made, so RzLabZs stays 0.
    typeIn(d, QStringLiteral("EditDm"), numbers(1, 49));
    EXPECT_EQ(label(d, QStringLiteral("LabZhInfo")),
              QStringLiteral("当前输入共有 8217822536 注组合，超过了 1000000 注的上限，请减少号码后再试。"));
    EXPECT_EQ(label(d, QStringLiteral("RzLabZs")), QStringLiteral("0"));
    typeIn(d, QStringLiteral("leJe"), QStringLiteral("1"));
    // Posting shows the label's text as the message. The dialog stays open and nothing is booked.
    clickIn(d, QStringLiteral("BtnMz"));
    EXPECT_EQ(lastMessage(), label(d, QStringLiteral("LabZhInfo")));
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(total(), 0);
}

TEST_P(LinkedAndChatDialogs, GenerationRunsBesideTheWindowAndCanBeCancelled)
{
    // Raised so that C(26,10) = 5,311,735 combinations fall under the bound and generation really
    // starts; TearDown restores the default.
    Settings::instance().set(Key::ZHMAX, 10000000);
    Tfrm_Plm *d = openLinked();
    ASSERT_NE(d, nullptr);
    playType(d, "十不中");
    typeIn(d, QStringLiteral("EditDm"), numbers(1, 26)); // 5,311,735 combinations
    // Checked straight after typing. Typing returns while generation is still under way, the wait
    // panel is shown, and posting is disabled until it ends.
    EXPECT_TRUE(d->isGenerating());
    EXPECT_TRUE(in<QWidget>(d, QStringLiteral("PanWait"))->isVisible());
    EXPECT_FALSE(in<QPushButton>(d, QStringLiteral("BtnMz"))->isEnabled());
    screenshot(d, QStringLiteral("Tfrm_Plm_generating"));
    clickIn(d, QStringLiteral("BtnCancelZh"));
    // The ASSERT stops the test if waitFor reports that generation never stopped after the cancel.
    ASSERT_TRUE(waitFor([d] { return !d->isGenerating(); }));
    EXPECT_EQ(label(d, QStringLiteral("LabZhInfo")), QStringLiteral("已取消生成列表。"));
    EXPECT_EQ(label(d, QStringLiteral("RzLabZs")), QStringLiteral("0"));
    EXPECT_FALSE(in<QWidget>(d, QStringLiteral("PanWait"))->isVisible());

    // Generation that is left alone finishes while the window keeps handling events.
    typeIn(d, QStringLiteral("EditDm"), numbers(1, 18)); // 43,758 combinations
    ASSERT_TRUE(waitFor([d] { return !d->isGenerating(); }));
    EXPECT_EQ(label(d, QStringLiteral("RzLabZs")), QStringLiteral("43758"));
    typeIn(d, QStringLiteral("leJe"), QStringLiteral("1"));
    clickIn(d, QStringLiteral("BtnMz"));
    // With an amount of 1 per combination, the total and the Plm row count both equal the
    // combination count.
    EXPECT_EQ(total(), 43758);
    EXPECT_EQ(plmRows(), 43758);
}

TEST_P(LinkedAndChatDialogs, ChatTextIsPreviewedAndBookedAsPreviewed)
{
    auto *d = openDialog<Tfrm_QQRec>(QStringLiteral("xzbtn_qq"), QStringLiteral("Tfrm_QQRec"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(label(d, QStringLiteral("RzLabel3")), kDefaultClient);
    auto *formats = in<QListWidget>(d, QStringLiteral("ListBox1"));
    // At first the dialog has only the built-in format, whose item shows its name, ★ and a sample.
    ASSERT_EQ(formats->count(), 1);
    EXPECT_TRUE(formats->item(0)->text().startsWith(QStringLiteral("默认格式★01=20 02=30 ")));
    EXPECT_EQ(in<QLineEdit>(d, QStringLiteral("LabeledEdit2"))->text(), QStringLiteral("="));

    auto *text = in<QPlainTextEdit>(d, QStringLiteral("Memo1"));
    auto *preview = in<QTableWidget>(d, QStringLiteral("GridPreview"));
    // The first line yields two preview rows, 散码 and 包特 大小. The 平码 header adds no row of its own,
    // and the 二全中 line gives the third; the total is 20 + 100 + 5 = 125.
    text->setPlainText(QStringLiteral("01=20 大=100\n上报平码数据:\n二全中 01 02=5"));
    // The preview fills in later, after the text changes, so the test waits for the rows instead
    // of reading them at once.
    ASSERT_TRUE(waitFor([&] { return preview->rowCount() == 3; }));
    EXPECT_EQ(preview->item(0, 0)->text(), QStringLiteral("散码 异额"));
    EXPECT_EQ(preview->item(1, 0)->text(), QStringLiteral("包特 大小"));
    EXPECT_EQ(preview->item(1, 3)->text(), QStringLiteral("100"));
    EXPECT_EQ(preview->item(2, 1)->text(), QStringLiteral("01,02"));
    EXPECT_EQ(label(d, QStringLiteral("LabPreviewTotal")), QStringLiteral("合计：125"));
    screenshot(d, QStringLiteral("Tfrm_QQRec"));
    // Receiving books exactly the previewed orders, one xzlb row per preview row. It then empties
    // both the text and the preview.
    clickIn(d, QStringLiteral("RzBitBtn1"));
    EXPECT_EQ(total(), 125);
    EXPECT_EQ(GetRecordCount(QStringLiteral("xzlb"), QStringLiteral("1 = 1")), 3);
    EXPECT_TRUE(text->toPlainText().isEmpty());
    EXPECT_EQ(preview->rowCount(), 0);

    // A refused text shows the parser's message in place, and "接收" books nothing.
    auto *negate = in<QCheckBox>(d, QStringLiteral("CheckBox1"));
    // The box is ticked before a refused text; the refusal unticks it again, as checked below.
    negate->setChecked(true);
    text->setPlainText(QStringLiteral("01=20 50=5"));
    ASSERT_TRUE(waitFor([&] { return in<QLabel>(d, QStringLiteral("LabPreviewError"))->isVisible(); }));
    // The error label quotes the part of the text that was refused, here 50=5.
    EXPECT_EQ(label(d, QStringLiteral("LabPreviewError")), QStringLiteral("散码部份 50=5 有误，请查证！"));
    clickIn(d, QStringLiteral("RzBitBtn1"));
    EXPECT_EQ(lastMessage(), QStringLiteral("散码部份 50=5 有误，请查证！"));
    EXPECT_FALSE(negate->isChecked());
    // The total is still 125, so the refused text booked nothing.
    EXPECT_EQ(total(), 125);

    // Formats: separator equal to terminator is refused; a new format is added and selected.
    clickIn(d, QStringLiteral("RzBtnAdd"));
    typeIn(d, QStringLiteral("LabeledEdit1"), QStringLiteral("斜杠"));
    in<QLineEdit>(d, QStringLiteral("LabeledEdit2"))->setText(QStringLiteral("/"));
    in<QLineEdit>(d, QStringLiteral("LabeledEdit3"))->setText(QStringLiteral("/"));
    clickIn(d, QStringLiteral("RzBtnSave"));
    EXPECT_EQ(lastMessage(), QStringLiteral("间隔符和结束符不能相同。"));
    in<QLineEdit>(d, QStringLiteral("LabeledEdit3"))->setText(QStringLiteral(";;"));
    clickIn(d, QStringLiteral("RzBtnSave"));
    ASSERT_EQ(formats->count(), 2);
    // The new item pairs the format's name with a sample written in that format.
    const QList<QListWidgetItem *> added = formats->findItems(QStringLiteral("斜杠★01/20;02/30;猪/40"),
                                                              Qt::MatchExactly);
    ASSERT_EQ(added.size(), 1);
    // Selecting the new format makes the parser read "/" and ";" text. The preview still shows the
    // entries in "=" form.
    formats->setCurrentItem(added.first());
    text->setPlainText(QStringLiteral("01/20;02/30"));
    ASSERT_TRUE(waitFor([&] { return preview->rowCount() == 1; }));
    EXPECT_EQ(preview->item(0, 1)->text(), QStringLiteral("01=20,02=30"));

    // "接收" with an empty box closes the dialog.
    text->clear();
    clickIn(d, QStringLiteral("RzBitBtn1"));
    EXPECT_FALSE(d->isVisible());
}

// 宽松识别: the strict text is shown beside the orders, rewritten lines marked, and what is booked
// is what the strict rules make of it. The choice is kept with the format.
TEST_P(LinkedAndChatDialogs, ChatTextReadLenientlyShowsItsStrictTextBesideTheOrders)
{
    auto *d = openDialog<Tfrm_QQRec>(QStringLiteral("xzbtn_qq"), QStringLiteral("Tfrm_QQRec"));
    ASSERT_NE(d, nullptr);
    auto *lenient = in<QCheckBox>(d, QStringLiteral("CbLenient"));
    auto *strict = in<QTableWidget>(d, QStringLiteral("GridStrict"));
    auto *preview = in<QTableWidget>(d, QStringLiteral("GridPreview"));
    auto *text = in<QPlainTextEdit>(d, QStringLiteral("Memo1"));
    EXPECT_FALSE(lenient->isChecked()) << "off for the built-in format";
    EXPECT_FALSE(strict->isVisible());

    // Read strictly, "各" text is refused and the error label appears.
    text->setPlainText(QStringLiteral("01 02 03各20"));
    ASSERT_TRUE(waitFor([&] { return in<QLabel>(d, QStringLiteral("LabPreviewError"))->isVisible(); }));
    // Turning lenient on is saved to the first format at once, as LoadTextFormats shows, and it
    // brings up the strict-text grid.
    lenient->click();
    EXPECT_TRUE(LoadTextFormats().first().lenient);
    EXPECT_TRUE(strict->isVisible());
    // Five lines become six strict lines: the 二中二 line is rewritten to 二全中 and a 上报平码数据: header is
    // put before it.
    text->setPlainText(QStringLiteral("01 02 03各20元\n5号50\n07=10\n鼠马各十\n二中二 01 02=5"));
    ASSERT_TRUE(waitFor([&] { return preview->rowCount() == 4; }));
    const QStringList lines = {
        QStringLiteral("01=20 02=20 03=20"), QStringLiteral("05=50"),         QStringLiteral("07=10"),
        QStringLiteral("鼠=10 马=10"),       QStringLiteral("上报平码数据:"), QStringLiteral("二全中 01 02=5")};
    // 改 marks a rewritten line. An empty mark is a line kept as typed, or the inserted header.
    const QStringList marks = {QStringLiteral("改"), QStringLiteral("改"), QString(), QStringLiteral("改"), QString(),
                               QStringLiteral("改")};
    // Column 0 holds the mark and column 1 the strict text, one row per strict line.
    ASSERT_EQ(strict->rowCount(), lines.size());
    for (int r = 0; r < lines.size(); ++r) {
        EXPECT_EQ(strict->item(r, 1)->text(), lines[r]) << r;
        EXPECT_EQ(strict->item(r, 0)->text(), marks[r]) << r;
    }
    EXPECT_EQ(strict->item(0, 1)->toolTip(), QStringLiteral("原文：01 02 03各20元"));
    // The three numbered lines merge into one 散码 row. 鼠=10 马=10 becomes a 包特 一肖 row. The total is
    // 60 + 50 + 10 + 20 + 5 = 145.
    EXPECT_EQ(preview->item(0, 1)->text(), QStringLiteral("01=20,02=20,03=20,05=50,07=10"));
    EXPECT_EQ(preview->item(1, 0)->text(), QStringLiteral("包特 一肖"));
    EXPECT_EQ(preview->item(3, 0)->text(), QStringLiteral("二全中"));
    EXPECT_EQ(label(d, QStringLiteral("LabPreviewTotal")), QStringLiteral("合计：145"));
    screenshot(d, QStringLiteral("Tfrm_QQRec_lenient"));

    clickIn(d, QStringLiteral("RzBitBtn1"));
    EXPECT_EQ(total(), 145);
    // Four xzlb rows are booked, one for each preview row.
    EXPECT_EQ(GetRecordCount(QStringLiteral("xzlb"), QStringLiteral("1 = 1")), 4);

    // A line that cannot be read is named and nothing is booked.
    text->setPlainText(QStringLiteral("01各20\n今晚01=20"));
    ASSERT_TRUE(waitFor([&] { return in<QLabel>(d, QStringLiteral("LabPreviewError"))->isVisible(); }));
    const QString refusal = QStringLiteral("第2行 今晚01=20 无法识别：“今晚01”不是号码或组名");
    EXPECT_EQ(label(d, QStringLiteral("LabPreviewError")), refusal);
    ASSERT_EQ(strict->rowCount(), 2);
    EXPECT_EQ(strict->item(1, 0)->text(), QStringLiteral("✗"));
    clickIn(d, QStringLiteral("RzBitBtn1"));
    EXPECT_EQ(lastMessage(), refusal);
    EXPECT_EQ(total(), 145);

    // Kept with the format: shown again when the dialog opens, and turned off again.
    d->close();
    // The checkbox pointer from the first opening is used again, so the test expects openDialog to
    // show the same dialog instance. The lenient choice was kept with the format and is still
    // ticked.
    d = openDialog<Tfrm_QQRec>(QStringLiteral("xzbtn_qq"), QStringLiteral("Tfrm_QQRec"));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(lenient->isChecked());
    lenient->click();
    EXPECT_FALSE(LoadTextFormats().first().lenient);
}

LHC_INSTANTIATE_BACKENDS(LinkedAndChatDialogs);

} // namespace
