/*
 * Checks four things about the web view's figures. Its JSON must match what lhc-cli prints with
 * --json on the same database. Its keep and risk figures must agree with Allocation's own numbers.
 * Bad parameters and paths must be refused, and the event stream must send fresh figures after
 * each commit. SetUp books five orders: 甲 on 05 and 12 at 100 each and on 05 at 12.5, 庄 on 05 at
 * 30, a 包特 order of 100 and a 特平|三中二 order of 10. Every expected number below is traced from
 * these.
 */
#include "WebFixture.h"

#include "CliRun.h"
#include "exposure/Allocation.h"
#include "store/Database.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace lhc;
using namespace lhc::test;

namespace {

class WebFigures : public WebFixture {
protected:
    void SetUp() override
    {
        WebFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // 甲's three 散码 lines come to 212.5, of which 112.5 is on 05. 庄's 30 on 05 counts against
        // them.
        postSingles(QStringLiteral("甲"), QStringLiteral("05,12"), 100);
        postSingles(QStringLiteral("甲"), QStringLiteral("05"), 12.5);
        postSingles(QStringLiteral("庄"), QStringLiteral("05"), 30);
        post(QStringLiteral("甲"), QStringLiteral("包特"), QStringLiteral("二肖"), QStringLiteral("鼠,牛"), 100, 100);
        post(QStringLiteral("甲"), QStringLiteral("特平|三中二"), QStringLiteral("每注"),
             QStringLiteral("\"01,02,03\""), 10, 10);
    }
    // What lhc-cli prints with --json on the same database.
    QJsonDocument cliJson(const QStringList &args)
    {
        // An SQLite test database has no URL and the CLI finds it in the data directory. A
        // PostgreSQL one is passed with --db.
        QStringList full = db->url().isEmpty() ? QStringList{} : QStringList{QStringLiteral("--db"), db->url()};
        full << args << QStringLiteral("--json");
        const CliRun run = runCli(db->dataDir(), full);
        EXPECT_EQ(run.code, 0) << run.err.toStdString();
        return QJsonDocument::fromJson(run.out.toUtf8());
    }
};

// The page's figures are the command line's, table for table, on both engines.
TEST_P(WebFigures, JsonIsWhatTheCommandLinePrints)
{
    start();
    const QByteArray token = login();
    struct Case {
        QString path;
        QStringList cli;
    };
    // Each path is paired with the CLI arguments for the same view: the trbt, level and name
    // parameters become --trbt, --level and a bare name.
    const Case cases[] = {
        {QStringLiteral("/api/exposure"), {QStringLiteral("exposure")}},
        {QStringLiteral("/api/exposure?trbt=off"),
         {QStringLiteral("exposure"), QStringLiteral("--trbt"), QStringLiteral("off")}},
        {QStringLiteral("/api/exposure?level=上庄"),
         {QStringLiteral("exposure"), QStringLiteral("--level"), QStringLiteral("上庄")}},
        {QStringLiteral("/api/exposure?name=甲"), {QStringLiteral("exposure"), QStringLiteral("甲")}},
        {QStringLiteral("/api/risk"), {QStringLiteral("risk")}},
        {QStringLiteral("/api/risk?level=玩家&trbt=off"),
         {QStringLiteral("risk"), QStringLiteral("--level"), QStringLiteral("玩家"), QStringLiteral("--trbt"),
          QStringLiteral("off")}},
        {QStringLiteral("/api/orders?since=0"), {QStringLiteral("orders")}},
        {QStringLiteral("/api/orders?name=甲"), {QStringLiteral("orders"), QStringLiteral("甲")}},
    };
    for (const Case &c : cases) {
        const WebAnswer a = client->get(c.path, token);
        ASSERT_EQ(a.status, 200) << c.path.toStdString() << a.body.toStdString();
        // Whole JSON documents are compared, so any difference in a field, an order or a rounding
        // fails.
        EXPECT_EQ(a.json(), cliJson(c.cli)) << c.path.toStdString() << "\n" << a.body.toStdString();
    }
    const QJsonArray numbers =
        client->get(QStringLiteral("/api/exposure?trbt=off"), token).json()[QStringLiteral("号码")].toArray();
    // Index 4 is number 05: 100 + 12.5 from 甲, less the 30 from 庄, gives 82.5.
    EXPECT_EQ(numbers.at(4)[QStringLiteral("金额")].toDouble(), 100 + 12.5 - 30)
        << "05: the client's lines less the dealer's";
}

TEST_P(WebFigures, KeepAndNameFiguresComeFromTheBook)
{
    start();
    const QByteArray token = login();
    const QJsonObject keep = client->get(QStringLiteral("/api/keep"), token).json().object();
    // As the keep/report screen shows it with everything not reported kept ("通吃").
    Allocation a;
    a.LoadData();
    // Applies the slider's maximum uniformly, the keep-everything case, so `h` holds the totals
    // the endpoint should report.
    a.applyUniform(true, a.slider().maximum);
    const AllocHints h = a.loadHintMsg();
    const QJsonArray info = keep[QStringLiteral("信息")].toArray();
    // The three rows are kept, bet and reported, checked against the hints in that order.
    ASSERT_EQ(info.size(), 3);
    EXPECT_EQ(info.at(0)[QStringLiteral("总额")].toDouble(), double(h.keep.total));
    EXPECT_EQ(info.at(1)[QStringLiteral("总额")].toDouble(), double(h.bet.total));
    EXPECT_EQ(info.at(2)[QStringLiteral("总额")].toDouble(), 30) << "the dealer's 30 on 05 is reported";
    EXPECT_EQ(info.at(0)[QStringLiteral("最大")].toDouble(), double(h.keep.largest));
    const QJsonObject risk = keep[QStringLiteral("风险")].toArray().at(0).toObject();
    EXPECT_EQ(risk[QStringLiteral("最大亏损")].toDouble(), double(a.LoadFxlb().smallest));
    // The 包特 order of 100 and the 特平|三中二 order of 10 show under the client level, and the dealer
    // level has no 包特.
    EXPECT_EQ(keep[QStringLiteral("包特")][QStringLiteral("玩家")][QStringLiteral("合计")].toDouble(), 100);
    EXPECT_EQ(keep[QStringLiteral("平码")][QStringLiteral("玩家")][QStringLiteral("合计")].toDouble(), 10);
    EXPECT_EQ(keep[QStringLiteral("包特")][QStringLiteral("上庄")][QStringLiteral("合计")].toDouble(), 0);

    const QJsonObject mine = client->get(QStringLiteral("/api/keep?name=甲"), token).json().object();
    const QJsonObject total = mine[QStringLiteral("合计")].toArray().at(0).toObject();
    // The 212.5 is 甲's 散码: 200 on 05 and 12 plus 12.5 on 05. 总额 adds the 100 of 包特 and the 10 of
    // 平码, giving 322.5.
    EXPECT_EQ(total[QStringLiteral("散码")].toDouble(), 212.5);
    EXPECT_EQ(total[QStringLiteral("总额")].toDouble(), 322.5);
    EXPECT_EQ(mine[QStringLiteral("包特")].toArray().at(0)[QStringLiteral("项目")].toString(), QStringLiteral("鼠,牛"));

    // A dealer's lines count against the book: its 30 on 05 is a gain if 05 comes.
    const QJsonObject dealerRisk = client->get(QStringLiteral("/api/risk?name=庄"), token).json().object();
    const QJsonArray rows = dealerRisk[QStringLiteral("风险")].toArray();
    // Row 4 is number 05 and row 0 is number 01.
    EXPECT_GT(rows.at(4)[QStringLiteral("风险")].toDouble(), 0);
    EXPECT_LT(rows.at(0)[QStringLiteral("风险")].toDouble(), 0);

    struct Refused {
        QString path;
        int status;
    };
    // The refusals cover unknown names and levels, a name given with a level, and a trbt of maybe.
    // They also cover a since that is negative, not a number or too long to fit, a limit that is
    // too large, an unknown endpoint, and paths that climb out of /static, written plainly or
    // percent-encoded.
    const Refused refused[] = {
        {QStringLiteral("/api/exposure?name=无名"), 400},
        {QStringLiteral("/api/exposure?level=别的"), 400},
        {QStringLiteral("/api/exposure?name=甲&level=玩家"), 400},
        {QStringLiteral("/api/risk?trbt=maybe"), 400},
        {QStringLiteral("/api/orders?since=-1"), 400},
        {QStringLiteral("/api/orders?limit=100000"), 400},
        {QStringLiteral("/api/orders?since=x"), 400},
        {QStringLiteral("/api/nothing"), 404},
        {QStringLiteral("/api/exposure?name=%27%20OR%20%271%27%3D%271"), 400},
        {QStringLiteral("/static/../../../etc/passwd"), 404},
        {QStringLiteral("/static/%2e%2e/%2e%2e/etc/passwd"), 404},
        {QStringLiteral("/api/orders?since=99999999999999999999"), 400},
    };
    for (const Refused &r : refused)
        EXPECT_EQ(client->get(r.path, token).status, r.status) << r.path.toStdString();
}

TEST_P(WebFigures, OrdersSinceASerialAreTheNewerOnes)
{
    start();
    const QByteArray token = login();
    const QJsonArray all = client->get(QStringLiteral("/api/orders"), token).json().array();
    ASSERT_EQ(all.size(), 5);
    // 序号 is the order's serial. since=third asks for the orders after it, which are the 4th and
    // 5th.
    const int third = all.at(2)[QStringLiteral("序号")].toInt();
    const QJsonArray newer =
        client->get(QStringLiteral("/api/orders?since=") + QString::number(third), token).json().array();
    ASSERT_EQ(newer.size(), 2);
    EXPECT_EQ(newer.at(0), all.at(3));
    // limit=2 gives the two newest orders, still listed in entry order rather than newest first.
    const QJsonArray last = client->get(QStringLiteral("/api/orders?limit=2"), token).json().array();
    EXPECT_EQ(last, (QJsonArray{all.at(3), all.at(4)})) << "the newest, in entry order";
}

// A booking reaches an open stream after its commit; a burst of bookings makes a few updates.
TEST_P(WebFigures, LiveStreamFollowsCommittedChanges)
{
    // The bound on the number of updates checked below is worked out from this 200 ms interval.
    limits.updateIntervalMs = 200;
    start();
    const QByteArray token = login();
    // Without the bundle spread, so that each booking shows on its own number alone.
    auto stream = client->stream(QStringLiteral("/api/events?trbt=off"), token);
    ASSERT_EQ(stream->status(), 200);
    EXPECT_EQ(stream->reply()->header(QNetworkRequest::ContentTypeHeader).toString(),
              QStringLiteral("text/event-stream; charset=utf-8"));
    // The first event arrives on connecting and must equal what the three endpoints return at the
    // same moment.
    const QJsonObject first = QJsonDocument::fromJson(stream->nextEvent("figures", 5000)).object();
    EXPECT_EQ(first[QStringLiteral("exposure")],
              client->get(QStringLiteral("/api/exposure?trbt=off"), token).json().object());
    EXPECT_EQ(first[QStringLiteral("risk")], client->get(QStringLiteral("/api/risk?trbt=off"), token).json().object());
    EXPECT_EQ(first[QStringLiteral("keep")], client->get(QStringLiteral("/api/keep"), token).json().object());

    postSingles(QStringLiteral("甲"), QStringLiteral("49"), 77);
    const QJsonObject next = QJsonDocument::fromJson(stream->nextEvent("figures", 5000)).object();
    // Index 48 is number 49, which now holds the 77 just booked.
    EXPECT_EQ(
        next[QStringLiteral("exposure")][QStringLiteral("号码")].toArray().at(48)[QStringLiteral("金额")].toDouble(),
        77);
    EXPECT_EQ(next[QStringLiteral("orders")].toArray().last()[QStringLiteral("总额")].toDouble(), 77);

    // Work rolled back is never announced.
    {
        Transaction tx;
        postSingles(QStringLiteral("甲"), QStringLiteral("48"), 5);
    }
    // No event within 600 ms: the rolled-back booking sent nothing.
    EXPECT_TRUE(stream->nextEvent("figures", 600).isEmpty());

    // Forty bookings in a row: one update at once, then at most one per interval.
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 40; ++i)
        postSingles(QStringLiteral("甲"), QStringLiteral("01"), 1);
    const qint64 postingMs = clock.elapsed();
    int updates = 0;
    QJsonObject last;
    // Reads events until 700 ms pass without one. That is longer than the 200 ms interval, so a
    // pending update is not missed.
    for (QByteArray data; !(data = stream->nextEvent("figures", 700)).isEmpty();) {
        ++updates;
        last = QJsonDocument::fromJson(data).object();
    }
    EXPECT_GE(updates, 1);
    // The bound allows one update at once, one per full interval of posting, and one trailing
    // update: 1000 ms of posting allows 2 + 5 = 7.
    EXPECT_LE(updates, 2 + postingMs / 200) << postingMs << " ms of posting";
    // Number 01 got 1 from each of the 40 bookings, so the last update must show all 40.
    EXPECT_EQ(
        last[QStringLiteral("exposure")][QStringLiteral("号码")].toArray().at(0)[QStringLiteral("金额")].toDouble(), 40)
        << "the last update has every booking";
}

// A stream follows the view it was opened for.
TEST_P(WebFigures, StreamOfOneNameCarriesThatName)
{
    start();
    const QByteArray token = login();
    auto stream = client->stream(QStringLiteral("/api/events?name=庄"), token);
    ASSERT_EQ(stream->status(), 200);
    const QJsonObject first = QJsonDocument::fromJson(stream->nextEvent("figures", 5000)).object();
    EXPECT_EQ(first[QStringLiteral("exposure")],
              client->get(QStringLiteral("/api/exposure?name=庄"), token).json().object());
    // 庄 has one order, so the stream for that name carries only that one.
    EXPECT_EQ(first[QStringLiteral("orders")].toArray().size(), 1);
    // An unknown name is refused when the stream is opened, just as the plain endpoints refuse it.
    EXPECT_EQ(client->stream(QStringLiteral("/api/events?name=无名"), token)->status(), 400);
}

// Both engines are run, and the figures must agree with the CLI on each.
INSTANTIATE_TEST_SUITE_P(Engines, WebFigures, testing::Values(Backend::Sqlite, Backend::Postgres), backendName);

} // namespace
