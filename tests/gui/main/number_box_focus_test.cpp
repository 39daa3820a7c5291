// A per-number box that loses the focus while another window is up (the undo question) is left
// all the same: it shows the stored figure again and posts only what the operator types next.
#include "MainWindowFixture.h"

#include "entry/OrderDeletion.h"
#include "exposure/Exposure.h"
#include "widgets/NumberCells.h"

using namespace lhc;

namespace {

class NumberBoxFocusTest : public test::MainWindowOn<test::DatabaseTest> {
protected:
    static double stake(int n) { return LoadNumberFigures(kViewSingle, kDefaultClient, true).value(n); }
    static void pressAtKeyboard(Qt::Key key)
    {
        QTest::keyClick(QGuiApplication::focusWindow(), key);
        QApplication::processEvents();
    }
};

TEST_P(NumberBoxFocusTest, ABoxLeftWhileTheUndoQuestionIsUpIsNotStuck)
{
    QLineEdit *box01 = find<QLineEdit>(QStringLiteral("EtSm01"));
    QLineEdit *box02 = find<QLineEdit>(QStringLiteral("EtSm02"));
    QTest::mouseClick(box01, Qt::LeftButton);
    test::typeAtKeyboard(QStringLiteral("100"));
    pressAtKeyboard(Qt::Key_Return);
    ASSERT_TRUE(box02->hasFocus());

    // Esc asks whether to undo; the question is a window of its own and takes the activation.
    QWidget question;
    question.setWindowTitle(QStringLiteral("提问"));
    setMsgBoxHandler([&](const MsgBoxCall &call) {
        messages << call.text;
        question.show();
        QApplication::setActiveWindow(&question);
        QApplication::processEvents();
        return QMessageBox::Yes;
    });
    pressAtKeyboard(Qt::Key_Escape);
    question.hide();
    QApplication::setActiveWindow(window.get());
    QApplication::processEvents();
    ASSERT_TRUE(ListOrders().isEmpty());
    EXPECT_TRUE(find<QLineEdit>(QStringLiteral("RzEditKjsr"))->hasFocus());

    // 20 on 02 through the quick-input line: the box shows it, in its unfocused colour.
    test::typeAtKeyboard(QStringLiteral("0220"));
    pressAtKeyboard(Qt::Key_Return);
    EXPECT_EQ(box02->text(), QStringLiteral("20"));
    EXPECT_NE(box02->palette().color(QPalette::Base), focusedColour());

    // 30 typed into the box books the difference: 02 holds 30.
    QTest::mouseClick(box02, Qt::LeftButton);
    box02->selectAll();
    test::typeAtKeyboard(QStringLiteral("30"));
    pressAtKeyboard(Qt::Key_Return);
    ASSERT_EQ(ListOrders().size(), 2);
    EXPECT_DOUBLE_EQ(ListOrders().last().total, 10);
    EXPECT_DOUBLE_EQ(stake(2), 30);
}

LHC_INSTANTIATE_BACKENDS(NumberBoxFocusTest);

} // namespace
