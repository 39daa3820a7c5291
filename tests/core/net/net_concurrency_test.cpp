// Many stations booking at once: what the server accepts is booked exactly once, what it refuses is
// not booked, no credit is overspent, and the figures are those of the same orders booked one by one.
#include "NetTestStation.h"
#include "TestDatabase.h"

#include "admin/Accounts.h"
#include "app/Runtime.h"
#include "entry/Posting.h"
#include "net/NetOrderWriter.h"
#include "net/NetServer.h"
#include "store/DataAccess.h"
#include "store/Database.h"

#include <QCryptographicHash>
#include <QSemaphore>

#include <latch>
#include <map>
#include <mutex>
#include <thread>

#include <sys/resource.h>

using namespace lhc;
using lhc::test::DatabaseTest;
using lhc::test::NetTestStation;

namespace {

constexpr int kClients = 4;
constexpr int kCredit = 3000;
// Replies to many stations at once may be slow on a busy machine; only a missing one is a fault.
constexpr int kPatienceMs = 60000;
constexpr int kMostStations = 1000;

QString clientName(int c)
{
    return QStringLiteral("客%1").arg(c);
}
QString userOf(int c)
{
    return QStringLiteral("u%1").arg(c);
}

// A well-formed order identifier of its own for each name.
QString idOf(const QString &name)
{
    return QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}

TXzRec singleNumbers(const QString &id, const QString &items, double perNumber, int count)
{
    TXzRec o;
    o.XzGuid = id;
    o.XzType = QStringLiteral("散码");
    o.XzMethod = QStringLiteral("每注");
    o.XzItem = items;
    o.XzJe = perNumber;
    o.XzZe = perNumber * count;
    return o;
}

struct Sent {
    int client;
    TXzRec order;
    QString reply;
};

// What the stations were told, and what the database holds afterwards.
struct Outcome {
    QStringList xzlbIds;            // in booking order
    std::map<int, QString> figures; // client -> its 49 totals and summary
    std::map<int, int> credits;
};

Outcome readOutcome()
{
    Outcome o;
    GetFirstColumn(QStringLiteral("SELECT ID FROM xzlb ORDER BY 序号"), o.xzlbIds);
    for (int c = 0; c < kClients; ++c) {
        QStringList list;
        QString summary;
        GetSmhz(QStringLiteral("散码"), clientName(c), list, summary);
        o.figures[c] = list.join(u' ') + QLatin1Char('|') + summary;
        o.credits[c] = GetKhzlByName(clientName(c)).Ed;
    }
    return o;
}

} // namespace

class NetConcurrencyTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        for (int c = 0; c < kClients; ++c) {
            ASSERT_TRUE(addAccount(clientName(c), kLevelClient));
            // A password kept as typed (as rows written before hashing are) keeps 32 logins quick.
            ASSERT_TRUE(
                ExSql(QStringLiteral("UPDATE khlb SET 网络 = -1, 用户名 = ?, 密码 = 'p', 额度限制 = -1, 额度 = ? "
                                     "WHERE 姓名 = ?"),
                      {userOf(c), kCredit, clientName(c)}));
        }
        server = std::make_unique<NetServer>();
        NetLimits limits;
        limits.loginDelayMs = 0;
        limits.maxConnections = kMostStations + 100;
        limits.maxPerAddress = kMostStations + 100;
        server->setLimits(limits);
        QString error;
        ASSERT_TRUE(server->start(0, &error, QHostAddress::LocalHost)) << error.toStdString();
    }
    void TearDown() override
    {
        server.reset();
        DatabaseTest::TearDown();
    }

    // `stations` stations, spread over the clients, each sending `orders` orders as fast as the
    // replies come: new orders of 1 to 5 numbers, resends of their own earlier orders, and copies
    // of orders that another station of the same client sends at about the same moment.
    std::vector<Sent> runStations(int stations, int orders)
    {
        std::vector<Sent> sent;
        std::mutex mutex;
        std::latch loggedIn(stations), go(1);
        std::vector<std::thread> threads;
        for (int s = 0; s < stations; ++s) {
            threads.emplace_back([&, s] {
                const int client = s % kClients;
                std::vector<Sent> mine;
                NetTestStation station;
                station.setPatience(kPatienceMs);
                const bool ok = station.connectTo(server->port()) &&
                    station.login(userOf(client), QStringLiteral("p")).contains(QStringLiteral("可用"));
                loggedIn.count_down();
                go.wait();
                if (!ok) {
                    ADD_FAILURE() << "station " << s << " did not log in";
                    return;
                }
                for (int i = 0; i < orders; ++i) {
                    TXzRec order;
                    if (i % 7 == 6) {
                        order = mine.at(static_cast<size_t>(i / 2)).order; // a resend
                    } else {
                        // The same identifier always carries the same order, as a real resend does.
                        const QString id = idOf(i % 5 == 4 ? QStringLiteral("shared-%1-%2").arg(client).arg(i)
                                                           : QStringLiteral("s%1-o%2").arg(s).arg(i));
                        const int count = 1 + static_cast<int>(qHash(id) % 5);
                        QStringList numbers;
                        for (int n = 0; n < count; ++n)
                            numbers << QStringLiteral("%1").arg(1 + (i * 7 + n * 11) % 49, 2, 10, QLatin1Char('0'));
                        order = singleNumbers(id, numbers.join(u','), 10 + 5 * static_cast<int>(qHash(id) % 9), count);
                    }
                    mine.push_back({client, order, station.order(userOf(client), order)});
                }
                std::lock_guard lock(mutex);
                sent.insert(sent.end(), mine.begin(), mine.end());
            });
        }
        loggedIn.wait();
        go.count_down();
        for (auto &t : threads)
            t.join();
        return sent;
    }

    void checkAgainstReplay(const std::vector<Sent> &sent, int stations, int orders)
    {
        ASSERT_EQ(static_cast<int>(sent.size()), stations * orders) << "every station sent all its orders";
        QSet<QString> accepted, refused;
        std::map<QString, const Sent *> firstOf;
        for (const Sent &s : sent) {
            firstOf.emplace(s.order.XzGuid, &s);
            if (s.reply.startsWith(QStringLiteral("可用余额")))
                accepted.insert(s.order.XzGuid);
            else if (s.reply.startsWith(QStringLiteral("Ea:")))
                refused.insert(s.order.XzGuid);
            else
                ADD_FAILURE() << "unexpected reply " << s.reply.toStdString();
        }
        EXPECT_FALSE(refused.isEmpty()) << "the orders go beyond the credit";
        const Outcome concurrent = readOutcome();
        const QSet<QString> booked(concurrent.xzlbIds.cbegin(), concurrent.xzlbIds.cend());
        EXPECT_EQ(booked.size(), concurrent.xzlbIds.size()) << "no order is booked twice";
        EXPECT_EQ(booked, accepted) << "what was accepted is booked, and nothing else";
        for (const auto &[client, credit] : concurrent.credits)
            EXPECT_GE(credit, 0) << "credit of client " << client;

        // The accepted orders once more, one by one in the order they were booked, on empty tables.
        for (const char *table : {"Plm", "BaoTe", "SanMa", "xzlb"})
            ASSERT_TRUE(ExSql(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table)));
        ASSERT_TRUE(ExSql(QStringLiteral("UPDATE khlb SET 额度 = ?"), {kCredit}));
        for (const QString &id : concurrent.xzlbIds) {
            const Sent &s = *firstOf.at(id);
            NetOrder record;
            const QByteArray raw = encodeNetOrder(userOf(s.client), s.order);
            ASSERT_TRUE(decodeNetOrder(raw.constData(), raw.size(), &record));
            const NetOrderResult r = handleNetOrder(record, userOf(s.client), BookOrder);
            EXPECT_TRUE(r.booked) << id.toStdString() << ' ' << r.reply.toStdString();
        }
        const Outcome sequential = readOutcome();
        EXPECT_EQ(sequential.xzlbIds, concurrent.xzlbIds);
        EXPECT_EQ(sequential.figures, concurrent.figures);
        EXPECT_EQ(sequential.credits, concurrent.credits);
    }

    // Logged-in stations that send nothing, one socket each.
    std::vector<std::unique_ptr<NetTestStation>> idleStations(int count)
    {
        std::vector<std::unique_ptr<NetTestStation>> idle;
        for (int i = 0; i < count; ++i) {
            auto station = std::make_unique<NetTestStation>();
            station->setPatience(kPatienceMs);
            if (!station->connectTo(server->port()) ||
                !station->login(userOf(i % kClients), QStringLiteral("p")).contains(QStringLiteral("可用"))) {
                ADD_FAILURE() << "idle station " << i << " did not log in";
                break;
            }
            idle.push_back(std::move(station));
        }
        return idle;
    }

    std::unique_ptr<NetServer> server;
};

TEST_P(NetConcurrencyTest, EightStations)
{
    const std::vector<Sent> sent = runStations(8, 40);
    checkAgainstReplay(sent, 8, 40);
}

TEST_P(NetConcurrencyTest, ThirtyTwoStations)
{
    const std::vector<Sent> sent = runStations(32, 15);
    checkAgainstReplay(sent, 32, 15);
}

TEST_P(NetConcurrencyTest, OneHundredTwentyEightStations)
{
    const std::vector<Sent> sent = runStations(128, 8);
    checkAgainstReplay(sent, 128, 8);
}

// A thousand stations stay connected while a few of them post: each costs a socket, not a thread
// or a database connection, and none of them is dropped or kept waiting.
TEST_P(NetConcurrencyTest, AThousandConnectedStationsOfWhichEightPost)
{
    constexpr int kPosting = 8;
    constexpr int kNeededFiles = 2 * kMostStations + 300; // both ends of every connection live here
    rlimit files{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &files), 0);
    if (files.rlim_cur < kNeededFiles && files.rlim_max != RLIM_INFINITY && files.rlim_max < kNeededFiles)
        GTEST_SKIP() << "the hard limit of open files (" << files.rlim_max << ") is below " << kNeededFiles;
    if (files.rlim_cur < kNeededFiles) {
        files.rlim_cur = files.rlim_max;
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &files), 0);
    }
    auto idle = idleStations(kMostStations - kPosting);
    ASSERT_EQ(static_cast<int>(idle.size()), kMostStations - kPosting);
    const std::vector<Sent> sent = runStations(kPosting, 40);
    checkAgainstReplay(sent, kPosting, 40);
    // The idle ones are still served, the first and the last connected among them.
    for (const size_t i : {size_t{0}, idle.size() / 2, idle.size() - 1}) {
        const int client = static_cast<int>(i) % kClients;
        const QString reply = idle[i]->order(
            userOf(client), singleNumbers(idOf(QStringLiteral("idle-%1").arg(i)), QStringLiteral("01"), 1, 1));
        EXPECT_TRUE(reply.startsWith(QStringLiteral("可用余额")) || reply.startsWith(QStringLiteral("Ea:")))
            << i << ' ' << reply.toStdString();
    }
}

LHC_INSTANTIATE_BACKENDS(NetConcurrencyTest);

// The SQLite writer: a full queue is answered at once and books nothing; a failing order does not
// take the others of its batch with it.
class NetOrderWriterTest : public lhc::test::SqliteTest {
protected:
    void SetUp() override
    {
        SqliteTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(addAccount(clientName(0), kLevelClient));
        ASSERT_TRUE(ExSql(QStringLiteral("UPDATE khlb SET 网络 = -1, 用户名 = ?, 额度限制 = 0 WHERE 姓名 = ?"),
                          {userOf(0), clientName(0)}));
    }
    static NetOrderRequest request(const QString &name)
    {
        NetOrder record;
        const QByteArray raw = encodeNetOrder(userOf(0), singleNumbers(idOf(name), QStringLiteral("01,02"), 10, 2));
        decodeNetOrder(raw.constData(), raw.size(), &record);
        return checkNetOrder(record, userOf(0));
    }
};

TEST_F(NetOrderWriterTest, AFullQueueIsBusyAndAFailureStaysAlone)
{
    QSemaphore entered, release;
    auto book = [&](const TXzRec &o) {
        if (o.XzGuid == idOf(QStringLiteral("slow"))) {
            entered.release();
            release.acquire();
        }
        if (o.XzGuid == idOf(QStringLiteral("bad")))
            return TXzInfo{false, QStringLiteral("broken")};
        return BookOrder(o);
    };
    NetOrderWriter writer(book, 2);
    std::vector<std::thread> threads;
    std::map<QString, NetOrderResult> results;
    std::mutex mutex;
    auto send = [&](const QString &id) {
        threads.emplace_back([&, id] {
            const NetOrderResult r = writer.book(request(id));
            std::lock_guard lock(mutex);
            results[id] = r;
        });
    };
    send(QStringLiteral("slow"));
    entered.acquire(); // the writer is inside the first order; the next ones wait in the queue
    send(QStringLiteral("bad"));
    send(QStringLiteral("good"));
    for (int i = 0; i < 200 && writer.queued() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(writer.queued(), 2);
    EXPECT_EQ(writer.book(request(QStringLiteral("late"))).reply, kReplyBusy);
    release.release();
    for (auto &t : threads)
        t.join();
    EXPECT_TRUE(results[QStringLiteral("slow")].booked);
    EXPECT_TRUE(results[QStringLiteral("good")].booked) << "booked again alone after its batch failed";
    EXPECT_EQ(results[QStringLiteral("bad")].reply, kReplyNotBooked);
    QStringList ids, expected{idOf(QStringLiteral("good")), idOf(QStringLiteral("slow"))};
    GetFirstColumn(QStringLiteral("SELECT ID FROM xzlb ORDER BY ID"), ids);
    expected.sort();
    EXPECT_EQ(ids, expected);
}
