// The PostgreSQL server dies in the middle of the orders (stopped at once, as by a power cut) and
// comes back two seconds later, three times over: whatever the server answered must be true.
#include "NetTestStation.h"
#include "PrivatePostgres.h"
#include "TestDatabase.h"

#include "admin/Accounts.h"
#include "app/Runtime.h"
#include "entry/Posting.h"
#include "net/NetServer.h"
#include "store/Connect.h"
#include "store/DataAccess.h"
#include "store/Database.h"
#include "store/Password.h"

#include <QMutex>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <iostream>
#include <latch>
#include <map>
#include <thread>
#include <vector>

using namespace lhc;
using lhc::test::NetTestStation;
using lhc::test::PrivatePostgres;

namespace {

// Large enough that no order in the run is refused for credit; each booked order lowers it by 1,
// and the end of the test checks that.
constexpr double kCredit = 100000;
// A login on a busy machine may be slow; only one that never comes is a fault.
constexpr int kLoginPatienceMs = 60000;

// A fresh identifier for each order, so every order is new and only an explicit resend repeats
// one.
TXzRec oneOrder()
{
    TXzRec r;
    r.XzGuid = NewGuidStr();
    r.XzType = QStringLiteral("散码");
    r.XzMethod = QStringLiteral("每注");
    r.XzItem = QStringLiteral("07");
    r.XzJe = r.XzZe = 1;
    return r;
}

// An order as sent, paired with the last reply the station read for it.
struct Sent {
    TXzRec order;
    QString reply;
};

} // namespace

TEST(NetServerOutage, AnswersStayTrueWhenThePostgresServerDiesDuringCommits)
{
    if (!lhc::test::postgresAvailable())
        GTEST_SKIP() << "LHC_TEST_PG_URL is not set: no PostgreSQL here";
    PrivatePostgres pg;
    ASSERT_TRUE(pg.ok()) << pg.error().toStdString();
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(initDataDir(dir.path(), &error)) << error.toStdString();
    // operatorName is what bookings record as their operator.
    runtime().operatorName = QStringLiteral("主机");
    runtime().stationId = NewGuidStr();
    ASSERT_TRUE(ConnectDb(LoginType::Shared, pg.url(), &error)) << error.toStdString();
    ASSERT_TRUE(addAccount(QStringLiteral("甲"), kLevelClient));
    // 额度限制 = -1 puts u1 under a credit limit of kCredit, so each booking also lowers the credit.
    ASSERT_TRUE(ExSql(
        QStringLiteral("UPDATE khlb SET 网络 = -1, 用户名 = 'u1', 密码 = ?, 额度限制 = -1, 额度 = ? WHERE 姓名 = '甲'"),
        {hashPassword(QStringLiteral("p1")), kCredit}));
    QMutex logMutex;
    int logLines = 0;
    // Counts the posting's log lines; the mutex guards the counter because four stations book at
    // the same time.
    setOrderLogSink([&](const QString &) {
        QMutexLocker lock(&logMutex);
        ++logLines;
    });

    NetServer server(BookOrder);
    NetLimits limits;
    limits.loginDelayMs = 0;
    server.setLimits(limits);
    ASSERT_TRUE(server.start(0, &error, QHostAddress::LocalHost)) << error.toStdString();

    constexpr int kStations = 4;
    std::atomic<bool> done{false};
    std::vector<std::vector<Sent>> sent(kStations);
    std::vector<std::thread> stations;
    std::latch loggedIn(kStations); // the database goes down only once every station is in
    for (int i = 0; i < kStations; ++i)
        stations.emplace_back([&, i] {
            NetTestStation s;
            // Logins get a long wait; the orders after them use the normal one, because a missing
            // reply is recorded instead of waited out.
            s.setPatience(kLoginPatienceMs);
            const bool in = s.connectTo(server.port()) &&
                s.login(QStringLiteral("u1"), QStringLiteral("p1")).contains(QStringLiteral("可用"));
            s.setPatience(NetTestStation::kWaitMs);
            // Counted down whether or not the login worked, so the main thread never waits on a
            // station that gave up.
            loggedIn.count_down();
            if (!in) {
                ADD_FAILURE() << "station " << i << " did not log in";
                return;
            }
            while (!done) {
                const TXzRec o = oneOrder();
                s.send(encodeNetOrder(QStringLiteral("u1"), o));
                QString reply;
                // The reply may wait for the database to come back.
                for (int wait = 0; wait < 6 && (reply = s.line()) == QStringLiteral("<none>"); ++wait) {}
                // Each thread appends only to its own list, so sent needs no lock.
                sent[i].push_back({o, reply});
            }
        });
    loggedIn.wait();
    // Three rounds, each with 700 ms of orders, then a crash, then 2 s down before the server
    // resumes.
    for (int round = 0; round < 3; ++round) {
        QThread::msleep(700);
        ASSERT_TRUE(pg.crash()) << pg.error().toStdString();
        QThread::msleep(2000);
        ASSERT_TRUE(pg.resume()) << pg.error().toStdString();
    }
    // A last stretch of orders with the database up; each station then stops after its current
    // order.
    QThread::msleep(700);
    done = true;
    for (std::thread &t : stations)
        t.join();

    // A station told to send again gets the answer of the order it sent: booked once.
    NetTestStation again;
    again.setPatience(kLoginPatienceMs);
    ASSERT_TRUE(again.connectTo(server.port()));
    ASSERT_TRUE(again.login(QStringLiteral("u1"), QStringLiteral("p1")).contains(QStringLiteral("可用")));
    int resent = 0;
    for (std::vector<Sent> &list : sent)
        for (Sent &s : list)
            if (s.reply == kReplyResend) {
                ++resent;
                s.reply = again.order(QStringLiteral("u1"), s.order);
            }
    // The server stops before rows are counted, so no booking lands during the checks.
    server.stop();
    setOrderLogSink({});

    int total = 0;
    int acceptedCount = 0;
    std::map<QString, int> replies;
    for (const std::vector<Sent> &list : sent) {
        for (const Sent &s : list) {
            ++total;
            // Accepted replies carry different amounts, so the summary counts them under one key.
            ++replies[s.reply.startsWith(QStringLiteral("可用余额：")) ? QStringLiteral("可用余额：…") : s.reply];
            const int inBook = GetRecordCount(QStringLiteral("xzlb"), QStringLiteral("ID = ?"), {s.order.XzGuid});
            const bool accepted = s.reply.startsWith(QStringLiteral("可用余额："));
            acceptedCount += accepted ? 1 : 0;
            EXPECT_EQ(inBook, accepted ? 1 : 0) << "answered " << s.reply.toStdString();
        }
    }
    const int booked = GetRecordCount(QStringLiteral("xzlb"), QStringLiteral("1 = 1"));
    EXPECT_EQ(booked, acceptedCount) << "every order in the book was answered as booked";
    // One log line per booked row: an order lost in a crash must not have logged, and none may
    // have logged twice.
    EXPECT_EQ(logLines, booked) << "every booked order has its log line, none twice";
    // Each order costs 1, so the credit fell by exactly the number of orders booked.
    EXPECT_EQ(GetKhzlByName(QStringLiteral("甲")).Ed, kCredit - booked);
    EXPECT_GT(booked, 100);
    std::cout << total << " orders, " << booked << " booked, " << resent << " answered 'send again'; replies:";
    for (const auto &[reply, count] : replies)
        std::cout << ' ' << reply.toStdString() << " ×" << count;
    std::cout << '\n';
    Database::instance().close();
}
