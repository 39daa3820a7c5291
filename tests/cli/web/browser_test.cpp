/*
 * Drives a headless Chromium against the page that WebStation serves, after three postings made
 * through lhc-cli on the same station. The browser lands on the login page, fills and submits the
 * form, and waits for the 49-cell grid and the live marker. The test then compares every cell with
 * `exposure --json`, posts once more and waits for the new amount to appear on the same page. Next
 * it takes screenshots at a phone size and a desktop size, checking for sideways overflow, and
 * finally logs out. The order matters: postings come before start, the login before any grid read,
 * and the page marker before the live posting.
 */
#include "HeadlessChromium.h"
#include "WebStation.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

#include <cstdio>
#include <tuple>

using namespace lhc::test;

namespace {

// Writes a screenshot next to the test binary and returns its path for later failure messages,
// even when writing fails, because the failure is only a non-fatal expectation.
QString savePicture(const QByteArray &png, const QString &name)
{
    // For example, the name "web_owner_390x844" gives "<binary dir>/web_owner_390x844.png".
    const QString path = QCoreApplication::applicationDirPath() + QLatin1Char('/') + name + QStringLiteral(".png");
    QFile f(path);
    // The write counts only when the picture is non-empty, the file opens and every byte is
    // written; an empty picture never reaches f.open because of the short-circuit.
    EXPECT_TRUE(!png.isEmpty() && f.open(QIODevice::WriteOnly) && f.write(png) == png.size()) << path.toStdString();
    return path;
}

// A real browser logs in, reads the numbers grid from the page and sees a posting made by another
// lhc-cli run appear without reloading the page.
TEST(OwnerPageInBrowser, LogsInReadsTheGridAndSeesPostingsLive)
{
    // The test is skipped, not failed, on machines without the browser.
    if (!HeadlessChromium::installed())
        GTEST_SKIP() << "chromium is not installed (scripts/install-deps.sh installs it)";
    WebStation station;
    // Postings made before start give the page non-zero figures: five numbers for one client, 30
    // on 05 for the other name, and a bundle order.
    ASSERT_EQ(
        station.cli({QStringLiteral("post"), QStringLiteral("甲"), QStringLiteral("01=120 05=100 12=50 24=75 37=200")})
            .code,
        0);
    ASSERT_EQ(station.cli({QStringLiteral("post"), QStringLiteral("庄"), QStringLiteral("05=30")}).code, 0);
    ASSERT_EQ(station.cli({QStringLiteral("post"), QStringLiteral("甲"), QStringLiteral("二肖鼠牛=100")}).code, 0);
    // An empty URL means the server did not come up, and its log is then printed.
    const QString url = station.start();
    ASSERT_FALSE(url.isEmpty()) << station.output().toStdString();

    HeadlessChromium browser;
    QString error;
    // On failure, start fills `error` with the reason.
    ASSERT_TRUE(browser.start(&error)) << error.toStdString();
    browser.navigate(url);
    // waitFor gives the elapsed milliseconds, or a negative value when the condition is still
    // false at the limit, so GE 0 means "reached in time".
    ASSERT_GE(browser.waitFor(QStringLiteral("location.pathname === '/login' && document.readyState === 'complete'"),
                              10000),
              0)
        << "a stranger is sent to the login page";
    // kWebPassword is pasted inside a single-quoted JavaScript literal, so it must not contain a
    // single quote or a backslash.
    browser.evaluate(QStringLiteral("document.getElementById('operator').value = '主机';"
                                    "document.getElementById('password').value = '") +
                     kWebPassword +
                     QStringLiteral("';"
                                    "document.getElementById('login-button').click();"));
    // Success needs all three together: back on '/', all 49 cells drawn and the live marker
    // showing; on timeout the whole page text is printed.
    ASSERT_GE(
        browser.waitFor(QStringLiteral(
                            "location.pathname === '/' && document.querySelectorAll('#numbers .cell').length === 49"
                            " && document.getElementById('live').textContent === '实时'"),
                        15000),
        0)
        << browser.evaluate(QStringLiteral("document.body.innerText")).toString().toStdString();

    // The grid shows what lhc-cli exposure prints, each number in its wave's colour.
    const QJsonArray cells =
        QJsonDocument::fromJson(
            browser
                .evaluate(QStringLiteral("JSON.stringify([...document.querySelectorAll('#numbers .cell')].map(c => "
                                         "({number: c.dataset.number, "
                                         "amount: c.querySelector('.amount').textContent, wave: c.className, colour: "
                                         "getComputedStyle(c.querySelector('.no')).color})))"))
                .toString()
                .toUtf8())
            .array();
    // The cells are compared with `figures` by index below, so both must list the numbers in the
    // same order, 01 to 49.
    ASSERT_EQ(cells.size(), 49);
    const CliRun exposure = station.cli({QStringLiteral("exposure"), QStringLiteral("--json")});
    const QJsonArray figures = QJsonDocument::fromJson(exposure.out.toUtf8())[QStringLiteral("号码")].toArray();
    for (int i = 0; i < 49; ++i) {
        const double value = figures.at(i)[QStringLiteral("金额")].toDouble();
        EXPECT_EQ(cells.at(i)[QStringLiteral("number")].toString(), figures.at(i)[QStringLiteral("号码")].toString());
        // A zero amount is shown as an empty cell, and QString::number prints 70.0 as "70", which
        // matches the page text.
        EXPECT_EQ(cells.at(i)[QStringLiteral("amount")].toString(), value == 0 ? QString() : QString::number(value))
            << i + 1;
    }
    EXPECT_EQ(cells.at(4)[QStringLiteral("amount")].toString(), QStringLiteral("70"))
        << "05: 100 from 甲 less 30 to 庄";
    EXPECT_TRUE(cells.at(0)[QStringLiteral("wave")].toString().contains(QStringLiteral("wave-red")));
    // The computed colour is checked so that a stylesheet change is noticed, not just the class
    // name.
    EXPECT_EQ(cells.at(0)[QStringLiteral("colour")].toString(), QStringLiteral("rgb(213, 0, 0)"));
    EXPECT_TRUE(cells.at(4)[QStringLiteral("wave")].toString().contains(QStringLiteral("wave-green")));
    // Index 0, 4 and 2 are the cells of 01, 05 and 03.
    EXPECT_TRUE(cells.at(2)[QStringLiteral("wave")].toString().contains(QStringLiteral("wave-blue")));

    // A posting by another run: the page changes without loading again, within two seconds.
    browser.evaluate(QStringLiteral("window.stillTheSamePage = true"));
    ASSERT_EQ(station.cli({QStringLiteral("post"), QStringLiteral("甲"), QStringLiteral("07=123")}).code, 0);
    // The two-second budget starts only after the post command has returned.
    const qint64 ms = browser.waitFor(
        QStringLiteral("document.querySelector('#numbers .cell[data-number=\"07\"] .amount').textContent === '123'"),
        2000);
    EXPECT_GE(ms, 0) << "the posting did not appear within 2 s";
    EXPECT_TRUE(browser.evaluate(QStringLiteral("window.stillTheSamePage === true")).toBool()) << "no reload";
    EXPECT_TRUE(
        browser.evaluate(QStringLiteral("document.querySelector('#orders li').textContent.includes('123')")).toBool());
    // The delay is printed so that it can be watched over runs.
    std::printf("posting seen by the browser %lld ms after lhc-cli post ended\n", static_cast<long long>(ms));

    // A phone shows the whole grid without sideways scrolling; pictures of both sizes.
    for (const auto &[width, height, phone] : {std::tuple{390, 844, true}, std::tuple{1280, 800, false}}) {
        const QString name = QStringLiteral("web_owner_%1x%2").arg(width).arg(height);
        const QString path = savePicture(browser.screenshot(width, height, phone), name);
        // scrollWidth no larger than innerWidth means the page has nothing to scroll sideways; on
        // failure the actual scrollWidth is printed.
        EXPECT_TRUE(
            browser.evaluate(QStringLiteral("document.documentElement.scrollWidth <= window.innerWidth")).toBool())
            << width << " px: " << browser.evaluate(QStringLiteral("document.documentElement.scrollWidth")).toInt();
        const QJsonValue gridRight = browser.evaluate(
            QStringLiteral("document.getElementById('numbers').getBoundingClientRect().right"));
        // The grid's right edge must also fit inside the viewport width.
        EXPECT_LE(gridRight.toDouble(), width) << path.toStdString();
    }

    // Logging out ends the session: the page goes back to the login form.
    browser.evaluate(QStringLiteral("document.getElementById('logout').click()"));
    EXPECT_GE(browser.waitFor(QStringLiteral("location.pathname === '/login'"), 5000), 0);
    // Loading the root URL again after logout still lands on the login page, which shows the
    // session is gone and not just the view.
    browser.navigate(url);
    EXPECT_GE(browser.waitFor(QStringLiteral("location.pathname === '/login' && document.readyState === 'complete'"),
                              5000),
              0);
}

} // namespace
