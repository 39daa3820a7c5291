/*
 * Tests PrepareOrder, which fills an order's identity before entry and can refuse it. Local
 * accounts get a 32-character ID, the runtime operator, the account's level, the local source and
 * the current time. An unknown name is refused with a message naming it. For accounts marked as
 * network in khlb, a client is passed through a confirm hook and a dealer through an upstream
 * sender hook. TearDown clears both hooks so each test starts with neither installed.
 */
#include "TestDatabase.h"

#include "admin/Accounts.h"
#include "app/Runtime.h"
#include "entry/PrepareOrder.h"
#include "store/DataAccess.h"
#include "store/DefaultData.h"

using namespace lhc;
using lhc::test::SqliteTest;

class PrepareOrderTest : public SqliteTest {
protected:
    void TearDown() override
    {
        setUpstreamSender({});
        setNetworkClientConfirm({});
        SqliteTest::TearDown();
    }
    static TXzRec orderFor(const QString &name)
    {
        TXzRec o;
        o.KhName = name;
        o.XzType = QStringLiteral("散码");
        o.XzMethod = QStringLiteral("每注");
        o.XzItem = QStringLiteral("01");
        o.XzJe = o.XzZe = 10;
        return o;
    }
    static void makeNetwork(const QString &name)
    {
        // Setting 网络 to -1 is what makes the account a network one for PrepareOrder in these
        // tests.
        ASSERT_TRUE(ExSql(QStringLiteral("UPDATE khlb SET 网络 = -1 WHERE 姓名 = ?"), {name}));
    }
};

TEST_F(PrepareOrderTest, FillsTheIdentityOfLocalAccounts)
{
    runtime().operatorName = QStringLiteral("小王");
    for (const auto &[name, level] :
         {std::pair{kDefaultClient, kLevelClient}, std::pair{kDefaultDealer, kLevelDealer}}) {
        TXzRec o = orderFor(name);
        QString message;
        ASSERT_TRUE(PrepareOrder(o, &message)) << message.toStdString();
        EXPECT_EQ(o.XzGuid.size(), 32);
        EXPECT_EQ(o.XzOperator, QStringLiteral("小王"));
        EXPECT_EQ(o.KhGrad, level);
        EXPECT_EQ(o.XzLy, kSourceLocal);
        // Within five seconds of now, so a slow run does not fail the time check.
        EXPECT_LE(qAbs(o.XzTime.secsTo(QDateTime::currentDateTime())), 5);
    }
}

TEST_F(PrepareOrderTest, UnknownAccountIsRefused)
{
    TXzRec o = orderFor(QStringLiteral("无此人"));
    QString message;
    EXPECT_FALSE(PrepareOrder(o, &message));
    EXPECT_TRUE(message.contains(QStringLiteral("无此人")));
}

TEST_F(PrepareOrderTest, NetworkClientAsksTheOperator)
{
    makeNetwork(kDefaultClient);
    TXzRec o = orderFor(kDefaultClient);
    // With no confirm hook installed, a network client's order goes through.
    EXPECT_TRUE(PrepareOrder(o)); // no question installed: allowed

    int asked = 0;
    setNetworkClientConfirm([&asked](const TXzRec &order) {
        ++asked;
        EXPECT_EQ(order.KhName, kDefaultClient);
        return false;
    });
    // The message starts non-empty to show that PrepareOrder clears it when the operator declines.
    QString message = QStringLiteral("x");
    EXPECT_FALSE(PrepareOrder(o, &message));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(message.isEmpty()); // the operator declined: nothing more to show

    // a network dealer is not asked
    TXzRec d = orderFor(kDefaultDealer);
    // The confirm hook is asked only for clients: the dealer passes and the count stays at 1.
    EXPECT_TRUE(PrepareOrder(d));
    EXPECT_EQ(asked, 1);
}

TEST_F(PrepareOrderTest, NetworkDealerGoesUpstreamFirst)
{
    makeNetwork(kDefaultDealer);
    TXzRec o = orderFor(kDefaultDealer);
    QString message;
    // With no upstream sender the dealer's order is refused, and the message names the dealer.
    EXPECT_FALSE(PrepareOrder(o, &message)); // no network layer installed
    EXPECT_TRUE(message.contains(kDefaultDealer));

    bool accept = true;
    setUpstreamSender([&accept](TXzRec &order, const Tkhzl &dealer, QString *msg) {
        // The sender sees the order already marked as a network order and receives the dealer's
        // account record.
        EXPECT_EQ(order.XzLy, kSourceNetwork);
        EXPECT_EQ(dealer.Name, kDefaultDealer);
        EXPECT_TRUE(dealer.Network);
        if (!accept)
            *msg = QStringLiteral("服务端拒绝您的下注，原因未明。");
        return accept;
    });
    EXPECT_TRUE(PrepareOrder(o, &message));
    EXPECT_EQ(o.XzLy, kSourceNetwork);
    accept = false;
    EXPECT_FALSE(PrepareOrder(o, &message));
    // The refusal text is whatever the sender wrote, passed back unchanged.
    EXPECT_EQ(message, QStringLiteral("服务端拒绝您的下注，原因未明。"));
}
