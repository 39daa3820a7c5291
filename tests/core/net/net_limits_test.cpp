#include "NetTestStation.h"
#include "TestDatabase.h"

#include "admin/Accounts.h"
#include "app/Runtime.h"
#include "app/Settings.h"
#include "net/LoginThrottle.h"
#include "net/NetServer.h"
#include "store/DataAccess.h"
#include "store/Password.h"

#include <QElapsedTimer>
#include <QtEndian>

#include <thread>

using namespace lhc;
using lhc::test::NetTestStation;
using lhc::test::SqliteTest;

namespace {

TXzRec smallOrder()
{
    TXzRec r;
    r.XzGuid = NewGuidStr();
    r.XzType = QStringLiteral("散码");
    r.XzMethod = QStringLiteral("每注");
    r.XzItem = QStringLiteral("01");
    r.XzJe = r.XzZe = 1;
    return r;
}

TXzInfo bookNothing(const TXzRec &)
{
    return TXzInfo{true, {}};
}

} // namespace

// The server's limits, set small through the settings its owners read them from.
class NetLimitsTest : public SqliteTest {
protected:
    void SetUp() override
    {
        SqliteTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(addAccount(QStringLiteral("甲"), kLevelClient));
        ASSERT_TRUE(ExSql(QStringLiteral("UPDATE khlb SET 网络 = -1, 用户名 = 'u1', 密码 = ?, 额度限制 = 0 WHERE 姓名 = '甲'"),
                          {hashPassword(QStringLiteral("p1"))}));
        Settings::instance().set(Key::NETLOGINDELAY, 0);
    }
    void TearDown() override
    {
        server.reset();
        SqliteTest::TearDown();
    }
    void startServer()
    {
        server = std::make_unique<NetServer>(bookNothing);
        server->setLimits(NetLimits::fromSettings());
        QString error;
        ASSERT_TRUE(server->start(0, &error, QHostAddress::Any)) << error.toStdString();
    }
    std::unique_ptr<NetTestStation> connected(const QString &from = {})
    {
        auto s = std::make_unique<NetTestStation>();
        EXPECT_TRUE(s->connectTo(server->port(), from));
        return s;
    }
    std::unique_ptr<NetTestStation> loggedIn(const QString &from = {})
    {
        auto s = connected(from);
        EXPECT_EQ(s->login(QStringLiteral("u1"), QStringLiteral("p1")), QStringLiteral("可用额：无限制"));
        return s;
    }
    bool serves(NetTestStation &s) { return s.order(QStringLiteral("u1"), smallOrder()) == QStringLiteral("可用余额:无限制"); }

    std::unique_ptr<NetServer> server;
};

TEST_F(NetLimitsTest, TheLoginBlockHoldsOnlyWhatALoginNeeds)
{
    startServer();
    auto count = [](qint32 n) {
        QByteArray b(4, '\0');
        qToBigEndian(n, b.data());
        return b;
    };
    const QByteArray line(2000, 'x');
    const QByteArray cases[] = {
        count(100000) + "u1\r\n",                  // the count alone is refused
        count(3) + "u1\r\np1\r\nmore\r\n",
        count(2) + line + "\r\np1\r\n",            // a user name no login needs
        count(2) + "u1\r\n" + line,                // nor such a password, even unfinished
        count(-1),
    };
    for (const QByteArray &bytes : cases) {
        auto s = connected();
        s->send(bytes);
        EXPECT_TRUE(s->closedByServer()) << bytes.left(12).toHex().toStdString();
    }
    auto good = loggedIn();
    EXPECT_TRUE(serves(*good));
}

TEST_F(NetLimitsTest, SilentConnectionsAreClosed)
{
    Settings::instance().set(Key::NETLOGINTIME, 1);
    Settings::instance().set(Key::NETIDLETIME, 1);
    startServer();
    auto neverLogsIn = connected();
    auto idle = loggedIn();
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(neverLogsIn->closedByServer());
    EXPECT_TRUE(idle->closedByServer()) << "logged in, then silent past the idle time";
    EXPECT_GE(clock.elapsed(), 900) << "not before its time";
    auto again = loggedIn();
    EXPECT_TRUE(serves(*again)) << "the station simply logs in again";
}

TEST_F(NetLimitsTest, OneAddressHasACapOfConnections)
{
    Settings::instance().set(Key::NETMAXPERIP, 2);
    startServer();
    auto a = loggedIn();
    auto b = connected();
    auto third = connected();
    EXPECT_TRUE(third->closedByServer());
    auto other = loggedIn(QStringLiteral("127.0.0.2"));
    EXPECT_TRUE(serves(*other)) << "another address is not held back";
    EXPECT_TRUE(serves(*a));
    b.reset();
    QElapsedTimer clock; // the server sees b go within a moment
    clock.start();
    while (clock.elapsed() < NetTestStation::kWaitMs) {
        auto next = connected();
        if (next->login(QStringLiteral("u1"), QStringLiteral("p1")).contains(QStringLiteral("可用"))) {
            EXPECT_TRUE(serves(*next));
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << "a freed slot of the address was not given again";
}

TEST_F(NetLimitsTest, IdleStationsCannotLockOutNewLogins)
{
    Settings::instance().set(Key::NETMAXCONN, 3);
    Settings::instance().set(Key::NETRESERVED, 1);
    startServer();
    auto first = loggedIn();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    auto second = loggedIn();
    auto newcomer = loggedIn();
    EXPECT_TRUE(serves(*newcomer));
    EXPECT_TRUE(first->closedByServer()) << "the station idle the longest gave way";
    EXPECT_TRUE(serves(*second));

    auto fourth = connected();
    auto fifth = connected();
    EXPECT_TRUE(fifth->closedByServer()) << "no slot is left at all";
}

TEST_F(NetLimitsTest, WrongPasswordsSlowFurtherAttempts)
{
    Settings::instance().set(Key::NETLOGINDELAY, 100);
    startServer();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(connected()->login(QStringLiteral("u1"), QStringLiteral("guess")), QStringLiteral("Ea"));
    EXPECT_GE(clock.elapsed(), 100 + 200) << "the second guess waited 100 ms, the third 200";

    // Guesses in parallel queue one after another: checked at 700, 1100 and 1500 ms.
    std::vector<std::thread> guesses;
    for (int i = 0; i < 3; ++i)
        guesses.emplace_back([this] {
            NetTestStation s;
            s.connectTo(server->port());
            s.login(QStringLiteral("u1"), QStringLiteral("guess"));
        });
    for (std::thread &t : guesses)
        t.join();
    EXPECT_GE(clock.elapsed(), 1500);

    auto other = loggedIn(QStringLiteral("127.0.0.2"));
    EXPECT_TRUE(serves(*other)) << "the right password still logs in, after the delay";
}

TEST(LoginThrottle, DelaysGrowPerUserAndPerAddress)
{
    LoginThrottle t(100, 1000);
    struct Step {
        const char *user, *address;
        bool wrong;
        qint64 now, checkedAt;
    };
    const Step steps[] = {
        {"u1", "a1", true, 0, 0},           // the first attempt is checked at once
        {"u1", "a1", true, 10, 100},        // one failure: 100 ms after it
        {"u1", "a2", false, 150, 300},      // the user name is slowed from any address (two failures)
        {"u2", "a1", true, 150, 300},       // and the address for any user name
        {"u3", "a3", false, 150, 150},      // others are not held back
        {"u1", "a9", true, 5000, 5000},     // u1 logged in (step 3): its failures are gone
        {"u1", "a9", true, 5000, 5100},
    };
    for (const Step &s : steps) {
        const qint64 at = t.admit(QString::fromLatin1(s.user), QString::fromLatin1(s.address), s.now);
        EXPECT_EQ(at, s.checkedAt) << s.user << ' ' << s.address << ' ' << s.now;
        if (s.wrong)
            t.failed(QString::fromLatin1(s.user), QString::fromLatin1(s.address), at);
        else
            t.succeeded(QString::fromLatin1(s.user));
    }
    EXPECT_EQ(t.delayAfter(1), 100);
    EXPECT_EQ(t.delayAfter(3), 400);
    EXPECT_EQ(t.delayAfter(40), 1000) << "up to the ceiling";
    EXPECT_EQ(LoginThrottle(0).delayAfter(5), 0) << "turned off";
}
