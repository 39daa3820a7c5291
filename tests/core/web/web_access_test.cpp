/*
 * Checks the web view's access rules and response headers. Every data endpoint refuses a request
 * without a valid session with 401 and a JSON error. The page redirects to /login, while its
 * static files are served without a session. Every answer, refusals and errors included, carries
 * the same strict headers. A plain test also reads the bundled HTML pages to see that they need
 * nothing the content security policy forbids.
 */
#include "WebFixture.h"

#include <QFile>
#include <QRegularExpression>

using namespace lhc;
using namespace lhc::test;

namespace {

class WebAccess : public WebFixture {};

const QStringList kDataPaths = {
    QStringLiteral("/api/exposure"),       QStringLiteral("/api/exposure?level=上庄"),
    QStringLiteral("/api/risk"),           QStringLiteral("/api/keep"),
    QStringLiteral("/api/orders?since=0"), QStringLiteral("/api/events"),
    QStringLiteral("/api/names"),          QStringLiteral("/api/numbers"),
    QStringLiteral("/api/session"),
};

TEST_P(WebAccess, EveryDataEndpointAnswers401WithoutASession)
{
    start();
    // There are three kinds of stranger: no token at all, a value of the wrong shape, and one of
    // the right shape that the server never issued. Each must get the same 401.
    const QByteArray strangers[] = {
        {},                                            // no cookie
        "not-a-token",                                 // not even shaped like one
        "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", // shaped like one, never issued
    };
    for (const QString &path : kDataPaths)
        for (const QByteArray &token : strangers) {
            const WebAnswer a = client->get(path, token);
            EXPECT_EQ(a.status, 401) << path.toStdString() << " with " << token.toStdString();
            EXPECT_EQ(a.json()[QStringLiteral("错误")].toString(), QStringLiteral("请先登录。")) << path.toStdString();
        }
    // The page itself sends a stranger to the login page; its files hold no figures and need none.
    const WebAnswer page = client->get(QStringLiteral("/"));
    EXPECT_EQ(page.status, 303);
    EXPECT_EQ(page.header("Location"), "/login");
    // These files answer 200 without any token.
    for (const char *file : {"/login", "/static/owner.js", "/static/login.js", "/static/owner.css"})
        EXPECT_EQ(client->get(QString::fromLatin1(file)).status, 200) << file;

    // With a login every one of them answers.
    const QByteArray token = login();
    for (const QString &path : kDataPaths) {
        if (path == QStringLiteral("/api/events"))
            continue; // a stream: see the live tests
        EXPECT_EQ(client->get(path, token).status, 200) << path.toStdString();
    }
}

TEST_P(WebAccess, StrictHeadersOnEveryAnswer)
{
    start();
    const QByteArray token = login();
    // Successes, refusals and errors are all collected here, so the header checks below cover
    // every kind of answer.
    const QList<std::pair<const char *, WebAnswer>> answers = {
        {"login page", client->get(QStringLiteral("/login"))},
        {"page", client->get(QStringLiteral("/"), token)},
        {"script", client->get(QStringLiteral("/static/owner.js"))},
        {"refused", client->get(QStringLiteral("/api/exposure"))},
        {"figures", client->get(QStringLiteral("/api/exposure"), token)},
        {"unknown address", client->get(QStringLiteral("/etc/passwd"))},
        {"wrong password", client->login(kHostOperator, QStringLiteral("nope"))},
        {"wrong method", client->post(QStringLiteral("/api/exposure"), {}, token)},
    };
    for (const auto &[what, a] : answers) {
        const QByteArray csp = a.header("Content-Security-Policy");
        EXPECT_TRUE(csp.contains("default-src 'none'")) << what;
        EXPECT_TRUE(csp.contains("script-src 'self'")) << what;
        EXPECT_TRUE(csp.contains("frame-ancestors 'none'")) << what;
        EXPECT_FALSE(csp.contains("unsafe-inline")) << what;
        EXPECT_EQ(a.header("X-Content-Type-Options"), "nosniff") << what;
        EXPECT_EQ(a.header("Referrer-Policy"), "no-referrer") << what;
        EXPECT_EQ(a.header("Cache-Control"), "no-store") << what;
        EXPECT_TRUE(a.header("Strict-Transport-Security").isEmpty()) << what << ": only over TLS";
    }
    // The indices follow the list above: 6 is the wrong password, 7 the POST to an endpoint read
    // by GET, and 5 the unknown address.
    EXPECT_EQ(answers.at(6).second.status, 401);
    EXPECT_EQ(answers.at(7).second.status, 405);
    EXPECT_EQ(answers.at(5).second.status, 404);
}

// The policy forbids inline script: the pages must not need any.
TEST(WebPage, PagesLoadScriptsOnlyFromFiles)
{
    for (const char *page : {":/web/index.html", ":/web/login.html"}) {
        QFile f(QString::fromLatin1(page));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << page;
        const QString html = QString::fromUtf8(f.readAll());
        // Matches a <script tag that has no src attribute, that is, a script written inline.
        EXPECT_FALSE(html.contains(QRegularExpression(QStringLiteral("<script(?![^>]*\\bsrc=)")))) << page;
        // Matches an attribute such as onclick=, an inline event handler.
        EXPECT_FALSE(html.contains(QRegularExpression(QStringLiteral("\\son[a-z]+\\s*=")))) << page << ": no handlers";
        EXPECT_FALSE(html.contains(QStringLiteral("style="))) << page;
        // Any // in the page would point at an address written in full, outside the page's own
        // files.
        EXPECT_FALSE(html.contains(QStringLiteral("//"))) << page << ": nothing from elsewhere";
    }
}

// Nothing here depends on the engine.
INSTANTIATE_TEST_SUITE_P(Sqlite, WebAccess, testing::Values(Backend::Sqlite), backendName);

} // namespace
