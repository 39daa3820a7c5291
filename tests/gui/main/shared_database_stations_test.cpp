// Two stations on one PostgreSQL database whose UDP refresh ports are apart (as on two sites): a
// posting on one (lhc-cli, on its own data folder) reaches the other's figures through the
// database's change notice.
#include "MainWindowFixture.h"
#include "Screenshot.h"

#include "CliRun.h"
#include "main/NetControl.h"
#include "net/ChangeFeed.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>

using namespace lhc;

namespace {

class SharedDatabaseStations : public testing::Test, public test::MainWindowFixture {
protected:
    void SetUp() override
    {
        if (!test::postgresAvailable())
            GTEST_SKIP() << "LHC_TEST_PG_URL is not set";
        db = std::make_unique<test::TestDatabase>(test::Backend::Postgres);
        ASSERT_TRUE(db->ok()) << db->error().toStdString();
        // This window listens on a UDP port of its own: the other station's LAN notice (to the
        // usual port) never reaches it.
        open();
    }
    void TearDown() override
    {
        if (window)
            close();
        db.reset();
    }
    bool waitFor(const std::function<bool()> &done, int ms = 10000)
    {
        QDeadlineTimer deadline(ms);
        while (!done() && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
    test::CliRun postThere(const QString &bet)
    {
        return test::runCli(there.path(),
                            {QStringLiteral("--db"), db->url(), QStringLiteral("post"), kDefaultClient, bet});
    }

    std::unique_ptr<test::TestDatabase> db;
    QTemporaryDir there;
};

} // namespace

TEST_F(SharedDatabaseStations, APostingOnAnotherStationReachesTheFiguresThroughTheDatabase)
{
    auto *net = window->findChild<NetControl *>();
    ASSERT_NE(net, nullptr);
    ASSERT_TRUE(waitFor([&] { return net->changeFeed()->listeningToDatabase(); }));
    int reloads = 0;
    QObject::connect(net, &NetControl::refreshRequested, [&] { ++reloads; });

    const test::CliRun post = postThere(QStringLiteral("09=70"));
    ASSERT_EQ(post.code, 0) << post.err.toStdString();
    ASSERT_TRUE(waitFor([&] { return text(QStringLiteral("leSmHz09")) == QStringLiteral("70"); }))
        << text(QStringLiteral("leSmHz09")).toStdString();
    EXPECT_EQ(text(QStringLiteral("EtSm09")), QStringLiteral("70"));
    test::saveScreenshot(window.get(), QStringLiteral("shared_database_stations"));
    waitFor([] { return false; }, 700);
    EXPECT_EQ(reloads, 1) << "one change, one reload";

    // With 自动刷新内网数据 off the notice is not acted on.
    Settings::instance().set(Key::DATArefresh, false);
    ASSERT_EQ(postThere(QStringLiteral("09=30")).code, 0);
    waitFor([] { return false; }, 1000);
    EXPECT_EQ(text(QStringLiteral("leSmHz09")), QStringLiteral("70"));
    EXPECT_EQ(reloads, 1);
    Settings::instance().set(Key::DATArefresh, true);
}
