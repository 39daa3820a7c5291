/*
 * Drives four pages of the settings dialog Tfrm_SysSet and the short code dialog Tfrm_KjCodeSet,
 * checking what is written and how the main window follows. Alert lines and spreads are changed
 * after a bet, so the keep summary's colour and figures can be compared before and after. General
 * options are checked as a whole: one refused value keeps the dialog open and writes nothing.
 * Operator management stays locked until an identity check, and what it unlocks depends on whose
 * password was entered.
 */
#include "AdminScreenTest.h"

#include "admin/ShortCodes.h"
#include "admin/Tfrm_KjCodeSet.h"
#include "admin/Tfrm_SysSet.h"
#include "exposure/Exposure.h"
#include "main/GroupPanel.h"
#include "numbers/Groups.h"
#include "store/DataAccess.h"
#include "store/OperatorLogin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

using namespace lhc;

namespace {

class SettingsScreenTest : public test::AdminScreenTest {
protected:
    // A missing widget fails the test without stopping it, and the null pointer is still returned.
    template <typename T = QWidget> static T *child(QWidget *d, const QString &name)
    {
        T *w = d->findChild<T *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    static void press(QWidget *d, const char *name) { child<QPushButton>(d, QString::fromLatin1(name))->click(); }
    static void setText(QWidget *d, const char *name, const QString &text)
    {
        child<QLineEdit>(d, QString::fromLatin1(name))->setText(text);
    }
    // Reads the text colour of the keep summary box named leSmHz plus numberText(n), as in
    // leSmHz07.
    QColor keepColour(int n) const
    {
        return find<QLineEdit>(QStringLiteral("leSmHz") + numberText(n))->palette().color(QPalette::Text);
    }
    void bet(const QString &line)
    {
        type(QStringLiteral("RzEditKjsr"), line);
        key(QStringLiteral("RzEditKjsr"), Qt::Key_Return);
    }
};

TEST_P(SettingsScreenTest, AnAlertLineChangeRecoloursTheKeepSummary)
{
    bet(QStringLiteral("0750"));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("leSmHz07"))->text(), QStringLiteral("50"));
    // Before the change 07's 50 is not shown in purple.
    EXPECT_NE(keepColour(7), QColor(128, 0, 128));
    drive<Tfrm_SysSet>(QStringLiteral("RzBitBtn9"), [](Tfrm_SysSet *d) {
        child<QTabWidget>(d, QStringLiteral("RzPageControl1"))->setCurrentIndex(2);
        // Page 2 labels each number with its 生肖 group.
        EXPECT_EQ(child<QLabel>(d, QStringLiteral("Lb07"))->text(),
                  QStringLiteral("07") + GroupOfNumber(QStringLiteral("07"), QStringLiteral("生肖")));
        setText(d, "Et07", QStringLiteral("40"));
        setText(d, "Et08", QString()); // an empty box writes 0
        child<QCheckBox>(d, QStringLiteral("chkJjx"))->setChecked(false);
        // chkJjx and chkKs exclude each other: ticking chkJjx unticks chkKs, and KSCOLOR reads
        // false afterwards.
        child<QCheckBox>(d, QStringLiteral("chkJjx"))->click(); // ticking one unticks the other
        EXPECT_FALSE(child<QCheckBox>(d, QStringLiteral("chkKs"))->isChecked());
        screenshot(d, QStringLiteral("Tfrm_SysSet_alert"));
        press(d, "RzButton2");
    });
    EXPECT_EQ(LoadAlertLines().value(7), 40);
    EXPECT_EQ(LoadAlertLines().value(8), 0);
    EXPECT_FALSE(Settings::instance().flag(Key::KSCOLOR));
    // 50 lies above the new line of 40, so 07 turns purple without re-entering the bet.
    EXPECT_EQ(keepColour(7), QColor(128, 0, 128)) << "purple above the new line";
    // Focus goes back to the entry box once the dialog closes.
    EXPECT_EQ(window->focusWidget(), find<QLineEdit>(QStringLiteral("RzEditKjsr")));
}

TEST_P(SettingsScreenTest, ASpreadChangeMovesTheBundleFigures)
{
    // 小 spreads 40 per mille per number: 4 on each small number of a bet of 100.
    window->findChild<GroupPanel *>()->groupButton(QStringLiteral("小"))->click();
    // A bet of 100 on the 小 group.
    type(QStringLiteral("RzEditje"), QStringLiteral("100"));
    click(QStringLiteral("xzbtn_bt"));
    find<QTabWidget>(QStringLiteral("RzPageTJ"))->setCurrentIndex(0); // 散码汇总
    ASSERT_EQ(find<QLineEdit>(QStringLiteral("leSmHz01"))->text(), QStringLiteral("4"));
    drive<Tfrm_SysSet>(QStringLiteral("RzBitBtn9"), [](Tfrm_SysSet *d) {
        child<QTabWidget>(d, QStringLiteral("RzPageControl1"))->setCurrentIndex(1);
        auto *grid = child<QTableWidget>(d, QStringLiteral("DBGridEh1"));
        int row = -1;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 1)->text() == QStringLiteral("大小"))
                row = r;
        ASSERT_GE(row, 0);
        EXPECT_FALSE(grid->item(row, 1)->flags() & Qt::ItemIsEditable) << "the type is read-only";
        // Column 4 of the 大小 row holds the spread; 30 per mille of 100 gives 3 on each small
        // number, down from 4.
        grid->item(row, 4)->setText(QStringLiteral("30"));
        screenshot(d, QStringLiteral("Tfrm_SysSet_spread"));
        press(d, "RzButton2");
    });
    find<QTabWidget>(QStringLiteral("RzPageTJ"))->setCurrentIndex(0); // 散码汇总
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("leSmHz01"))->text(), QStringLiteral("3"));
}

TEST_P(SettingsScreenTest, GeneralOptionsAreCheckedBeforeAnythingIsWritten)
{
    // Width of the total label with decimals, compared once they are turned off.
    const int totalWidth = find<QLabel>(QStringLiteral("LeSmHj"))->minimumWidth();
    drive<Tfrm_SysSet>(QStringLiteral("RzBitBtn9"), [this](Tfrm_SysSet *d) {
        EXPECT_EQ(child<QComboBox>(d, QStringLiteral("CbbF5"))->currentText(), QStringLiteral("龙"));
        EXPECT_FALSE(child<QGroupBox>(d, QStringLiteral("RgBtbky"))->isEnabled());
        // Choosing the third Enter option enables RgBtbky, and ENTERSET later reads 2.
        child<QRadioButton>(d, QStringLiteral("RgEnterDef_2"))->click();
        EXPECT_TRUE(child<QGroupBox>(d, QStringLiteral("RgBtbky"))->isEnabled());
        child<QRadioButton>(d, QStringLiteral("RgDecLen_1"))->click();    // 整数
        // Index 0 repeats F1's value, so the save is refused and DECLEN keeps its default -1.
        child<QComboBox>(d, QStringLiteral("CbbF7"))->setCurrentIndex(0); // F1 and F7 both 鼠
        screenshot(d, QStringLiteral("Tfrm_SysSet_general"));
        press(d, "RzButton2");
        EXPECT_EQ(lastMessage(), QStringLiteral("F1-F12快捷键设置中不允许重复值！"));
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(Settings::instance().integer(Key::DECLEN), -1) << "nothing written";

        // Moving F7 to 11 and F12 to 6 swaps them, giving KJJ "0,1,2,3,4,5,11,7,8,9,10,6".
        child<QComboBox>(d, QStringLiteral("CbbF7"))->setCurrentIndex(11);
        child<QComboBox>(d, QStringLiteral("CbbF12"))->setCurrentIndex(6);
        // Values out of range are refused by the caption of their field, never by its key.
        struct Bad {
            const char *field, *value, *message;
        };
        const Bad bad[] = {
            {"LeFxpgHs", "150", "“风险评估回水”的值必须是 0 到 100 之间的整数。"},
            {"LeFxpgPL", "999999", "“风险评估赔率”的值必须是 1 到 1000 之间的整数。"},
        };
        for (const Bad &b : bad) {
            // The valid value is kept and put back, so each pass has one wrong field.
            const QString kept = child<QLineEdit>(d, QString::fromLatin1(b.field))->text();
            setText(d, b.field, QString::fromLatin1(b.value));
            press(d, "RzButton2");
            EXPECT_EQ(lastMessage(), QString::fromUtf8(b.message));
            // Focus moves to the refused field.
            EXPECT_TRUE(child<QLineEdit>(d, QString::fromLatin1(b.field))->hasFocus());
            EXPECT_TRUE(d->isVisible());
            setText(d, b.field, kept);
        }
        setText(d, "LeFxpgHs", QString()); // empty: 0
        // Blanks around the product name are trimmed before it is written.
        setText(d, "LeSoftName", QStringLiteral(" 测试版 "));
        press(d, "RzButton2");
    });
    const Settings &s = Settings::instance();
    EXPECT_EQ(s.text(Key::KJJ), QStringLiteral("0,1,2,3,4,5,11,7,8,9,10,6"));
    EXPECT_EQ(s.integer(Key::DECLEN), 0);
    EXPECT_EQ(s.integer(Key::ENTERSET), 2);
    EXPECT_EQ(s.integer(Key::FXPGHS), 0);
    EXPECT_EQ(runtime().productName, QStringLiteral("测试版")) << "Config.ini read again";
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("测试版")));
    // Without decimals the total label is measured again and comes out narrower.
    EXPECT_LT(find<QLabel>(QStringLiteral("LeSmHj"))->minimumWidth(), totalWidth) << "measured again without decimals";
}

TEST_P(SettingsScreenTest, OperatorsAfterTheIdentityCheck)
{
    drive<Tfrm_SysSet>(QStringLiteral("RzBitBtn9"), [this](Tfrm_SysSet *d) {
        child<QTabWidget>(d, QStringLiteral("RzPageControl1"))->setCurrentIndex(3);
        auto *group = child<QGroupBox>(d, QStringLiteral("RzGroupBox1"));
        EXPECT_FALSE(group->isEnabled());
        // A wrong password is refused and its box cleared.
        setText(d, "LeZj", QStringLiteral("wrong"));
        press(d, "RzButton5");
        EXPECT_EQ(lastMessage(), QStringLiteral("身份验证失败，密码错误。"));
        EXPECT_TRUE(child<QLineEdit>(d, QStringLiteral("LeZj"))->text().isEmpty());

        // The host's password unlocks the operator group for every operator.
        setText(d, "LeZj", kDefaultOperatorPassword); // the host's password
        press(d, "RzButton5");
        EXPECT_EQ(lastMessage(), QStringLiteral("您输入的是主机或超级用户的密码，现在可以修改所有操作员的密码。"));
        EXPECT_TRUE(group->isEnabled());
        inputs << QStringLiteral("乙");
        press(d, "SpeedButton2");
        // A new operator gets a default password and becomes the current entry.
        EXPECT_EQ(lastMessage(), QStringLiteral("新增一个操作员成功，默认密码：9263，您现在可以更改他的密码。"));
        auto *list = child<QComboBox>(d, QStringLiteral("RzComboBox1"));
        EXPECT_EQ(list->currentText(), QStringLiteral("乙"));
        setText(d, "LeNew1", QStringLiteral("b2"));
        setText(d, "LeNew2", QStringLiteral("b3"));
        // Two different new passwords are refused and the first box is cleared.
        press(d, "RzButton4");
        EXPECT_EQ(lastMessage(), QStringLiteral("两次登录密码输入不一致，请重输。"));
        EXPECT_TRUE(child<QLineEdit>(d, QStringLiteral("LeNew1"))->text().isEmpty());
        setText(d, "LeNew1", QStringLiteral("b2"));
        setText(d, "LeNew2", QStringLiteral("b2"));
        press(d, "RzButton4");
        EXPECT_EQ(lastMessage(), QStringLiteral("密码修改成功。"));
        screenshot(d, QStringLiteral("Tfrm_SysSet_operators"));

        list->setCurrentIndex(list->findText(kHostOperator));
        // The host operator cannot be deleted.
        press(d, "SpeedButton1");
        EXPECT_EQ(lastMessage(), QStringLiteral("主机操作员不能删除。"));
        // Cancelling does not undo the added operator, who logs in afterwards with b2.
        press(d, "RzButton3"); // 取消: the operator stays added
    });
    EXPECT_EQ(checkLogin(LoginType::Shared, QStringLiteral("乙"), QStringLiteral("b2"), nullptr),
              LoginOutcome::Operator);

    // 乙 logged in: only their own password.
    runtime().operatorName = QStringLiteral("乙");
    // Logged in as 乙, their own password unlocks only their own entry; adding and deleting stay
    // disabled.
    drive<Tfrm_SysSet>(QStringLiteral("RzBitBtn9"), [](Tfrm_SysSet *d) {
        setText(d, "LeZj", QStringLiteral("b2"));
        press(d, "RzButton5");
        auto *list = child<QComboBox>(d, QStringLiteral("RzComboBox1"));
        EXPECT_EQ(list->count(), 1);
        EXPECT_EQ(list->currentText(), QStringLiteral("乙"));
        EXPECT_FALSE(child<QPushButton>(d, QStringLiteral("SpeedButton2"))->isEnabled());
        EXPECT_FALSE(child<QPushButton>(d, QStringLiteral("SpeedButton1"))->isEnabled());
    });
    // Put back to the host so the runtime state stays as before.
    runtime().operatorName = kHostOperator;
}

TEST_P(SettingsScreenTest, ShortCodesMayNotRepeat)
{
    Tfrm_KjCodeSet dialog;
    dialog.show();
    // The dialog shows 67 code boxes, one of which is 鼠 with its default 51.
    EXPECT_EQ(dialog.boxes().size(), 67);
    auto *rat = dialog.findChild<QLineEdit *>(QStringLiteral("Et鼠"));
    auto *ox = dialog.findChild<QLineEdit *>(QStringLiteral("Et牛"));
    ASSERT_TRUE(rat && ox);
    EXPECT_EQ(rat->text(), QStringLiteral("51"));
    screenshot(&dialog, QStringLiteral("Tfrm_KjCodeSet"));
    rat->setText(QStringLiteral("99"));
    ox->setText(QStringLiteral("99"));
    dialog.findChild<QPushButton *>(QStringLiteral("BtOk"))->click();
    EXPECT_EQ(lastMessage(), QStringLiteral("不能存在重复值！"));
    // The second box of the pair gets focus; any of the three focus reports is accepted.
    EXPECT_TRUE(ox->hasFocus() || QApplication::focusWidget() == ox || dialog.focusWidget() == ox);
    EXPECT_EQ(shortCodes().value(QStringLiteral("鼠")), QStringLiteral("51")) << "nothing written";
    ox->setText(QStringLiteral("98"));
    dialog.findChild<QPushButton *>(QStringLiteral("BtOk"))->click();
    // With 98 the codes are distinct, so the dialog is accepted and 牛's code is written.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(shortCodes().value(QStringLiteral("牛")), QStringLiteral("98"));
}

LHC_INSTANTIATE_BACKENDS(SettingsScreenTest);

} // namespace
