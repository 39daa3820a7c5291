/*
 * Drives NetServer over real sockets with NetTestStation against the test database, covering
 * login, credit, refusal of unsound orders, resends, concurrency, and stopping and restarting. The
 * fixture adds two network clients: 甲 as u1 with a credit limit of 1000, and 乙 as u2 without a
 * limit. startServer() takes the booking function: bookHeader writes only the xzlb row,
 * bookThenFail writes and then fails, and BookOrder is the real posting. Tests read their verdicts
 * from reply lines, from row counts in xzlb and the posting tables, and from the client's credit.
 * The last test checks NetServer::autoStopDue alone, with no server running.
 */
#include "NetTestStation.h"
#include "TestDatabase.h"

#include "admin/Accounts.h"
#include "app/Runtime.h"
#include "entry/Posting.h"
#include "net/NetServer.h"
#include "store/DataAccess.h"
#include "store/Database.h"
#include "store/Password.h"

#include <QCoreApplication>
#include <QThread>

#include <limits>
#include <thread>

using namespace lhc;
using lhc::test::DatabaseTest;
using lhc::test::NetTestStation;

namespace {

// Books the header row only: what the server must get right is around the booking, not in it.
TXzInfo bookHeader(const TXzRec &o)
{
    // The insert and the commit share one transaction; && skips the commit when the insert fails,
    // so Success is true only if both succeed, and a commit error is left in ErrInfo.
    Transaction tx;
    TXzInfo info;
    info.Success = ExSql(QStringLiteral(
                             "INSERT INTO xzlb (ID, 级别, 姓名, 类型, 来源, 总额, 摘要) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                         {o.XzGuid, o.KhGrad, o.KhName, o.XzType, o.XzLy, o.XzZe, o.XzItem}) &&
        tx.commit(&info.ErrInfo);
    return info;
}

// Writes the header and then fails, as a posting whose second statement breaks.
TXzInfo bookThenFail(const TXzRec &o)
{
    // The transaction is never committed and failure is returned;
    // FailedBookingLeavesTheCreditAndIsNotAccepted expects no row for 甲 to remain afterwards.
    Transaction tx;
    ExSql(QStringLiteral("INSERT INTO xzlb (ID, 姓名) VALUES (?, ?)"), {o.XzGuid, o.KhName});
    return TXzInfo{false, QStringLiteral("locked")};
}

// Every order gets a new identifier, so two equal orders are never taken as a resend of one.
TXzRec netOrder(const QString &type, const QString &method, const QString &item, double je, double ze)
{
    TXzRec r;
    r.XzGuid = NewGuidStr();
    r.XzType = type;
    r.XzMethod = method;
    r.XzItem = item;
    r.XzJe = je;
    r.XzZe = ze;
    return r;
}

// Two numbers, 01 and 02, each at je; consistent calls pass ze as twice je, as in
// singleNumbers(400, 800).
TXzRec singleNumbers(double je, double ze)
{
    return netOrder(QStringLiteral("散码"), QStringLiteral("每注"), QStringLiteral("01,02"), je, ze);
}

} // namespace

class NetServerTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // u1 has a credit of 1000 under a limit; u2 has no limit, so its credit of 0 never refuses
        // an order.
        addClient(QStringLiteral("甲"), QStringLiteral("u1"), QStringLiteral("p1"), true, 1000);
        addClient(QStringLiteral("乙"), QStringLiteral("u2"), QStringLiteral("p2"), false, 0);
    }
    void TearDown() override
    {
        server.reset();
        DatabaseTest::TearDown();
    }

    static void addClient(const QString &name, const QString &user, const QString &password, bool limited, int credit)
    {
        ASSERT_TRUE(addAccount(name, kLevelClient));
        // 网络 = -1 admits the client to network logins; yesNo turns limited into the value stored
        // in 额度限制.
        ASSERT_TRUE(ExSql(QStringLiteral(
                              "UPDATE khlb SET 网络 = -1, 用户名 = ?, 密码 = ?, 额度限制 = ?, 额度 = ? WHERE 姓名 = ?"),
                          {user, hashPassword(password), yesNo(limited), credit, name}));
    }
    void startServer(BookingFn book = bookHeader)
    {
        server = std::make_unique<NetServer>(std::move(book));
        NetLimits limits;
        // A short login time-out, so silent peers in MisbehavingPeersDoNotStopTheServer are
        // dropped quickly.
        limits.loginTimeoutMs = 400;
        limits.loginDelayMs = 0; // the wrong passwords of these tests are not guesses
        server->setLimits(limits);
        QString error;
        // Listens on LocalHost, on a port the system picks.
        ASSERT_TRUE(server->start(0, &error, QHostAddress::LocalHost)) << error.toStdString();
    }
    // A station of client u1 (or another) that is logged in.
    std::unique_ptr<NetTestStation> station(const QString &user = QStringLiteral("u1"),
                                            const QString &password = QStringLiteral("p1"))
    {
        auto s = std::make_unique<NetTestStation>();
        EXPECT_TRUE(s->connectTo(server->port()));
        // Every accepting login reply contains 可用, with a limited credit or without one.
        EXPECT_TRUE(s->login(user, password).contains(QStringLiteral("可用")));
        return s;
    }
    static int booked(const QString &name)
    {
        // Counts the xzlb rows booked under a client's name.
        return GetRecordCount(QStringLiteral("xzlb"), QStringLiteral("姓名 = ?"), {name});
    }
    static double credit(const QString &name) { return GetKhzlByName(name).Ed; }

    std::unique_ptr<NetServer> server;
};

TEST_P(NetServerTest, LoginRefusalsCloseTheConnection)
{
    // 乙 is taken off network logins first, so u2 now fails like an unknown name.
    ASSERT_TRUE(ExSql(QStringLiteral("UPDATE khlb SET 网络 = 0 WHERE 姓名 = ?"), {QStringLiteral("乙")}));
    startServer();
    struct Case {
        const char *user;
        const char *password;
        const char *reply;
    };
    // Unknown or empty names and the switched-off u2 get Eb; a known name with a wrong or empty
    // password gets Ea.
    const Case cases[] = {
        {"nobody", "p1", "Eb"}, {"u1", "p2", "Ea"},
        {"u1", "", "Ea"},       {"u2", "p2", "Eb"}, // a client that takes no network orders is no account here
        {"", "", "Eb"},
    };
    for (const Case &c : cases) {
        NetTestStation s;
        ASSERT_TRUE(s.connectTo(server->port()));
        EXPECT_EQ(s.login(QString::fromUtf8(c.user), QString::fromUtf8(c.password)), QString::fromUtf8(c.reply))
            << c.user;
        EXPECT_TRUE(s.closedByServer()) << c.user << ": no odds block, the connection is closed";
    }
}

TEST_P(NetServerTest, LoginSendsTheCreditAndTheOdds)
{
    ASSERT_TRUE(ExSql(QStringLiteral("UPDATE khlb SET 网络 = -1 WHERE 姓名 = ?"), {QStringLiteral("乙")}));
    // A distinct odds value makes 甲's 特码 row easy to recognise as the first odds line.
    ASSERT_TRUE(ExSql(QStringLiteral("UPDATE pl SET 赔率 = 41.5 WHERE 姓名 = ? AND 玩法 = ?"),
                      {QStringLiteral("甲"), QStringLiteral("特码")}));
    QStringList logs;
    startServer();
    QObject::connect(server.get(), &NetServer::logLine, [&](const QString &l) { logs << l; });
    NetTestStation limited, unlimited;
    QStringList odds;
    ASSERT_TRUE(limited.connectTo(server->port()));
    // The password is sent with blanks around it; the reply carries 甲's credit of 1000.
    EXPECT_EQ(limited.login(QStringLiteral("u1"), QStringLiteral("  p1 "), &odds), QStringLiteral("可用余额：1000"))
        << "blanks around the password do not count";
    // One odds line for each row of pl under 甲.
    EXPECT_EQ(odds.size(), GetRecordCount(QStringLiteral("pl"), QStringLiteral("姓名 = ?"), {QStringLiteral("甲")}));
    EXPECT_EQ(odds.value(0), QStringLiteral("特码|41.5|10"));
    ASSERT_TRUE(unlimited.connectTo(server->port()));
    EXPECT_EQ(unlimited.login(QStringLiteral("u2"), QStringLiteral("p2")), QStringLiteral("可用额：无限制"));

    // The log lines may come after the replies, so the test waits up to about a second for both.
    for (int i = 0; i < 50 && logs.size() < 2; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(logs.size(), 2);
    // The first line is 甲's login, ending in its address, 127.0.0.1.
    EXPECT_TRUE(logs[0].endsWith(QStringLiteral("甲 登录成功，IP地址：127.0.0.1"))) << logs[0].toStdString();
}

TEST_P(NetServerTest, CreditDecidesAndIsLowered)
{
    startServer();
    auto s = station();
    // 600 on each of two numbers costs 1200, more than the 1000 credit: refused with Ea and the
    // credit, and nothing is booked.
    EXPECT_EQ(s->order(QStringLiteral("u1"), singleNumbers(600, 1200)), QStringLiteral("Ea:1000"));
    EXPECT_EQ(booked(QStringLiteral("甲")), 0);
    // 400 × 2 = 800 fits and leaves 1000 − 800 = 200.
    EXPECT_EQ(s->order(QStringLiteral("u1"), singleNumbers(400, 800)), QStringLiteral("可用余额：200"));
    EXPECT_EQ(booked(QStringLiteral("甲")), 1);
    EXPECT_EQ(credit(QStringLiteral("甲")), 200);
    // Network orders are booked with kSourceNetwork as their source.
    EXPECT_EQ(GetFieldValue(QStringLiteral("xzlb"), QStringLiteral("来源"), QStringLiteral("姓名 = ?"),
                            {QStringLiteral("甲")}),
              kSourceNetwork);

    auto u2 = station(QStringLiteral("u2"), QStringLiteral("p2"));
    // u2 has no limit, so even 2e6 is accepted.
    EXPECT_EQ(u2->order(QStringLiteral("u2"), singleNumbers(1e6, 2e6)), QStringLiteral("可用余额:无限制"));
}

TEST_P(NetServerTest, ResentOrderIsBookedOnce)
{
    startServer();
    auto s = station();
    const TXzRec o = singleNumbers(100, 200);
    // The same identifier twice: the second reply repeats the first instead of charging 200 again.
    EXPECT_EQ(s->order(QStringLiteral("u1"), o), QStringLiteral("可用余额：800"));
    EXPECT_EQ(s->order(QStringLiteral("u1"), o), QStringLiteral("可用余额：800"));
    EXPECT_EQ(booked(QStringLiteral("甲")), 1);
    EXPECT_EQ(credit(QStringLiteral("甲")), 800);
}

TEST_P(NetServerTest, RefusalsNameThePlayType)
{
    // Switches off 二肖 and 平特一肖 for 甲 alone, through 可用 = 0 in pl.
    ASSERT_TRUE(ExSql(QStringLiteral("UPDATE pl SET 可用 = 0 WHERE 姓名 = ? AND 玩法 IN ('二肖', '平特一肖')"),
                      {QStringLiteral("甲")}));
    startServer();
    auto s = station();
    auto u2 = station(QStringLiteral("u2"), QStringLiteral("p2"));
    // Negative amounts are refused with Eb and the play type, for a limited and an unlimited
    // client alike.
    EXPECT_EQ(s->order(QStringLiteral("u1"), singleNumbers(-50, -100)), QStringLiteral("Eb:散码"));
    EXPECT_EQ(u2->order(QStringLiteral("u2"), singleNumbers(-50, -100)), QStringLiteral("Eb:散码"));
    // A switched-off kind is refused with Ec, naming it.
    EXPECT_EQ(s->order(QStringLiteral("u1"),
                       netOrder(QStringLiteral("包特"), QStringLiteral("二肖"), QStringLiteral("鼠,牛"), 10, 10)),
              QStringLiteral("Ec:二肖(包特或特平)"));
    EXPECT_EQ(s->order(QStringLiteral("u1"),
                       netOrder(QStringLiteral("特平|平特一肖"), QStringLiteral("每注"), QStringLiteral("鼠"), 10, 10)),
              QStringLiteral("Ec:平特一肖(包特或特平)"));
    // 平特二肖 is still on, so the order is accepted: 10 is charged and 990 is left.
    EXPECT_EQ(s->order(QStringLiteral("u1"),
                       netOrder(QStringLiteral("特平|平特二肖"), QStringLiteral("每注"), QStringLiteral("\"鼠,牛\""),
                                10, 10)),
              QStringLiteral("可用余额：990"));
    // With 特码 switched off, a 散码 order is refused as well, so 散码 follows the 特码 row.
    ASSERT_TRUE(
        ExSql(QStringLiteral("UPDATE pl SET 可用 = 0 WHERE 姓名 = ? AND 玩法 = '特码'"), {QStringLiteral("甲")}));
    EXPECT_EQ(s->order(QStringLiteral("u1"), singleNumbers(5, 10)), QStringLiteral("Ec:散码"));
    // Only the 平特二肖 order was booked.
    EXPECT_EQ(booked(QStringLiteral("甲")), 1);
    EXPECT_EQ(credit(QStringLiteral("甲")), 990);
}

// Records a hostile or broken peer may send: none may book anything or move the credit.
TEST_P(NetServerTest, HostileRecordsAreRefusedAndBookNothing)
{
    // The real posting, so the posting tables are checked as well as xzlb.
    startServer(BookOrder);
    auto s = station();
    // All 49 numbers, 01 to 49, separated by commas.
    const QString all49 = [] {
        QStringList n;
        for (int i = 1; i <= 49; ++i)
            n << QString::asprintf("%02d", i);
        return n.join(u',');
    }();
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char *what;
        TXzRec order;
        const char *reply; // the start of the refusal
    };
    // The lines and the total must agree: all49 at 1000 each comes to 49000 against 0.1, and
    // singleNumbers(10, 500) comes to 20 against 500, so both are refused with Ed:总额.
    const Case cases[] = {
        {"negative total raising the credit", singleNumbers(10, -1000), "Eb:散码"},
        {"total below its lines", netOrder(QStringLiteral("散码"), QStringLiteral("每注"), all49, 1000, 0.1),
         "Ed:总额"},
        {"total above its lines", singleNumbers(10, 500), "Ed:总额"},
        {"shared total below its lines", netOrder(QStringLiteral("散码"), QStringLiteral("平摊"), all49, 4900, 49),
         "Ed:总额"},
        {"negative entry at 0 per number",
         netOrder(QStringLiteral("散码"), QStringLiteral("异额"), QStringLiteral("01=-5"), 0, -5), "Eb:散码"},
        {"negative entry beside a larger one",
         netOrder(QStringLiteral("散码"), QStringLiteral("异额"), QStringLiteral("01=10,02=-5"), 0, 5), "Eb:散码"},
        {"negative bundle", netOrder(QStringLiteral("包特"), QStringLiteral("二肖"), QStringLiteral("鼠,牛"), -10, -10),
         "Eb:"},
        {"unknown type", netOrder(QStringLiteral("ZZZ"), QStringLiteral("每注"), QStringLiteral("01"), 100, 100),
         "Ed:未知的下注类型"},
        {"unknown method", netOrder(QStringLiteral("散码"), QStringLiteral("ZZZ"), QStringLiteral("01"), 100, 100),
         "Ed:未知的下注类型"},
        {"unknown bundle type", netOrder(QStringLiteral("包特"), QStringLiteral("七肖"), QStringLiteral("鼠"), 10, 10),
         "Ed:未知的下注类型"},
        {"unknown any-position kind",
         netOrder(QStringLiteral("特平|平特七肖"), QStringLiteral("每注"), QStringLiteral("鼠"), 10, 10),
         "Ed:未知的下注类型"},
        {"huge amount", singleNumbers(1e300, 2e300), "Ed:单项金额超过9999999"},
        {"one over the line limit",
         netOrder(QStringLiteral("散码"), QStringLiteral("每注"), QStringLiteral("01"), 10000000, 10000000),
         "Ed:单项金额超过"},
        {"huge shared amount",
         netOrder(QStringLiteral("散码"), QStringLiteral("平摊"), QStringLiteral("01,02"), 1e300, 1e300),
         "Ed:单项金额超过"},
        {"huge entry", netOrder(QStringLiteral("散码"), QStringLiteral("异额"), QStringLiteral("01=1e300"), 0, 1e300),
         "Ed:单项金额超过"},
        {"infinite entry", netOrder(QStringLiteral("散码"), QStringLiteral("异额"), QStringLiteral("01=inf"), 0, 10),
         "Ed:金额无效"},
        {"entry that is no number",
         netOrder(QStringLiteral("散码"), QStringLiteral("异额"), QStringLiteral("01=abc"), 0, 10), "Ed:"},
        {"infinite amount", singleNumbers(inf, inf), "Ed:金额无效"},
        {"NaN total", singleNumbers(10, nan), "Ed:金额无效"},
        {"no number at all", netOrder(QStringLiteral("散码"), QStringLiteral("每注"), QStringLiteral("xyz"), 10, 0),
         "Ed:没有可下注"},
        {"empty range", netOrder(QStringLiteral("特段"), QStringLiteral("每注"), QStringLiteral("24-01"), 10, 0),
         "Ed:无效的特段"},
        {"bundle of nothing", netOrder(QStringLiteral("包特"), QStringLiteral("二肖"), QStringLiteral("xyz"), 10, 10),
         "Ed:没有找到项目"},
    };
    for (const Case &c : cases) {
        TXzRec order = c.order;
        // A fresh identifier for each case, so no case is answered as a resend of an earlier one.
        order.XzGuid = NewGuidStr();
        EXPECT_TRUE(s->order(QStringLiteral("u1"), order).startsWith(QString::fromUtf8(c.reply))) << c.what;
    }
    // No case left a row in xzlb or in any posting table.
    for (const char *table : {"xzlb", "SanMa", "BaoTe", "Plm"})
        EXPECT_EQ(GetRecordCount(QString::fromLatin1(table), QStringLiteral("1 = 1")), 0) << table;
    EXPECT_EQ(credit(QStringLiteral("甲")), 1000);
    // 10 × 2 = 20 taken from 1000.
    EXPECT_EQ(s->order(QStringLiteral("u1"), singleNumbers(10, 20)), QStringLiteral("可用余额：980"))
        << "the connection still serves";
}

// Bets whose items do not fit their kind, several of which cannot lose (一肖 over all twelve signs
// pays on every draw): refused like any unsound order, nothing booked, the credit untouched.
TEST_P(NetServerTest, BetsOutsideTheirKindsRulesAreRefused)
{
    startServer(BookOrder);
    auto s = station();
    // The full lists of signs and of tails, used where an item list spans its whole kind.
    const QString signs = QStringLiteral("鼠,牛,虎,兔,龙,蛇,马,羊,猴,鸡,狗,猪");
    const QString tails = QStringLiteral("尾0,尾1,尾2,尾3,尾4,尾5,尾6,尾7,尾8,尾9");
    // Full or repeated item lists, both halves of a pair such as 大,小, a range over every number,
    // and 特平 items that are not a group of the kind's size: all are refused with Ed.
    const TXzRec refused[] = {
        netOrder(QStringLiteral("包特"), QStringLiteral("一肖"), signs, 10, 10),
        netOrder(QStringLiteral("包特"), QStringLiteral("二肖"), signs, 10, 10),
        netOrder(QStringLiteral("包特"), QStringLiteral("大小"), QStringLiteral("大,小"), 10, 10),
        netOrder(QStringLiteral("包特"), QStringLiteral("单双"), QStringLiteral("单,双"), 10, 10),
        netOrder(QStringLiteral("包特"), QStringLiteral("特段"), QStringLiteral("01-49"), 10, 10),
        netOrder(QStringLiteral("包特"), QStringLiteral("二尾"), tails, 10, 10),
        netOrder(QStringLiteral("包特"), QStringLiteral("五肖"), QStringLiteral("鼠,鼠,鼠,鼠,鼠"), 10, 10),
        netOrder(QStringLiteral("特平|平特二肖"), QStringLiteral("每注"), QStringLiteral("鼠"), 10, 10),
        netOrder(QStringLiteral("特平|五不中"), QStringLiteral("每注"), QStringLiteral("01"), 10, 10),
    };
    for (const TXzRec &o : refused) {
        const QString reply = s->order(QStringLiteral("u1"), o);
        EXPECT_TRUE(reply.startsWith(QStringLiteral("Ed:"))) << o.XzMethod.toStdString() << ' ' << reply.toStdString();
    }
    for (const char *table : {"xzlb", "SanMa", "BaoTe", "Plm"})
        EXPECT_EQ(GetRecordCount(QString::fromLatin1(table), QStringLiteral("1 = 1")), 0) << table;
    EXPECT_EQ(credit(QStringLiteral("甲")), 1000);

    // Six sound bets of 10 each give six rows and leave 1000 − 60 = 940.
    const TXzRec accepted[] = {
        netOrder(QStringLiteral("包特"), QStringLiteral("一肖"), QStringLiteral("鼠"), 10, 10),
        netOrder(QStringLiteral("包特"), QStringLiteral("大小"), QStringLiteral("大"), 10, 10),
        netOrder(QStringLiteral("包特"), QStringLiteral("特段"), QStringLiteral("01-24"), 10, 10),
        netOrder(QStringLiteral("包特"), QStringLiteral("二尾"), QStringLiteral("尾0,尾1"), 10, 10),
        netOrder(QStringLiteral("特平|平特二肖"), QStringLiteral("每注"), QStringLiteral("\"鼠,牛\""), 10, 10),
        netOrder(QStringLiteral("特平|五不中"), QStringLiteral("每注"), QStringLiteral("\"01,02,03,04,05\""), 10, 10),
    };
    for (const TXzRec &o : accepted)
        EXPECT_TRUE(s->order(QStringLiteral("u1"), o).startsWith(QStringLiteral("可用余额：")))
            << o.XzMethod.toStdString();
    EXPECT_EQ(booked(QStringLiteral("甲")), 6);
    EXPECT_EQ(credit(QStringLiteral("甲")), 940);
}

// Fractional stakes lower the credit by exactly their amount on both engines: no integer column
// rounding them away, no binary drift after many orders.
TEST_P(NetServerTest, FractionalStakesKeepTheCreditExact)
{
    startServer(BookOrder);
    struct Case {
        double credit, stake;
        int orders;
        double creditAfter, bookedTotal;
        const char *lastReply;
    };
    // 0.4 × 100 = 40 leaves 60; 1.5 × 10 = 15 leaves 85; 0.1 × 100 = 10 from 9697 leaves 9687; 0.3
    // × 5 = 1.5 from 50.5 leaves 49. EXPECT_EQ compares exactly, so any drift from repeated binary
    // arithmetic fails it.
    const Case cases[] = {
        {100, 0.4, 100, 60, 40, "可用余额：60"},
        {100, 1.5, 10, 85, 15, "可用余额：85"},
        {9697, 0.1, 100, 9687, 10, "可用余额：9687"},
        {50.5, 0.3, 5, 49, 1.5, "可用余额：49"},
    };
    for (const Case &c : cases) {
        // Each case starts from an empty xzlb and its own credit, so the sum and the minimum below
        // see only this case's rows.
        ASSERT_TRUE(ExSql(QStringLiteral("DELETE FROM xzlb")));
        ASSERT_TRUE(ExSql(QStringLiteral("UPDATE khlb SET 额度 = ? WHERE 姓名 = ?"), {c.credit, QStringLiteral("甲")}));
        auto s = station();
        QString reply;
        for (int i = 0; i < c.orders; ++i)
            reply = s->order(QStringLiteral("u1"),
                             netOrder(QStringLiteral("散码"), QStringLiteral("每注"), QStringLiteral("01"), c.stake,
                                      c.stake));
        EXPECT_EQ(reply, QString::fromUtf8(c.lastReply)) << c.stake;
        EXPECT_EQ(credit(QStringLiteral("甲")), c.creditAfter) << c.stake << " x " << c.orders;
        EXPECT_EQ(booked(QStringLiteral("甲")), c.orders);
        // The booked amounts add up to stake × orders.
        EXPECT_EQ(GetFieldSum(QStringLiteral("xzlb"), QStringLiteral("总额")), c.bookedTotal);
        // The smallest row holds the stake itself, not a rounded value.
        EXPECT_EQ(
            GetFieldValue(QStringLiteral("xzlb"), QStringLiteral("MIN(总额)"), QStringLiteral("1 = 1")).toDouble(),
            c.stake);
    }
}

// An order identifier is how a resend is recognised: one that is missing or malformed cannot be
// booked, or the client's later orders would pass for resends of it.
TEST_P(NetServerTest, OrderIdentifiersMustBeWellFormed)
{
    startServer(BookOrder);
    auto s = station();
    struct Case {
        const char *id;
        bool accepted;
    };
    // Refused: empty, blank, too short, not hex, 31 and 33 hex digits, and SQL text. Accepted: 32
    // hex digits in either case, or the braced, hyphenated form; the three accepted ones differ in
    // their last digit, so each is a separate order.
    const Case cases[] = {
        {"", false},
        {" ", false},
        {"1", false},
        {"ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ", false},
        {"0123456789ABCDEF0123456789ABCDE", false},
        {"0123456789ABCDEF0123456789ABCDEF0", false},
        {"' OR 1=1 --", false},
        {"0123456789ABCDEF0123456789ABCDEF", true},
        {"0123456789abcdef0123456789abcdee", true},
        {"{01234567-89AB-CDEF-0123-456789ABCDED}", true},
    };
    int booked = 0;
    for (const Case &c : cases) {
        TXzRec o = singleNumbers(1, 2);
        o.XzGuid = QString::fromUtf8(c.id);
        const QString reply = s->order(QStringLiteral("u1"), o);
        EXPECT_EQ(reply.startsWith(QStringLiteral("可用余额：")), c.accepted) << c.id << ' ' << reply.toStdString();
        if (!c.accepted) {
            // Every refused identifier gets kReplyBadOrderId and no other refusal.
            EXPECT_EQ(reply, kReplyBadOrderId) << c.id;
        }
        booked += c.accepted ? 1 : 0;
    }
    EXPECT_EQ(this->booked(QStringLiteral("甲")), booked);
    // Each accepted order costs 1 × 2, so three accepted orders leave 994.
    EXPECT_EQ(credit(QStringLiteral("甲")), 1000 - 2 * booked);
}

// An order that costs nothing books a bet for free: refused, whatever makes its stake 0.
TEST_P(NetServerTest, OrdersThatCostNothingAreRefused)
{
    startServer(BookOrder);
    auto s = station();
    auto u2 = station(QStringLiteral("u2"), QStringLiteral("p2"));
    const QString all49 = [] {
        QStringList n;
        for (int i = 1; i <= 49; ++i)
            n << QString::asprintf("%02d", i);
        return n.join(u',');
    }();
    // Amounts of 0, negative zero or the smallest double, and amounts that come to 0 per line: 2.4
    // shared over 49 numbers is about 0.049 each, and TheLinesDecideTheStake shows shares kept to
    // one decimal (10 over three numbers books 9.9).
    const TXzRec cases[] = {
        netOrder(QStringLiteral("散码"), QStringLiteral("每注"), QStringLiteral("01"), 0.04, 0.04),
        netOrder(QStringLiteral("散码"), QStringLiteral("每注"), QStringLiteral("01"), 0, 0),
        netOrder(QStringLiteral("散码"), QStringLiteral("每注"), QStringLiteral("01"), -0.0, -0.0),
        netOrder(QStringLiteral("散码"), QStringLiteral("每注"), QStringLiteral("01"), 5e-324, 5e-324),
        netOrder(QStringLiteral("散码"), QStringLiteral("平摊"), all49, 2.4, 2.4),
        netOrder(QStringLiteral("散码"), QStringLiteral("异额"), QStringLiteral("01=0,02=0"), 0, 0),
        netOrder(QStringLiteral("包特"), QStringLiteral("一肖"), QStringLiteral("鼠"), 0.01, 0.01),
        netOrder(QStringLiteral("特平|二全中"), QStringLiteral("每注"), QStringLiteral("\"01,02\""), 0.04, 0.04),
    };
    for (const TXzRec &o : cases) {
        EXPECT_EQ(s->order(QStringLiteral("u1"), o), QStringLiteral("Ed:下注金额为0"))
            << o.XzItem.left(20).toStdString();
        // A new identifier keeps u2's copy from being taken as a resend.
        TXzRec again = o;
        again.XzGuid = NewGuidStr();
        EXPECT_EQ(u2->order(QStringLiteral("u2"), again), QStringLiteral("Ed:下注金额为0"))
            << "without a credit limit too";
    }
    EXPECT_EQ(GetRecordCount(QStringLiteral("xzlb"), QStringLiteral("1 = 1")), 0);
    EXPECT_EQ(credit(QStringLiteral("甲")), 1000);
}

// What is charged and booked is the sum of the lines, for every kind of order the program sends;
// shares rounded per line may leave that sum a little off the declared total.
TEST_P(NetServerTest, TheLinesDecideTheStake)
{
    startServer(BookOrder);
    auto u2 = station(QStringLiteral("u2"), QStringLiteral("p2"));
    struct Case {
        TXzRec order;
        double stake;
    };
    // Trace: 10 shared over three numbers is 3.3 each, so 9.9 is booked. 鼠 counts as four lines
    // here, so 鼠,01 at 5 is 5 × 5 = 25, and 01=5,鼠=10 is 5 + 4 × 10 = 45. 05-07 is three numbers
    // at 10 each, and the 二全中 groups at 3.3 each give 9.9.
    const Case cases[] = {
        {netOrder(QStringLiteral("散码"), QStringLiteral("平摊"), QStringLiteral("01,02,03"), 10, 10), 9.9},
        {netOrder(QStringLiteral("分组"), QStringLiteral("每注"), QStringLiteral("鼠,01"), 5, 25), 25},
        {netOrder(QStringLiteral("特段"), QStringLiteral("每注"), QStringLiteral("05-07"), 10, 30), 30},
        {netOrder(QStringLiteral("散码"), QStringLiteral("异额"), QStringLiteral("01=5,鼠=10"), 0, 45), 45},
        {netOrder(QStringLiteral("包特"), QStringLiteral("二肖"), QStringLiteral("鼠,牛"), 20, 20), 20},
        {netOrder(QStringLiteral("特平|二全中"), QStringLiteral("平摊"),
                  QStringLiteral("\"01,02\",\"03,04\",\"05,06\""), 3.3, 10),
         9.9},
        {netOrder(QStringLiteral("特平|总大"), QStringLiteral("每注"), QStringLiteral("总大"), 7, 7), 7},
    };
    for (const Case &c : cases) {
        // u2 has no limit, so only the booked amount shows what was charged.
        EXPECT_EQ(u2->order(QStringLiteral("u2"), c.order), QStringLiteral("可用余额:无限制"))
            << c.order.XzType.toStdString() << ' ' << c.order.XzItem.toStdString();
        // EXPECT_DOUBLE_EQ allows for the binary form of amounts such as 9.9.
        EXPECT_DOUBLE_EQ(GetFieldSum(QStringLiteral("xzlb"), QStringLiteral("总额"), QStringLiteral("WHERE ID = ?"),
                                     {c.order.XzGuid}),
                         c.stake);
    }
    auto s = station();
    // 鼠 alone at 5 is four lines, 20 charged to the limited client, which leaves 980.
    EXPECT_EQ(s->order(QStringLiteral("u1"),
                       netOrder(QStringLiteral("分组"), QStringLiteral("每注"), QStringLiteral("鼠"), 5, 20)),
              QStringLiteral("可用余额：980"));
    EXPECT_EQ(credit(QStringLiteral("甲")), 980);
}

TEST_P(NetServerTest, OrdersAreBookedOnlyForTheLoggedInClient)
{
    startServer();
    auto s = station();
    // The station logged in as u1 names u2 in its order, and it is refused with kReplyWrongUser.
    EXPECT_EQ(s->order(QStringLiteral("u2"), singleNumbers(10, 20)), kReplyWrongUser);
    EXPECT_EQ(booked(QStringLiteral("乙")), 0);
    EXPECT_EQ(booked(QStringLiteral("甲")), 0);
}

TEST_P(NetServerTest, FailedBookingLeavesTheCreditAndIsNotAccepted)
{
    // The booking fails after writing: the reply is kReplyNotBooked, and the credit and the book
    // stay as they were.
    startServer(bookThenFail);
    auto s = station();
    EXPECT_EQ(s->order(QStringLiteral("u1"), singleNumbers(100, 200)), kReplyNotBooked);
    EXPECT_EQ(credit(QStringLiteral("甲")), 1000);
    EXPECT_EQ(booked(QStringLiteral("甲")), 0);
}

TEST_P(NetServerTest, TwoStationsOfOneClientCannotOverspend)
{
    startServer();
    auto a = station();
    auto b = station();
    // Both records are on their way before either reply is read.
    a->send(encodeNetOrder(QStringLiteral("u1"), singleNumbers(300, 600)));
    b->send(encodeNetOrder(QStringLiteral("u1"), singleNumbers(300, 600)));
    // A credit of 1000 covers only one of the two 600 orders: one is accepted and leaves 400, the
    // other is refused with Ea.
    const QStringList replies = {a->line(), b->line()};
    EXPECT_EQ(replies.filter(QStringLiteral("可用余额：400")).size(), 1) << replies.join(u' ').toStdString();
    EXPECT_EQ(replies.filter(QStringLiteral("Ea:")).size(), 1);
    EXPECT_EQ(credit(QStringLiteral("甲")), 400);
    EXPECT_EQ(booked(QStringLiteral("甲")), 1);
}

TEST_P(NetServerTest, MisbehavingPeersDoNotStopTheServer)
{
    startServer();
    NetTestStation garbage, truncated, silent, leaving;
    ASSERT_TRUE(garbage.connectTo(server->port()));
    // Bytes that form no login block.
    garbage.send(QByteArray(5000, '\xFF'));
    ASSERT_TRUE(silent.connectTo(server->port()));
    auto half = station();
    // The first 600 bytes of an order and then nothing: a record cut off partway.
    half->send(encodeNetOrder(QStringLiteral("u1"), singleNumbers(1, 1)).left(600));
    ASSERT_TRUE(leaving.connectTo(server->port()));
    leaving.send(encodeLineBlock({QStringLiteral("u1"), QStringLiteral("p1")}));
    leaving.socket().abort(); // gone before the reply

    EXPECT_TRUE(garbage.closedByServer());
    EXPECT_TRUE(silent.closedByServer()) << "a peer that never logs in is dropped after the read time-out";
    EXPECT_TRUE(half->closedByServer()) << "so is one that stops inside a record";
    // After all of that, a new login still gets its order booked, and only that order.
    auto good = station();
    EXPECT_EQ(good->order(QStringLiteral("u1"), singleNumbers(10, 20)), QStringLiteral("可用余额：980"));
    EXPECT_EQ(booked(QStringLiteral("甲")), 1);
}

TEST_P(NetServerTest, StopClosesConnectionsAndTheServerStartsAgain)
{
    startServer();
    auto s = station();
    // The port is kept so that the restart and the second server use the same one.
    const quint16 port = server->port();
    server->stop();
    EXPECT_FALSE(server->isRunning());
    EXPECT_TRUE(s->closedByServer());
    QString error;
    // Once stopped, the server starts again on the same port.
    ASSERT_TRUE(server->start(port, &error, QHostAddress::LocalHost)) << error.toStdString();
    auto again = station();
    EXPECT_EQ(again->order(QStringLiteral("u1"), singleNumbers(10, 20)), QStringLiteral("可用余额：980"));

    NetServer second(bookHeader);
    // While the restarted server holds the port, another server cannot start, and it reports why.
    EXPECT_FALSE(second.start(port, &error, QHostAddress::LocalHost)) << "the port is in use";
    EXPECT_FALSE(error.isEmpty());
}

TEST_P(NetServerTest, AcceptedOrdersAreBookedByThePosting)
{
    QStringList logLines;
    // Collects the posting's log lines for the checks at the end.
    setOrderLogSink([&](const QString &line) { logLines << line; });
    startServer(BookOrder);
    QStringList reloads;
    QObject owner; // in this thread, like the main window
    // owner is the context object, so the slot runs when this thread processes events; the empty
    // list before processEvents shows the server did not wait for it.
    QObject::connect(server.get(), &NetServer::orderBooked, &owner, [&](const QString &name) { reloads << name; });
    auto s = station();
    // This thread handles no events while the order is answered: the server never waits for its owner.
    EXPECT_EQ(s->order(QStringLiteral("u1"), singleNumbers(10, 20)), QStringLiteral("可用余额：980"));
    EXPECT_TRUE(reloads.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(reloads, QStringList{QStringLiteral("甲")}) << "the owner reloads afterwards";
    server->stop();
    setOrderLogSink({});
    // The posting wrote 10 into column t02 of SanMa for 甲.
    EXPECT_EQ(GetFieldValue(QStringLiteral("SanMa"), QStringLiteral("t02"), QStringLiteral("姓名 = ?"),
                            {QStringLiteral("甲")}),
              QStringLiteral("10"));
    // The booked row carries the operator name from runtime().
    EXPECT_EQ(GetFieldValue(QStringLiteral("xzlb"), QStringLiteral("操作员"), QStringLiteral("姓名 = ?"),
                            {QStringLiteral("甲")}),
              runtime().operatorName);
    ASSERT_EQ(logLines.size(), 1) << "the posting logs the order; the server adds no line of its own";
    EXPECT_TRUE(logLines[0].contains(QStringLiteral("甲 01,02=10"))) << logLines[0].toStdString();
}

LHC_INSTANTIATE_BACKENDS(NetServerTest);

TEST(NetServerAutoStop, StopTimeIsSeenEvenWhenASecondIsSkipped)
{
    // The stop time is 20:25:00; autoStopDue(previous, now, at) is due when at lies after previous
    // and no later than now.
    const QTime at(20, 25, 0);
    struct Case {
        QTime previous, now;
        bool due;
    };
    // (20:24:59, 20:25:01] still contains 20:25:00, but a tick that starts at 20:25:00 does not,
    // so a server started at the stop time keeps running; 23:59:59 to 00:00:00 never reaches
    // 20:25.
    const Case cases[] = {
        {QTime(20, 24, 59), QTime(20, 25, 0), true},
        {QTime(20, 24, 59), QTime(20, 25, 1), true}, // the timer skipped 20:25:00
        {QTime(20, 25, 0), QTime(20, 25, 1), false}, // started at, or just after, the stop time
        {QTime(20, 30, 0), QTime(20, 30, 1), false},
        {QTime(23, 59, 59), QTime(0, 0, 0), false},
        {QTime(20, 24, 0), QTime(20, 24, 59), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NetServer::autoStopDue(c.previous, c.now, at), c.due) << c.now.toString().toStdString();
    // Across midnight: the span from 23:59:59 to 00:00:01 contains a stop time of 00:00:00.
    EXPECT_TRUE(NetServer::autoStopDue(QTime(23, 59, 59), QTime(0, 0, 1), QTime(0, 0, 0)));
}
