// The same-amount, different-amounts and range dialogs and the custom picks, driven by objectName.
#include "EntryDialogFixture.h"

#include "entry/Tfrm_Dhye.h"
#include "entry/Tfrm_TeDuan.h"
#include "entry/Tfrm_ZdyCm.h"
#include "exposure/Tfrm_Cmsb.h"

#include <QAction>
#include <QMenu>

#include <QCheckBox>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>

using namespace lhc;

namespace {

// Uses the shared entry fixture unchanged.
class MultiNumberDialogs : public test::EntryDialogTest {};

TEST_P(MultiNumberDialogs, SameAmountPostsForTheSelectedNameAndStaysOpen)
{
    auto *d = openDialog<Tfrm_Dhte>(QStringLiteral("xzbtn_dhte"), QStringLiteral("Tfrm_Dhte"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("多号同额输入"));
    EXPECT_EQ(label(d, QStringLiteral("LabName")), kDefaultClient);
    typeIn(d, QStringLiteral("Edit1"), QStringLiteral("01,02/132527-36"));
    // Commas, slashes and run-together pairs are all split into two-digit numbers. The "-" between
    // 27 and 36 is read as a separator here, not as a range, so the count is 6.
    EXPECT_EQ(in<QLineEdit>(d, QStringLiteral("Memo1"))->text(), QStringLiteral("01,02,13,25,27,36"));
    EXPECT_EQ(label(d, QStringLiteral("StaticText1")), QStringLiteral("[ 6 ]"));
    screenshot(d, QStringLiteral("Tfrm_Dhte"));

    typeIn(d, QStringLiteral("LabeledEdit1"), QStringLiteral("10"));
    keyIn(d, QStringLiteral("LabeledEdit1"), Qt::Key_Return); // ENTERSET 0: Enter is 每注
    // Six numbers at 10 each give 60.
    EXPECT_EQ(total(), 60);
    EXPECT_EQ(stake(13), 10);
    // The amount posted from the dialog also shows in number 13's box on the main window.
    EXPECT_EQ(window->findChild<QLineEdit *>(QStringLiteral("EtSm13"))->text(), QStringLiteral("10"));
    EXPECT_TRUE(d->isVisible());
    // After posting, the dialog stays open with an empty number box that has focus, ready for the
    // next entry.
    EXPECT_TRUE(in<QLineEdit>(d, QStringLiteral("Edit1"))->text().isEmpty());
    EXPECT_TRUE(in<QLineEdit>(d, QStringLiteral("Edit1"))->hasFocus());

    // "+" spreads the amount; an unknown code blocks the bet.
    typeIn(d, QStringLiteral("Edit1"), QStringLiteral("0102"));
    typeIn(d, QStringLiteral("LabeledEdit1"), QStringLiteral("30"));
    // "+" spreads 30 over 01 and 02 at 15 each. The total becomes 60 + 30 = 90, and 01 holds 10 +
    // 15 = 25.
    keyIn(d, QStringLiteral("LabeledEdit1"), Qt::Key_Plus);
    EXPECT_EQ(total(), 90);
    EXPECT_EQ(stake(1), 25);
    typeIn(d, QStringLiteral("Edit1"), QStringLiteral("0166"));
    typeIn(d, QStringLiteral("LabeledEdit1"), QStringLiteral("5"));
    // "0166" contains 66, an unknown code, so the whole bet is refused and the total stays 90.
    clickIn(d, QStringLiteral("RzButton1"));
    EXPECT_EQ(lastMessage(), QStringLiteral("下注项目中有未能识别的分组代码，请检查。"));
    EXPECT_EQ(total(), 90);

    // Both boxes empty: the button closes the dialog.
    typeIn(d, QStringLiteral("Edit1"), QString());
    typeIn(d, QStringLiteral("LabeledEdit1"), QString());
    clickIn(d, QStringLiteral("RzButton1"));
    EXPECT_FALSE(d->isVisible());
}

TEST_P(MultiNumberDialogs, SameAmountAndRangeHandBackTheirResultInTheKeepAndReportModes)
{
    // The callback drives the modal dialog that the next pick call opens. It runs before pick
    // returns the dialog's result.
    whenModal([this](QWidget *d) {
        EXPECT_EQ(label(d, QStringLiteral("LabName")), QStringLiteral("吃码"));
        typeIn(d, QStringLiteral("Edit1"), QStringLiteral("010203"));
        typeIn(d, QStringLiteral("LabeledEdit1"), QStringLiteral("10"));
        clickIn(d, QStringLiteral("RzButton2"));
    });
    // The picked numbers, then "|", then 10 split over three numbers, shown here as 3.3. Handing
    // the result back books nothing.
    EXPECT_EQ(Tfrm_Dhte::pick(QStringLiteral("吃码")), QStringLiteral("01,02,03|3.3"));
    EXPECT_EQ(total(), 0);

    // RzButton3 ends the pick with an empty result.
    whenModal([this](QWidget *d) { clickIn(d, QStringLiteral("RzButton3")); });
    EXPECT_TRUE(Tfrm_Dhte::pick(QStringLiteral("上报")).isEmpty());

    whenModal([this](QWidget *d) {
        // 包特 is disabled when the range dialog is opened for a pick; opened from the main window,
        // it is enabled.
        EXPECT_FALSE(in<QPushButton>(d, QStringLiteral("RzButton4"))->isEnabled());
        EXPECT_EQ(label(d, QStringLiteral("LabName")), QStringLiteral("上报"));
        typeIn(d, QStringLiteral("LabeledEdit1"), QStringLiteral("1"));
        typeIn(d, QStringLiteral("LabeledEdit2"), QStringLiteral("3"));
        typeIn(d, QStringLiteral("LabeledEdit3"), QStringLiteral("10"));
        clickIn(d, QStringLiteral("RzButton2"));
    });
    // The range 1 to 3 comes back as 01-03, with 10 over three numbers shown as 3.33.
    EXPECT_EQ(Tfrm_TeDuan::pick(QStringLiteral("上报")), QStringLiteral("01-03|3.33"));

    // Opened again from the main window, the range dialog posts and offers 包特.
    auto *range = openDialog<Tfrm_TeDuan>(QStringLiteral("xzbtn_ds"), QStringLiteral("Tfrm_TeDuan"));
    ASSERT_NE(range, nullptr);
    EXPECT_TRUE(in<QPushButton>(range, QStringLiteral("RzButton4"))->isEnabled());
    EXPECT_EQ(label(range, QStringLiteral("LabName")), kDefaultClient);
}

TEST_P(MultiNumberDialogs, RangePostsARunOrABundle)
{
    auto *d = openDialog<Tfrm_TeDuan>(QStringLiteral("xzbtn_ds"), QStringLiteral("Tfrm_TeDuan"));
    ASSERT_NE(d, nullptr);
    typeIn(d, QStringLiteral("LabeledEdit1"), QStringLiteral("1"));
    // Return in the start box moves focus to the end box.
    keyIn(d, QStringLiteral("LabeledEdit1"), Qt::Key_Return);
    EXPECT_TRUE(in<QLineEdit>(d, QStringLiteral("LabeledEdit2"))->hasFocus());
    typeIn(d, QStringLiteral("LabeledEdit2"), QStringLiteral("24"));
    typeIn(d, QStringLiteral("LabeledEdit3"), QStringLiteral("10"));
    screenshot(d, QStringLiteral("Tfrm_TeDuan"));
    // Numbers 01 to 24 at 10 each give 240. The order's 摘要 records the range and amount as
    // "01-24=10".
    keyIn(d, QStringLiteral("LabeledEdit3"), Qt::Key_Return);
    EXPECT_EQ(total(), 240);
    EXPECT_EQ(stake(24), 10);
    EXPECT_EQ(GetFieldValue(QStringLiteral("xzlb"), QStringLiteral("摘要"), QStringLiteral("类型 = ?"),
                            {QStringLiteral("特段")}),
              QStringLiteral("01-24=10"));

    typeIn(d, QStringLiteral("LabeledEdit1"), QStringLiteral("01"));
    typeIn(d, QStringLiteral("LabeledEdit2"), QStringLiteral("23"));
    typeIn(d, QStringLiteral("LabeledEdit3"), QStringLiteral("100"));
    clickIn(d, QStringLiteral("RzButton4"));
    // 01-23 is only 23 numbers, so 包特 is refused. 01-25 is then booked as one BaoTe row with 项目
    // 01-25, and the main window's RzPageWJ moves to index 1.
    EXPECT_EQ(lastMessage(), QStringLiteral("特段包特只能是 24 或 25 个号码!"));
    typeIn(d, QStringLiteral("LabeledEdit2"), QStringLiteral("25"));
    clickIn(d, QStringLiteral("RzButton4"));
    EXPECT_EQ(GetRecordCount(QStringLiteral("BaoTe"), QStringLiteral("方法 = ? AND 项目 = ?"),
                             {QStringLiteral("特段"), QStringLiteral("01-25")}),
              1);
    EXPECT_EQ(window->findChild<QTabWidget *>(QStringLiteral("RzPageWJ"))->currentIndex(), 1);

    typeIn(d, QStringLiteral("LabeledEdit1"), QStringLiteral("24"));
    typeIn(d, QStringLiteral("LabeledEdit2"), QStringLiteral("24"));
    typeIn(d, QStringLiteral("LabeledEdit3"), QStringLiteral("1"));
    clickIn(d, QStringLiteral("RzButton1"));
    // A start equal to the end is refused, and focus moves to the end box for correction.
    EXPECT_EQ(lastMessage(), QStringLiteral("终止号码必须大于起始号码。"));
    EXPECT_TRUE(in<QLineEdit>(d, QStringLiteral("LabeledEdit2"))->hasFocus());
}

TEST_P(MultiNumberDialogs, DifferentAmountsPostGridAndQuickEntriesAsOneOrder)
{
    auto *d = openDialog<Tfrm_Dhye>(QStringLiteral("xzbtn_dhye"), QStringLiteral("Tfrm_Dhye"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(label(d, QStringLiteral("RzLabel1")), kDefaultClient);
    typeIn(d, QStringLiteral("leSmHz05"), QStringLiteral("10"));
    // Return in a number's box moves focus to the next number; Right jumps from 06 to 18, twelve
    // numbers on.
    keyIn(d, QStringLiteral("leSmHz05"), Qt::Key_Return);
    EXPECT_TRUE(in<QLineEdit>(d, QStringLiteral("leSmHz06"))->hasFocus());
    keyIn(d, QStringLiteral("leSmHz06"), Qt::Key_Right);
    EXPECT_TRUE(in<QLineEdit>(d, QStringLiteral("leSmHz18"))->hasFocus());
    // An amount of 0 is not counted: the count below is 2, made of 05's grid entry and the quick
    // entry.
    typeIn(d, QStringLiteral("leSmHz07"), QStringLiteral("0"));

    typeIn(d, QStringLiteral("Edit1"), QStringLiteral("5050"));
    keyIn(d, QStringLiteral("Edit1"), Qt::Key_Return);
    // Because 50 is unknown, the whole text stays selected so the operator can retype it.
    EXPECT_EQ(lastMessage(), QStringLiteral("无法识别的快捷代码：50"));
    EXPECT_EQ(in<QLineEdit>(d, QStringLiteral("Edit1"))->selectedText(), QStringLiteral("5050"));
    typeIn(d, QStringLiteral("Edit1"), QStringLiteral("0520"));
    keyIn(d, QStringLiteral("Edit1"), Qt::Key_Return);
    EXPECT_EQ(in<QLineEdit>(d, QStringLiteral("Memo1"))->text(), QStringLiteral("05=20"));
    // Both entries are on 05, 10 from the grid and 20 from the quick box, so the total is 30 and
    // posting leaves stake(5) at 30.
    EXPECT_EQ(label(d, QStringLiteral("StaticText1")), QStringLiteral("个数：2"));
    EXPECT_EQ(label(d, QStringLiteral("StaticText2")), QStringLiteral("总额：30"));
    screenshot(d, QStringLiteral("Tfrm_Dhye"));

    clickIn(d, QStringLiteral("RzButton1"));
    EXPECT_EQ(total(), 30);
    EXPECT_EQ(stake(5), 30);
    // The counter resets after a post and the dialog stays open; a second click with nothing
    // entered closes it.
    EXPECT_EQ(label(d, QStringLiteral("StaticText1")), QStringLiteral("个数：0"));
    EXPECT_TRUE(d->isVisible());
    clickIn(d, QStringLiteral("RzButton1")); // nothing entered: closes
    EXPECT_FALSE(d->isVisible());
}

TEST_P(MultiNumberDialogs, CustomPicksReturnAmountAndPercentageResults)
{
    whenModal([this](QWidget *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("自定义上报"));
        EXPECT_EQ(in<QPushButton>(d, QStringLiteral("BtBl"))->text(), QStringLiteral("按此比例值上报"));
        clickIn(d, QStringLiteral("BtnFz_鼠"));
        clickIn(d, QStringLiteral("BtnFz_牛"));
        EXPECT_FALSE(in<QCheckBox>(d, QStringLiteral("RzCheckBox09"))->isChecked());
        // Clicking 鼠 and 牛 ticks their numbers and leaves 09 unticked. After ChkDx is ticked,
        // clicking 鼠 again also ticks 09.
        EXPECT_TRUE(in<QCheckBox>(d, QStringLiteral("RzCheckBox08"))->isChecked());
        in<QCheckBox>(d, QStringLiteral("ChkDx"))->setChecked(true);
        clickIn(d, QStringLiteral("BtnFz_鼠"));
        EXPECT_TRUE(in<QCheckBox>(d, QStringLiteral("RzCheckBox09"))->isChecked());
        typeIn(d, QStringLiteral("LeBl"), QStringLiteral("150"));
        // 150 is clamped to 100, and the slider follows the box.
        EXPECT_EQ(in<QLineEdit>(d, QStringLiteral("LeBl"))->text(), QStringLiteral("100"));
        EXPECT_EQ(in<QSlider>(d, QStringLiteral("RzTrackBar1"))->value(), 100);
        typeIn(d, QStringLiteral("LeJe"), QStringLiteral("100"));
        screenshot(d, QStringLiteral("Tfrm_ZdyCm"));
        clickIn(d, QStringLiteral("BtPt"));
    });
    CustomPickResults r = Tfrm_ZdyCm::pick(QStringLiteral("上报"), window.get());
    // Eight numbers, then "|" and 12 for 100 spread over them. BtPt fills only the amount result
    // and leaves the percentage empty.
    EXPECT_EQ(r.amount, QStringLiteral("08,09,20,21,32,33,44,45|12"));
    EXPECT_TRUE(r.percent.isEmpty());

    whenModal([this](QWidget *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("自定义吃码"));
        clickIn(d, QStringLiteral("RzButton1"));
        // Moving the slider writes its value into LeBl, and BtBl returns the percentage result,
        // ending with the value 30.
        in<QSlider>(d, QStringLiteral("RzTrackBar1"))->setValue(30);
        EXPECT_EQ(in<QLineEdit>(d, QStringLiteral("LeBl"))->text(), QStringLiteral("30"));
        clickIn(d, QStringLiteral("BtBl"));
    });
    r = Tfrm_ZdyCm::pick(QStringLiteral("吃码"), window.get());
    EXPECT_TRUE(r.amount.isEmpty());
    EXPECT_TRUE(r.percent.endsWith(QStringLiteral("48,49|30")));

    // With nothing ticked, both results come back empty.
    whenModal([this](QWidget *d) { clickIn(d, QStringLiteral("BtMz")); }); // nothing ticked
    r = Tfrm_ZdyCm::pick(QStringLiteral("吃码"), window.get());
    EXPECT_TRUE(r.amount.isEmpty() && r.percent.isEmpty());
}

TEST_P(MultiNumberDialogs, TheKeepAndReportMenusOpenTheDialogsAndApplyTheirResults)
{
    // Books 01 to 03 at 100 each first, giving the 300 checked at the end.
    auto *same = openDialog<Tfrm_Dhte>(QStringLiteral("xzbtn_dhte"), QStringLiteral("Tfrm_Dhte"));
    ASSERT_NE(same, nullptr);
    typeIn(same, QStringLiteral("Edit1"), QStringLiteral("010203"));
    typeIn(same, QStringLiteral("LabeledEdit1"), QStringLiteral("100"));
    keyIn(same, QStringLiteral("LabeledEdit1"), Qt::Key_Return);
    same->close();
    click(QStringLiteral("RzBitBtn17"));
    // The panel opened by RzBitBtn17 is looked up as a child of the main window.
    auto *cmsb = window->findChild<Tfrm_Cmsb *>();
    ASSERT_NE(cmsb, nullptr);
    // Finds the action with the given text on the button's menu, checks that it is enabled,
    // triggers it and lets events run. If no action matches, the text is reported as a failure.
    auto command = [cmsb](const char *button, const char *text) {
        for (QAction *a : cmsb->findChild<QPushButton *>(QString::fromLatin1(button))->menu()->actions())
            if (a->text() == QString::fromUtf8(text)) {
                EXPECT_TRUE(a->isEnabled()) << text;
                a->trigger();
                QApplication::processEvents();
                return;
            }
        ADD_FAILURE() << text;
    };

    // Registered before the command, because triggering the menu action opens this dialog modally.
    whenModal([this](QWidget *d) {
        EXPECT_EQ(d->objectName(), QStringLiteral("Tfrm_TeDuan"));
        EXPECT_EQ(label(d, QStringLiteral("LabName")), QStringLiteral("吃码"));
        typeIn(d, QStringLiteral("LabeledEdit1"), QStringLiteral("1"));
        typeIn(d, QStringLiteral("LabeledEdit2"), QStringLiteral("2"));
        typeIn(d, QStringLiteral("LabeledEdit3"), QStringLiteral("10"));
        clickIn(d, QStringLiteral("RzButton1"));
    });
    command("BtnCmMenu", "段数吃码");
    // Rows 0 and 1, numbers 01 and 02, each keep the range's 10.
    EXPECT_EQ(cmsb->allocation().rows().at(0).keep, 10);
    EXPECT_EQ(cmsb->allocation().rows().at(1).keep, 10);

    whenModal([this](QWidget *d) {
        EXPECT_EQ(d->objectName(), QStringLiteral("Tfrm_Dhte"));
        EXPECT_EQ(label(d, QStringLiteral("LabName")), QStringLiteral("上报"));
        typeIn(d, QStringLiteral("Edit1"), QStringLiteral("03"));
        typeIn(d, QStringLiteral("LabeledEdit1"), QStringLiteral("20"));
        clickIn(d, QStringLiteral("RzButton1"));
    });
    command("BtnSbMenu", "多号同额上报");
    // Row 2 is number 03, and it reports the 20 from the same-amount dialog.
    EXPECT_EQ(cmsb->allocation().rows().at(2).report, 20);

    whenModal([this](QWidget *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("自定义吃码"));
        in<QCheckBox>(d, QStringLiteral("RzCheckBox03"))->setChecked(true);
        typeIn(d, QStringLiteral("LeJe"), QStringLiteral("30"));
        clickIn(d, QStringLiteral("BtMz"));
    });
    command("BtnCmMenu", "自定义吃码");
    // Ticking RzCheckBox03 with 30 keeps 30 on row 2, number 03.
    EXPECT_EQ(cmsb->allocation().rows().at(2).keep, 30);
    EXPECT_EQ(total(), 300); // the dialogs booked nothing
}

// Runs every test of the fixture once for each backend that the macro sets up.
LHC_INSTANTIATE_BACKENDS(MultiNumberDialogs);

} // namespace
