/*
 * Tests the web side of `serve` through WebStation, with WebClient speaking HTTP to the page it
 * starts. The first two tests log in as the host operator to get a session token and open the
 * event stream. They then wait for a "figures" event after a posting made by another run, either
 * on the same folder or on a shared PostgreSQL database. The first test also checks that the JSON
 * endpoints equal the `--json` output of the matching CLI commands. The last test covers option
 * and setting errors of `serve` and the case where no web page is started. json() turns a CLI run
 * into a document while flagging a non-zero exit.
 */
#include "TestDatabase.h"
#include "WebClient.h"
#include "WebStation.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace lhc::test;

namespace {

// A failed run is reported but still parsed; unparsable output gives a null document, so the
// comparison fails instead of crashing.
QJsonDocument json(const CliRun &run)
{
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    return QJsonDocument::fromJson(run.out.toUtf8());
}

// The page of `serve` shows what lhc-cli prints, and a posting by another lhc-cli run on the same
// folder reaches an open stream through the refresh notice.
TEST(ServeWeb, ServesTheBookAndFollowsOtherRunsPostings)
{
    WebStation station;
    ASSERT_EQ(station.cli({QStringLiteral("post"), QStringLiteral("甲"), QStringLiteral("05=100 12=50")}).code, 0);
    const QString url = station.start();
    ASSERT_FALSE(url.isEmpty()) << station.output().toStdString();
    // Without an address option the page listens on loopback only.
    EXPECT_TRUE(url.startsWith(QStringLiteral("http://127.0.0.1:")));
    // On the loopback address the log must not carry this notice.
    EXPECT_FALSE(station.output().contains(QStringLiteral("不加密监听")));

    WebClient client(url);
    // An empty token means the login was refused.
    const QByteArray token = client.login(QStringLiteral("主机"), kWebPassword).sessionToken();
    ASSERT_FALSE(token.isEmpty());
    // Each endpoint must hold exactly what the CLI prints for the same book.
    EXPECT_EQ(client.get(QStringLiteral("/api/exposure"), token).json(),
              json(station.cli({QStringLiteral("exposure"), QStringLiteral("--json")})));
    EXPECT_EQ(client.get(QStringLiteral("/api/risk"), token).json(),
              json(station.cli({QStringLiteral("risk"), QStringLiteral("--json")})));

    // The first "figures" event arrives soon after the stream opens, before any new posting, so it
    // is read off first and the next one is the update.
    auto stream = client.stream(QStringLiteral("/api/events"), token);
    ASSERT_EQ(stream->status(), 200);
    ASSERT_FALSE(stream->nextEvent("figures", 10000).isEmpty());
    ASSERT_EQ(station.cli({QStringLiteral("post"), QStringLiteral("甲"), QStringLiteral("07=33")}).code, 0);
    // Index 6 of the 号码 array is number 07, which should now carry the 33 just posted.
    const QJsonObject update = QJsonDocument::fromJson(stream->nextEvent("figures", 2000)).object();
    EXPECT_EQ(
        update[QStringLiteral("exposure")][QStringLiteral("号码")].toArray().at(6)[QStringLiteral("金额")].toDouble(),
        33);

    // The station is stopped before its output is read, so the log is complete.
    station.stop();
    const QString log = station.output();
    // The successful login is logged with the operator and the client IP, while the password never
    // appears in the log.
    EXPECT_TRUE(log.contains(QStringLiteral("网页登录成功：主机，IP地址：127.0.0.1"))) << log.toStdString();
    EXPECT_FALSE(log.contains(kWebPassword));
}

// A station on another computer posts on the shared PostgreSQL database: its notice reaches the page
// through the database (its LAN notices go to another port here).
TEST(ServeWeb, FollowsAnotherStationThroughTheSharedDatabase)
{
    // This test needs a real PostgreSQL server, named by the environment variable.
    if (!postgresAvailable())
        GTEST_SKIP() << "LHC_TEST_PG_URL is not set";
    FreshPostgresDatabase database;
    ASSERT_TRUE(database.ok()) << database.error().toStdString();
    // The station serves from the fresh shared database instead of its own folder.
    WebStation station(database.url());
    const QString url = station.start();
    ASSERT_FALSE(url.isEmpty()) << station.output().toStdString();
    WebClient client(url);
    const QByteArray token = client.login(QStringLiteral("主机"), kWebPassword).sessionToken();
    // The stream query option is passed as it stands; with it, the update must come through the
    // database, as the test's comment says.
    auto stream = client.stream(QStringLiteral("/api/events?trbt=off"), token);
    ASSERT_EQ(stream->status(), 200);
    ASSERT_FALSE(stream->nextEvent("figures", 10000).isEmpty());

    // A separate data folder means the posting run shares nothing with the station except the
    // database.
    QTemporaryDir elsewhere;
    const CliRun post = runCli(elsewhere.path(),
                               {QStringLiteral("--db"), database.url(), QStringLiteral("post"), QStringLiteral("甲"),
                                QStringLiteral("08=44")});
    ASSERT_EQ(post.code, 0) << post.err.toStdString();
    // Index 7 is number 08, which should carry the 44 posted by the other run.
    const QJsonObject update = QJsonDocument::fromJson(stream->nextEvent("figures", 2000)).object();
    EXPECT_EQ(
        update[QStringLiteral("exposure")][QStringLiteral("号码")].toArray().at(7)[QStringLiteral("金额")].toDouble(),
        44);
}

TEST(ServeWeb, WebOptionsAndSettings)
{
    WebStation station;
    // A host name is refused for --web-address: only an IP is accepted, and the exit code is 2
    // with a message that quotes the value.
    CliRun bad = station.cli({QStringLiteral("serve"), QStringLiteral("--port"), QStringLiteral("0"),
                              QStringLiteral("--web-port"), QStringLiteral("0"), QStringLiteral("--web-address"),
                              QStringLiteral("far.away")});
    EXPECT_EQ(bad.code, 2);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("--web-address 的值“far.away”不是 IP 地址。")))
        << bad.err.toStdString();

    // A certificate that cannot be read stops serve: it never falls back to plain HTTP.
    ASSERT_EQ(station
                  .cli({QStringLiteral("settings"), QStringLiteral("set"), QStringLiteral("WEBCERT"),
                        station.dir() + QStringLiteral("/none.pem")})
                  .code,
              0);
    ASSERT_EQ(station
                  .cli({QStringLiteral("settings"), QStringLiteral("set"), QStringLiteral("WEBKEY"),
                        station.dir() + QStringLiteral("/none.pem")})
                  .code,
              0);
    // With the unreadable certificate, serve exits with code 1 instead of serving plain HTTP.
    CliRun noCert = station.cli({QStringLiteral("serve"), QStringLiteral("--port"), QStringLiteral("0"),
                                 QStringLiteral("--address"), QStringLiteral("127.0.0.1"), QStringLiteral("--web-port"),
                                 QStringLiteral("0")});
    EXPECT_EQ(noCert.code, 1);
    EXPECT_TRUE(noCert.err.contains(QStringLiteral("开启网页服务：无法读取 "))) << noCert.err.toStdString();

    // Without --web-port the setting decides: here 0, no page.
    ASSERT_EQ(
        station.cli({QStringLiteral("settings"), QStringLiteral("set"), QStringLiteral("WEBCERT"), QString()}).code, 0);
    ASSERT_EQ(
        station.cli({QStringLiteral("settings"), QStringLiteral("set"), QStringLiteral("WEBKEY"), QString()}).code, 0);
    // QProcess is used directly because serve keeps running, so a blocking CLI run would never
    // return; merged channels gather all its output in one place.
    QProcess serve;
    serve.setProcessChannelMode(QProcess::MergedChannels);
    serve.start(qEnvironmentVariable("LHC_CLI"),
                {QStringLiteral("--data-dir"), station.dir(), QStringLiteral("serve"), QStringLiteral("--port"),
                 QStringLiteral("0"), QStringLiteral("--address"), QStringLiteral("127.0.0.1")});
    QString out;
    // The loop polls for up to 150 × 100 ms, about 15 s, until the port notice appears.
    for (int i = 0; i < 150 && !out.contains(QStringLiteral("请将端口")); ++i) {
        serve.waitForReadyRead(100);
        out += QString::fromUtf8(serve.readAll());
    }
    // The process is terminated and then given up to 15 s to exit, so it does not outlive the
    // test.
    serve.terminate();
    serve.waitForFinished(15000);
    EXPECT_TRUE(out.contains(QStringLiteral("请将端口"))) << out.toStdString();
    // No web-service line in the output means no page was started on this setting.
    EXPECT_FALSE(out.contains(QStringLiteral("网页服务"))) << out.toStdString();
}

} // namespace
