/*
 * Tests checkLogin, selectableOperators and password changes on a fresh database for each backend.
 * OperatorLoginTest adds operators straight into users, with passwords hashed the way they are
 * stored. A local login checks the host's password whatever name is chosen. A shared login needs a
 * chosen operator unless the typed password is the admin's. The who argument receives the operator
 * that logged in.
 */
#include "admin/Operators.h"
#include "store/DataAccess.h"
#include "store/DefaultData.h"
#include "store/OperatorLogin.h"
#include "store/Password.h"

#include "TestDatabase.h"

using namespace lhc;

class OperatorLoginTest : public test::DatabaseTest {
protected:
    // Stores the hashPassword output, so checkLogin meets the same format it would find in real
    // data.
    void addOperator(const QString &name, const QString &password)
    {
        ASSERT_TRUE(
            ExSql(QStringLiteral("INSERT INTO users (操作员, 密码) VALUES (?, ?)"), {name, hashPassword(password)}));
    }
};

TEST_P(OperatorLoginTest, LocalLoginChecksTheHostWhateverIsChosen)
{
    QString who;
    EXPECT_EQ(checkLogin(LoginType::Local, QStringLiteral("张三"), QStringLiteral("  9263 "), &who),
              LoginOutcome::Operator);
    EXPECT_EQ(who, kHostOperator);
    EXPECT_EQ(checkLogin(LoginType::Local, QString(), QStringLiteral("1234"), &who), LoginOutcome::WrongPassword);
}

TEST_P(OperatorLoginTest, ShareLoginNeedsAnOperatorUnlessTheAdminPasswordIsTyped)
{
    addOperator(QStringLiteral("张三"), QStringLiteral("abc"));
    addOperator(kAdminOperator, QStringLiteral("root!"));
    // A row with an empty name is added to show that selectableOperators leaves it out, along with
    // the admin.
    addOperator(QString(), QStringLiteral("x"));
    // Every station of a shared database logs in with a name, so the host is listed first.
    EXPECT_EQ(selectableOperators(), (QStringList{kHostOperator, QStringLiteral("张三")}));

    QString who;
    // With no name chosen, a valid operator password still fails, while the admin password logs in
    // as kAdminOperator.
    EXPECT_EQ(checkLogin(LoginType::Shared, QString(), QStringLiteral("abc"), &who), LoginOutcome::NoOperatorChosen);
    EXPECT_EQ(checkLogin(LoginType::Shared, QString(), QStringLiteral("root!"), &who), LoginOutcome::Admin);
    EXPECT_EQ(who, kAdminOperator);
    // The default host password does not open another operator's account.
    EXPECT_EQ(checkLogin(LoginType::Shared, QStringLiteral("张三"), QStringLiteral("9263"), &who),
              LoginOutcome::WrongPassword);
    EXPECT_EQ(checkLogin(LoginType::Shared, QStringLiteral("张三"), QStringLiteral("abc"), &who),
              LoginOutcome::Operator);
    EXPECT_EQ(who, QStringLiteral("张三"));
}

TEST_P(OperatorLoginTest, ANewDatabaseListsItsHostForASharedLogin)
{
    EXPECT_EQ(selectableOperators(), QStringList{kHostOperator});
    QString who;
    EXPECT_EQ(checkLogin(LoginType::Shared, kHostOperator, kDefaultOperatorPassword, &who), LoginOutcome::Operator);
    EXPECT_EQ(who, kHostOperator);
}

TEST_P(OperatorLoginTest, DefaultPasswordCanBeChangedAndIsNeverStoredInClear)
{
    EXPECT_TRUE(hasDefaultPassword(kHostOperator));
    const auto change = [](const QString &name, const QString &password) {
        // The same name is passed to both operator arguments, and the same text to both password
        // arguments.
        return setOperatorPassword(OperatorAccess::OwnOnly, name, name, password, password);
    };
    // A password of blanks only is refused, and so is an operator with no row.
    EXPECT_FALSE(change(kHostOperator, QStringLiteral("  ")));
    EXPECT_FALSE(change(QStringLiteral("无此人"), QStringLiteral("x")));
    ASSERT_TRUE(change(kHostOperator, QStringLiteral("s3cret")));
    EXPECT_FALSE(hasDefaultPassword(kHostOperator));
    const QString stored = GetFieldValue(QStringLiteral("users"), QStringLiteral("密码"), QStringLiteral("操作员 = ?"),
                                         {kHostOperator});
    // The stored value is a hash, so the typed text appears nowhere in it.
    EXPECT_FALSE(stored.contains(QStringLiteral("s3cret")));
    EXPECT_EQ(checkLogin(LoginType::Local, QString(), QStringLiteral("s3cret"), nullptr), LoginOutcome::Operator);
}

LHC_INSTANTIATE_BACKENDS(OperatorLoginTest);
