/*
 * Tests the settlement run against the database backends that LHC_INSTANTIATE_BACKENDS provides.
 * Settle takes a draw, writes win flags, rebates, payouts and results into the bet tables, and
 * stores the draw text under Key::KJHM. It returns one result row per person plus summary rows.
 * PostToBills turns that SettleResult into lszd bills, asking through a callback before it
 * replaces a bill of the same period, and ExportSettlementXlsx writes the same table to a
 * workbook. The helpers in the anonymous namespace read rows back as compact text, so each
 * expectation is a single string.
 */
#include "SettleFixture.h"
#include "XlsxCells.h"

#include "app/Amount.h"
#include "app/Runtime.h"
#include "app/Settings.h"
#include "entry/Posting.h"
#include "settle/Bills.h"
#include "settle/Settlement.h"
#include "settle/SettlementExport.h"
#include "store/DefaultData.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

using namespace lhc;

namespace {

// Every draw in these tests is period 5 of 2016, which the bills, the title and KJHM show as
// 2016005 or 2016,005. The regular numbers come in comma-separated, and only the parsed draw is
// kept.
DrawNumbers drawOf(const char *regular, const char *special)
{
    return CheckDraw(QStringLiteral("2016"), QStringLiteral("5"), QString::fromUtf8(regular).split(QLatin1Char(',')),
                     QString::fromUtf8(special))
        .draw;
}

// These are the 25 odd numbers from 01 to 49, used as the 号码 of 单 bundle bets so that an odd
// special number wins them.
const char *kOdd = "01,03,05,07,09,11,13,15,17,19,21,23,25,27,29,31,33,35,37,39,41,43,45,47,49";

// One row's settlement columns as text, for compact comparisons.
QString settled(const QString &table, const QString &columns, const QString &item)
{
    // The table and column lists are pasted into the SQL text, and only the item is bound. Only
    // the first matching row is read.
    QSqlQuery q = Database::instance().exec(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + table +
                                                QStringLiteral(" WHERE 项目 = ?"),
                                            {item});
    if (!q.next())
        return QStringLiteral("(no row)");
    QStringList parts;
    for (int i = 0; i < q.record().count(); ++i) {
        const QVariant v = q.value(i);
        // Strings are kept as they are; every other value goes through formatAmount, so flags
        // print as -1 or 0 and amounts without trailing decimals.
        parts << (v.typeId() == QMetaType::QString ? v.toString() : formatAmount(v.toDouble()));
    }
    return parts.join(QLatin1Char(' '));
}

// Returns a pointer into r.rows, or nullptr when no row has that name, so a test can also check
// that a summary row is absent.
const ResultRow *rowNamed(const SettleResult &r, const char *name)
{
    for (const ResultRow &row : r.rows)
        if (row.name == QString::fromUtf8(name))
            return &row;
    return nullptr;
}

// These are the row names in result order, which is the order the tests compare against.
QStringList names(const SettleResult &r)
{
    QStringList out;
    for (const ResultRow &row : r.rows)
        out << row.name;
    return out;
}

QStringList bills()
{
    QStringList out;
    // Ordering by ID shows the bills in the order they were written, and a replaced bill keeps its
    // place.
    QSqlQuery q = Database::instance().exec(
        QStringLiteral("SELECT 级别, 姓名, 期号, 开奖号码, 操作摘要, 金额 FROM lszd ORDER BY ID"));
    while (q.next())
        out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                           q.value(3).toString(), q.value(4).toString(), formatAmount(q.value(5).toDouble())}
                   .join(QLatin1Char(' '));
    return out;
}

} // namespace

// Adds only the helper that gives the entry-screen client its odds; everything else comes from
// SettleFixture.
class SettlementTest : public lhc::test::SettleFixture {
protected:
    // A client with the odds these orders need, at the values of the default scheme.
    static bool addClientWithOdds(const QString &name)
    {
        // The && chain stops at the first insert that fails and returns false. 可用 -1 makes each pl
        // row usable, and the 三中二 odds are split into 中二 and 中三.
        return ExSql(QStringLiteral("INSERT INTO khlb (级别, 姓名) VALUES ('玩家', ?)"), {name}) &&
            ExSql(QStringLiteral("INSERT INTO pl (姓名, 玩法, 赔率, 回水, 可用) VALUES (?, ?, ?, ?, -1)"),
                  {name, QStringLiteral("特码"), 42.0, 10.0}) &&
            ExSql(QStringLiteral("INSERT INTO pl (姓名, 玩法, 赔率, 回水, 可用) VALUES (?, ?, ?, ?, -1)"),
                  {name, QStringLiteral("二肖"), 5.7, 0.0}) &&
            ExSql(QStringLiteral("INSERT INTO pl (姓名, 玩法, 赔率, 回水, 可用) VALUES (?, ?, ?, ?, -1)"),
                  {name, QStringLiteral("三中二中二"), 20.0, 10.0}) &&
            ExSql(QStringLiteral("INSERT INTO pl (姓名, 玩法, 赔率, 回水, 可用) VALUES (?, ?, ?, ?, -1)"),
                  {name, QStringLiteral("三中二中三"), 100.0, 10.0});
    }
};

// Each row of a bet table is settled on its own, and a second Settle overwrites every column the
// first one wrote.
TEST_P(SettlementTest, WritesEveryRowsResultAndReplacesThemOnTheNextDraw)
{
    // Each triple is 玩法, odds and rebate points for 甲.
    addPerson("玩家", "甲", {{"单双", 1.95, 2}, {"二中特中二", 31, 10}, {"二中特中特", 51, 10}});
    addBaote("玩家", "甲", "单双", "单", kOdd, 100);
    // Two rows of one order: each gets its own result.
    addPlm("玩家", "甲", "二中特", "01,07", 10, "P1");
    addPlm("玩家", "甲", "二中特", "10,11", 10, "P1");
    addPlm("玩家", "无名", "平码", "01", 10); // a name without an account is settled with zero odds

    const QString plmCols = QStringLiteral("是否中奖, 中奖类型, 回水点数, 应付回水, 赔率, 应付赔金, 输赢");
    const QString btCols = QStringLiteral("是否中奖, 是否打和, 回水点数, 应付回水, 赔率, 应付赔金, 输赢");
    ASSERT_TRUE(Settle(drawOf("01,02,03,04,05,06", "07")).ok);
    // Special 07 is odd, so the 单 bet wins: the rebate is 2% of 100, which is 2; 应付赔金 is 100 -
    // 1.95 x 100 = -95; and 输赢 is -95 - 2 = -97.
    EXPECT_EQ(settled(QStringLiteral("BaoTe"), btCols, QStringLiteral("单")), QStringLiteral("-1 0 2 2 1.95 -95 -97"));
    // 01 is regular and 07 is the special, so 二中特中特 pays at 51: 10 - 510 = -500 in 应付赔金, and -501
    // after the rebate of 1.
    EXPECT_EQ(settled(QStringLiteral("Plm"), plmCols, QStringLiteral("01,07")),
              QStringLiteral("-1 二中特中特 10 1 51 -500 -501"));
    // 10 and 11 were not drawn, so the win type is empty (two spaces), the payout is 0, and 输赢 is
    // the stake of 10 less the rebate of 1, giving 9.
    EXPECT_EQ(settled(QStringLiteral("Plm"), plmCols, QStringLiteral("10,11")), QStringLiteral("0  10 1 51 0 9"));
    // 无名 has no pl rows, so odds and rebate are both 0, and even a win leaves 10 - 0 x 10 = 10.
    EXPECT_EQ(settled(QStringLiteral("Plm"), plmCols, QStringLiteral("01")), QStringLiteral("-1 平码 0 0 0 10 10"));
    // The period is stored zero-padded to three digits, ahead of the seven numbers.
    EXPECT_EQ(Settings::instance().text(Key::KJHM), QStringLiteral("2016,005,01,02,03,04,05,06,07"));

    // Now 12 is even and the 单 bet loses, keeping 100 less the rebate of 2, which is 98. 10 and 11
    // are both regular, so 二中特中二 at 31 gives 10 - 310 - 1 = -301.
    ASSERT_TRUE(Settle(drawOf("01,02,03,04,10,11", "12")).ok);
    EXPECT_EQ(settled(QStringLiteral("BaoTe"), btCols, QStringLiteral("单")), QStringLiteral("0 0 2 2 1.95 0 98"));
    EXPECT_EQ(settled(QStringLiteral("Plm"), plmCols, QStringLiteral("10,11")),
              QStringLiteral("-1 二中特中二 10 1 31 -300 -301"));

    // PlmDetails shows the second settlement: for 01,07 only 01 was drawn, so that row has no win
    // type.
    const QList<DetailRow> details = PlmDetails(QStringLiteral("甲"));
    ASSERT_EQ(details.size(), 2);
    EXPECT_EQ(details.at(0).winType, QString());
    EXPECT_EQ(details.at(1).winType, QStringLiteral("二中特中二"));
    EXPECT_DOUBLE_EQ(details.at(1).result, -301);
}

TEST_P(SettlementTest, OrdersPostedByTheEntryScreensSettleWithTheDefaultOdds)
{
    // Each call posts one order for kDefaultClient with a fresh GUID. An ASSERT inside the lambda
    // only returns from the lambda, so a failed post is reported but the later posts still run.
    auto post = [](const char *type, const char *method, const char *item, double amount) {
        TXzRec order;
        order.XzGuid = NewGuidStr();
        order.XzOperator = kHostOperator;
        order.KhGrad = kLevelClient;
        order.KhName = kDefaultClient;
        order.XzType = QString::fromUtf8(type);
        order.XzMethod = QString::fromUtf8(method);
        order.XzItem = QString::fromUtf8(item);
        order.XzLy = kSourceLocal;
        order.XzTime = QDateTime::currentDateTime();
        order.XzJe = amount;
        order.XzZe = amount;
        const TXzInfo info = PostOrder(order);
        ASSERT_TRUE(info.Success) << info.ErrInfo.toStdString();
    };
    // Without these pl rows the orders would settle at zero odds, as 无名 did in the first test.
    ASSERT_TRUE(addClientWithOdds(kDefaultClient));
    post("散码", "每注", "07,08", 10);
    post("包特", "二肖", "鼠,牛", 100);
    // Two 三中二 groups of 10 each: all three numbers of the first group are drawn, but only two of
    // the second.
    post("特平|三中二", "每注", "\"01,02,03\",\"01,02,10\"", 10);

    const SettleResult r = Settle(drawOf("01,02,03,04,05,06", "07"));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    const ResultRow *row = r.rows.isEmpty() ? nullptr : &r.rows.first();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->name, kDefaultClient);
    // 特码 42 with 10% rebate: 20 - 10 x 42 - 2; the spread of the bundle bet is no single-number stake.
    EXPECT_DOUBLE_EQ(row->values[SmTotal], 20);
    EXPECT_DOUBLE_EQ(row->values[SmResult], -402);
    // The 二肖 bet loses, and its rebate is 0, so the whole 100 stake is the result.
    EXPECT_DOUBLE_EQ(row->values[BtResult], 100);
    // 三中二: 10 - 10 x 100 - 1 for all three, 10 - 10 x 20 - 1 for two.
    EXPECT_DOUBLE_EQ(row->values[PmResult], -991 - 191);
    // The overall result is the sum of the three section results: -1484.
    EXPECT_DOUBLE_EQ(row->values[AllResult], -402 + 100 - 1182);
}

TEST_P(SettlementTest, ManyRowsAreWrittenInListsAndEachGetsItsOwnResult)
{
    addPerson("玩家", "甲", {{"平码", 2, 0}});
    {
        Transaction tx;
        // Rows alternate between 01, which is drawn and wins, and 10, which loses. Using i / 2 as
        // the ID puts two rows under each order except O125. Each stake 1 + i is different, so a
        // result copied from another row would fail the 输赢 = ±金额 checks.
        for (int i = 0; i < 251; ++i) // more than two full lists and a short one
            Database::instance().exec(QStringLiteral("INSERT INTO Plm (ID, 级别, 姓名, 方法, 项目, 号码, 金额) "
                                                     "VALUES (?, '玩家', ?, '平码', ?, '', ?)"),
                                      {QStringLiteral("O%1").arg(i / 2), QStringLiteral("甲"),
                                       i % 2 ? QStringLiteral("10") : QStringLiteral("01"), 1.0 + i});
        ASSERT_TRUE(tx.commit());
    }
    const SettleResult r = Settle(drawOf("01,02,03,04,05,06", "07"));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // Won on 01: stake - 2 x stake = -stake; lost on 10: +stake.
    EXPECT_EQ(GetRecordCount(QStringLiteral("Plm"),
                             QStringLiteral("是否中奖 = -1 AND 中奖类型 = '平码' AND 输赢 = -金额")),
              126);
    // Even i from 0 to 250 gives 126 winning rows, and odd i gives 125 losing rows. A loss stores
    // '' as the win type.
    EXPECT_EQ(GetRecordCount(QStringLiteral("Plm"), QStringLiteral("是否中奖 = 0 AND 中奖类型 = '' AND 输赢 = 金额")),
              125);
}

TEST_P(SettlementTest, TieNumberComesFromTheBundleSettings)
{
    // The default bundle settings let 单双 tie on 49.
    addPerson("玩家", "甲", {{"单双", 1.95, 2}});
    addBaote("玩家", "甲", "单双", "单", kOdd, 100);
    const QString cols = QStringLiteral("是否中奖, 是否打和, 应付回水, 应付赔金, 输赢");

    ASSERT_TRUE(Settle(drawOf("01,02,03,04,05,06", "49")).ok);
    // On 49 the 单 bet ties (是否打和 -1). No payout and no rebate are due, so 输赢 is 0.
    EXPECT_EQ(settled(QStringLiteral("BaoTe"), cols, QStringLiteral("单")), QStringLiteral("-1 -1 0 0 0"));
    // With DHHS off, a tie still pays no odds but does pay the rebate of 2, giving -2.
    Settings::instance().set(Key::DHHS, false);
    ASSERT_TRUE(Settle(drawOf("01,02,03,04,05,06", "49")).ok);
    EXPECT_EQ(settled(QStringLiteral("BaoTe"), cols, QStringLiteral("单")), QStringLiteral("-1 -1 2 0 -2"));
    // This sets DHHS back to true, the value under which the first settle paid no rebate on the
    // tie.
    Settings::instance().set(Key::DHHS, true);
}

TEST_P(SettlementTest, ResultTableHasPeopleInOrderAndTheThreeSummaryRows)
{
    addPerson("玩家", "甲", {{"单双", 1.95, 0}}); // no 特码 row: odds 1, rebate 0
    addPerson("上庄", "庄", {{"平码", 7.8, 0}, {"特码", 42, 10}});
    addPerson("玩家", "乙");
    addSingle("玩家", "甲", {{7, 100}, {8, 50}});
    addSingle("玩家", "甲", {{7, 500}}, "包特摊入"); // the spread of a bundle-special bet is no single-number stake
    addBaote("玩家", "甲", "单双", "双", "02,04", 950);
    addPlm("上庄", "庄", "平码", "10", 300);

    const SettleResult r = Settle(drawOf("01,02,03,04,05,06", "07"));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // Clients come first and are followed by 玩家统计. Dealers come next with 上庄统计, and 自己输赢 is last.
    // 乙 is listed even though it has no bets.
    EXPECT_EQ(names(r),
              (QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("玩家统计"), QStringLiteral("庄"),
                           QStringLiteral("上庄统计"), QStringLiteral("自己输赢")}));

    // resultCellText renders zero as an empty cell, so most fields between the pipes are blank.
    auto texts = [](const ResultRow *row) {
        QStringList out;
        for (double v : row->values)
            out << resultCellText(v);
        return out.join(QLatin1Char('|'));
    };
    // 150 is 甲's single stakes on 7 and 8; the 包特摊入 500 is left out. 7 wins at odds 1 with no
    // rebate, so the single result is 150 - 100 = 50. The 950 bundle bet loses. 1100 is 150 + 950,
    // and 1000 is 50 + 950.
    EXPECT_EQ(texts(rowNamed(r, "甲")), QStringLiteral("150|100||50|950|||950|||||1100|1000"));
    EXPECT_EQ(texts(rowNamed(r, "乙")), QStringLiteral("|||||||||||||")); // a client without bets: an empty row
    EXPECT_EQ(texts(rowNamed(r, "玩家统计")), QStringLiteral("150|100||50|950|||950|||||1100|1000"));
    // 庄's 平码 bet of 300 on 10 loses. The 300 appears as the stake, the section result and the
    // overall result.
    EXPECT_EQ(texts(rowNamed(r, "庄")), QStringLiteral("||||||||300|||300|300|300"));
    // 自己输赢 is the client results less the dealer results: 50 + 950 - 300 = 700.
    EXPECT_EQ(texts(rowNamed(r, "自己输赢")), QStringLiteral("|||50||||950||||-300||700"));
    // level() reports the 级别 each person was added with.
    EXPECT_EQ(rowNamed(r, "甲")->level(), QStringLiteral("玩家"));
    EXPECT_EQ(rowNamed(r, "庄")->level(), QStringLiteral("上庄"));
}

TEST_P(SettlementTest, WholeNumbersRoundHalfAwayAndTotalsUseTheUnroundedSums)
{
    addPerson("玩家", "甲");
    addPerson("玩家", "乙");
    addPerson("玩家", "丙", {{"单双", 2, 0}});
    addBaote("玩家", "甲", "单双", "双", "02", 0.5); // lost: +0.5
    addBaote("玩家", "乙", "单双", "双", "02", 0.5);
    addBaote("玩家", "丙", "单双", "单", "07", 0.5); // won at 2: -0.5

    const SettleResult r = Settle(drawOf("01,02,03,04,05,06", "07"));
    ASSERT_TRUE(r.ok);
    // A person's overall result is a whole number, with halves rounded away from zero. 甲's lost
    // 0.5 becomes 1, and 丙's winning bet, 0.5 - 2 x 0.5 = -0.5, becomes -1.
    EXPECT_DOUBLE_EQ(rowNamed(r, "甲")->values[AllResult], 1);
    EXPECT_DOUBLE_EQ(rowNamed(r, "丙")->values[AllResult], -1);
    const ResultRow *clients = rowNamed(r, "玩家统计");
    // The section total keeps the exact sum 0.5 + 0.5 - 0.5 = 0.5.
    EXPECT_DOUBLE_EQ(clients->values[BtResult], 0.5);
    EXPECT_DOUBLE_EQ(clients->values[AllResult], 1); // 0.5 unrounded, not 1 + 1 - 1
    EXPECT_EQ(rowNamed(r, "上庄统计"), nullptr);     // no dealer, no dealer totals
    // With no dealer, 自己输赢 matches the client totals, rounded in the same way.
    EXPECT_DOUBLE_EQ(rowNamed(r, "自己输赢")->values[BtResult], 1);
    EXPECT_DOUBLE_EQ(rowNamed(r, "自己输赢")->values[AllResult], 1);
}

// Only people with a non-zero result get a bill, so 乙 gets none.
TEST_P(SettlementTest, PostingWritesOneBillPerPersonWithAResult)
{
    addPerson("玩家", "甲", {{"单双", 2, 0}});
    addPerson("玩家", "乙");
    addPerson("上庄", "庄", {{"单双", 2, 0}});
    addPerson("上庄", "赢庄", {{"单双", 2, 0}});
    addBaote("玩家", "甲", "单双", "单", "07", 250);  // client wins: -250
    addBaote("上庄", "庄", "单双", "单", "07", 250);  // dealer pays: -250
    addBaote("上庄", "赢庄", "单双", "双", "02", 80); // dealer keeps: +80

    const SettleResult r = Settle(drawOf("01,02,03,04,05,06", "07"));
    int asked = 0;
    // The callback is only used before replacing an existing bill; with lszd empty it is never
    // called.
    const PostBillsResult post = PostToBills(r, [&](const QString &) { return ++asked, true; });
    EXPECT_TRUE(post.ok);
    EXPECT_EQ(post.message, QStringLiteral("过帐成功。"));
    EXPECT_EQ(asked, 0);
    // The 操作摘要 depends on the level and the sign of the result. A 玩家 result of -250 is 应付 250. For
    // a 上庄, -250 is 应收 250 and +80 is 应付 80. The draw text joins the regular numbers with '-' and
    // puts 特: before the special.
    EXPECT_EQ(bills(),
              (QStringList{QStringLiteral("玩家 甲 2016005 01-02-03-04-05-06 特:07 应付 250"),
                           QStringLiteral("上庄 庄 2016005 01-02-03-04-05-06 特:07 应收 250"),
                           QStringLiteral("上庄 赢庄 2016005 01-02-03-04-05-06 特:07 应付 80")}));
    // 日期 holds the posting time in yyyy-MM-dd HH:mm:ss.
    const QString date = GetFieldValue(QStringLiteral("lszd"), QStringLiteral("日期"), QStringLiteral("姓名 = ?"),
                                       {QStringLiteral("甲")});
    EXPECT_TRUE(QDateTime::fromString(date, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid()) << date.toStdString();
}

TEST_P(SettlementTest, ReplaceQuestionAnsweredNoKeepsRowsAndAsksForEach)
{
    addPerson("玩家", "甲", {{"单双", 2, 0}});
    addPerson("上庄", "庄");
    addPerson("玩家", "丙");
    addBaote("玩家", "甲", "单双", "单", "07", 250);
    addBaote("上庄", "庄", "单双", "双", "02", 40);
    addBaote("玩家", "丙", "单双", "双", "02", 10);
    // Both old bills use 级别 玩家, 庄's included, and both are under 2016005, the period this draw
    // posts to.
    for (const char *name : {"甲", "庄"})
        ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO lszd (级别, 姓名, 日期, 期号, 开奖号码, 操作摘要, 金额) "
                                         "VALUES ('玩家', ?, '2016-01-01 00:00:00', '2016005', 'old', '应收', 1)"),
                          {QString::fromUtf8(name)}));
    const SettleResult r = Settle(drawOf("01,02,03,04,05,06", "07"));

    QStringList questions;
    // The callback records each question and answers No.
    PostBillsResult post = PostToBills(r, [&](const QString &q) { return questions << q, false; });
    EXPECT_TRUE(post.ok);
    // declined counts the two people whose old bills were kept. 丙 had no earlier bill and is
    // written anyway.
    EXPECT_EQ(post.declined, 2);
    EXPECT_EQ(post.message, QStringLiteral("过帐成功。2 人已有的帐单没有替换。")) << "丙 is posted";
    EXPECT_EQ(questions,
              (QStringList{QStringLiteral("甲 已经存在第 2016005 期的帐单，替换后将不可恢复，替换吗？"),
                           QStringLiteral("庄 已经存在第 2016005 期的帐单，替换后将不可恢复，替换吗？")}));
    EXPECT_EQ(bills(),
              (QStringList{QStringLiteral("玩家 甲 2016005 old 应收 1"), QStringLiteral("玩家 庄 2016005 old 应收 1"),
                           QStringLiteral("玩家 丙 2016005 01-02-03-04-05-06 特:07 应收 10")}));

    // Yes once replaces that row and every later one without asking; the level stays.
    questions.clear();
    post = PostToBills(r, [&](const QString &q) { return questions << q, true; });
    EXPECT_TRUE(post.ok);
    // Only 甲 is asked; the Yes carries over to 庄.
    EXPECT_EQ(questions.size(), 1);
    // The replaced bills keep their place in ID order and the 玩家 level of the old row. 庄's +40,
    // settled as a 上庄, reads 应付 40.
    EXPECT_EQ(bills(),
              (QStringList{QStringLiteral("玩家 甲 2016005 01-02-03-04-05-06 特:07 应付 250"),
                           QStringLiteral("玩家 庄 2016005 01-02-03-04-05-06 特:07 应付 40"),
                           QStringLiteral("玩家 丙 2016005 01-02-03-04-05-06 特:07 应收 10")}));
}

TEST_P(SettlementTest, ResettlingACorrectedDrawLeavesTheBillsOfTheCorrectedResultOnly)
{
    addPerson("玩家", "甲", {{"单双", 2, 0}});
    addPerson("玩家", "乙", {{"平码", 2, 0}});
    addPerson("上庄", "庄", {{"单双", 2, 0}});
    addBaote("玩家", "甲", "单双", "单", kOdd, 100);
    addPlm("玩家", "乙", "平码", "10", 50);
    addBaote("上庄", "庄", "单双", "双", "02,04,06,08", 40);
    // A payment and a bill of another period are not this settlement's to touch.
    ASSERT_TRUE(RecordPayment(QStringLiteral("玩家"), QStringLiteral("甲"), PaymentKind::Receive, QStringLiteral("30"),
                              [](const QString &) { return true; })
                    .written);
    ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO lszd (级别, 姓名, 期号, 开奖号码, 操作摘要, 金额) "
                                     "VALUES ('玩家', ?, '2016004', 'old', '应收', 5)"),
                      {QStringLiteral("甲")}));
    // Every step must leave these rows alone: the payment, with an empty period and draw text, and
    // the 2016004 bill. Their lower IDs keep them first.
    const QStringList kept = {QStringLiteral("玩家 甲   收款 30"), QStringLiteral("玩家 甲 2016004 old 应收 5")};

    struct Step {
        const char *regular, *special;
        int questions;
        QStringList bills; // after posting with Yes, after the kept rows
    };
    const QString d1 = QStringLiteral(" 2016005 01-02-03-04-05-06 特:08 ");
    const QString d2 = QStringLiteral(" 2016005 10-02-03-04-05-06 特:49 ");
    const QString d3 = QStringLiteral(" 2016005 01-02-03-04-05-06 特:07 ");
    // In step one, 庄's 双 bet wins on 08: 40 - 80 = -40, which for a 上庄 is 应收 40. In step two, 乙's
    // 平码 10 wins: 50 - 100 = -50, which is 应付 50. In step three, 甲 wins on 07 (100 - 200 = -100,
    // 应付 100) and 庄 loses (+40, 应付 40).
    const QList<Step> steps = {
        // Both bundle bets lose or win on an even special number.
        {"01,02,03,04,05,06",
         "08",
         0,
         {QStringLiteral("玩家 甲") + d1 + QStringLiteral("应收 100"),
          QStringLiteral("玩家 乙") + d1 + QStringLiteral("应收 50"),
          QStringLiteral("上庄 庄") + d1 + QStringLiteral("应收 40")}},
        // Corrected: 49 ties both bundle bets (result 0, their bills go); 乙's 10 is drawn.
        {"10,02,03,04,05,06", "49", 1, {QStringLiteral("玩家 乙") + d2 + QStringLiteral("应付 50")}},
        // Corrected again: 甲 and 庄 get new bills, 乙's is replaced.
        {"01,02,03,04,05,06",
         "07",
         1,
         {QStringLiteral("玩家 乙") + d3 + QStringLiteral("应收 50"),
          QStringLiteral("玩家 甲") + d3 + QStringLiteral("应付 100"),
          QStringLiteral("上庄 庄") + d3 + QStringLiteral("应付 40")}},
    };
    // Each step settles a corrected draw of the same period and answers Yes. There is no question
    // on the first post and one on each later post, since a single Yes covers the remaining
    // people.
    for (const Step &step : steps) {
        const SettleResult r = Settle(drawOf(step.regular, step.special));
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        int questions = 0;
        const PostBillsResult post = PostToBills(r, [&](const QString &) { return ++questions, true; });
        EXPECT_TRUE(post.ok) << step.special;
        EXPECT_EQ(questions, step.questions) << step.special;
        EXPECT_EQ(bills(), kept + step.bills) << step.special;
    }
}

TEST_P(SettlementTest, AResultOfZeroKeepsTheBillWhenTheReplaceQuestionIsAnsweredNo)
{
    addPerson("玩家", "甲", {{"单双", 2, 0}});
    addBaote("玩家", "甲", "单双", "单", kOdd, 100);
    // No bill exists yet, so an empty callback is enough.
    ASSERT_TRUE(PostToBills(Settle(drawOf("01,02,03,04,05,06", "08")), {}).ok);
    const SettleResult tie = Settle(drawOf("01,02,03,04,05,06", "49"));
    // The tie leaves 甲 with a result of 0, yet BillsToReplace still lists 甲 because 甲 already has
    // a bill for this period.
    EXPECT_EQ(BillsToReplace(tie), QStringList{QStringLiteral("甲")});

    QStringList questions;
    const PostBillsResult post = PostToBills(tie, [&](const QString &q) { return questions << q, false; });
    EXPECT_TRUE(post.ok);
    EXPECT_EQ(questions, QStringList{QStringLiteral("甲 已经存在第 2016005 期的帐单，替换后将不可恢复，替换吗？")});
    // removed stays 0 because the No keeps the old 应收 100 bill.
    EXPECT_EQ(post.removed, 0);
    // Every replacement declined: nothing was posted, and the message says so.
    EXPECT_EQ(post.message, QStringLiteral("没有过帐：已有的帐单都没有替换。"));
    EXPECT_EQ(bills(), QStringList{QStringLiteral("玩家 甲 2016005 01-02-03-04-05-06 特:08 应收 100")});
}

TEST_P(SettlementTest, ABillWrittenElsewhereWhileAskingIsNotDoubled)
{
    addPerson("玩家", "甲");
    addPerson("玩家", "丙");
    addBaote("玩家", "甲", "单双", "双", "02", 10);
    addBaote("玩家", "丙", "单双", "双", "02", 20);
    ASSERT_TRUE(ExSql(
        QStringLiteral("INSERT INTO lszd (级别, 姓名, 期号, 操作摘要, 金额) VALUES ('玩家', ?, '2016005', '应收', 1)"),
        {QStringLiteral("甲")}));
    const SettleResult r = Settle(drawOf("01,02,03,04,05,06", "07"));

    // Only 甲 has an old bill, so the callback runs once. The 丙 bill it inserts clashes with the
    // one this posting is about to write.
    const PostBillsResult post = PostToBills(r, [](const QString &) {
        // Another station posts 丙 while the operator is being asked about 甲.
        ExSql(QStringLiteral(
                  "INSERT INTO lszd (级别, 姓名, 期号, 操作摘要, 金额) VALUES ('玩家', ?, '2016005', '应收', 20)"),
              {QStringLiteral("丙")});
        return true;
    });
    // The whole posting fails. 丙 keeps only the bill written in the callback, and 甲's old bill of
    // 1 is not replaced despite the Yes.
    EXPECT_FALSE(post.ok);
    EXPECT_EQ(post.message, QStringLiteral("部份或全部过帐失败。"));
    EXPECT_EQ(GetRecordCount(QStringLiteral("lszd"), QStringLiteral("姓名 = ?"), {QStringLiteral("丙")}), 1);
    EXPECT_EQ(GetFieldSum(QStringLiteral("lszd"), QStringLiteral("金额"), QStringLiteral(" WHERE 姓名 = ?"),
                          {QStringLiteral("甲")}),
              1);
}

TEST_P(SettlementTest, AFailedPostingWritesNothing)
{
    addPerson("玩家", "甲");
    addPerson("玩家", "乙");
    addBaote("玩家", "甲", "单双", "双", "02", 10);
    addBaote("玩家", "乙", "单双", "双", "02", 20);
    const SettleResult r = Settle(drawOf("01,02,03,04,05,06", "07"));
    // After this call, inserts into lszd fail. The count of 0 shows that neither person's bill is
    // left behind.
    breakTable(QStringLiteral("lszd"), QStringLiteral("INSERT"));

    const PostBillsResult post = PostToBills(r, {});
    EXPECT_FALSE(post.ok);
    EXPECT_EQ(post.message, QStringLiteral("部份或全部过帐失败。"));
    EXPECT_EQ(GetRecordCount(QStringLiteral("lszd"), QStringLiteral("1 = 1")), 0);
}

TEST_P(SettlementTest, AFailedSettlementChangesNoRow)
{
    addPerson("玩家", "甲");
    addPerson("玩家", "乙");
    addBaote("玩家", "甲", "单双", "双", "02", 10);
    addPlm("玩家", "乙", "平码", "10", 20);
    // Period 004 is stored first, so the test can tell whether a failed settlement overwrote KJHM.
    Settings::instance().set(Key::KJHM, QStringLiteral("2016,004,01,02,03,04,05,06,07"));
    // After this call, updates of Plm fail. The zero BaoTe sum then shows that no BaoTe result
    // outlives the failure.
    breakTable(QStringLiteral("Plm"), QStringLiteral("UPDATE"));

    const SettleResult r = Settle(drawOf("01,02,03,04,05,06", "07"));
    EXPECT_FALSE(r.ok);
    // A failed settlement returns no result rows.
    EXPECT_TRUE(r.rows.isEmpty());
    EXPECT_EQ(GetFieldSum(QStringLiteral("BaoTe"), QStringLiteral("ABS(输赢)")), 0);
    EXPECT_EQ(Settings::instance().text(Key::KJHM), QStringLiteral("2016,004,01,02,03,04,05,06,07"));
}

TEST_P(SettlementTest, ProgressCountsEveryRowAndACancelWritesNothing)
{
    addPerson("玩家", "甲", {{"平码", 2, 0}});
    {
        Transaction tx;
        for (int i = 0; i < 1500; ++i)
            Database::instance().exec(QStringLiteral("INSERT INTO Plm (ID, 级别, 姓名, 方法, 项目, 号码, 金额) "
                                                     "VALUES (?, '玩家', '甲', '平码', '01', '', 1)"),
                                      {QStringLiteral("O%1").arg(i)});
        ASSERT_TRUE(tx.commit());
    }
    addBaote("玩家", "甲", "单双", "双", "02", 10);
    Settings::instance().set(Key::KJHM, QStringLiteral("2016,004,01,02,03,04,05,06,07"));

    QList<qint64> reports;
    // The callback gets the rows done and the total, which is 1500 Plm rows plus 1 BaoTe row.
    // Returning false cancels the run.
    SettleResult r = Settle(drawOf("01,02,03,04,05,06", "07"), [&](qint64 done, qint64 total) {
        reports << done << total;
        return false;
    });
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.cancelled);
    // The first report comes after 1000 rows. Cancelling there leaves no win flag, no result and
    // no change to KJHM.
    EXPECT_EQ(reports, (QList<qint64>{1000, 1501}));
    EXPECT_EQ(GetRecordCount(QStringLiteral("Plm"), QStringLiteral("是否中奖 <> 0")), 0);
    EXPECT_EQ(GetRecordCount(QStringLiteral("BaoTe"), QStringLiteral("输赢 <> 0")), 0);
    EXPECT_EQ(Settings::instance().text(Key::KJHM), QStringLiteral("2016,004,01,02,03,04,05,06,07"));

    reports.clear();
    r = Settle(drawOf("01,02,03,04,05,06", "07"),
               [&](qint64 done, qint64 total) { return reports << done << total, true; });
    EXPECT_TRUE(r.ok);
    // When the run is not cancelled, it reports at 1000 of 1501 and once more at 1501 of 1501.
    EXPECT_EQ(reports, (QList<qint64>{1000, 1501, 1501, 1501}));
    EXPECT_EQ(GetRecordCount(QStringLiteral("Plm"), QStringLiteral("是否中奖 <> 0")), 1500);
}

TEST_P(SettlementTest, EmptyTableIsNeitherPostedNorExported)
{
    // A default SettleResult counts as not yet settled, and posting and export each give their own
    // message.
    EXPECT_EQ(PostToBills(SettleResult{}, {}).message, QStringLiteral("请先计算盈亏。"));
    QString message;
    EXPECT_FALSE(ExportSettlementXlsx(SettleResult{}, QStringLiteral("x.xlsx"), &message));
    EXPECT_EQ(message, QStringLiteral("请先对奖。"));
}

TEST_P(SettlementTest, ExportWritesAWorkbook)
{
    addPerson("玩家", "甲");
    addPerson("上庄", "庄");
    addBaote("玩家", "甲", "单双", "双", "02", 10);
    // Single-digit numbers are accepted and shown padded to two digits in the title.
    const SettleResult r = Settle(drawOf("1,2,3,4,5,6", "7"));
    EXPECT_EQ(SettlementTitle(r.draw), QStringLiteral("第 2016005 期对奖报表    开奖号码：01-02-03-04-05-06 特码：07"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("对奖.xlsx"));
    QString message;
    ASSERT_TRUE(ExportSettlementXlsx(r, path, &message)) << message.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(2), QByteArray("PK")); // an .xlsx is a zip package
    // Figures are numbers that a spreadsheet sums and sorts; 0 stays blank; the layout is unchanged.
    const auto cells = lhc::test::readXlsxCells(path);
    // Row 1 holds the title, rows 2 and 3 hold the two levels of column titles, and people start
    // at row 4.
    EXPECT_EQ(cells.value(QStringLiteral("A1")).value, SettlementTitle(r.draw));
    EXPECT_EQ(cells.value(QStringLiteral("B2")).value, QStringLiteral("散码统计"));
    EXPECT_EQ(cells.value(QStringLiteral("E3")).value, QStringLiteral("特码输赢"));
    EXPECT_EQ(cells.value(QStringLiteral("A4")).value, QStringLiteral("甲"));
    // 甲's 10 from the lost bundle bet appears in each of these columns as a cell of type n.
    for (const char *ref : {"F4", "I4", "N4", "O4"}) {
        EXPECT_EQ(cells.value(QString::fromLatin1(ref)).type, QStringLiteral("n")) << ref;
        EXPECT_EQ(cells.value(QString::fromLatin1(ref)).value, QStringLiteral("10")) << ref;
    }
    EXPECT_TRUE(cells.contains(QStringLiteral("B4")));
    EXPECT_EQ(cells.value(QStringLiteral("B4")).value, QString());
    // Row 5 is 玩家统计 and row 6 is 庄, so 上庄统计 is on row 7 and 自己输赢 on row 8. 自己输赢 is 甲's 10 less 庄's
    // empty result.
    EXPECT_EQ(cells.value(QStringLiteral("A7")).value, QStringLiteral("上庄统计"));
    EXPECT_EQ(cells.value(QStringLiteral("O8")).value, QStringLiteral("10")) << "自己输赢";
    EXPECT_GT(lhc::test::xlsxColumnWidth(path, QStringLiteral("A")), 10);
    EXPECT_GT(lhc::test::xlsxColumnWidth(path, QStringLiteral("O")), 8);
    // A path in a directory that does not exist fails and fills in message.
    EXPECT_FALSE(ExportSettlementXlsx(r, dir.filePath(QStringLiteral("no/such/dir/x.xlsx")), &message));
    EXPECT_FALSE(message.isEmpty());
}

// Runs each TEST_P above once for every backend the macro provides.
LHC_INSTANTIATE_BACKENDS(SettlementTest);
