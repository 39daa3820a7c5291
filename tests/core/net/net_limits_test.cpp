/*
 * Checks NetServer's limits on connections and logins through real sockets, and the LoginThrottle
 * that paces password attempts against a clock the test passes in. The fixture makes one client,
 * u1, that may log in and has no credit limit. Each test writes its limits into Settings before
 * calling startServer(), which reads them once through NetLimits::fromSettings(), so the order of
 * those calls matters. Bookings go to bookNothing, so an accepted order writes nothing and the
 * tests turn only on how connections are admitted, paced and closed.
 */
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
using lhc::test::DatabaseTest;
using lhc::test::NetTestStation;

namespace {

// A one-number order with a fresh identifier, so repeated calls are separate orders and never
// resends; serves() uses it to show that a connection still takes orders.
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

// Reports success without touching the database, so the reply to an order is all these tests look
// at.
TXzInfo bookNothing(const TXzRec &)
{
    return TXzInfo{true, {}};
}

} // namespace

// The server's limits, set small through the settings its owners read them from.
class NetLimitsTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // 网络 = -1 lets u1 log in over the network, and 额度限制 = 0 leaves it without a credit limit,
        // which is why logins here answer 可用额：无限制.
        ASSERT_TRUE(addAccount(QStringLiteral("甲"), kLevelClient));
        ASSERT_TRUE(
            ExSql(QStringLiteral("UPDATE khlb SET 网络 = -1, 用户名 = 'u1', 密码 = ?, 额度限制 = 0 WHERE 姓名 = '甲'"),
                  {hashPassword(QStringLiteral("p1"))}));
        // Wrong passwords cause no delay unless a test sets one; the test that does sets it before
        // starting the server.
        Settings::instance().set(Key::NETLOGINDELAY, 0);
    }
    void TearDown() override
    {
        // The server goes first, so no connection is still being served while the test database is
        // torn down.
        server.reset();
        DatabaseTest::TearDown();
    }
    void startServer()
    {
        server = std::make_unique<NetServer>(bookNothing);
        // Every limit is read from Settings at this point, so a test must set its keys before it
        // calls startServer().
        server->setLimits(NetLimits::fromSettings());
        QString error;
        // Port 0 lets the system choose a free port, which port() then gives to the stations.
        ASSERT_TRUE(server->start(0, &error, QHostAddress::Any)) << error.toStdString();
    }
    // Connects without logging in; from, when given, names the address the station connects from,
    // which is how one machine plays several addresses.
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
    bool serves(NetTestStation &s)
    {
        // True only for the unlimited-credit acceptance reply; any refusal or other reply gives
        // false.
        return s.order(QStringLiteral("u1"), smallOrder()) == QStringLiteral("可用余额:无限制");
    }

    std::unique_ptr<NetServer> server;
};

TEST_P(NetLimitsTest, TheLoginBlockHoldsOnlyWhatALoginNeeds)
{
    startServer();
    // Builds the 4-byte big-endian count that opens a line block; a login is count(2) followed by
    // two CRLF-ended lines.
    auto count = [](qint32 n) {
        QByteArray b(4, '\0');
        qToBigEndian(n, b.data());
        return b;
    };
    // 2000 bytes, longer than any user name or password a login needs.
    const QByteArray line(2000, 'x');
    const QByteArray cases[] = {
        count(100000) + "u1\r\n", // the count alone is refused
        count(3) + "u1\r\np1\r\nmore\r\n",
        count(2) + line + "\r\np1\r\n", // a user name no login needs
        count(2) + "u1\r\n" + line,     // nor such a password, even unfinished
        count(-1),
    };
    // Each case gets its own connection, so the server must close it on that case alone; the hex
    // of the first 12 bytes names a failing case.
    for (const QByteArray &bytes : cases) {
        auto s = connected();
        s->send(bytes);
        EXPECT_TRUE(s->closedByServer()) << bytes.left(12).toHex().toStdString();
    }
    // Refusing those blocks does not stop a well-formed login afterwards.
    auto good = loggedIn();
    EXPECT_TRUE(serves(*good));
}

TEST_P(NetLimitsTest, SilentConnectionsAreClosed)
{
    // Both time-outs are set to 1: neverLogsIn is held to the login time, and idle to the idle
    // time that follows its login.
    Settings::instance().set(Key::NETLOGINTIME, 1);
    Settings::instance().set(Key::NETIDLETIME, 1);
    startServer();
    auto neverLogsIn = connected();
    auto idle = loggedIn();
    QElapsedTimer clock;
    // The clock starts only after both connections are set up, so the 900 ms floor leaves room for
    // the time that setup took.
    clock.start();
    EXPECT_TRUE(neverLogsIn->closedByServer());
    EXPECT_TRUE(idle->closedByServer()) << "logged in, then silent past the idle time";
    EXPECT_GE(clock.elapsed(), 900) << "not before its time";
    auto again = loggedIn();
    EXPECT_TRUE(serves(*again)) << "the station simply logs in again";
}

TEST_P(NetLimitsTest, OneAddressHasACapOfConnections)
{
    // Two connections per address: with a logged in and b only connected, a third from the same
    // address is refused at once.
    Settings::instance().set(Key::NETMAXPERIP, 2);
    startServer();
    auto a = loggedIn();
    auto b = connected();
    auto third = connected();
    EXPECT_TRUE(third->closedByServer());
    auto other = loggedIn(QStringLiteral("127.0.0.2"));
    EXPECT_TRUE(serves(*other)) << "another address is not held back";
    EXPECT_TRUE(serves(*a));
    // Dropping b frees one of the address's two slots only once the server has seen the
    // disconnect, so a new connection is tried every 20 ms for up to kWaitMs.
    b.reset();
    QElapsedTimer clock; // the server sees b go within a moment
    clock.start();
    while (clock.elapsed() < NetTestStation::kWaitMs) {
        auto next = connected();
        // A connection refused for the cap gets no reply containing 可用, and the loop tries again.
        if (next->login(QStringLiteral("u1"), QStringLiteral("p1")).contains(QStringLiteral("可用"))) {
            EXPECT_TRUE(serves(*next));
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << "a freed slot of the address was not given again";
}

TEST_P(NetLimitsTest, IdleStationsCannotLockOutNewLogins)
{
    // With three connections allowed and one kept reserved, the third login arrives when the
    // server counts itself full, and the test expects the logged-in station idle the longest to be
    // closed for it.
    Settings::instance().set(Key::NETMAXCONN, 3);
    Settings::instance().set(Key::NETRESERVED, 1);
    startServer();
    auto first = loggedIn();
    // The pause makes first's last activity clearly older than second's, so which one gives way is
    // decided.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    auto second = loggedIn();
    auto newcomer = loggedIn();
    EXPECT_TRUE(serves(*newcomer));
    EXPECT_TRUE(first->closedByServer()) << "the station idle the longest gave way";
    EXPECT_TRUE(serves(*second));

    // fourth and fifth never log in; when fifth arrives, fourth is expected to close, while second
    // keeps its slot.
    auto fourth = connected();
    auto fifth = connected();
    EXPECT_TRUE(fourth->closedByServer()) << "full again: the connection not logged in gave way to the next";
    EXPECT_TRUE(serves(*second));
}

// Connections that never log in cannot keep stations out: when the server is full the oldest of
// them gives way to the newcomer.
TEST_P(NetLimitsTest, SilentConnectionsGiveWayToStationsThatLogIn)
{
    Settings::instance().set(Key::NETMAXCONN, 4);
    Settings::instance().set(Key::NETRESERVED, 2);
    startServer();
    auto station = loggedIn();
    std::vector<std::unique_ptr<NetTestStation>> silent;
    for (int i = 0; i < 3; ++i)
        silent.push_back(connected(QStringLiteral("127.0.0.2")));
    // Full: one station and three connections that say nothing.
    auto newcomer = loggedIn(QStringLiteral("127.0.0.3"));
    EXPECT_TRUE(serves(*newcomer));
    // The first silent connection is the oldest one.
    EXPECT_TRUE(silent.front()->closedByServer()) << "the oldest silent connection gave way";
    EXPECT_TRUE(serves(*station)) << "the station logged in keeps its slot";
}

// A stranger's wrong guesses slow the guesser, not the user whose name they guess; guesses sent
// together take turns from the first one.
TEST_P(NetLimitsTest, WrongPasswordsSlowTheGuesserNotTheUser)
{
    // A first delay of 100 ms, doubled for each further failure from the same address.
    Settings::instance().set(Key::NETLOGINDELAY, 100);
    startServer();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(connected(QStringLiteral("127.0.0.2"))->login(QStringLiteral("u1"), QStringLiteral("guess")),
                  QStringLiteral("Ea"));
    EXPECT_GE(clock.elapsed(), 100 + 200 + 400 + 800 + 1600)
        << "each further guess from the address waited twice as long";

    clock.restart();
    auto user = loggedIn(QStringLiteral("127.0.0.1"));
    EXPECT_LT(clock.elapsed(), 1500)
        << "the real user, from their own address, is not kept out for the guesser's 3.2 s";
    EXPECT_TRUE(serves(*user));

    // Guesses sent together from one address, or for one user name from many: one after another.
    for (const bool oneAddress : {true, false}) {
        // Five guesses at once, first all from one address, then for u1 from five addresses;
        // either way they take turns, so four gaps of at least 100 ms give the 400 ms floor.
        clock.restart();
        std::vector<std::thread> guesses;
        std::atomic<int> answered{0};
        for (int i = 0; i < 5; ++i)
            guesses.emplace_back([&, i] {
                NetTestStation s;
                s.connectTo(server->port(),
                            oneAddress ? QStringLiteral("127.0.0.4") : QStringLiteral("127.0.1.%1").arg(i + 1));
                if (s.login(QStringLiteral("u1"), QStringLiteral("guess")) == QStringLiteral("Ea"))
                    ++answered;
            });
        for (std::thread &t : guesses)
            t.join();
        EXPECT_EQ(answered, 5);
        EXPECT_GE(clock.elapsed(), 4 * 100) << (oneAddress ? "one address" : "many addresses");
    }
    clock.restart();
    // The guesses leave u1 free to log in from its own address.
    auto again = loggedIn(QStringLiteral("127.0.0.1"));
    EXPECT_LT(clock.elapsed(), 1500);
    EXPECT_TRUE(serves(*again));
}

TEST(LoginThrottle, AddressesDoubleUserNamesOnlyTakeTurns)
{
    // A first delay of 100 ms and a ceiling of 1000 ms.
    LoginThrottle t(100, 1000);
    struct Step {
        const char *user, *address;
        qint64 now;
        bool wrong;
        qint64 checkedAt;
    };
    // Trace: a1 fails at 0, 100 and 300, three failures. u1 from a2 at 310 waits one first delay
    // after the last failure, 300 + 100 = 400. u2 from a1 at 500 waits delayAfter(3) = 400 after
    // 300, which gives 700.
    const Step steps[] = {
        {"u1", "a1", 0, true, 0},      // the first attempt is checked at once
        {"u1", "a1", 10, true, 100},   // one failure from the address: 100 ms after it
        {"u1", "a1", 110, true, 300},  // two: 200 ms
        {"u1", "a2", 310, false, 400}, // the user from elsewhere waits one first delay, no more
        {"u1", "a2", 500, false, 500}, // and after a success not at all
        {"u2", "a1", 500, true, 700},  // the guessing address is slowed for any user name
        {"u3", "a3", 500, false, 500}, // others are not held back
    };
    for (const Step &s : steps) {
        const QString user = QString::fromLatin1(s.user), address = QString::fromLatin1(s.address);
        // earliestTurn only reports a time; if it took the turn, the takeTurn below would be
        // refused.
        EXPECT_EQ(t.earliestTurn(user, address, s.now), s.checkedAt) << s.user << ' ' << s.address << ' ' << s.now;
        // One millisecond early, the turn is refused; when checkedAt equals now there is no
        // earlier moment to try.
        EXPECT_FALSE(s.checkedAt > s.now && t.takeTurn(user, address, s.checkedAt - 1));
        ASSERT_TRUE(t.takeTurn(user, address, s.checkedAt)) << s.user << ' ' << s.address << ' ' << s.now;
        // Every attempt is closed with a verdict, which frees its turn for the next step and
        // updates the failure counts.
        if (s.wrong)
            t.failed(user, address, s.checkedAt);
        else
            t.succeeded(user, address);
    }
    // delayAfter(n) is 100 × 2^(n−1): 100 for one failure, 400 for three, and 1000 for forty
    // because of the ceiling.
    EXPECT_EQ(t.delayAfter(1), 100);
    EXPECT_EQ(t.delayAfter(3), 400);
    EXPECT_EQ(t.delayAfter(40), 1000) << "up to the ceiling";
    // A first delay of 0 turns the doubling off.
    EXPECT_EQ(LoginThrottle(0).delayAfter(5), 0) << "turned off";
}

TEST(LoginThrottle, OneAttemptAtATimePerAddressAndPerUserName)
{
    // A ceiling of 100000 ms keeps the cap out of these steps.
    LoginThrottle t(100, 100000);
    ASSERT_TRUE(t.takeTurn(QStringLiteral("u1"), QStringLiteral("a1"), 0));
    EXPECT_FALSE(t.takeTurn(QStringLiteral("u2"), QStringLiteral("a1"), 0)) << "the address's turn is taken";
    EXPECT_FALSE(t.takeTurn(QStringLiteral("u1"), QStringLiteral("a2"), 0)) << "so is the user name's";
    EXPECT_TRUE(t.takeTurn(QStringLiteral("u3"), QStringLiteral("a3"), 0)) << "others go ahead";
    // One success frees the turns of both u1 and a1.
    t.succeeded(QStringLiteral("u1"), QStringLiteral("a1"));
    EXPECT_TRUE(t.takeTurn(QStringLiteral("u1"), QStringLiteral("a2"), 1)) << "after a success at once";
    // u1's failure at 10 makes u1 wait until 10 + 100 = 110, whatever the address.
    t.failed(QStringLiteral("u1"), QStringLiteral("a2"), 10);
    EXPECT_FALSE(t.takeTurn(QStringLiteral("u1"), QStringLiteral("a4"), 109));
    EXPECT_TRUE(t.takeTurn(QStringLiteral("u1"), QStringLiteral("a4"), 110));
    // abandoned frees the turn without counting a failure, so a5 may go at 110 as well.
    t.abandoned(QStringLiteral("u1"), QStringLiteral("a4"));
    EXPECT_TRUE(t.takeTurn(QStringLiteral("u1"), QStringLiteral("a5"), 110))
        << "an attempt without a verdict gives its turn back";
}

// The TEST_P cases of the fixture run only through this instantiation.
LHC_INSTANTIATE_BACKENDS(NetLimitsTest);
