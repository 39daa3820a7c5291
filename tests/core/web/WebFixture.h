/*
 * Test base for the web view. On top of DatabaseTest it sets the host operator's password to
 * kOwnerPassword and adds one client, 甲, and one dealer, 庄. A test may change `config` and
 * `limits` before start() brings up the server, with a clock read from `now` and a WebClient
 * pointed at it. login() returns the session token that later requests carry, and post() and
 * postSingles() book orders through PostOrder so there are figures to show. TearDown clears the
 * change sink before it stops the server.
 */
#pragma once

// A database with a few bets, the host operator's password changed from the default, and the web
// view serving it on 127.0.0.1 with a clock of the test's own.

#include "TestDatabase.h"
#include "WebClient.h"

#include "admin/Accounts.h"
#include "admin/Operators.h"
#include "app/Runtime.h"
#include "domain/BetOrder.h"
#include "entry/Posting.h"
#include "store/ChangeNotice.h"
#include "store/DataAccess.h"
#include "store/DefaultData.h"
#include "web/WebServer.h"

#include <QDateTime>

#include <atomic>

namespace lhc::test {

inline const QString kOwnerPassword = QStringLiteral("owner-secret 1");

class WebFixture : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A base that skipped, for instance with no PostgreSQL, or that failed leaves nothing to
        // build on.
        if (IsSkipped() || HasFatalFailure())
            return;
        runtime().operatorName = kHostOperator;
        QString message;
        ASSERT_TRUE(setOperatorPassword(OperatorAccess::All, kHostOperator, kHostOperator, kOwnerPassword,
                                        kOwnerPassword, &message))
            << message.toStdString();
        ASSERT_TRUE(addAccount(QStringLiteral("甲"), kLevelClient));
        ASSERT_TRUE(addAccount(QStringLiteral("庄"), kLevelDealer));
        limits.heartbeatMs = 100;
        // Logins answer without a delay, so the tests' many logins don't wait.
        config.loginDelayMs = 0;
    }
    void TearDown() override
    {
        // The sink captures `this` and calls into the server, so it is cleared before the server
        // stops.
        setChangeSink({});
        server.stop();
        DatabaseTest::TearDown();
    }

    // Starts the view; the tests change `config` and `limits` first when they need to.
    void start()
    {
        // The clock reads `now` on every call, so a test moves the server's time by storing a new
        // value into it.
        server.setClock([this] { return now.load(); });
        QString error;
        ASSERT_TRUE(server.start(config, &error, limits)) << error.toStdString();
        client = std::make_unique<WebClient>(server.url());
        // What this process commits reaches the live streams, as in `serve`.
        setChangeSink([this](const QList<DataChange> &) { server.noteChange(); });
    }
    QByteArray login()
    {
        const WebAnswer a = client->login(kHostOperator, kOwnerPassword);
        EXPECT_EQ(a.status, 200) << a.body.toStdString();
        return a.sessionToken();
    }
    static void post(const QString &name, const QString &type, const QString &method, const QString &item,
                     double amount, double total)
    {
        TXzRec order;
        order.XzGuid = NewGuidStr();
        order.XzOperator = kHostOperator;
        // The level is read from the stored account, so `name` must be one of the accounts added
        // in SetUp.
        order.KhGrad = GetKhzlByName(name).Grade;
        order.KhName = name;
        order.XzType = type;
        order.XzMethod = method;
        order.XzItem = item;
        order.XzLy = QStringLiteral("本机");
        order.XzTime = QDateTime::currentDateTime();
        order.XzJe = amount;
        order.XzZe = total;
        const TXzInfo info = PostOrder(order);
        ASSERT_TRUE(info.Success) << info.ErrInfo.toStdString();
    }
    static void postSingles(const QString &name, const QString &numbers, double amount)
    {
        // The total is the amount times the count of numbers: "05,12" at 100 gives 200.
        post(name, QStringLiteral("散码"), QStringLiteral("每注"), numbers, amount,
             amount * double(numbers.split(QLatin1Char(',')).size()));
    }

    WebConfig config;
    WebLimits limits;
    WebServer server;
    std::atomic<qint64> now{1000};
    std::unique_ptr<WebClient> client;
};

} // namespace lhc::test
