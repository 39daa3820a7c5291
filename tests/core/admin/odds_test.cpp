/*
 * Tests the odds store against every database backend by seeding account rows (khlb) and odds rows
 * (pl) with raw SQL, running one odds function and reading the result back through oddsRows. The
 * default scheme is read with oddsRows(kDefaultScheme) like any account, and it is the template
 * that new or incomplete accounts are compared against. Each test builds its expected lists from
 * the scheme, so no test depends on how many play types it holds. The helpers playTypes and find
 * compare rows by play type, checking the whole order in one step or one row at a time.
 */
#include "TestDatabase.h"

#include "admin/Accounts.h"
#include "admin/Odds.h"
#include "domain/BetOrder.h"
#include "store/DataAccess.h"
#include "store/DefaultData.h"

using namespace lhc;
using lhc::test::DatabaseTest;

namespace {

// Keeps row order, so a single equality on the result checks both which play types exist and their
// sequence.
QStringList playTypes(const QList<OddsRow> &rows)
{
    QStringList out;
    for (const OddsRow &r : rows)
        out << r.playType;
    return out;
}

// Returns a pointer into the caller's list, or nullptr when the play type is absent; the tests
// dereference it at once, so they rely on the play type being present.
const OddsRow *find(const QList<OddsRow> &rows, const QString &playType)
{
    for (const OddsRow &r : rows)
        if (r.playType == playType)
            return &r;
    return nullptr;
}

// An account row without odds rows, as an older database may hold.
void addBareAccount(const QString &name, const QString &level)
{
    // Only level, name and a sort key of 30000 are written; an ASSERT_TRUE failure here returns
    // from this helper only, and the calling test keeps running.
    ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO khlb (级别, 姓名, 排序) VALUES (?, ?, 30000)"), {level, name}));
}

} // namespace

class OddsTest : public DatabaseTest {};

// completeOdds returns the number of rows it added, so for an account with no rows it equals the
// size of the default scheme.
TEST_P(OddsTest, CompletionGivesANewAccountTheDefaultSchemeInItsOrder)
{
    addBareAccount(QStringLiteral("甲"), kLevelClient);
    const QList<OddsRow> defaults = oddsRows(kDefaultScheme);
    EXPECT_EQ(completeOdds(QStringLiteral("甲")), defaults.size());
    const QList<OddsRow> rows = oddsRows(QStringLiteral("甲"));
    ASSERT_EQ(playTypes(rows), playTypes(defaults));
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].odds, defaults[i].odds);
        EXPECT_EQ(rows[i].rebate, defaults[i].rebate);
        EXPECT_EQ(rows[i].available, defaults[i].available);
    }
    // Calling it again on a complete account adds nothing and returns 0.
    EXPECT_EQ(completeOdds(QStringLiteral("甲")), 0) << "a second selection adds nothing";
}

TEST_P(OddsTest, CompletionAppendsOnlyMissingPlayTypesAfterTheAccountsOwn)
{
    addBareAccount(QStringLiteral("甲"), kLevelClient);
    // A 可用 value of 0 reads back as not available, which the check on rows[0] depends on.
    ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO pl (姓名, 玩法, 赔率, 回水, 可用) VALUES ('甲', '平码', 8, 1, 0)")));
    ASSERT_TRUE(
        ExSql(QStringLiteral("INSERT INTO pl (姓名, 玩法, 赔率, 回水, 可用) VALUES ('甲', '特码', 40, 12, -1)")));
    const QList<OddsRow> defaults = oddsRows(kDefaultScheme);
    // Two play types already exist, so only the other defaults are added: with N defaults the
    // count is N - 2.
    EXPECT_EQ(completeOdds(QStringLiteral("甲")), defaults.size() - 2);

    const QList<OddsRow> rows = oddsRows(QStringLiteral("甲"));
    ASSERT_EQ(rows.size(), defaults.size());
    EXPECT_EQ(rows[0].playType, QStringLiteral("平码"));
    EXPECT_EQ(rows[0].odds, 8) << "own values kept";
    EXPECT_FALSE(rows[0].available);
    EXPECT_EQ(rows[1].playType, QStringLiteral("特码"));
    EXPECT_EQ(rows[1].odds, 40);
    // The added rows follow the account's own rows and keep the default scheme's order.
    QStringList expectedRest = playTypes(defaults);
    expectedRest.removeAll(QStringLiteral("平码"));
    expectedRest.removeAll(QStringLiteral("特码"));
    EXPECT_EQ(playTypes(rows).mid(2), expectedRest);
}

TEST_P(OddsTest, SaveAndSetWriteOnlyTheNamedAccount)
{
    QList<OddsRow> rows = oddsRows(kDefaultClient);
    rows[0].odds = 43.5;
    rows[0].rebate = 11;
    rows[0].available = false;
    ASSERT_TRUE(saveOdds(kDefaultClient, {rows[0]}));
    const OddsRow saved = oddsRows(kDefaultClient).at(0);
    EXPECT_EQ(saved.odds, 43.5);
    EXPECT_EQ(saved.rebate, 11);
    EXPECT_FALSE(saved.available);
    // A row read from the client, handed over with the dealer's name, leaves the dealer's first
    // row unchanged; the return value is not checked.
    saveOdds(kDefaultDealer, {rows[0]});
    EXPECT_NE(oddsRows(kDefaultDealer).at(0).odds, 43.5) << "a row of another account is not written";

    QString message;
    EXPECT_TRUE(setOdds(kDefaultDealer, QStringLiteral("平码"), 7.5, 4, &message));
    EXPECT_EQ(find(oddsRows(kDefaultDealer), QStringLiteral("平码"))->odds, 7.5);
    // An unknown play type returns false and fills the message.
    EXPECT_FALSE(setOdds(kDefaultDealer, QStringLiteral("无此玩法"), 1, 0, &message));
    EXPECT_FALSE(message.isEmpty());
}

TEST_P(OddsTest, SetAsDefaultPairsByPlayType)
{
    addBareAccount(QStringLiteral("甲"), kLevelClient);
    // Rows in another order than the default, one play type the default lacks, one missing.
    ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO pl (姓名, 玩法, 赔率, 回水, 可用) VALUES ('甲', '平码', 8, 1, 0)")));
    ASSERT_TRUE(
        ExSql(QStringLiteral("INSERT INTO pl (姓名, 玩法, 赔率, 回水, 可用) VALUES ('甲', '新玩法', 3, 0, -1)")));
    ASSERT_TRUE(
        ExSql(QStringLiteral("INSERT INTO pl (姓名, 玩法, 赔率, 回水, 可用) VALUES ('甲', '特码', 40, 12, -1)")));
    const QList<OddsRow> before = oddsRows(kDefaultScheme);

    // Rows are matched to the scheme by play type, not by position: the scheme keeps its own
    // order, takes this account's values and appends play types it lacked at the end.
    ASSERT_TRUE(setAsDefaultScheme(QStringLiteral("甲")));
    const QList<OddsRow> after = oddsRows(kDefaultScheme);
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(playTypes(after).mid(0, before.size()), playTypes(before)) << "default order kept";
    EXPECT_EQ(after.last().playType, QStringLiteral("新玩法"));
    EXPECT_EQ(find(after, QStringLiteral("特码"))->odds, 40);
    EXPECT_EQ(find(after, QStringLiteral("特码"))->rebate, 12);
    EXPECT_EQ(find(after, QStringLiteral("平码"))->odds, 8);
    EXPECT_FALSE(find(after, QStringLiteral("平码"))->available);
    // A play type the account lacks keeps the scheme's previous value.
    EXPECT_EQ(find(after, QStringLiteral("一肖"))->odds, find(before, QStringLiteral("一肖"))->odds);

    EXPECT_EQ(setAsDefaultQuestion(kLevelClient),
              QStringLiteral("将此方案设为默认后，以后新增加的玩家默认都将设为此赔率，确定吗？"));
}

TEST_P(OddsTest, CopyToAllReachesTheSameLevelOnly)
{
    // addAccount gives 甲 a full set of rows, while 乙 has none, so the copy must add rows as well
    // as overwrite them.
    ASSERT_TRUE(addAccount(QStringLiteral("甲"), kLevelClient));
    addBareAccount(QStringLiteral("乙"), kLevelClient); // lacks every play type
    ASSERT_TRUE(setOdds(QStringLiteral("甲"), QStringLiteral("特码"), 45, 9));
    const double dealerOdds = find(oddsRows(kDefaultDealer), QStringLiteral("特码"))->odds;

    // Every other account with 甲's level ends with 甲's play types in 甲's order and with 甲's
    // values.
    ASSERT_TRUE(copyOddsToLevel(QStringLiteral("甲")));
    for (const QString &name : {kDefaultClient, QStringLiteral("乙")}) {
        const QList<OddsRow> rows = oddsRows(name);
        EXPECT_EQ(playTypes(rows), playTypes(oddsRows(QStringLiteral("甲")))) << name.toStdString();
        EXPECT_EQ(find(rows, QStringLiteral("特码"))->odds, 45);
        EXPECT_EQ(find(rows, QStringLiteral("特码"))->rebate, 9);
    }
    // The dealer has another level and keeps its own odds.
    EXPECT_EQ(find(oddsRows(kDefaultDealer), QStringLiteral("特码"))->odds, dealerOdds);
    EXPECT_EQ(copyToAllQuestion(kLevelDealer),
              QStringLiteral("执行此操作将会把所有上庄的赔率都设为当前的设置，确定吗？"));
}

TEST_P(OddsTest, PlayTypesAreOpenedAndClosedForNetworkOrders)
{
    // Completing the rows first gives the client every play type before any of them are closed.
    completeOdds(kDefaultClient);
    QString message;
    ASSERT_TRUE(
        setPlayTypesAvailable(kDefaultClient, {QStringLiteral("特码"), QStringLiteral("平码")}, false, &message))
        << message.toStdString();
    int closed = 0;
    for (const OddsRow &r : oddsRows(kDefaultClient))
        closed += r.available ? 0 : 1;
    EXPECT_EQ(closed, 2);
    // The whole list is checked before anything is written: one unknown play type makes the call
    // fail, names it in the message and leaves the two closed rows as they were.
    EXPECT_FALSE(
        setPlayTypesAvailable(kDefaultClient, {QStringLiteral("特码"), QStringLiteral("无此玩法")}, true, &message));
    EXPECT_EQ(message, kDefaultClient + QStringLiteral(" 没有玩法 无此玩法。"));
    closed = 0;
    for (const OddsRow &r : oddsRows(kDefaultClient))
        closed += r.available ? 0 : 1;
    EXPECT_EQ(closed, 2) << "nothing written when one is unknown";
    // 全部 stands for every play type of the named account and no other.
    ASSERT_TRUE(setPlayTypesAvailable(kDefaultClient, {QStringLiteral("全部")}, false));
    for (const OddsRow &r : oddsRows(kDefaultDealer))
        EXPECT_TRUE(r.available) << "other names untouched";
    ASSERT_TRUE(setPlayTypesAvailable(kDefaultClient, {QStringLiteral("全部")}, true));
    for (const OddsRow &r : oddsRows(kDefaultClient))
        EXPECT_TRUE(r.available) << r.playType.toStdString();
}

LHC_INSTANTIATE_BACKENDS(OddsTest);
