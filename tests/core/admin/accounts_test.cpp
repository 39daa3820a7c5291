/*
 * Tests the account operations of admin/Accounts (add, rename, delete, move, settings) on each
 * backend set up by LHC_INSTANTIATE_BACKENDS. A new database holds one client kClient and one
 * dealer kDealer, and the tests build on these. Each test then reads the tables back with
 * GetRecordCount, GetFieldValue or GetKhzlByName. addActivity puts rows for a name in every table
 * that carries one, so rename and delete can be checked table by table through kNameTables.
 */
#include "TestDatabase.h"

#include "admin/Accounts.h"
#include "app/Runtime.h"
#include "domain/BetOrder.h"
#include "store/DataAccess.h"
#include "store/DefaultData.h"
#include "store/Password.h"

using namespace lhc;
using lhc::test::DatabaseTest;

namespace {

const QString kClient = kDefaultClient; // "散客", the one client of a new database
const QString kDealer = kDefaultDealer; // "上家", the one dealer

// Counts the rows of `table` whose 姓名 column equals `name`.
int countNamed(const QString &table, const QString &name)
{
    return GetRecordCount(table, QStringLiteral("姓名 = ?"), {name});
}

// One order with a row in each line table, a bill and a report batch, all for `name`.
void addActivity(const QString &name, const QString &level)
{
    // One ID is shared by the order and its three line rows, as it is for a real order.
    const QString id = NewGuidStr();
    // ASSERT in this void helper only returns from the helper; the calling test carries on.
    ASSERT_TRUE(ExSql(QStringLiteral(
                          "INSERT INTO xzlb (ID, 级别, 姓名, 类型, 来源, 总额) VALUES (?, ?, ?, '散码', '本机', 10)"),
                      {id, level, name}));
    for (const char *table : {"SanMa", "BaoTe", "Plm"})
        ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO ") + QString::fromLatin1(table) +
                              QStringLiteral(" (ID, 级别, 姓名) VALUES (?, ?, ?)"),
                          {id, level, name}));
    // A bill row for the same name.
    ASSERT_TRUE(
        ExSql(QStringLiteral("INSERT INTO lszd (级别, 姓名, 期号, 操作摘要, 金额) VALUES (?, ?, '2026001', '输', 5)"),
              {level, name}));
    // Ysbsj keeps the name in 上庄姓名, not 姓名, so it is not in kNameTables and is checked separately.
    ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO Ysbsj (上报单号, 上庄姓名) VALUES ('R1', ?)"), {name}));
}

// These are the tables whose 姓名 column follows an account: khlb for the account rows and pl for
// its odds, plus the tables addActivity fills.
const QStringList kNameTables = {QStringLiteral("khlb"),  QStringLiteral("pl"),    QStringLiteral("xzlb"),
                                 QStringLiteral("SanMa"), QStringLiteral("BaoTe"), QStringLiteral("Plm"),
                                 QStringLiteral("lszd")};

} // namespace

class AccountsTest : public DatabaseTest {};

TEST_P(AccountsTest, AddRefusesReservedAndTakenNamesOfEitherLevel)
{
    struct Case {
        QString name, level, message;
    };
    // The reserved name is refused at both levels with the same message, and a name already taken
    // at one level is refused at the other.
    const QList<Case> cases = {
        {kDefaultScheme, kLevelClient, QStringLiteral("系统保留字，不允许用\"默认\"做为客户姓名。")},
        {kDefaultScheme, kLevelDealer, QStringLiteral("系统保留字，不允许用\"默认\"做为客户姓名。")},
        {kDealer, kLevelClient, QStringLiteral("已存在的姓名。")}, // a client under a dealer's name
        {kClient, kLevelDealer, QStringLiteral("已存在的姓名。")},
    };
    for (const Case &c : cases) {
        QString message;
        EXPECT_FALSE(addAccount(c.name, c.level, &message)) << c.name.toStdString();
        EXPECT_EQ(message, c.message);
    }
    // Still the two starting accounts, so none of the refused adds wrote a row.
    EXPECT_EQ(GetRecordCount(QStringLiteral("khlb"), QStringLiteral("1 = 1")), 2);
}

TEST_P(AccountsTest, LevelCaptionsFollowTheMode)
{
    const LevelCaptions client = levelCaptions(kLevelClient);
    EXPECT_EQ(client.addButton, QStringLiteral("增加玩家"));
    EXPECT_EQ(client.deleteButton, QStringLiteral("删除玩家"));
    EXPECT_EQ(client.copyButton, QStringLiteral("复制到所有玩家"));
    EXPECT_EQ(client.addPrompt, QStringLiteral("请输入玩家姓名："));
    const LevelCaptions dealer = levelCaptions(kLevelDealer);
    EXPECT_EQ(dealer.addButton, QStringLiteral("增加上庄"));
    EXPECT_EQ(dealer.copyButton, QStringLiteral("复制到所有上庄"));
    EXPECT_EQ(dealer.addPrompt, QStringLiteral("请输入上庄姓名："));
}

TEST_P(AccountsTest, RenameRefusals)
{
    ASSERT_TRUE(addAccount(QStringLiteral("甲"), kLevelClient));
    struct Case {
        QString from, to, message;
    };
    // A refused target is named in the message; a source name that does not exist gets its own
    // message.
    const QList<Case> cases = {
        {QStringLiteral("甲"), kDefaultScheme, QStringLiteral("系统保留字，不允许用\"默认\"做为客户姓名。")},
        {QStringLiteral("甲"), kDealer, kDealer + QStringLiteral("已经存在玩家或上庄的列表当中，请换一个姓名。")},
        {QStringLiteral("甲"), kClient, kClient + QStringLiteral("已经存在玩家或上庄的列表当中，请换一个姓名。")},
        {QStringLiteral("无此人"), QStringLiteral("乙"), QStringLiteral("索引错误，无法更改姓名。")},
    };
    for (const Case &c : cases) {
        QString message;
        EXPECT_FALSE(renameAccount(c.from, c.to, &message)) << c.to.toStdString();
        EXPECT_EQ(message, c.message);
    }
    // After all the refusals, the account still exists under its old name.
    EXPECT_EQ(countNamed(QStringLiteral("khlb"), QStringLiteral("甲")), 1);
    // Renaming to the same name is not treated as a clash with itself.
    EXPECT_TRUE(renameAccount(QStringLiteral("甲"), QStringLiteral("甲"))) << "the same name is allowed";
}

TEST_P(AccountsTest, RenameChangesTheNameInEveryTable)
{
    ASSERT_TRUE(addAccount(QStringLiteral("庄A"), kLevelDealer));
    addActivity(QStringLiteral("庄A"), kLevelDealer);
    addActivity(kDealer, kLevelDealer);
    // The odds rows are created together with the account; there must be some for the pl check to
    // mean anything.
    const int odds = countNamed(QStringLiteral("pl"), QStringLiteral("庄A"));
    ASSERT_GT(odds, 0);

    QString message;
    ASSERT_TRUE(renameAccount(QStringLiteral("庄A"), QStringLiteral("庄B"), &message)) << message.toStdString();
    // In each table, every row moves from the old name to the new one: the odds count for pl and 1
    // elsewhere. The other dealer's rows keep the same counts.
    for (const QString &table : kNameTables) {
        EXPECT_EQ(countNamed(table, QStringLiteral("庄A")), 0) << table.toStdString();
        EXPECT_EQ(countNamed(table, QStringLiteral("庄B")), table == QStringLiteral("pl") ? odds : 1)
            << table.toStdString();
        EXPECT_EQ(countNamed(table, kDealer), table == QStringLiteral("pl") ? odds : 1) << "others untouched";
    }
    EXPECT_EQ(GetRecordCount(QStringLiteral("Ysbsj"), QStringLiteral("上庄姓名 = ?"), {QStringLiteral("庄B")}), 1);
    // The renamed account keeps its level.
    EXPECT_EQ(GetKhzlByName(QStringLiteral("庄B")).Grade, kLevelDealer);
}

TEST_P(AccountsTest, DeleteKeepsTheLastAccountOfEachLevel)
{
    // Each level keeps at least one account, so both starting accounts are refused.
    for (const QString &name : {kClient, kDealer}) {
        QString message;
        EXPECT_FALSE(deleteAccount(name, &message));
        EXPECT_EQ(message, QStringLiteral("请最少保留一个客户。"));
    }
    // A second dealer does not make the last client deletable.
    ASSERT_TRUE(addAccount(QStringLiteral("庄2"), kLevelDealer));
    // The count is per level: the client is still the last of its level, while the dealer now has
    // a second one.
    EXPECT_FALSE(deleteAccount(kClient));
    EXPECT_TRUE(deleteAccount(kDealer));
    // The question is built for any name, whether or not it exists.
    EXPECT_EQ(deleteQuestion(QStringLiteral("甲")),
              QStringLiteral("删除 甲 将导致所有关于他的设置及下注资料都被删除，确定吗？"));
}

TEST_P(AccountsTest, DeleteRemovesEveryRowOfTheName)
{
    ASSERT_TRUE(addAccount(QStringLiteral("甲"), kLevelClient));
    addActivity(QStringLiteral("甲"), kLevelClient);
    addActivity(kClient, kLevelClient);
    ASSERT_TRUE(deleteAccount(QStringLiteral("甲")));
    for (const QString &table : kNameTables) {
        EXPECT_EQ(countNamed(table, QStringLiteral("甲")), 0) << table.toStdString();
        // Rows of the other client are left in every table.
        EXPECT_GT(countNamed(table, kClient), 0) << table.toStdString();
    }
    EXPECT_EQ(GetRecordCount(QStringLiteral("Ysbsj"), QStringLiteral("上庄姓名 = ?"), {QStringLiteral("甲")}), 0);
}

TEST_P(AccountsTest, MoveAndRenumber)
{
    ASSERT_TRUE(addAccount(QStringLiteral("甲"), kLevelClient));
    ASSERT_TRUE(addAccount(QStringLiteral("乙"), kLevelClient));
    // Before any move, the stored sort value of the newest account is 30000.
    EXPECT_EQ(GetFieldValue(QStringLiteral("khlb"), QStringLiteral("排序"), QStringLiteral("姓名 = ?"),
                            {QStringLiteral("乙")}),
              QStringLiteral("30000"));
    QStringList names;
    GetKhList(kLevelClient, names);
    ASSERT_EQ(names, (QStringList{kClient, QStringLiteral("甲"), QStringLiteral("乙")}));

    // Moving the first row up or the last row down returns the same index and changes nothing.
    EXPECT_EQ(moveAccount(names, 0, -1), 0);
    EXPECT_EQ(moveAccount(names, 2, +1), 2);
    EXPECT_EQ(names, (QStringList{kClient, QStringLiteral("甲"), QStringLiteral("乙")}));

    // A real move returns the new index and renumbers the level so that 排序 equals the position,
    // which puts the account now at index 2 at "2".
    EXPECT_EQ(moveAccount(names, 2, -1), 1);
    QStringList stored;
    GetKhList(kLevelClient, stored);
    EXPECT_EQ(stored, (QStringList{kClient, QStringLiteral("乙"), QStringLiteral("甲")}));
    EXPECT_EQ(GetFieldValue(QStringLiteral("khlb"), QStringLiteral("排序"), QStringLiteral("姓名 = ?"),
                            {QStringLiteral("甲")}),
              QStringLiteral("2"));
    EXPECT_EQ(GetFieldValue(QStringLiteral("khlb"), QStringLiteral("排序"), QStringLiteral("姓名 = ?"), {kDealer}),
              QStringLiteral("0"))
        << "the other level is not renumbered";
}

TEST_P(AccountsTest, ClientUserNamesAreUniqueAmongClientsOnly)
{
    ASSERT_TRUE(addAccount(QStringLiteral("甲"), kLevelClient));
    ASSERT_TRUE(addAccount(QStringLiteral("乙"), kLevelClient));
    AccountSettings s;
    s.network = true;
    s.userName = QStringLiteral("user1");
    ASSERT_TRUE(saveAccountSettings(QStringLiteral("甲"), s));

    QString message;
    // The user name is trimmed before it is compared, so " user1 " clashes with "user1" held by
    // another client.
    s.userName = QStringLiteral(" user1 ");
    EXPECT_FALSE(saveAccountSettings(QStringLiteral("乙"), s, &message));
    EXPECT_EQ(message, QStringLiteral("此用户名已经分配给其它玩家，请重新设定一个用户名。"));
    EXPECT_TRUE(saveAccountSettings(QStringLiteral("甲"), s)) << "its own name is no clash";

    // An empty user name never clashes.
    s.userName.clear(); // any number of clients without a user name
    EXPECT_TRUE(saveAccountSettings(QStringLiteral("乙"), s));
    EXPECT_TRUE(saveAccountSettings(kClient, s));

    AccountSettings dealer;
    dealer.userName = QStringLiteral("user1");
    // A dealer may share a client's user name, because only client user names are checked.
    EXPECT_TRUE(saveAccountSettings(kDealer, dealer)) << "dealers are not checked";
}

TEST_P(AccountsTest, PasswordsAndCredit)
{
    AccountSettings client;
    client.network = true;
    client.userName = QStringLiteral("u");
    client.password = QStringLiteral("secret");
    client.creditLimit = true;
    // A blank credit is saved as 0.
    client.credit = QStringLiteral("  ");
    ASSERT_TRUE(saveAccountSettings(kClient, client));
    Tkhzl k = GetKhzlByName(kClient);
    EXPECT_EQ(k.Ed, 0) << "an empty credit saves 0";
    EXPECT_TRUE(k.EdXz);
    // A client password is stored as a hash that verifyPassword checks, never as typed.
    EXPECT_NE(k.password, QStringLiteral("secret"));
    EXPECT_TRUE(verifyPassword(QStringLiteral("secret"), k.password));

    // Saving the fields as read back keeps the stored password.
    AccountSettings again = accountSettings(kClient);
    again.credit = QStringLiteral("500");
    // The credit change is saved, while the password hash stays valid.
    ASSERT_TRUE(saveAccountSettings(kClient, again));
    k = GetKhzlByName(kClient);
    EXPECT_TRUE(verifyPassword(QStringLiteral("secret"), k.password));
    EXPECT_EQ(k.Ed, 500);

    QString message;
    again.credit = QStringLiteral("5x");
    // A credit that is not a number is refused; only the return value is checked here.
    EXPECT_FALSE(saveAccountSettings(kClient, again, &message));

    AccountSettings dealer;
    dealer.network = true;
    dealer.ip = QStringLiteral("10.0.0.2");
    dealer.userName = QStringLiteral("me");
    // A dealer password is stored exactly as typed, trailing space included.
    dealer.password = QStringLiteral("pw ");
    ASSERT_TRUE(saveAccountSettings(kDealer, dealer));
    const Tkhzl d = GetKhzlByName(kDealer);
    EXPECT_EQ(d.password, QStringLiteral("pw ")) << "sent to the dealer as typed";
    EXPECT_EQ(d.IPad, QStringLiteral("10.0.0.2"));
    EXPECT_TRUE(d.Network);
}

LHC_INSTANTIATE_BACKENDS(AccountsTest);
