#include "WebFixture.h"

#include "app/ProgramLog.h"
#include "web/WebSessions.h"

#include <QFile>

using namespace lhc;
using namespace lhc::test;

namespace {

class WebLogin : public WebFixture {};

TEST_P(WebLogin, OperatorsLogInWithTheirOwnPasswords)
{
    ASSERT_TRUE(addOperator(QStringLiteral("小王"), QStringLiteral("9263"))); // still the default
    ASSERT_TRUE(addOperator(QStringLiteral("小李"), QStringLiteral("li-pass")));
    start();
    struct Case {
        QString name;
        QString password;
        int status;
        QString error; // of a refusal
    };
    const QString wrong = QStringLiteral("操作员或密码错误！");
    const Case cases[] = {
        {kHostOperator, kOwnerPassword, 200, {}},
        {kHostOperator,
         QStringLiteral("  ") + kOwnerPassword + QStringLiteral(" "),
         200,
         {}}, // blanks around do not count
        {QStringLiteral("小李"), QStringLiteral("li-pass"), 200, {}},
        {kHostOperator, QStringLiteral("li-pass"), 401, wrong}, // another operator's password
        {kHostOperator, QStringLiteral("9263"), 401, wrong},
        {QStringLiteral("无名"), kOwnerPassword, 401, wrong}, // nobody of that name: the same answer
        {QStringLiteral("小王"), QStringLiteral("9263"), 403, QStringLiteral("默认密码")},
        {QString(), kOwnerPassword, 400, QStringLiteral("请输入操作员和密码。")},
        {kHostOperator, QString(), 400, QStringLiteral("请输入操作员和密码。")},
        {QString(70, QLatin1Char('x')), kOwnerPassword, 400, QStringLiteral("请输入操作员和密码。")},
    };
    for (const Case &c : cases) {
        const WebAnswer a = client->login(c.name, c.password);
        EXPECT_EQ(a.status, c.status) << c.name.toStdString() << " / " << c.password.toStdString();
        if (c.status == 200) {
            const QByteArray cookie = a.header("Set-Cookie");
            EXPECT_TRUE(cookie.contains("; HttpOnly")) << cookie.toStdString();
            EXPECT_TRUE(cookie.contains("; SameSite=Strict")) << cookie.toStdString();
            EXPECT_FALSE(cookie.contains("Secure")) << "plain HTTP: a Secure cookie would never come back";
            EXPECT_TRUE(cookie.contains("; Max-Age=43200")) << "12 hours by default";
            EXPECT_EQ(client->get(QStringLiteral("/api/session"), a.sessionToken())
                          .json()[QStringLiteral("操作员")]
                          .toString(),
                      c.name.trimmed());
        } else {
            EXPECT_TRUE(a.header("Set-Cookie").isEmpty());
            EXPECT_TRUE(a.json()[QStringLiteral("错误")].toString().contains(c.error)) << a.body.toStdString();
        }
    }
    // A browser that sends the form itself (the page's script not yet running) gets pages back.
    client->accept = "text/html,application/xhtml+xml";
    const WebAnswer formIn = client->login(kHostOperator, kOwnerPassword);
    EXPECT_EQ(formIn.status, 303);
    EXPECT_EQ(formIn.header("Location"), "/");
    EXPECT_FALSE(formIn.sessionToken().isEmpty());
    const WebAnswer formOut = client->login(kHostOperator, QStringLiteral("nope"));
    EXPECT_EQ(formOut.status, 303);
    EXPECT_EQ(formOut.header("Location"), "/login#wrong");
    EXPECT_TRUE(formOut.sessionToken().isEmpty());
    client->accept.clear();

    // The log names refusals with their reason and never a password.
    QFile log(programLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("网页登录失败，操作员或密码错误：无名，IP地址：127.0.0.1")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("网页登录被拒绝，仍在使用默认密码：小王"))) << text.toStdString();
    EXPECT_FALSE(text.contains(kOwnerPassword));
    EXPECT_FALSE(text.contains(QStringLiteral("li-pass")));
}

// The network server's rule: a wrong password makes the next try for that name (or from that
// address) wait, twice as long after each further one; the right password too waits its turn.
TEST_P(WebLogin, WrongPasswordsAreAnsweredLaterAndLater)
{
    config.loginDelayMs = 150;
    start();
    const qint64 expected[] = {0, 150, 300, 600};
    for (qint64 least : expected) {
        const WebAnswer a = client->login(kHostOperator, QStringLiteral("guess"));
        EXPECT_EQ(a.status, 401);
        EXPECT_GE(a.elapsedMs, least - 20) << "after " << least << " ms";
    }
    const WebAnswer right = client->login(kHostOperator, kOwnerPassword);
    EXPECT_EQ(right.status, 200);
    EXPECT_GE(right.elapsedMs, 1200 - 20);
}

TEST_P(WebLogin, LogoutEndsTheSessionAndItsStreams)
{
    start();
    const QByteArray token = login();
    auto stream = client->stream(QStringLiteral("/api/events"), token);
    ASSERT_EQ(stream->status(), 200);
    ASSERT_FALSE(stream->nextEvent("figures", 5000).isEmpty());
    const QByteArray other = login(); // a second browser of the same operator keeps its own session

    const WebAnswer out = client->post(QStringLiteral("/logout"), {}, token);
    EXPECT_EQ(out.status, 200);
    EXPECT_TRUE(out.header("Set-Cookie").contains("Max-Age=0"));
    EXPECT_TRUE(stream->closedWithin(5000));
    EXPECT_EQ(client->get(QStringLiteral("/api/exposure"), token).status, 401);
    EXPECT_EQ(client->get(QStringLiteral("/"), token).status, 303);
    EXPECT_EQ(client->get(QStringLiteral("/api/exposure"), other).status, 200);
    EXPECT_EQ(client->get(QStringLiteral("/logout"), other).status, 405) << "only a POST logs out";
}

TEST_P(WebLogin, SessionsExpireAfterTheSetHours)
{
    config.sessionHours = 2;
    start();
    const QByteArray token = login();
    auto stream = client->stream(QStringLiteral("/api/events"), token);
    ASSERT_EQ(stream->status(), 200);
    ASSERT_FALSE(stream->nextEvent("figures", 5000).isEmpty());
    now += 2 * 3600 * 1000 - 1;
    EXPECT_EQ(client->get(QStringLiteral("/api/keep"), token).status, 200) << "a moment before";
    now += 1;
    EXPECT_EQ(client->get(QStringLiteral("/api/keep"), token).status, 401);
    EXPECT_TRUE(stream->closedWithin(5000)) << "the open stream ends with its session";
    EXPECT_EQ(client->get(QStringLiteral("/login"), token).status, 200) << "back to the login page";
}

INSTANTIATE_TEST_SUITE_P(Sqlite, WebLogin, testing::Values(Backend::Sqlite), backendName);

TEST(WebSessionStore, TokensAreRandomAndOnlyTheirHashesAreKept)
{
    WebSessions sessions(2);
    const QByteArray a = sessions.create(QStringLiteral("主机"), 0, 1000);
    const QByteArray b = sessions.create(QStringLiteral("主机"), 10, 1000);
    EXPECT_EQ(a.size(), 43);
    EXPECT_NE(a, b);
    ASSERT_TRUE(sessions.find(a, 999).has_value());
    EXPECT_FALSE(sessions.find(a.left(42), 0).has_value());
    EXPECT_FALSE(sessions.find(WebSessions::keyOf(a).toBase64(), 0).has_value()) << "the stored key is no token";
    // A third session pushes out the one that ends first.
    const QByteArray c = sessions.create(QStringLiteral("小李"), 20, 1000);
    EXPECT_FALSE(sessions.find(a, 30).has_value());
    EXPECT_TRUE(sessions.find(b, 30).has_value());
    EXPECT_TRUE(sessions.find(c, 30).has_value());
    sessions.expire(1010);
    EXPECT_FALSE(sessions.holds(WebSessions::keyOf(b)));
    EXPECT_TRUE(sessions.holds(WebSessions::keyOf(c)));
    EXPECT_TRUE(sessions.end(c));
    EXPECT_FALSE(sessions.end(c));
    EXPECT_EQ(sessions.size(), 0);
}

} // namespace
