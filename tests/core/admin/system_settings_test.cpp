/*
 * Tests the settings screens. Signs on function keys and general settings are checked against a
 * Settings singleton that is reset to a fresh temporary data directory by initDataDir. Operators
 * and their passwords, short codes, bundle-spread settings and alert lines are checked against
 * each database backend. Most save functions are checked the same way: all input is validated
 * before anything is written, so one bad value leaves the stored data unchanged and reports what
 * was refused. The spread test also posts an order and re-spreads it, showing that a settings
 * change reaches bets that are already stored.
 */
#include "TestDatabase.h"

#include "admin/AlertLines.h"
#include "admin/Operators.h"
#include "admin/ShortCodes.h"
#include "admin/SpreadSettings.h"
#include "admin/SystemSettings.h"
#include "app/Runtime.h"
#include "domain/BetOrder.h"
#include "entry/Baote.h"
#include "entry/Posting.h"
#include "entry/PrepareOrder.h"
#include "exposure/Exposure.h"
#include "numbers/Groups.h"
#include "store/DataAccess.h"
#include "store/DefaultData.h"
#include "store/OperatorLogin.h"
#include "store/Password.h"

#include <QSettings>
#include <QTemporaryDir>

using namespace lhc;
using lhc::test::DatabaseTest;

namespace {

// Reads what the users table holds in the password column, so tests can look at the stored form
// instead of the password.
QString storedPassword(const QString &name)
{
    return GetFieldValue(QStringLiteral("users"), QStringLiteral("密码"), QStringLiteral("操作员 = ?"), {name});
}

// Sums column "t" plus numberText(number) of SanMa over the rows for one order whose 备注 is 包特摊入,
// giving the amount that order spread onto that number.
double sanmaColumn(const QString &id, int number)
{
    return GetFieldSum(QStringLiteral("SanMa"), QStringLiteral("t") + numberText(number),
                       QStringLiteral("WHERE ID = ? AND 备注 = '包特摊入'"), {id});
}

} // namespace

TEST(SystemSettings, SignKeysShowEachKeysOwnSignForMissingEntries)
{
    QTemporaryDir dir;
    // A fresh data directory makes the Settings singleton start from its defaults in each test.
    ASSERT_TRUE(initDataDir(dir.path()));
    Settings::instance().set(Key::KJJ, QStringLiteral("1,0,x,3"));
    // The first two positions come from the text; the unreadable "x" and the missing entries each
    // fall back to their own index, giving 1,0,2,3,…,11.
    EXPECT_EQ(signKeyPositions(), (QList<int>{1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    // Returns the index of the later of two equal values: the 0 at index 0 and at index 6 gives 6.
    // A list with no repeats gives -1.
    EXPECT_EQ(repeatedSignKey({0, 1, 2, 3, 4, 5, 0, 7, 8, 9, 10, 11}), 6) << "F1 and F7 both 鼠: F7 takes the focus";
    EXPECT_EQ(repeatedSignKey(signKeyPositions()), -1);
    EXPECT_EQ(signKeysText({11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}), QStringLiteral("11,10,9,8,7,6,5,4,3,2,1,0"));
}

TEST(SystemSettings, ARefusedValueWritesNothingAndReadingTheFileAgainUpdatesTheTitleTexts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(initDataDir(dir.path()));
    Key refused = Key::SOFTNAME;
    QString message;
    // FXPGPL's "4x" is refused, so KJJ and DECLEN, which are valid, are not written either; the
    // refused key and a message are returned.
    EXPECT_FALSE(writeSettings({{Key::KJJ, QStringLiteral("11,10,9,8,7,6,5,4,3,2,1,0")},
                                {Key::DECLEN, QStringLiteral("0")},
                                {Key::FXPGPL, QStringLiteral("4x")}},
                               &refused, &message));
    EXPECT_EQ(refused, Key::FXPGPL);
    EXPECT_EQ(Settings::instance().text(Key::KJJ), QStringLiteral("0,1,2,3,4,5,6,7,8,9,10,11"));
    // -1 is the DECLEN value of a fresh settings file.
    EXPECT_EQ(Settings::instance().integer(Key::DECLEN), -1);

    // SOFTNAME is trimmed before it is stored, as productName shows later.
    ASSERT_TRUE(writeSettings({{Key::DECLEN, QStringLiteral("0")}, {Key::SOFTNAME, QStringLiteral(" 新名字 ")}}));
    EXPECT_EQ(Settings::instance().integer(Key::DECLEN), 0);
    // With DECLEN at 0 amounts round to whole units, so 2.5 becomes 3.
    EXPECT_EQ(RoundAmount(2.5), 3) << "whole units at once";
    {
        // A second QSettings on the same file acts as another writer; leaving the scope saves its
        // change before ReadConfig reads the file.
        QSettings other(Settings::instance().filePath(), QSettings::IniFormat);
        other.setValue(QStringLiteral("DEFAULT/TITLE"), QStringLiteral("另一台写的"));
    }
    // ReadConfig reads the file again and refreshes the texts in runtime(), so the title written
    // by the other writer appears as contactText.
    ReadConfig();
    EXPECT_EQ(runtime().productName, QStringLiteral("新名字"));
    EXPECT_EQ(runtime().contactText, QStringLiteral("另一台写的"));
}

class OperatorsTest : public DatabaseTest {};

TEST_P(OperatorsTest, IdentityDecidesWhoseThePasswordsCanChange)
{
    ASSERT_TRUE(addOperator(QStringLiteral("小王"), QStringLiteral("w1")));
    // The Admin row is inserted with SQL and a hashed password because addOperator refuses the
    // name Admin.
    ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO users (操作员, 密码) VALUES (?, ?)"),
                      {kAdminOperator, hashPassword(QStringLiteral("adm"))}));
    // The default operator password and the admin's password give access to all operators. An
    // operator's own password, trimmed, gives access to that operator only, and it is refused for
    // any other name.
    EXPECT_EQ(operatorAccess(kDefaultOperatorPassword, QStringLiteral("小王")), OperatorAccess::All);
    EXPECT_EQ(operatorAccess(QStringLiteral("adm"), QStringLiteral("小王")), OperatorAccess::All);
    EXPECT_EQ(operatorAccess(QStringLiteral(" w1 "), QStringLiteral("小王")), OperatorAccess::OwnOnly);
    EXPECT_EQ(operatorAccess(QStringLiteral("w1"), kHostOperator), OperatorAccess::Refused);
    // The admin row is never listed.
    EXPECT_EQ(operatorNames(), (QStringList{QStringLiteral("主机"), QStringLiteral("小王")})) << "Admin never listed";

    QString message;
    // With OwnOnly access an operator may change only its own password; choosing the host is
    // refused.
    EXPECT_FALSE(setOperatorPassword(OperatorAccess::OwnOnly, QStringLiteral("小王"), kHostOperator,
                                     QStringLiteral("x"), QStringLiteral("x"), &message));
    EXPECT_EQ(message, QStringLiteral("请选择要更改密码的操作员。"));
    struct Case {
        const char *first, *second, *message;
    };
    // Empty or whitespace-only passwords are refused as empty, and two different entries are
    // refused as a mismatch.
    const Case refusals[] = {{"", "", "密码不能为空。"},
                             {"abc", "abd", "两次登录密码输入不一致，请重输。"},
                             {"  ", "  ", "密码不能为空。"}};
    for (const Case &c : refusals) {
        EXPECT_FALSE(setOperatorPassword(OperatorAccess::All, kHostOperator, QStringLiteral("小王"),
                                         QString::fromUtf8(c.first), QString::fromUtf8(c.second), &message));
        EXPECT_EQ(message, QString::fromUtf8(c.message));
    }
    ASSERT_TRUE(setOperatorPassword(OperatorAccess::OwnOnly, QStringLiteral("小王"), QStringLiteral("小王"),
                                    QStringLiteral("新密码"), QStringLiteral("新密码"), &message));
    // The password is stored as a pbkdf2-sha256 string without the plain text, and the new
    // password then logs in as an operator.
    EXPECT_TRUE(storedPassword(QStringLiteral("小王")).startsWith(QStringLiteral("pbkdf2-sha256$")));
    EXPECT_FALSE(storedPassword(QStringLiteral("小王")).contains(QStringLiteral("新密码")));
    QString who;
    EXPECT_EQ(checkLogin(LoginType::Shared, QStringLiteral("小王"), QStringLiteral("新密码"), &who),
              LoginOutcome::Operator);
}

TEST_P(OperatorsTest, AddAndDeleteKeepTheHostTheCurrentAndTheLastOperator)
{
    QString message;
    // The name is trimmed, so " 甲 " is stored as 甲.
    ASSERT_TRUE(addOperator(QStringLiteral(" 甲 "), kDefaultOperatorPassword, &message)) << message.toStdString();
    EXPECT_TRUE(operatorNames().contains(QStringLiteral("甲")));
    for (const QString &name :
         {QStringLiteral("甲"), QStringLiteral(""), QStringLiteral("Admin"), QStringLiteral("admin")}) {
        EXPECT_FALSE(addOperator(name, QStringLiteral("p"), &message)) << name.toStdString();
        EXPECT_EQ(message, QStringLiteral("新增操作员失败。"));
    }
    EXPECT_FALSE(addOperator(QStringLiteral("乙"), QStringLiteral("  "), &message)) << "a password is required";
    const QString salted = storedPassword(QStringLiteral("甲"));
    ASSERT_TRUE(addOperator(QStringLiteral("丙"), kDefaultOperatorPassword));
    // The same password gives a different stored value for each operator because each has its own
    // salt.
    EXPECT_NE(storedPassword(QStringLiteral("丙")), salted) << "each operator has its own salt";

    // deleteOperator takes the operator to delete and then the current operator: the host can
    // never be deleted, nor can the current operator, and an unknown name fails.
    EXPECT_FALSE(deleteOperator(kHostOperator, QStringLiteral("甲"), &message));
    EXPECT_EQ(message, QStringLiteral("主机操作员不能删除。"));
    EXPECT_FALSE(deleteOperator(QStringLiteral("甲"), QStringLiteral("甲"), &message));
    EXPECT_EQ(message, QStringLiteral("当前操作员不能删除。"));
    EXPECT_FALSE(deleteOperator(QStringLiteral("无此人"), kHostOperator, &message));
    EXPECT_EQ(message, QStringLiteral("删除失败。"));
    ASSERT_TRUE(deleteOperator(QStringLiteral("丙"), kHostOperator, &message)) << message.toStdString();
    EXPECT_FALSE(operatorNames().contains(QStringLiteral("丙")));

    // A database whose host row is gone still keeps its last operator.
    ASSERT_TRUE(ExSql(QStringLiteral("DELETE FROM users WHERE 操作员 = ?"), {kHostOperator}));
    // Once the host row is deleted only 甲 is left, so deleting 甲 is refused even though the
    // current operator is someone else.
    EXPECT_FALSE(deleteOperator(QStringLiteral("甲"), QStringLiteral("someone"), &message));
    EXPECT_EQ(message, QStringLiteral("请最少保留一个操作员。"));
}

LHC_INSTANTIATE_BACKENDS(OperatorsTest);

class ShortCodesTest : public DatabaseTest {};

TEST_P(ShortCodesTest, TheDialogsGroupsCoverEveryStoredName)
{
    int names = 0;
    const QHash<QString, QString> stored = shortCodes();
    for (const ShortCodeGroup &g : shortCodeGroups())
        for (const QString &n : g.names) {
            ++names;
            EXPECT_TRUE(stored.contains(n)) << n.toStdString();
        }
    // Every name in the dialog's groups must have a stored code; together the groups hold 67
    // names.
    EXPECT_EQ(names, 67);
    EXPECT_EQ(stored.value(QStringLiteral("鼠")), QStringLiteral("51"));
}

TEST_P(ShortCodesTest, ARepeatIsRefusedAndNothingIsWritten)
{
    int refused = -1;
    QString message;
    // The two 11s are the duplicate; the empty code of 牛 is not. refused gets the index of the
    // later entry, and nothing is written.
    EXPECT_FALSE(saveShortCodes({{QStringLiteral("鼠"), QStringLiteral("11")},
                                 {QStringLiteral("牛"), QStringLiteral("")},
                                 {QStringLiteral("虎"), QStringLiteral("11")}},
                                &refused, &message));
    EXPECT_EQ(message, QStringLiteral("不能存在重复值！"));
    EXPECT_EQ(refused, 2) << "the second of the two takes the focus";
    EXPECT_EQ(shortCodes().value(QStringLiteral("鼠")), QStringLiteral("51")) << "nothing written";

    // The code of a group that is not being written counts too.
    EXPECT_FALSE(saveShortCodes({{QStringLiteral("大单"), QStringLiteral("52")}}, &refused, &message)); // 牛 has 52
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(message, QStringLiteral("不能存在重复值！"));
    // A code that is not a number is refused, and 大单 keeps its empty code.
    EXPECT_FALSE(saveShortCodes({{QStringLiteral("大单"), QStringLiteral("5a")}}, &refused, &message));
    EXPECT_EQ(shortCodes().value(QStringLiteral("大单")), QString());
}

TEST_P(ShortCodesTest, CodesCanChangePlacesAndBeEmptied)
{
    QString message;
    // Swapping two codes in one save succeeds, so repeats are checked against the new set of
    // codes; a null refused pointer is allowed.
    ASSERT_TRUE(saveShortCodes({{QStringLiteral("鼠"), QStringLiteral("52")},
                                {QStringLiteral("牛"), QStringLiteral("51")},
                                {QStringLiteral("虎"), QStringLiteral("")}},
                               nullptr, &message))
        << message.toStdString();
    const QHash<QString, QString> codes = shortCodes();
    EXPECT_EQ(codes.value(QStringLiteral("鼠")), QStringLiteral("52"));
    EXPECT_EQ(codes.value(QStringLiteral("牛")), QStringLiteral("51"));
    EXPECT_EQ(codes.value(QStringLiteral("虎")), QString());
    // Any number of groups may have no code.
    ASSERT_TRUE(
        saveShortCodes({{QStringLiteral("兔"), QStringLiteral("")}, {QStringLiteral("龙"), QStringLiteral("")}}));
}

LHC_INSTANTIATE_BACKENDS(ShortCodesTest);

class SpreadSettingsTest : public DatabaseTest {};

TEST_P(SpreadSettingsTest, RowsComeInTheirOwnOrderAndBadValuesAreRefused)
{
    // One row per default spread type, in their own order from 一肖 to 其它.
    const QList<SpreadRow> rows = spreadRows();
    ASSERT_EQ(rows.size(), defaultSpreadTypes().size());
    EXPECT_EQ(rows.first().type, QStringLiteral("一肖"));
    EXPECT_EQ(rows.last().type, QStringLiteral("其它"));

    SpreadRow row = rows.first();
    QString message;
    // Tie numbers 50, 0 and non-numeric text are refused, as is a negative rate; 9 with rate 30 is
    // accepted.
    for (const QString &tie : {QStringLiteral("50"), QStringLiteral("0"), QStringLiteral("x")}) {
        row.tieNumber = tie;
        EXPECT_FALSE(saveSpreadRows({row}, &message)) << tie.toStdString();
    }
    row.tieNumber = QStringLiteral("9");
    row.rate = -1;
    EXPECT_FALSE(saveSpreadRows({row}, &message));
    row.rate = 30;
    ASSERT_TRUE(saveSpreadRows({row}, &message)) << message.toStdString();
    // The tie number is stored as two digits, so 9 is stored as 09.
    EXPECT_EQ(spreadRows().first().tieNumber, QStringLiteral("09")) << "stored with two digits";
    EXPECT_EQ(spreadRows().first().rate, 30);

    // An unknown type, an unknown field name, a non-numeric rate and an unreadable yes/no value
    // are each refused.
    EXPECT_FALSE(setSpreadField(QStringLiteral("无此类型"), QStringLiteral("摊入率"), QStringLiteral("1"), &message));
    EXPECT_FALSE(setSpreadField(QStringLiteral("大小"), QStringLiteral("颜色"), QStringLiteral("1"), &message));
    EXPECT_FALSE(setSpreadField(QStringLiteral("大小"), QStringLiteral("摊入率"), QStringLiteral("四十"), &message));
    EXPECT_FALSE(setSpreadField(QStringLiteral("大小"), QStringLiteral("打和"), QStringLiteral("也许"), &message));
}

TEST_P(SpreadSettingsTest, AChangedSpreadReachesTheStoredBundleBets)
{
    // 大小 spreads 40 per mille per number with half a share on the tie number 49.
    TXzRec order = makeOrder(kDefaultClient, QStringLiteral("包特"), QStringLiteral("大小"), QStringLiteral("小"), 100,
                             100);
    // Posting writes the spread into SanMa: 100 at 40 per mille is 4 per number, and the tie
    // number 49 gets half a share, 2.
    ASSERT_TRUE(PrepareOrder(order));
    ASSERT_TRUE(PostOrder(order).Success);
    EXPECT_EQ(sanmaColumn(order.XzGuid, 1), 4);
    EXPECT_EQ(sanmaColumn(order.XzGuid, 49), 2);

    QString message;
    // RespreadAll rewrites the stored spreads: at 30 per mille 100 gives 3 per number, and a tie
    // share of 100 gives 49 a full 3.
    ASSERT_TRUE(setSpreadField(QStringLiteral("大小"), QStringLiteral("摊入率"), QStringLiteral("30"), &message));
    ASSERT_TRUE(
        setSpreadField(QStringLiteral("大小"), QStringLiteral("打和码摊入率"), QStringLiteral("100"), &message));
    ASSERT_TRUE(RespreadAll(&message)) << message.toStdString();
    EXPECT_EQ(sanmaColumn(order.XzGuid, 1), 3);
    EXPECT_EQ(sanmaColumn(order.XzGuid, 49), 3);

    // "on" switches on even spreading, which divides the amount over the small numbers: 100 / 24 =
    // 4.1667, written as 4.2.
    ASSERT_TRUE(setSpreadField(QStringLiteral("大小"), QStringLiteral("平均摊入"), QStringLiteral("on"), &message));
    ASSERT_TRUE(RespreadAll(&message));
    EXPECT_EQ(sanmaColumn(order.XzGuid, 1), 4.2) << "100 over the 24 small numbers, to one decimal";
    EXPECT_EQ(sanmaColumn(order.XzGuid, 49), 0) << "no tie number when spread evenly";
}

LHC_INSTANTIATE_BACKENDS(SpreadSettingsTest);

class AlertLinesTest : public DatabaseTest {};

TEST_P(AlertLinesTest, EmptyBoxesWriteZeroAndBadTextWritesNothing)
{
    // The first alert line holds 5000 in a fresh database.
    EXPECT_EQ(alertLineTexts().at(0), QStringLiteral("5000"));
    int refused = 0;
    QString message;
    // Here refused gets the key of the bad entry, number 2, not its index in the list.
    EXPECT_FALSE(saveAlertLines({{1, QStringLiteral("100")}, {2, QStringLiteral("12345678")}}, &refused, &message));
    EXPECT_EQ(refused, 2);
    EXPECT_FALSE(saveAlertLines({{3, QStringLiteral("-5")}}, &refused, &message));
    EXPECT_EQ(alertLineTexts().at(0), QStringLiteral("5000")) << "nothing written";

    // Text is trimmed and an empty box is saved as 0; number 3 is not in the list and keeps 5000.
    ASSERT_TRUE(saveAlertLines({{1, QStringLiteral(" 100 ")}, {2, QString()}}, nullptr, &message))
        << message.toStdString();
    const QHash<int, double> lines = LoadAlertLines();
    EXPECT_EQ(lines.value(1), 100);
    EXPECT_EQ(lines.value(2), 0);
    EXPECT_EQ(lines.value(3), 5000);

    // A number without a row gets one.
    ASSERT_TRUE(ExSql(QStringLiteral("DELETE FROM JJX WHERE 号码 = '07'")));
    ASSERT_TRUE(saveAlertLines({{7, QStringLiteral("70")}}));
    EXPECT_EQ(LoadAlertLines().value(7), 70);
}

LHC_INSTANTIATE_BACKENDS(AlertLinesTest);
