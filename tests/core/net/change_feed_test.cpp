/*
 * Tests how a ChangeFeed turns committed changes of other stations into noticeArrived signals,
 * heard from the PostgreSQL database, from UDP refresh datagrams on the LAN, or both. Changes are
 * made through Transaction and noteChange under a swapped runtime().stationId, and a Recorder
 * gathers the feed's signals. waitUntil pumps the Qt event loop until the expected notices have
 * come or a deadline passes. The PostgreSQL cases skip without a configured test server, and the
 * reconnect case starts and restarts its own server through a script.
 */
#include "TestDatabase.h"

#include "app/Runtime.h"
#include "entry/Posting.h"
#include "entry/PrepareOrder.h"
#include "net/ChangeFeed.h"
#include "net/WireCodec.h"
#include "store/Database.h"
#include "store/DefaultData.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <gtest/gtest.h>

using namespace lhc;
using lhc::test::Backend;
using lhc::test::TestDatabase;

namespace {

// Two 32-character station ids: kHere is this process's own, kOther the one the heard notices must
// come from.
const QString kHere = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
const QString kOther = QStringLiteral("BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB");

bool waitUntil(const std::function<bool()> &done, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    // Pumps the Qt event loop in slices of up to 20 ms, since the feed's sockets only deliver
    // through it.
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // done() is asked once more, so a condition met right at the deadline still counts.
    return done();
}

void settle(int ms)
{
    // The condition never holds, so events are processed for the whole span and late notices can
    // arrive.
    waitUntil([] { return false; }, ms);
}

// A committed change as another station makes it: with that station's id.
void changeOf(const QString &station, ChangeKind kind, const QString &client = {})
{
    const QString own = runtime().stationId;
    // noteChange and commit run under the other id, so the feed does not take the change as its
    // own; the own id is put back afterwards.
    runtime().stationId = station;
    Transaction tx;
    noteChange(kind, client);
    tx.commit();
    runtime().stationId = own;
}

struct Heard {
    QString station;
    QList<DataChange> changes;
    StationNotice::Source source;
};

class Recorder {
public:
    // Collects every notice in arrival order; the lambda captures this, so the Recorder must stay
    // alive while the feed can emit.
    explicit Recorder(ChangeFeed &feed)
    {
        QObject::connect(&feed, &ChangeFeed::noticeArrived, [this](const StationNotice &n) {
            heard.push_back({n.station, n.changes, n.source});
        });
    }
    std::vector<Heard> heard;
};

class PostgresFeedTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!test::postgresAvailable())
            GTEST_SKIP() << "LHC_TEST_PG_URL is not set";
        db = std::make_unique<TestDatabase>(Backend::Postgres);
        ASSERT_TRUE(db->ok()) << db->error().toStdString();
        // The id is set before following the database, and the wait for the LISTEN makes sure no
        // later change is missed.
        runtime().stationId = kHere;
        feed.followDatabase();
        ASSERT_TRUE(waitUntil([this] { return feed.listeningToDatabase(); }));
    }
    void TearDown() override
    {
        // The feed stops before the database is closed.
        feed.stop();
        db.reset();
    }
    std::unique_ptr<TestDatabase> db;
    ChangeFeed feed;
};

} // namespace

// Committed changes of another station arrive with what changed; rolled-back work and this
// station's own changes never do.
TEST_F(PostgresFeedTest, OnlyCommittedChangesOfOtherStationsArrive)
{
    Recorder r(feed);
    // The changes below are made as kOther, so they count as another station's.
    runtime().stationId = kOther;
    {
        // A posting rolled back by the transaction around it.
        Transaction outer;
        TXzRec order = makeOrder(kDefaultClient, QStringLiteral("散码"), QStringLiteral("每注"), QStringLiteral("09"),
                                 70, 70);
        ASSERT_TRUE(PrepareOrder(order));
        ASSERT_TRUE(PostOrder(order).Success);
    }
    {
        Transaction tx;
        noteChange(ChangeKind::Accounts, QStringLiteral("张三"));
        {
            Transaction savepoint;
            noteChange(ChangeKind::Odds, QStringLiteral("李四"));
        } // the savepoint is rolled back, its notice with it
        ASSERT_TRUE(tx.commit());
    }
    TXzRec order = makeOrder(kDefaultClient, QStringLiteral("散码"), QStringLiteral("每注"), QStringLiteral("09"), 70,
                             70);
    ASSERT_TRUE(PrepareOrder(order));
    ASSERT_TRUE(PostOrder(order).Success);
    // Back to this station: its own Orders change must not arrive.
    runtime().stationId = kHere;
    changeOf(kHere, ChangeKind::Orders, kDefaultClient);

    ASSERT_TRUE(waitUntil([&] { return r.heard.size() >= 2; }));
    // After the two expected notices, 300 ms more let a wrong third one show up before the exact
    // count is checked.
    settle(300);
    ASSERT_EQ(r.heard.size(), 2u);
    EXPECT_EQ(r.heard[0].station, kOther);
    EXPECT_EQ(r.heard[0].changes, (QList<DataChange>{{ChangeKind::Accounts, QStringLiteral("张三")}}));
    EXPECT_EQ(r.heard[1].changes, (QList<DataChange>{{ChangeKind::Orders, kDefaultClient}}));
    EXPECT_EQ(r.heard[1].source, StationNotice::Source::Database);
}

// A station on the database also sends the LAN's UDP notice: one change is one notice whichever
// comes first. A station heard only on the LAN (an older program) still counts, a moment later.
TEST_F(PostgresFeedTest, OneChangeIsOneNoticeWhenItComesBothWays)
{
    QString error;
    // Port 0 lets the system choose a free port, read back with lanPort().
    ASSERT_TRUE(feed.listenLan(0, &error, QHostAddress::LocalHost)) << error.toStdString();
    QUdpSocket lan;
    Recorder r(feed);
    auto udp = [&](const QString &station) {
        lan.writeDatagram(encodeRefresh(station), QHostAddress::LocalHost, feed.lanPort());
    };

    udp(kOther); // the UDP notice first, the database's after it
    // A short pause so that the datagram is taken before the database change is made.
    settle(20);
    changeOf(kOther, ChangeKind::Orders, QStringLiteral("张三"));
    ASSERT_TRUE(waitUntil([&] { return !r.heard.empty(); }));
    changeOf(kOther, ChangeKind::Orders, QStringLiteral("张三")); // the database's first this time
    ASSERT_TRUE(waitUntil([&] { return r.heard.size() >= 2; }));
    udp(kOther);
    // Twice the grace time would let a held-back datagram through if it had not been merged, and
    // two notices, both from the database, show that it was.
    settle(ChangeFeed::kLanGraceMs * 2);
    ASSERT_EQ(r.heard.size(), 2u);
    EXPECT_EQ(r.heard[0].source, StationNotice::Source::Database);
    EXPECT_EQ(r.heard[1].source, StationNotice::Source::Database);

    const QString older = QStringLiteral("CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC");
    // A station never heard through the database is delivered from the LAN once the grace time has
    // passed.
    udp(older);
    ASSERT_TRUE(waitUntil([&] { return r.heard.size() >= 3; }));
    EXPECT_EQ(r.heard[2].station, older);
    EXPECT_EQ(r.heard[2].source, StationNotice::Source::Lan);
}

// On SQLite the LAN's notices are all there is, and they count at once.
TEST(ChangeFeed, WithoutADatabaseToListenToLanNoticesCountAtOnce)
{
    test::TestDatabase db(Backend::Sqlite);
    ASSERT_TRUE(db.ok());
    runtime().stationId = kHere;
    ChangeFeed feed;
    feed.followDatabase();
    // On SQLite there is nothing to LISTEN to.
    EXPECT_FALSE(feed.listeningToDatabase());
    QString error;
    ASSERT_TRUE(feed.listenLan(0, &error, QHostAddress::LocalHost)) << error.toStdString();
    Recorder r(feed);
    QUdpSocket lan;
    // kHere's own datagram is dropped, and only kOther's is heard.
    lan.writeDatagram(encodeRefresh(kHere), QHostAddress::LocalHost, feed.lanPort());
    lan.writeDatagram(encodeRefresh(kOther), QHostAddress::LocalHost, feed.lanPort());
    // Half the grace time is enough, so LAN notices are not held back here.
    ASSERT_TRUE(waitUntil([&] { return !r.heard.empty(); }, ChangeFeed::kLanGraceMs / 2));
    settle(100);
    ASSERT_EQ(r.heard.size(), 1u);
    EXPECT_EQ(r.heard[0].station, kOther);
    EXPECT_EQ(r.heard[0].source, StationNotice::Source::Lan);
}

// The database server restarts: the station connects again, LISTENs again, says so (so that the
// figures are reloaded), and hears the changes made after it.
TEST(ChangeFeedReconnect, AServerRestartRenewsTheListen)
{
    if (!test::postgresAvailable())
        GTEST_SKIP() << "LHC_TEST_PG_URL is not set";
    // The script takes start, restart or stop and the data folder; start prints the connection
    // URL.
    const QString script =
        QDir(QStringLiteral(LHC_TEST_SOURCE_DIR)).filePath(QStringLiteral("../../../scripts/pg-test-server.sh"));
    QTemporaryDir dir;
    // The server runs as the user postgres, who must reach its folder inside this one.
    QFile::setPermissions(dir.path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    auto server = [&](const QString &command) {
        QProcess p;
        p.start(QStringLiteral("bash"), {script, command, dir.filePath(QStringLiteral("pg"))});
        p.waitForFinished(60000);
        // Each call may take up to a minute, and a non-zero exit shows the script's standard
        // error.
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    const QString url = server(QStringLiteral("start"));
    ASSERT_TRUE(url.startsWith(QStringLiteral("postgresql://")));
    QString error;
    ASSERT_TRUE(Database::instance().open(url, &error)) << error.toStdString();
    runtime().stationId = kHere;
    {
        ChangeFeed feed;
        // Short retry delays keep the reconnect well within the test's waits.
        feed.setRetryDelays(100, 400);
        int lost = 0;
        int resynced = 0;
        QObject::connect(&feed, &ChangeFeed::databaseLost, [&] { ++lost; });
        QObject::connect(&feed, &ChangeFeed::resynced, [&] { ++resynced; });
        Recorder r(feed);
        feed.followDatabase();
        ASSERT_TRUE(waitUntil([&] { return feed.listeningToDatabase(); }));

        server(QStringLiteral("restart"));
        // Up to 20 s for the restart: the feed must reach one resync and report the loss at least
        // once.
        ASSERT_TRUE(waitUntil([&] { return resynced == 1; }, 20000)) << "lost " << lost;
        EXPECT_GE(lost, 1);
        EXPECT_TRUE(feed.listeningToDatabase());

        // The database connection is closed and opened again, so the change below is written
        // through a fresh one.
        Database::instance().close();
        ASSERT_TRUE(Database::instance().open(url, &error)) << error.toStdString();
        changeOf(kOther, ChangeKind::Orders, QStringLiteral("张三"));
        EXPECT_TRUE(waitUntil([&] { return r.heard.size() == 1; }));
        // The feed lives in its own scope, so it is stopped and gone before the database closes
        // and the server stops.
        feed.stop();
    }
    Database::instance().close();
    server(QStringLiteral("stop"));
}
