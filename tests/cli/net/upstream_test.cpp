#include "DealerStation.h"
#include "TestDatabase.h"

#include "app/Runtime.h"
#include "app/Settings.h"
#include "entry/Posting.h"
#include "entry/PrepareOrder.h"
#include "exposure/Allocation.h"
#include "exposure/ReportBatch.h"
#include "exposure/ReportReview.h"
#include "net/UpstreamClient.h"
#include "net/UpstreamSender.h"
#include "store/AuditQuery.h"
#include "store/DataAccess.h"
#include "store/Database.h"
#include "store/DefaultData.h"

#include <QTcpServer>

using namespace lhc;
using lhc::test::DatabaseTest;
using lhc::test::DealerStation;

namespace {

// Builds a 散码 每注 order on the two numbers 01 and 02 under a fresh guid. `je` is the amount per
// number and `ze` the total. Callers keep ze at twice je (400 each gives 800), since
// UnsoundOrdersAreNotSent shows that a total which does not match the detail is refused before
// sending.
TXzRec singleNumbers(double je, double ze)
{
    TXzRec r;
    r.XzGuid = NewGuidStr();
    r.XzType = QStringLiteral("散码");
    r.XzMethod = QStringLiteral("每注");
    r.XzItem = QStringLiteral("01,02");
    r.XzJe = je;
    r.XzZe = ze;
    return r;
}

} // namespace

// This station (the test process) reports to its dealer "上家", whose station is a child process.
class UpstreamTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal failure or a skipped backend in the base setup leaves no database, so nothing
        // below may run.
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_EQ(dealer.cli({QStringLiteral("client"), QStringLiteral("add"), QStringLiteral("甲")}), 0);
        // The password reaches the dealer's CLI on standard input: "--password-file -" reads the
        // "p1\n" passed as the last argument.
        ASSERT_EQ(dealer.cli({QStringLiteral("client"), QStringLiteral("set"), QStringLiteral("甲"),
                              QStringLiteral("--network"), QStringLiteral("on"), QStringLiteral("--user"),
                              QStringLiteral("u1"), QStringLiteral("--password-file"), QStringLiteral("-"),
                              QStringLiteral("--credit"), QStringLiteral("1000")},
                             nullptr, nullptr, "p1\n"),
                  0);
        // Makes this station's dealer record log in as the player just created at the dealer, on
        // the loopback address.
        ASSERT_TRUE(ExSql(QStringLiteral("UPDATE khlb SET 网络 = -1, IP地址 = '127.0.0.1', 用户名 = 'u1', 密码 = 'p1' "
                                         "WHERE 姓名 = ?"),
                          {kDefaultDealer}));
        // The singleton may still hold connections from an earlier test. Closing them makes the
        // first call below perform a real login.
        client().closeAll();
        client().setReplyTimeout(10000);
        // Records every request before answering, so a `retryAnswer` can count the earlier
        // prompts. Returning false without a `retryAnswer` cancels the retry.
        client().setRetryPrompt([this](RetryRequest &r) {
            prompts << r;
            return retryAnswer ? retryAnswer(r) : false;
        });
        client().setStatusText([this](const QString &t) { status = t; });
    }
    void TearDown() override
    {
        // The callbacks capture `this`, which dies with the fixture, while the singleton lives on.
        // They must be cleared before the fixture goes.
        client().closeAll();
        client().setRetryPrompt({});
        client().setStatusText({});
        dealer.stop();
        DatabaseTest::TearDown();
    }
    static UpstreamClient &client() { return UpstreamClient::instance(); }
    // Re-reads the record on every call, so tests see whatever the client stored after a corrected
    // login.
    static Tkhzl upstream() { return GetKhzlByName(kDefaultDealer); }
    // Port 0 lets the dealer pick a free port. The port actually bound is stored under Key::PORT,
    // the setting the client's connect messages report. On failure, the dealer's log from stop()
    // explains why.
    void startDealer(quint16 port = 0)
    {
        const quint16 bound = dealer.start(port);
        ASSERT_NE(bound, 0) << dealer.stop().toStdString();
        Settings::instance().set(Key::PORT, bound);
    }
    int bookedAtDealer() { return dealer.value(QStringLiteral("SELECT COUNT(*) FROM xzlb WHERE 姓名 = '甲'")).toInt(); }
    bool send(TXzRec order, QString *message = nullptr)
    {
        QString text;
        // A fresh upstream() is passed on each send, so corrections stored by an earlier login are
        // used.
        const bool ok = client().SendOrder(order, upstream(), &text);
        if (message)
            *message = text;
        return ok;
    }

    DealerStation dealer;
    QList<RetryRequest> prompts;
    std::function<bool(RetryRequest &)> retryAnswer;
    QString status;
};

TEST_P(UpstreamTest, OrdersAreAnsweredAsTheDealerDecides)
{
    // 二肖 is disabled for 甲 at the dealer before it starts, so the 包特 二肖 order below is refused by
    // the dealer.
    ASSERT_TRUE(dealer.sql(QStringLiteral("UPDATE pl SET 可用 = 0 WHERE 姓名 = '甲' AND 玩法 = '二肖'")));
    startDealer();
    client().ConnectDealer(upstream());
    ASSERT_TRUE(client().isConnected(upstream().ID));
    EXPECT_EQ(status, QStringLiteral("客户：上家    可用余额：1000"));

    QString message;
    // The credit is 1000 and the total is 1200, so the dealer refuses and quotes both figures. The
    // refusals below also book nothing.
    EXPECT_FALSE(send(singleNumbers(600, 1200), &message));
    EXPECT_EQ(message,
              QStringLiteral("您此单的总额为：1200，但您在 上家 的可用余额只有：1000 。  \n"
                             "上家 已拒绝您的下注，请调整您的下注额。"));
    EXPECT_FALSE(send(singleNumbers(-50, -100), &message));
    EXPECT_EQ(message, QStringLiteral("在线上报不允许负数操作！如果您想减注，请联系您的上庄。"));
    TXzRec bundle = singleNumbers(10, 10);
    bundle.XzType = QStringLiteral("包特");
    bundle.XzMethod = QStringLiteral("二肖");
    bundle.XzItem = QStringLiteral("鼠,牛");
    EXPECT_FALSE(send(bundle, &message));
    EXPECT_EQ(message, QStringLiteral("上家 不允许您对 二肖(包特或特平) 下注。"));
    EXPECT_EQ(bookedAtDealer(), 0);

    // 800 is accepted, leaving 1000 − 800 = 200, which the status line then shows.
    TXzRec accepted = singleNumbers(400, 800);
    EXPECT_TRUE(client().SendOrder(accepted, upstream(), &message)) << message.toStdString();
    EXPECT_EQ(accepted.XzLy, kSourceNetwork);
    EXPECT_EQ(status, QStringLiteral("客户：上家    可用余额：200"));
    // The same XzGuid is sent again. The dealer answers yes, but it neither books a second row nor
    // charges the credit again, which stays at 200.
    EXPECT_TRUE(send(accepted)) << "a resent order is accepted again";
    EXPECT_EQ(bookedAtDealer(), 1) << "and booked once";
    EXPECT_EQ(dealer.value(QStringLiteral("SELECT 额度 FROM khlb WHERE 姓名 = '甲'")).toInt(), 200);
    EXPECT_EQ(dealer.value(QStringLiteral("SELECT 来源 FROM xzlb WHERE 姓名 = '甲'")).toString(), kSourceNetwork);

    // stop() returns the dealer's log, which records the login, the posting of the booked order
    // and the shutdown.
    const QString log = dealer.stop();
    EXPECT_TRUE(log.contains(QStringLiteral("甲 登录成功，IP地址：127.0.0.1"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("甲 01,02=400"))) << "the posting's line of the booked order";
    EXPECT_TRUE(log.contains(QStringLiteral("网络接收服务已关闭。"))) << log.toStdString();
}

TEST_P(UpstreamTest, OddsAreDownloadedWhenDownplIsOn)
{
    // The dealer's odds for 甲 on 特码 are changed to figures this station does not yet have.
    ASSERT_TRUE(dealer.sql(QStringLiteral("UPDATE pl SET 赔率 = 40.5, 回水 = 9 WHERE 姓名 = '甲' AND 玩法 = '特码'")));
    startDealer();
    auto odds = [] {
        return GetFieldValue(QStringLiteral("pl"), QStringLiteral("赔率"), QStringLiteral("姓名 = ? AND 玩法 = '特码'"),
                             {kDefaultDealer});
    };
    const QString before = odds();
    // With DOWNPL off, the login leaves the local odds as they were.
    Settings::instance().set(Key::DOWNPL, false);
    client().ConnectDealer(upstream());
    EXPECT_EQ(odds(), before);
    EXPECT_TRUE(send(singleNumbers(1, 2))) << "the first order after login is answered";

    // A new login is needed, because the download happens when the client logs in.
    client().closeAll();
    Settings::instance().set(Key::DOWNPL, true);
    client().ConnectDealer(upstream());
    EXPECT_EQ(odds(), QStringLiteral("40.5"));
    EXPECT_EQ(GetFieldValue(QStringLiteral("pl"), QStringLiteral("回水"), QStringLiteral("姓名 = ? AND 玩法 = '特码'"),
                            {kDefaultDealer}),
              QStringLiteral("9"));
    // One record of the download, with the figures before and after.
    const QList<AuditRecord> changes = auditRecords({.client = kDefaultDealer, .action = QStringLiteral("赔率变更")});
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0].object, QStringLiteral("特码"));
    EXPECT_EQ(changes[0].after, QStringLiteral("特码 赔率=40.5 回水=9"));
    EXPECT_TRUE(changes[0].before.startsWith(QStringLiteral("特码 赔率=") + before + QLatin1Char(' ')))
        << changes[0].before.toStdString();
}

TEST_P(UpstreamTest, RefusedLoginOffersRetryAndStoresTheCorrectionOnceItLogsIn)
{
    ASSERT_TRUE(ExSql(QStringLiteral("UPDATE khlb SET 密码 = 'wrong' WHERE 姓名 = ?"), {kDefaultDealer}));
    startDealer();
    const QString server = QStringLiteral("上庄 上家 的服务器 127.0.0.1:") + Settings::instance().text(Key::PORT);
    // First a correction that is still wrong (not stored), then the right one (stored).
    retryAnswer = [this](RetryRequest &r) {
        r.password = prompts.size() == 1 ? QStringLiteral("still wrong") : QStringLiteral("p1");
        return true;
    };
    const UpstreamResult result = client().ConnectDealer(upstream());
    EXPECT_TRUE(result.ok()) << result.text.toStdString();
    ASSERT_EQ(prompts.size(), 2);
    EXPECT_EQ(prompts[0].caption, QStringLiteral("连接到 上家"));
    EXPECT_EQ(prompts[0].text,
              QStringLiteral("    ") + server +
                  QStringLiteral(" 拒绝登录：密码不正确，请检查用户名和密码，是否重试？"));
    EXPECT_EQ(prompts[0].result.failure, UpstreamFailure::Refused);
    EXPECT_FALSE(prompts[0].focusAddress);
    // Each prompt starts from the password the failed attempt used: the stored "wrong" first, then
    // the correction.
    EXPECT_EQ(prompts[0].password, QStringLiteral("wrong"));
    EXPECT_EQ(prompts[1].password, QStringLiteral("still wrong")) << "the retry used the correction";
    EXPECT_TRUE(client().isConnected(upstream().ID)) << "logged in at once with the corrected password";
    EXPECT_EQ(upstream().password, QStringLiteral("p1"));

    client().closeAll();
    // An unknown user name is a refusal too, but with its own wording.
    ASSERT_TRUE(ExSql(QStringLiteral("UPDATE khlb SET 用户名 = 'nobody' WHERE 姓名 = ?"), {kDefaultDealer}));
    // The address is edited and the retry cancelled. The edit must not reach the stored record.
    retryAnswer = [](RetryRequest &r) {
        r.address = QStringLiteral("127.0.0.2");
        return false; // edited, then cancelled
    };
    EXPECT_EQ(client().ConnectDealer(upstream()).failure, UpstreamFailure::Refused);
    ASSERT_EQ(prompts.size(), 3);
    EXPECT_EQ(prompts[2].text,
              QStringLiteral("    ") + server +
                  QStringLiteral(" 拒绝登录：用户名 nobody 不是对方的网络玩家，请检查用户名和密码，是否重试？"));
    EXPECT_FALSE(client().isConnected(upstream().ID)) << "cancelled";
    EXPECT_EQ(upstream().IPad, QStringLiteral("127.0.0.1")) << "a cancelled correction is not stored";
}

TEST_P(UpstreamTest, UnreachableDealerAsksAgainWithEveryOrder)
{
    startDealer();
    // The dealer is stopped after start, so the port in Settings is real but nothing listens on
    // it.
    dealer.stop(); // the port is known and closed now
    QString message;
    EXPECT_FALSE(send(singleNumbers(1, 2), &message));
    // A cancelled prompt is itself the explanation, so the order's message stays empty.
    EXPECT_TRUE(message.isEmpty()) << "cancelling needs no further message";
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_EQ(prompts[0].text,
              QStringLiteral("    无法连接上庄 上家 的服务器 127.0.0.1:") + Settings::instance().text(Key::PORT) +
                  QStringLiteral("（对方拒绝连接，可能没有开启网络接收），可能是还没开盘，或者是网络故障，是否重试？"));
    EXPECT_EQ(prompts[0].result.failure, UpstreamFailure::Unreachable);
    // For an unreachable server, the prompt puts focus on the address, not on the credentials.
    EXPECT_TRUE(prompts[0].focusAddress);
    EXPECT_EQ(prompts[0].address, QStringLiteral("127.0.0.1"));
    // A cancel is not remembered. The next order asks again.
    EXPECT_FALSE(send(singleNumbers(1, 2)));
    EXPECT_EQ(prompts.size(), 2);

    // Without a dialog (the command line) the order's message says why.
    client().setRetryPrompt({});
    EXPECT_FALSE(send(singleNumbers(1, 2), &message));
    EXPECT_TRUE(message.startsWith(QStringLiteral("无法连接上庄 上家 的服务器 127.0.0.1:"))) << message.toStdString();
}

TEST_P(UpstreamTest, ServerThatNeverAnswersTheLoginIsATimeOutNotAPasswordError)
{
    QTcpServer silent; // accepts and says nothing
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    Settings::instance().set(Key::PORT, silent.serverPort());
    // The reply timeout is lowered so the silent login wait ends quickly. The result must be
    // TimedOut, and no text may mention the password.
    client().setReplyTimeout(300);
    const UpstreamResult result = client().ConnectDealer(upstream());
    EXPECT_EQ(result.failure, UpstreamFailure::TimedOut);
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].text.contains(QStringLiteral("没有回应登录"))) << prompts[0].text.toStdString();
    EXPECT_FALSE(prompts[0].text.contains(QStringLiteral("密码")));
    EXPECT_TRUE(prompts[0].focusAddress);
}

TEST_P(UpstreamTest, OfferedRetryReturnsAtOnceAndConnectsLaterWithTheCorrection)
{
    startDealer();
    const QString port = Settings::instance().text(Key::PORT);
    // The address has a trailing space and the password is wrong, so the login is refused.
    ASSERT_TRUE(ExSql(QStringLiteral("UPDATE khlb SET IP地址 = '127.0.0.1 ', 密码 = 'wrong' WHERE 姓名 = ?"),
                      {kDefaultDealer}));
    QList<RetryRequest> offers;
    client().setRetryOffer([&offers](const RetryRequest &r) { offers << r; });
    // In Offer style the call returns the refusal at once and hands the request to the offer
    // callback; `prompts` stays empty.
    EXPECT_EQ(client().ConnectDealer(upstream(), RetryStyle::Offer).failure, UpstreamFailure::Refused);
    EXPECT_TRUE(prompts.isEmpty()) << "nothing waits for the operator";
    ASSERT_EQ(offers.size(), 1);
    EXPECT_EQ(offers[0].dealerId, upstream().ID);

    RetryRequest corrected = offers[0];
    corrected.password = QStringLiteral("p1");
    // retryWith logs in with the edited request. After success it stores the password and the
    // address as used, with the space trimmed.
    EXPECT_TRUE(client().retryWith(corrected).ok());
    EXPECT_TRUE(client().isConnected(upstream().ID));
    EXPECT_EQ(upstream().password, QStringLiteral("p1"));
    EXPECT_EQ(upstream().IPad, QStringLiteral("127.0.0.1")) << "stored as logged in with, trimmed";
    // The offer callback captures the local `offers` by reference, so it must be removed before
    // that list goes out of scope.
    client().setRetryOffer({});
}

TEST_P(UpstreamTest, ReconnectsAfterTheDealerRestarts)
{
    startDealer();
    const quint16 port = static_cast<quint16>(Settings::instance().integer(Key::PORT));
    EXPECT_TRUE(send(singleNumbers(10, 20)));
    dealer.stop();
    // The dealer restarts on the same port. Its booked order survives, since the count below
    // expects 2.
    ASSERT_EQ(dealer.start(port), port);
    QString message;
    // The client must notice the dropped connection and log in again on its own, without any
    // prompt.
    EXPECT_TRUE(send(singleNumbers(10, 20), &message)) << message.toStdString();
    EXPECT_TRUE(prompts.isEmpty());
    EXPECT_EQ(bookedAtDealer(), 2);
}

TEST_P(UpstreamTest, OverlongItemIsRefusedBeforeAnythingIsSent)
{
    startDealer();
    TXzRec order = singleNumbers(1, 1);
    // 514 characters, one over the 513 the message names.
    order.XzItem = QString(514, QLatin1Char('1'));
    QString message;
    EXPECT_FALSE(client().SendOrder(order, upstream(), &message));
    EXPECT_EQ(message, QStringLiteral("此单的下注内容超过513个字符，无法在线上报，请分成几单下注。"));
    // The length check comes before connecting, so no connection exists afterwards.
    EXPECT_FALSE(client().isConnected(upstream().ID)) << "not even a connection was made";
    EXPECT_EQ(bookedAtDealer(), 0);
}

TEST_P(UpstreamTest, UnsoundOrdersAreNotSent)
{
    startDealer();
    auto order = [](const char *type, const char *method, const char *item, double je, double ze) {
        TXzRec o = singleNumbers(je, ze);
        o.XzType = QString::fromUtf8(type);
        o.XzMethod = QString::fromUtf8(method);
        o.XzItem = QString::fromUtf8(item);
        return o;
    };
    struct Case {
        TXzRec order;
        const char *message;
    };
    const Case cases[] = {
        {order("散码", "异额", "01=-5", 0, -5), "在线上报不允许负数操作！如果您想减注，请联系您的上庄。"},
        {order("散码", "异额", "01=10,02=-5", 0, 5), "在线上报不允许负数操作！如果您想减注，请联系您的上庄。"},
        {order("散码", "每注", "01,02", 1000, 0.1), "此单无法在线上报：总额0.1与明细合计2000不符。"},
        {order("ZZZ", "每注", "01", 100, 100), "此单无法在线上报：未知的下注类型：ZZZ 每注。"},
        {order("散码", "每注", "01", 1e300, 1e300), "此单无法在线上报：单项金额超过9999999。"},
    };
    for (const Case &c : cases) {
        QString message;
        EXPECT_FALSE(send(c.order, &message)) << c.message;
        EXPECT_EQ(message, QString::fromUtf8(c.message));
    }
    // Every case was refused before connecting.
    EXPECT_FALSE(client().isConnected(upstream().ID)) << "nothing was sent";
    EXPECT_EQ(bookedAtDealer(), 0);
}

TEST_P(UpstreamTest, PreparedOrderOfANetworkDealerGoesUpstreamFirst)
{
    startDealer();
    // Once installed, PrepareOrder sends an order for a network dealer upstream before it is
    // posted locally.
    installUpstreamSender();
    TXzRec order = singleNumbers(100, 200);
    order.KhName = kDefaultDealer;
    QString message;
    ASSERT_TRUE(PrepareOrder(order, &message)) << message.toStdString();
    // The order accepted upstream comes back marked as a network order, and PostOrder keeps that
    // source. The dealer books it under the same ID.
    EXPECT_EQ(order.XzLy, kSourceNetwork);
    ASSERT_TRUE(PostOrder(order).Success);
    EXPECT_EQ(GetFieldValue(QStringLiteral("xzlb"), QStringLiteral("来源"), QStringLiteral("ID = ?"), {order.XzGuid}),
              kSourceNetwork);
    EXPECT_EQ(dealer.value(QStringLiteral("SELECT COUNT(*) FROM xzlb WHERE ID = ?"), {order.XzGuid}).toInt(), 1)
        << "the dealer booked it under the same identifier";

    // 1000 − 200 = 800 of credit is left, so a total of 2000 is refused already in PrepareOrder.
    TXzRec refused = singleNumbers(1000, 2000);
    refused.KhName = kDefaultDealer;
    EXPECT_FALSE(PrepareOrder(refused, &message));
    EXPECT_TRUE(message.startsWith(QStringLiteral("您此单的总额为：2000"))) << message.toStdString();
}

TEST_P(UpstreamTest, ReportBatchToANetworkDealerArrivesAtItsStationOnce)
{
    // A second player at the dealer with too little credit for the whole batch.
    ASSERT_EQ(dealer.cli({QStringLiteral("client"), QStringLiteral("add"), QStringLiteral("乙")}), 0);
    ASSERT_EQ(dealer.cli({QStringLiteral("client"), QStringLiteral("set"), QStringLiteral("乙"),
                          QStringLiteral("--network"), QStringLiteral("on"), QStringLiteral("--user"),
                          QStringLiteral("u2"), QStringLiteral("--password-file"), QStringLiteral("-"),
                          QStringLiteral("--credit"), QStringLiteral("400")},
                         nullptr, nullptr, "p2\n"),
              0);
    startDealer();
    installUpstreamSender();

    // This station's client bets: 350 of single numbers to report, a bundle-special and a linked-number bet.
    const TXzRec bets[] = {
        makeOrder(kDefaultClient, QStringLiteral("散码"), QStringLiteral("每注"), QStringLiteral("07"), 300, 300),
        makeOrder(kDefaultClient, QStringLiteral("散码"), QStringLiteral("每注"), QStringLiteral("12"), 150, 150),
        makeOrder(kDefaultClient, QStringLiteral("包特"), QStringLiteral("二肖"), QStringLiteral("鼠,牛"), 100, 100),
        makeOrder(kDefaultClient, QStringLiteral("特平|五不中"), QStringLiteral("每注"),
                  QStringLiteral("\"03,04,05,06,07\""), 100, 100),
    };
    for (TXzRec bet : bets) {
        QString message;
        ASSERT_TRUE(PrepareOrder(bet, &message)) << message.toStdString();
        ASSERT_TRUE(PostOrder(bet).Success) << bet.XzType.toStdString();
    }

    // 乙 has credit 400. After the 350 of 散码, 50 is left, so each 100 order after it is refused
    // with this text.
    const QString refusedForCredit = QStringLiteral(
        "您此单的总额为：100，但您在 上家 的可用余额只有：50 。  \n上家 已拒绝您的下注，请调整您的下注额。");
    struct Case {
        const char *player, *user, *password;
        QStringList bookedTypes; // at the dealer, in the batch's order
        QStringList refusals;
        int creditLeft;
    };
    // 甲 books all three reported orders: 350 of 散码 plus 100 and 100, which leaves 1000 − 550 =
    // 450.
    const Case cases[] = {
        {"甲",
         "u1",
         "p1",
         {QStringLiteral("散码"), QStringLiteral("包特"), QStringLiteral("特平|五不中")},
         {},
         1000 - 550},
        // The dealer refuses what exceeds the credit; the batch keeps the rest and names the refusals.
        {"乙", "u2", "p2", {QStringLiteral("散码")}, {refusedForCredit, refusedForCredit}, 400 - 350},
    };
    for (const Case &c : cases) {
        const QString player = QString::fromUtf8(c.player);
        SCOPED_TRACE(c.player);
        // The next case must log in as a different player, so the old connection is dropped first.
        client().closeAll();
        ASSERT_TRUE(ExSql(QStringLiteral("UPDATE khlb SET 用户名 = ?, 密码 = ? WHERE 姓名 = ?"),
                          {QString::fromUtf8(c.user), QString::fromUtf8(c.password), kDefaultDealer}));

        Allocation a;
        a.show(true);
        // With 07 set to Fixed 100, the report carries 07=200 of the 300 bet, as the expected 上报明细
        // below shows.
        a.WriteCmsb(true, QStringLiteral("07"), AllocMode::Fixed, 100);
        const ReportBatchOutcome out = postReportBatch(a.rows(), kDefaultDealer, ReportKinds::everything(),
                                                       postingOrderChannel());
        ASSERT_EQ(out.status, ReportBatchOutcome::Posted) << out.message.toStdString();
        EXPECT_EQ(out.refusals, c.refusals);
        EXPECT_EQ(out.postedOrders, c.bookedTypes.size());

        // This side: the batch row, and the accepted orders stamped with its number and marked as sent.
        EXPECT_EQ(GetFieldValue(QStringLiteral("Ysbsj"), QStringLiteral("上庄姓名"), QStringLiteral("上报单号 = ?"),
                                {out.sbdh}),
                  kDefaultDealer);
        EXPECT_EQ(GetFieldValue(QStringLiteral("Ysbsj"), QStringLiteral("上报明细"), QStringLiteral("上报单号 = ?"),
                                {out.sbdh}),
                  QStringLiteral("上报散码数据:\r\n07=200 12=150\r\n上报包特数据:\r\n二肖鼠牛=100\r\n"
                                 "上报平码数据:\r\n五不中 03 04 05 06 07=100"));
        // Only the orders the dealer accepted are stamped with the batch number here, under 上庄
        // level and network source.
        EXPECT_EQ(GetRecordCount(QStringLiteral("xzlb"), QStringLiteral("上报单号 = ? AND 级别 = '上庄' AND 来源 = ?"),
                                 {out.sbdh, kSourceNetwork}),
                  c.bookedTypes.size());
        // The client rows are stamped whatever the dealer refused.
        EXPECT_EQ(GetRecordCount(QStringLiteral("BaoTe"), QStringLiteral("级别 = '玩家' AND 上报单号 = ?"), {out.sbdh}),
                  1);
        EXPECT_EQ(GetRecordCount(QStringLiteral("Plm"), QStringLiteral("级别 = '玩家' AND 上报单号 = ?"), {out.sbdh}),
                  1);

        // The dealer's side: each accepted order booked once, under this side's identifier, with its amount.
        EXPECT_EQ(dealer.value(QStringLiteral("SELECT COUNT(*) FROM xzlb WHERE 姓名 = ?"), {player}).toInt(),
                  c.bookedTypes.size());
        // Each upstream-level row of this batch is looked up at the dealer by its ID. The dealer's
        // row must match it in player, type and total.
        QSqlQuery q = Database::instance().exec(
            QStringLiteral("SELECT ID, 类型, 总额 FROM xzlb WHERE 上报单号 = ? AND 级别 = '上庄'"), {out.sbdh});
        QStringList typesHere;
        while (q.next()) {
            const QString id = q.value(0).toString();
            typesHere << q.value(1).toString();
            SCOPED_TRACE(typesHere.last().toStdString());
            EXPECT_EQ(dealer.value(QStringLiteral("SELECT COUNT(*) FROM xzlb WHERE ID = ? AND 姓名 = ?"), {id, player})
                          .toInt(),
                      1);
            EXPECT_EQ(dealer.value(QStringLiteral("SELECT 类型 FROM xzlb WHERE ID = ?"), {id}).toString(),
                      typesHere.last());
            EXPECT_EQ(dealer.value(QStringLiteral("SELECT 总额 FROM xzlb WHERE ID = ?"), {id}).toDouble(),
                      q.value(2).toDouble());
        }
        // The query's row order is not fixed, while `bookedTypes` lists the batch order, so both
        // lists are sorted before comparing.
        typesHere.sort();
        QStringList expectedTypes = c.bookedTypes;
        expectedTypes.sort();
        EXPECT_EQ(typesHere, expectedTypes);
        // Both cases book the 散码 order, so the dealer's 07 and 12 sums are 200 and 150 each time.
        EXPECT_EQ(dealer.value(QStringLiteral("SELECT SUM(t07) FROM SanMa WHERE 姓名 = ?"), {player}).toDouble(), 200);
        EXPECT_EQ(dealer.value(QStringLiteral("SELECT SUM(t12) FROM SanMa WHERE 姓名 = ?"), {player}).toDouble(), 150);
        EXPECT_EQ(dealer.value(QStringLiteral("SELECT 额度 FROM khlb WHERE 姓名 = ?"), {player}).toInt(), c.creditLeft);

        // Reopens the client rows for the next case; the dealer keeps what it booked.
        QString error;
        ASSERT_TRUE(withdrawReportBatch(out.sbdh, &error)) << error.toStdString();
    }
}

// Each TEST_P above runs once for every database backend.
LHC_INSTANTIATE_BACKENDS(UpstreamTest);

// retryFieldsProblem returns an empty string when all fields are usable. A whitespace-only address
// or user name counts as empty; for the password only the empty string does.
TEST(RetryFields, EachFieldIsRequired)
{
    struct Case {
        const char *address, *user, *password, *problem;
    };
    const Case cases[] = {
        {" ", "u", "p", "IP地址不能为空！"},
        {"1.2.3.4", " ", "p", "用户名不能为空！"},
        {"1.2.3.4", "u", "", "密码不能为空！"},
        {"1.2.3.4", "u", " ", ""}, // a blank password is a password
    };
    for (const Case &c : cases) {
        RetryRequest r;
        r.address = QString::fromUtf8(c.address);
        r.userName = QString::fromUtf8(c.user);
        r.password = QString::fromUtf8(c.password);
        EXPECT_EQ(retryFieldsProblem(r), QString::fromUtf8(c.problem)) << c.problem;
    }
}
