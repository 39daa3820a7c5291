// Every way the operator types a stake, on the main window and in the entry dialogs, stops at
// the entry limit: nothing is booked and the operator is told why.
#include "EntryDialogFixture.h"

#include "entry/EntryLimit.h"
#include "entry/Tfrm_Dhye.h"
#include "entry/Tfrm_Plm.h"
#include "entry/Tfrm_TeDuan.h"
#include "main/GroupPanel.h"

#include <QPushButton>
#include <QRadioButton>

#include <functional>

using namespace lhc;

namespace {

class EntryLimitScreens : public test::EntryDialogTest {
protected:
    int orderCount() const { return GetRecordCount(QStringLiteral("xzlb"), QStringLiteral("1 = 1")); }
    void group(const char *name) { window->findChild<GroupPanel *>()->groupButton(QString::fromUtf8(name))->click(); }
};

TEST_P(EntryLimitScreens, NoEntryBooksAnAmountBeyondTheLimit)
{
    // Eight digits, one more than the 9999999 that the last check shows is booked, so every path
    // types an amount just past what is accepted.
    const QString tooLarge = QStringLiteral("99999999");
    // Each path pairs a label, streamed into every failure message, with the steps that type the
    // amount on one screen.
    struct Path {
        const char *entry;
        std::function<void()> enter;
    };
    const Path paths[] = {
        {"number box",
         [&] {
             // Number 01's box on the main window, where Return submits the typed amount.
             type(QStringLiteral("EtSm01"), tooLarge);
             key(QStringLiteral("EtSm01"), Qt::Key_Return);
         }},
        {"每注 over a group",
         [&] {
             group("鼠");
             type(QStringLiteral("RzEditje"), tooLarge);
             click(QStringLiteral("xzbtn_mz"));
         }},
        {"平摊 over numbers",
         [&] {
             // RzRdbSnm is chosen before numbers 03 and 04 are clicked. RzRdbZZ is clicked after
             // the attempt, so the later paths do not run with RzRdbSnm still selected.
             find<QRadioButton>(QStringLiteral("RzRdbSnm"))->click();
             click(QStringLiteral("RzHmBt03"));
             click(QStringLiteral("RzHmBt04"));
             type(QStringLiteral("RzEditje"), tooLarge);
             click(QStringLiteral("xzbtn_pt"));
             find<QRadioButton>(QStringLiteral("RzRdbZZ"))->click();
         }},
        {"合包特",
         [&] {
             group("鼠");
             type(QStringLiteral("RzEditje"), tooLarge);
             click(QStringLiteral("xzbtn_hbt"));
         }},
        {"多号同额",
         [&] {
             // Each dialog is opened by its main-window button and found by objectName; "02" is
             // the single number the amount is typed for.
             auto *d = openDialog<Tfrm_Dhte>(QStringLiteral("xzbtn_dhte"), QStringLiteral("Tfrm_Dhte"));
             typeIn(d, QStringLiteral("Edit1"), QStringLiteral("02"));
             typeIn(d, QStringLiteral("LabeledEdit1"), tooLarge);
             clickIn(d, QStringLiteral("RzButton1"));
             d->close();
         }},
        {"多号异额, a number's box",
         [&] {
             auto *d = openDialog<Tfrm_Dhye>(QStringLiteral("xzbtn_dhye"), QStringLiteral("Tfrm_Dhye"));
             typeIn(d, QStringLiteral("leSmHz02"), tooLarge);
             clickIn(d, QStringLiteral("RzButton1"));
             d->close();
         }},
        {"多号异额, the quick box",
         [&] {
             auto *d = openDialog<Tfrm_Dhye>(QStringLiteral("xzbtn_dhye"), QStringLiteral("Tfrm_Dhye"));
             // The quick box takes a number and its amount as one string, here "02" followed by
             // the eight digits, and Return hands it to the dialog.
             typeIn(d, QStringLiteral("Edit1"), QStringLiteral("02") + tooLarge);
             keyIn(d, QStringLiteral("Edit1"), Qt::Key_Return);
             // The box is emptied before RzButton1, so the post acts only on what Return already
             // took and not on the typed text as well.
             typeIn(d, QStringLiteral("Edit1"), QString());
             clickIn(d, QStringLiteral("RzButton1"));
             d->close();
         }},
        {"特段",
         [&] {
             auto *d = openDialog<Tfrm_TeDuan>(QStringLiteral("xzbtn_ds"), QStringLiteral("Tfrm_TeDuan"));
             typeIn(d, QStringLiteral("LabeledEdit1"), QStringLiteral("01"));
             typeIn(d, QStringLiteral("LabeledEdit2"), QStringLiteral("24"));
             typeIn(d, QStringLiteral("LabeledEdit3"), tooLarge);
             clickIn(d, QStringLiteral("RzButton1"));
             d->close();
         }},
        {"平码/平特",
         [&] {
             auto *d = openDialog<Tfrm_Plm>(QStringLiteral("xzbtn_pm"), QStringLiteral("Tfrm_Plm"));
             typeIn(d, QStringLiteral("EditDm"), QStringLiteral("01"));
             typeIn(d, QStringLiteral("leJe"), tooLarge);
             clickIn(d, QStringLiteral("BtnMz"));
             d->close();
         }},
    };
    for (const Path &p : paths) {
        // Cleared for each path, so lastMessage can only be the message this path produced.
        messages.clear();
        p.enter();
        // The dialog paths close their dialog, so the main window is made active again before the
        // next path types into it.
        QApplication::setActiveWindow(window.get()); // back from the dialog
        QApplication::processEvents();
        // Streaming p.entry names the screen whose check failed.
        EXPECT_EQ(lastMessage(), EntryLimitMessage()) << p.entry;
        EXPECT_EQ(orderCount(), 0) << p.entry;
    }
    // The number box shows the figure it had.
    EXPECT_TRUE(text(QStringLiteral("EtSm01")).isEmpty());

    // The largest amount is booked.
    type(QStringLiteral("EtSm01"), QStringLiteral("9999999"));
    key(QStringLiteral("EtSm01"), Qt::Key_Return);
    // After eight refusals the table is still empty, so a count of exactly one proves that this
    // amount, and only this one, was booked.
    EXPECT_EQ(orderCount(), 1);
    EXPECT_EQ(stake(1), 9999999);
}

// Runs every test of the fixture once for each backend that the macro sets up.
LHC_INSTANTIATE_BACKENDS(EntryLimitScreens);

} // namespace
