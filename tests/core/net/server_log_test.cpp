// What a running server leaves in the logs: every order in Czjl.Log, every connection, login and
// refusal in lhc.log, all dated, none lost between the connection threads, and no password.
#include "NetTestStation.h"
#include "TestDatabase.h"

#include "admin/Accounts.h"
#include "app/OperationLog.h"
#include "app/ProgramLog.h"
#include "app/Runtime.h"
#include "entry/Posting.h"
#include "net/NetServer.h"
#include "store/DataAccess.h"
#include "store/Password.h"

#include <QDateTime>
#include <QFile>

#include <atomic>
#include <thread>
#include <vector>

using namespace lhc;
using lhc::test::DatabaseTest;
using lhc::test::NetTestStation;

namespace {

const QString kPassword = QStringLiteral("p1-secret");
const QString kWrongPassword = QStringLiteral("wrong-secret");

// Each call draws a fresh GUID, so the 100 concurrent orders are all distinct records. Stake and
// total are both set to the amount, which the log later shows as "07=1".
TXzRec singleNumber(double amount)
{
    TXzRec r;
    r.XzGuid = NewGuidStr();
    r.XzType = QStringLiteral("散码");
    r.XzMethod = QStringLiteral("每注");
    r.XzItem = QStringLiteral("07");
    r.XzJe = r.XzZe = amount;
    return r;
}

// An unreadable or missing file yields an empty string, so the count checks fail instead of the
// test stopping.
QString fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class ServerLogTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // When the base setup failed or skipped, the account is not created.
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(addAccount(QStringLiteral("甲"), kLevelClient));
        // Only the hash of kPassword is stored, so any plain-text password found in the logs later
        // could only have come from logging the login traffic.
        ASSERT_TRUE(ExSql(QStringLiteral("UPDATE khlb SET 网络 = -1, 用户名 = 'u1', 密码 = ? WHERE 姓名 = '甲'"),
                          {hashPassword(kPassword)}));
        // Order log lines are routed into the operation log so readOperationLog can see them.
        // TearDown clears the sink so no later test keeps writing there.
        setOrderLogSink([](const QString &line) { appendOperationLog(line); });
    }
    void TearDown() override
    {
        setOrderLogSink({});
        DatabaseTest::TearDown();
    }
};

TEST_P(ServerLogTest, EveryOrderConnectionAndRefusalIsLoggedWithItsDate)
{
    NetServer server;
    NetLimits limits;
    limits.loginTimeoutMs = 5000; // the stations of one address log in one after another
    server.setLimits(limits);
    QString error;
    ASSERT_TRUE(server.start(0, &error, QHostAddress::LocalHost)) << error.toStdString();

    constexpr int kStations = 4;
    constexpr int kOrders = 25;
    // Atomic because the four station threads increment it concurrently.
    std::atomic<int> accepted{0};
    std::vector<std::thread> stations;
    // Each thread owns its own station, and all of them log in as u1. An order counts as accepted
    // when the reply carries the available-balance text; 4 × 25 gives 100 expected.
    for (int i = 0; i < kStations; ++i)
        stations.emplace_back([&] {
            NetTestStation s;
            if (!s.connectTo(server.port()) ||
                !s.login(QStringLiteral("u1"), kPassword).contains(QStringLiteral("可用")))
                return;
            for (int k = 0; k < kOrders; ++k)
                if (s.order(QStringLiteral("u1"), singleNumber(1)).contains(QStringLiteral("可用余额")))
                    ++accepted;
        });
    for (std::thread &t : stations)
        t.join();
    {
        NetTestStation wrong;
        ASSERT_TRUE(wrong.connectTo(server.port()));
        // A wrong password is answered with Ea, which must appear in lhc.log exactly once.
        EXPECT_EQ(wrong.login(QStringLiteral("u1"), kWrongPassword), QStringLiteral("Ea"));
    }
    {
        NetTestStation silent; // connects and never logs in: closed after the login time-out
        ASSERT_TRUE(silent.connectTo(server.port()));
        EXPECT_TRUE(silent.closedByServer() || silent.closedByServer());
    }
    // The server is stopped before the logs are read, so its closing line is already written.
    server.stop();
    ASSERT_EQ(accepted, kStations * kOrders);

    int orderLines = 0;
    for (const OperationLogLine &line : readOperationLog()) {
        // Every operation log entry must carry a time in this exact format, dated today, and must
        // name a station.
        EXPECT_EQ(QDateTime::fromString(line.time, QStringLiteral("yyyy-MM-dd HH:mm:ss")).date(), QDate::currentDate());
        EXPECT_FALSE(line.station.isEmpty());
        // Each booked order must appear once. A lost or doubled line between the threads would
        // move the count away from 100.
        orderLines += line.text.contains(QStringLiteral("甲 07=1")) ? 1 : 0;
    }
    EXPECT_EQ(orderLines, kStations * kOrders) << "every booked order, none lost";

    const QString log = fileText(programLogPath());
    const QStringList lines = log.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines)
        EXPECT_TRUE(QDateTime::fromString(line.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid())
            << line.toStdString();
    // Four stations plus the wrong-password and silent connections make 6 connections.
    EXPECT_EQ(log.count(QStringLiteral(" 已连接")), kStations + 2);
    EXPECT_EQ(log.count(QStringLiteral(" 登录成功：甲（用户名 u1）")), kStations);
    EXPECT_EQ(log.count(QStringLiteral("）的注单已接受：")), kStations * kOrders);
    EXPECT_EQ(log.count(QStringLiteral(" 登录被拒绝：密码验证错误（Ea），用户名 u1")), 1);
    EXPECT_EQ(log.count(QStringLiteral(" 的登录信息超时，连接关闭")), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("网络接收服务已开启：127.0.0.1:")));
    // The stop message must be the very last line, so nothing is logged after the service closes.
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("网络接收服务已关闭。")));

    const QString everything = log + fileText(operationLogPath());
    EXPECT_FALSE(everything.contains(kPassword));
    EXPECT_FALSE(everything.contains(kWrongPassword));
}

LHC_INSTANTIATE_BACKENDS(ServerLogTest);

TEST_P(ServerLogTest, RefusalsByTheLimitsNameTheirReason)
{
    NetServer server;
    NetLimits limits;
    // With one connection allowed per address, the second local connection must be refused while
    // the first is still open.
    limits.maxPerAddress = 1;
    limits.loginTimeoutMs = 400;
    server.setLimits(limits);
    QString error;
    ASSERT_TRUE(server.start(0, &error, QHostAddress::LocalHost)) << error.toStdString();
    NetTestStation first;
    ASSERT_TRUE(first.connectTo(server.port()));
    EXPECT_TRUE(first.login(QStringLiteral("u1"), kPassword).contains(QStringLiteral("可用")));
    NetTestStation second;
    ASSERT_TRUE(second.connectTo(server.port()));
    EXPECT_TRUE(second.closedByServer());
    server.stop();
    EXPECT_TRUE(fileText(programLogPath()).contains(QStringLiteral(" 被拒绝：这个地址的连接数已达上限（NETMAXPERIP）")))
        << fileText(programLogPath()).toStdString();
}

// Why an order failed or was refused is in the log in the database's (or the check's) own words, a
// failure that keeps repeating once with its count, and a password typed into the user name field
// never: an unknown user name shows only its length.
TEST_P(ServerLogTest, FailuresAreLoggedWithTheirCauseFoldedAndWithoutSecrets)
{
    // Every booking fails with the same database message, which lets the test check that a
    // repeated failure is folded into one line.
    NetServer server([](const TXzRec &) { return TXzInfo{false, QStringLiteral("database or disk is full")}; });
    NetLimits limits;
    limits.loginDelayMs = 0;
    server.setLimits(limits);
    QString error;
    ASSERT_TRUE(server.start(0, &error, QHostAddress::LocalHost)) << error.toStdString();
    {
        NetTestStation typo;
        ASSERT_TRUE(typo.connectTo(server.port()));
        // The password is sent as the user name. It is refused with Eb and logged only by its
        // length, 9 characters for "p1-secret".
        EXPECT_EQ(typo.login(kPassword, QString()), QStringLiteral("Eb"));
    }
    constexpr int kFailures = 30;
    NetTestStation s;
    ASSERT_TRUE(s.connectTo(server.port()));
    ASSERT_TRUE(s.login(QStringLiteral("u1"), kPassword).contains(QStringLiteral("可用")));
    // Thirty identical failures must log the cause once, plus one line saying it recurred 29 more
    // times.
    for (int i = 0; i < kFailures; ++i)
        EXPECT_EQ(s.order(QStringLiteral("u1"), singleNumber(1)), kReplyNotBooked);
    TXzRec zero = singleNumber(0);
    // A zero amount is refused by the check itself, with its own Ed text, rather than reaching the
    // booking function.
    EXPECT_EQ(s.order(QStringLiteral("u1"), zero), QStringLiteral("Ed:下注金额为0"));
    server.stop();

    const QString log = fileText(programLogPath());
    EXPECT_EQ(log.count(QStringLiteral("的注单记账失败：database or disk is full")), 1) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("… 同样的错误又出现 ") + QString::number(kFailures - 1) +
                        QStringLiteral(" 次：注单记账失败：database or disk is full")),
              1)
        << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("的注单被拒绝：Ed:下注金额为0")), 1);
    EXPECT_EQ(log.count(QStringLiteral("登录被拒绝：用户名验证错误（Eb），用户名 ") +
                        QString::number(kPassword.size()) + QStringLiteral(" 个字符")),
              1)
        << log.toStdString();
    EXPECT_FALSE(QString(log + fileText(operationLogPath())).contains(kPassword));
}
