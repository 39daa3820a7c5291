// The site list of the web-site reporting and each site's field map, on both engines.
#include "TestDatabase.h"

#include "app/Settings.h"
#include "store/DataAccess.h"
#include "webreport/WebSites.h"

using namespace lhc;
using lhc::test::DatabaseTest;

// A fixture with no members of its own; LHC_INSTANTIATE_BACKENDS at the end instantiates each
// TEST_P here once per engine.
class WebSitesTest : public DatabaseTest {};

// Walks two sites through add, edit and delete, checking that saveWebSite writes the ID and
// normalized names back into the struct it is given, and that a site keeps one WebSiteMap row
// however often it is saved.
TEST_P(WebSitesTest, SitesAreAddedEditedAndDeletedWithTheirFieldMaps)
{
    EXPECT_TRUE(webSites().isEmpty());
    WebSite first{0, QStringLiteral(" bet.example.com/login "), QString(), {QStringLiteral(" #amt_{N} "), {}}};
    QString message;
    ASSERT_TRUE(saveWebSite(&first, &message)) << message.toStdString();
    // The new ID is written back into first, which the later delete and row count rely on.
    EXPECT_GT(first.ID, 0);
    EXPECT_EQ(first.DoName, QStringLiteral("http://bet.example.com/login"));
    EXPECT_EQ(first.SzName, QStringLiteral("bet.example.com")); // an empty caption: the host
    WebSite second{0, QStringLiteral("https://b.example.com/"), QStringLiteral("B 站"), {}};
    ASSERT_TRUE(saveWebSite(&second, &message)) << message.toStdString();
    EXPECT_GT(second.ID, first.ID);

    QList<WebSite> sites = webSites();
    ASSERT_EQ(sites.size(), 2);
    // webSites() lists first before second, matching their ID order.
    EXPECT_EQ(sites[0].ID, first.ID);
    EXPECT_EQ(sites[0].map.numberPattern, QStringLiteral("#amt_{N}"));
    EXPECT_EQ(sites[1].SzName, QStringLiteral("B 站"));
    // A site saved with an empty map reads back with isSet() false.
    EXPECT_FALSE(sites[1].map.isSet());

    WebSite edited = sites[1];
    edited.SzName = QStringLiteral("B");
    edited.map = {QStringLiteral("input[name='n{NN}']"), QStringLiteral("button[type=submit]")};
    ASSERT_TRUE(saveWebSite(&edited, &message)) << message.toStdString();
    edited.map.submitSelector = QStringLiteral("#go"); // written twice: one map row per site
    ASSERT_TRUE(saveWebSite(&edited, &message)) << message.toStdString();
    sites = webSites();
    EXPECT_EQ(sites[1].SzName, QStringLiteral("B"));
    EXPECT_EQ(sites[1].map.numberPattern, QStringLiteral("input[name='n{NN}']"));
    EXPECT_EQ(sites[1].map.submitSelector, QStringLiteral("#go"));
    // GetRecordCount takes a table, a where clause with ? placeholders and the values bound to
    // them.
    EXPECT_EQ(GetRecordCount(QStringLiteral("WebSiteMap"), QStringLiteral("SiteID = ?"), {edited.ID}), 1);

    ASSERT_TRUE(deleteWebSite(first.ID, &message)) << message.toStdString();
    sites = webSites();
    ASSERT_EQ(sites.size(), 1);
    EXPECT_EQ(sites[0].ID, second.ID);
    // Deleting the site also removed its map row.
    EXPECT_EQ(GetRecordCount(QStringLiteral("WebSiteMap"), QStringLiteral("SiteID = ?"), {first.ID}), 0);
}

TEST_P(WebSitesTest, RefusedOrVanishedSitesChangeNothing)
{
    WebSite site{0, QStringLiteral("https://a.example.com/"), QStringLiteral("A"), {}};
    ASSERT_TRUE(saveWebSite(&site));
    // The cases: a file: address, the number pattern "input" with no braced placeholder, a caption
    // of 101 characters, and an ID no stored site has.
    const struct {
        WebSite change;
    } refused[] = {
        {{site.ID, QStringLiteral("file:///etc/passwd"), QStringLiteral("A"), {}}},
        {{site.ID, QStringLiteral("https://a.example.com/"), QStringLiteral("A"), {QStringLiteral("input"), {}}}},
        {{site.ID, QStringLiteral("https://a.example.com/"), QString(101, QLatin1Char('x')), {}}},
        {{site.ID + 100, QStringLiteral("https://b.example.com/"), QStringLiteral("B"), {QStringLiteral("#a{N}"), {}}}},
    };
    for (const auto &r : refused) {
        WebSite change = r.change;
        QString message;
        // The streamed DoName names the case that was not refused.
        EXPECT_FALSE(saveWebSite(&change, &message)) << change.DoName.toStdString();
        EXPECT_FALSE(message.isEmpty());
    }
    const QList<WebSite> sites = webSites();
    ASSERT_EQ(sites.size(), 1);
    EXPECT_EQ(sites[0].DoName, QStringLiteral("https://a.example.com/"));
    EXPECT_FALSE(sites[0].map.isSet());
    // The missing ID gained no map row, even though its change carried a pattern.
    EXPECT_EQ(GetRecordCount(QStringLiteral("WebSiteMap"), QStringLiteral("SiteID = ?"), {site.ID + 100}), 0);

    QString message;
    EXPECT_FALSE(deleteWebSite(site.ID + 100, &message));
    EXPECT_EQ(message, QStringLiteral("该网站已被删除。"));
}

// lastWebSiteIndex(count) turns the stored WEBINDEX into a place in a list of count sites.
TEST_P(WebSitesTest, TheLastChosenSiteIsRememberedByItsPlaceInTheList)
{
    // With no sites the result is -1; with the default -1 and three sites it falls back to 0.
    EXPECT_EQ(lastWebSiteIndex(0), -1); // WEBINDEX -1 by default
    EXPECT_EQ(lastWebSiteIndex(3), 0);
    rememberWebSiteIndex(2);
    EXPECT_EQ(Settings::instance().integer(Key::WEBINDEX), 2);
    EXPECT_EQ(lastWebSiteIndex(3), 2);
    // A stored 2 is no place among two sites (0 and 1), so 0 is returned.
    EXPECT_EQ(lastWebSiteIndex(2), 0); // a site was deleted since
    EXPECT_EQ(lastWebSiteIndex(0), -1);
}

LHC_INSTANTIATE_BACKENDS(WebSitesTest);
