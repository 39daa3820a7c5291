/*
 * Posts orders through PostOrder on each database backend and reads back the rows it writes. These
 * are an xzlb header with a summary, SanMa rows of per-number amounts, a BaoTe row plus a spread
 * row noted 包特摊入 for bundle bets, and one Plm row per any-position item. Further tests show that a
 * failed post or a failed delete leaves the tables as they were, and that DeleteOrder removes rows
 * by ID across all four tables. Others show that the log line follows the time and total display
 * settings and that several threads can post at once. OrderSummary's text forms are checked last,
 * without a database.
 */
#include "EntryTestSupport.h"
#include "TestDatabase.h"

#include "app/Runtime.h"
#include "app/Settings.h"
#include "entry/Posting.h"
#include "store/DataAccess.h"
#include "store/DefaultData.h"

#include <QMutex>
#include <QThread>

#include <memory>
#include <vector>

using namespace lhc;
using lhc::test::DatabaseTest;
using lhc::test::preparedOrder;
using lhc::test::sanmaColumns;

// Instantiated once per backend by LHC_INSTANTIATE_BACKENDS at the end. TearDown clears the log
// sink so a lambda holding a finished test's locals is never called by a later test.
class PostingTest : public DatabaseTest {
protected:
    void TearDown() override
    {
        setOrderLogSink({});
        DatabaseTest::TearDown();
    }
    // Every table an order writes uses the order's ID as the key, so this counts one order's rows
    // in any of them.
    static int rows(const char *table, const QString &id)
    {
        return GetRecordCount(QString::fromLatin1(table), QStringLiteral("ID = ?"), {id});
    }
};

TEST_P(PostingTest, SingleNumberOrdersWriteHeaderAndOneRow)
{
    struct Case {
        const char *type, *method, *item;
        double amount;
        const char *summary, *columns;
    };
    // Worked cases: 每注 on 01,02,01 at 10 puts 20 on t01 because 01 appears twice. 平摊 at 30 over
    // three occurrences gives 10 each, so the same columns. In the 异额 case, 鼠=10 lands on t09,
    // t21, t33 and t45, and t09 adds the 2 of 09=2 to reach 12.
    const Case cases[] = {
        {"散码", "每注", "01,02,01", 10, "01,02,01=10", "t01=20,t02=10"},
        {"散码", "平摊", "01,02,01", 30, "01,02,01/30", "t01=20,t02=10"},
        // the share is rounded before it is multiplied: 10 / 3 = 3.3 per occurrence
        {"散码", "平摊", "01,02,03", 10, "01,02,03/10", "t01=3.3,t02=3.3,t03=3.3"},
        {"散码", "异额", "01=5,鼠=10,09=2", 0, "01=5,鼠=10,09=2", "t01=5,t09=12,t21=10,t33=10,t45=10"},
        {"特段", "每注", "05-07", 10, "05-07=10", "t05=10,t06=10,t07=10"},
        {"分组", "每注", "红单大,49", 5, "红单大,49=5", "t29=5,t35=5,t45=5,t49=5"},
        // nothing resolves: the header alone
        {"特段", "每注", "07-05", 10, "07-05=10", ""},
        {"分组", "每注", "家畜", 10, "家畜=10", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        const TXzRec o = preparedOrder(kDefaultClient, QString::fromUtf8(c.type), QString::fromUtf8(c.method),
                                       QString::fromUtf8(c.item), c.amount, 40);
        // ASSERT ends the loop on the first failed post, so later reads never look for rows that
        // were not written.
        ASSERT_TRUE(PostOrder(o).Success);
        EXPECT_EQ(GetFieldValue(QStringLiteral("xzlb"), QStringLiteral("摘要"), QStringLiteral("ID = ?"), {o.XzGuid}),
                  QString::fromUtf8(c.summary));
        EXPECT_EQ(sanmaColumns(o.XzGuid), QString::fromUtf8(c.columns));
        // A non-empty column text means exactly one SanMa row; an empty one means the header alone
        // was written.
        EXPECT_EQ(rows("SanMa", o.XzGuid), *c.columns ? 1 : 0);
    }
}

TEST_P(PostingTest, HeaderCarriesTheOrder)
{
    // A fractional amount and total check that 12.5 reaches 总额 unrounded.
    TXzRec o = preparedOrder(kDefaultClient, QStringLiteral("散码"), QStringLiteral("每注"), QStringLiteral("08"), 12.5,
                             12.5);
    // A report number is set so both the header and the line row can be checked to carry it.
    o.Sbdh = QStringLiteral("R1");
    ASSERT_TRUE(PostOrder(o).Success);
    QSqlQuery q = Database::instance().exec(
        QStringLiteral("SELECT 上报单号, 时间, 操作员, 级别, 类型, 姓名, 来源, 总额 FROM xzlb WHERE ID = ?"),
        {o.XzGuid});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("R1"));
    // Both tables store the order time through dbTimeText, so header and line rows read back the
    // same text.
    EXPECT_EQ(q.value(1).toString(), dbTimeText(o.XzTime));
    EXPECT_EQ(q.value(2).toString(), kHostOperator);
    EXPECT_EQ(q.value(3).toString(), kLevelClient);
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("散码"));
    EXPECT_EQ(q.value(5).toString(), kDefaultClient);
    EXPECT_EQ(q.value(6).toString(), kSourceLocal);
    EXPECT_DOUBLE_EQ(q.value(7).toDouble(), 12.5);
    QSqlQuery line = Database::instance().exec(
        QStringLiteral("SELECT 上报单号, 时间, 操作员, 级别, 姓名, 备注 FROM SanMa WHERE ID = ?"), {o.XzGuid});
    ASSERT_TRUE(line.next());
    EXPECT_EQ(line.value(0).toString(), QStringLiteral("R1"));
    EXPECT_EQ(line.value(1).toString(), dbTimeText(o.XzTime));
    EXPECT_EQ(line.value(4).toString(), kDefaultClient);
    EXPECT_EQ(line.value(5).toString(), QString());
}

TEST_P(PostingTest, BundleSpecialOrderWritesBaoteAndSpreadRow)
{
    // 二肖 on 鼠,牛 resolves to eight numbers, listed in BaoTe as 鼠's four then 牛's four. The spread
    // columns come back in ascending order.
    const TXzRec o = preparedOrder(kDefaultClient, QStringLiteral("包特"), QStringLiteral("二肖"),
                                   QStringLiteral("鼠,牛"), 100, 100);
    ASSERT_TRUE(PostOrder(o).Success);
    EXPECT_EQ(GetFieldValue(QStringLiteral("xzlb"), QStringLiteral("摘要"), QStringLiteral("ID = ?"), {o.XzGuid}),
              QStringLiteral("包特 二肖 鼠,牛=100"));
    EXPECT_EQ(rows("BaoTe", o.XzGuid), 1);
    EXPECT_EQ(GetFieldValue(QStringLiteral("BaoTe"), QStringLiteral("号码"), QStringLiteral("ID = ?"), {o.XzGuid}),
              QStringLiteral("09,21,33,45,08,20,32,44"));
    EXPECT_EQ(GetFieldValue(QStringLiteral("BaoTe"), QStringLiteral("方法 || '/' || 项目"), QStringLiteral("ID = ?"),
                            {o.XzGuid}),
              QStringLiteral("二肖/鼠,牛"));
    // the default 二肖 row spreads evenly: 100 / 8
    EXPECT_EQ(sanmaColumns(o.XzGuid, QStringLiteral("包特摊入")),
              QStringLiteral("t08=12.5,t09=12.5,t20=12.5,t21=12.5,t32=12.5,t33=12.5,t44=12.5,t45=12.5"));

    // Three numbers would be refused by CheckOrderRules, which wants 24 or 25; posting itself
    // writes the range as given.
    const TXzRec range = preparedOrder(kDefaultClient, QStringLiteral("包特"), QStringLiteral("特段"),
                                       QStringLiteral("47-49"), 100, 100);
    ASSERT_TRUE(PostOrder(range).Success);
    EXPECT_EQ(GetFieldValue(QStringLiteral("BaoTe"), QStringLiteral("号码"), QStringLiteral("ID = ?"), {range.XzGuid}),
              QStringLiteral("47,48,49"));
    // 特段 ties on 49 with half a share: 40 per mille is 4, 49 gets 2
    EXPECT_EQ(sanmaColumns(range.XzGuid, QStringLiteral("包特摊入")), QStringLiteral("t47=4,t48=4,t49=2"));

    // items that cover no number: header and BaoTe row, no spread row
    // (entry refuses them before posting: this is what posting itself does with them)
    TXzRec none = makeOrder(kDefaultClient, QStringLiteral("包特"), QStringLiteral("一肖"), QStringLiteral("麒麟"), 100,
                            100);
    // This order is built with makeOrder rather than preparedOrder, so its ID and level are set by
    // hand before posting.
    none.XzGuid = NewGuidStr();
    none.KhGrad = kLevelClient;
    ASSERT_TRUE(PostOrder(none).Success);
    EXPECT_EQ(rows("xzlb", none.XzGuid), 1);
    EXPECT_EQ(rows("BaoTe", none.XzGuid), 1);
    EXPECT_EQ(rows("SanMa", none.XzGuid), 0);
}

TEST_P(PostingTest, AnyPositionOrdersWriteOnePlmRowPerItem)
{
    // 总大 takes no item: its single Plm row has an empty item and number and the whole 50.
    const TXzRec total = preparedOrder(kDefaultClient, QStringLiteral("特平|总大"), QStringLiteral("每注"), QString(),
                                       50, 50);
    ASSERT_TRUE(PostOrder(total).Success);
    EXPECT_EQ(GetFieldValue(QStringLiteral("xzlb"), QStringLiteral("摘要"), QStringLiteral("ID = ?"), {total.XzGuid}),
              QStringLiteral("总大=50"));
    EXPECT_EQ(rows("Plm", total.XzGuid), 1);
    EXPECT_EQ(GetRecordCount(QStringLiteral("Plm"),
                             QStringLiteral("ID = ? AND 方法 = '总大' AND 项目 = '' AND 号码 = '' AND 金额 = 50"),
                             {total.XzGuid}),
              1);

    // a quoted combination stays one item
    const TXzRec combo = preparedOrder(kDefaultClient, QStringLiteral("特平|平特二肖"), QStringLiteral("每注"),
                                       QStringLiteral("\"鼠,牛\""), 20, 20);
    ASSERT_TRUE(PostOrder(combo).Success);
    EXPECT_EQ(GetFieldValue(QStringLiteral("xzlb"), QStringLiteral("摘要"), QStringLiteral("ID = ?"), {combo.XzGuid}),
              QStringLiteral("平特二肖 鼠,牛|=20"));
    EXPECT_EQ(rows("Plm", combo.XzGuid), 1);
    EXPECT_EQ(GetFieldValue(QStringLiteral("Plm"), QStringLiteral("号码"), QStringLiteral("ID = ?"), {combo.XzGuid}),
              QStringLiteral("09,21,33,45,08,20,32,44"));

    // Three items at 10 each with a total of 30 give three Plm rows; 尾1 resolves to the five
    // numbers ending in 1.
    const TXzRec each = preparedOrder(kDefaultClient, QStringLiteral("特平|平特一肖"), QStringLiteral("平摊"),
                                      QStringLiteral("鼠,牛,尾1"), 10, 30);
    ASSERT_TRUE(PostOrder(each).Success);
    EXPECT_EQ(GetFieldValue(QStringLiteral("xzlb"), QStringLiteral("摘要"), QStringLiteral("ID = ?"), {each.XzGuid}),
              QStringLiteral("平特一肖 鼠,牛,尾1|/10"));
    EXPECT_EQ(rows("Plm", each.XzGuid), 3);
    EXPECT_EQ(GetFieldValue(QStringLiteral("Plm"), QStringLiteral("号码"), QStringLiteral("ID = ? AND 项目 = '尾1'"),
                            {each.XzGuid}),
              QStringLiteral("01,11,21,31,41"));
}

TEST_P(PostingTest, FailedPostingLeavesNothing)
{
    // a bad amount in a different-amount list
    const TXzRec bad = preparedOrder(kDefaultClient, QStringLiteral("散码"), QStringLiteral("异额"),
                                     QStringLiteral("01=5,02=x"), 0, 5);
    const TXzInfo badInfo = PostOrder(bad);
    EXPECT_FALSE(badInfo.Success);
    EXPECT_FALSE(badInfo.ErrInfo.isEmpty());
    EXPECT_EQ(rows("xzlb", bad.XzGuid), 0);

    // the line table is gone: the header written before it is rolled back
    ASSERT_TRUE(ExSql(QStringLiteral("DROP TABLE SanMa")));
    QStringList log;
    setOrderLogSink([&log](const QString &line) { log << line; });
    const TXzRec o = preparedOrder(kDefaultClient, QStringLiteral("散码"), QStringLiteral("每注"), QStringLiteral("01"),
                                   10, 10);
    const TXzInfo info = PostOrder(o);
    EXPECT_FALSE(info.Success);
    EXPECT_FALSE(info.ErrInfo.isEmpty());
    EXPECT_EQ(GetRecordCount(QStringLiteral("xzlb"), QStringLiteral("1 = 1")), 0);
    EXPECT_TRUE(log.isEmpty());
}

TEST_P(PostingTest, DeleteOrderRemovesEveryRowOfTheOrderOnly)
{
    const TXzRec bundle = preparedOrder(kDefaultClient, QStringLiteral("包特"), QStringLiteral("单双"),
                                        QStringLiteral("单"), 100, 100);
    const TXzRec any = preparedOrder(kDefaultClient, QStringLiteral("特平|平特一肖"), QStringLiteral("每注"),
                                     QStringLiteral("鼠"), 10, 10);
    const TXzRec other = preparedOrder(kDefaultClient, QStringLiteral("散码"), QStringLiteral("每注"),
                                       QStringLiteral("01"), 10, 10);
    for (const TXzRec &o : {bundle, any, other})
        ASSERT_TRUE(PostOrder(o).Success);
    // settlement would have stored results; a stray Plm line with the bundle's ID goes too
    ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO Plm (ID, 姓名, 方法) VALUES (?, ?, '平特一肖')"),
                      {bundle.XzGuid, kDefaultClient}));

    ASSERT_TRUE(DeleteOrder(bundle.XzGuid));
    for (const char *table : {"xzlb", "SanMa", "BaoTe", "Plm"})
        EXPECT_EQ(rows(table, bundle.XzGuid), 0) << table;
    ASSERT_TRUE(DeleteOrder(any.XzGuid));
    EXPECT_EQ(rows("Plm", any.XzGuid), 0);
    EXPECT_EQ(rows("xzlb", any.XzGuid), 0);
    // The unrelated order keeps its header and line row, so deletion is limited to the given ID.
    EXPECT_EQ(rows("xzlb", other.XzGuid), 1);
    EXPECT_EQ(rows("SanMa", other.XzGuid), 1);

    EXPECT_FALSE(DeleteOrder(QString())); // an empty identifier never matches "all rows without one"
}

TEST_P(PostingTest, DeleteOrderIsAllOrNothing)
{
    const TXzRec o = preparedOrder(kDefaultClient, QStringLiteral("散码"), QStringLiteral("每注"), QStringLiteral("01"),
                                   10, 10);
    ASSERT_TRUE(PostOrder(o).Success);
    // the last statement fails: the line rows deleted before it come back
    ASSERT_TRUE(ExSql(QStringLiteral("ALTER TABLE xzlb RENAME TO xzlb_old")));
    EXPECT_FALSE(DeleteOrder(o.XzGuid));
    EXPECT_EQ(rows("SanMa", o.XzGuid), 1);
}

TEST_P(PostingTest, LogLineFollowsTheDisplaySettings)
{
    QStringList log;
    setOrderLogSink([&log](const QString &line) { log << line; });
    TXzRec o = preparedOrder(kDefaultClient, QStringLiteral("散码"), QStringLiteral("每注"), QStringLiteral("01,02"),
                             10, 20);
    // A fixed XzTime makes the time prefix read 20:25:00 in every case.
    o.XzTime = QDateTime(QDate(2026, 1, 2), QTime(20, 25, 0));

    struct Case {
        bool time, total;
        const char *line;
    };
    // The time comes first in brackets, then XzZe (20) in brackets, then the client name and the
    // order summary.
    const Case cases[] = {
        {true, false, "[20:25:00]散客 01,02=10"},
        {true, true, "[20:25:00][20]散客 01,02=10"},
        {false, true, "[20]散客 01,02=10"},
        {false, false, "散客 01,02=10"},
    };
    for (const Case &c : cases) {
        Settings::instance().set(Key::DISPLAYTIME, c.time);
        Settings::instance().set(Key::DISPLAYZE, c.total);
        EXPECT_EQ(OrderLogLine(o), QString::fromUtf8(c.line));
    }
    // The last case left both settings off, so the line PostOrder logs must carry neither prefix:
    // posting logs through the current settings.
    o.XzGuid = NewGuidStr();
    ASSERT_TRUE(PostOrder(o).Success);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log.first(), QStringLiteral("散客 01,02=10"));
}

TEST_P(PostingTest, ThreadsPostSideBySide)
{
    // the network server posts from one thread per station while the desktop posts too
    QMutex mutex;
    QStringList log;
    // The sink is called from the posting threads, so appends to log are serialised by the mutex.
    setOrderLogSink([&](const QString &line) {
        QMutexLocker lock(&mutex);
        log << line;
    });
    const TXzRec base = preparedOrder(kDefaultClient, QStringLiteral("散码"), QStringLiteral("每注"),
                                      QStringLiteral("01,02"), 1, 2);
    // 3 threads of 15 orders give 45 headers. Each order puts 1 on t01 and 1 on t02, so the SanMa
    // sum is 90.
    constexpr int kThreads = 3, kOrders = 15;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < kThreads; ++t) {
        // base is captured by value, and each order takes a fresh ID, so no two posts share a key.
        threads.emplace_back(QThread::create([base] {
            for (int i = 0; i < kOrders; ++i) {
                TXzRec o = base;
                o.XzGuid = NewGuidStr();
                EXPECT_TRUE(PostOrder(o).Success);
            }
        }));
        threads.back()->start();
    }
    for (auto &t : threads)
        ASSERT_TRUE(t->wait(60000));
    EXPECT_EQ(GetRecordCount(QStringLiteral("xzlb"), QStringLiteral("1 = 1")), kThreads * kOrders);
    EXPECT_EQ(GetFieldSum(QStringLiteral("SanMa"), QStringLiteral("t01 + t02")), 2.0 * kThreads * kOrders);
    EXPECT_EQ(log.size(), kThreads * kOrders);
}

LHC_INSTANTIATE_BACKENDS(PostingTest);

// 每注 ends with =amount and 平摊 with /amount. 包特 keeps its type and method in front, and 特平 types
// drop the 特平| prefix and show the method name. The quotes of a quoted item are dropped and a |
// follows it. An empty item under 平摊 leaves 总单 |/50, while under 每注 it gives 总单=50.
TEST(OrderSummary, FormsByTypeAndMethod)
{
    struct Case {
        const char *type, *method, *item;
        double amount;
        const char *summary;
    };
    const Case cases[] = {
        {"分组", "平摊", "红波,单", 0.5, "红波,单/0.5"},
        {"特段", "每注", "01-24", 10, "01-24=10"},
        {"包特", "单双", "单", 100, "包特 单双 单=100"},
        {"特平|总单", "每注", "", 50, "总单=50"},
        {"特平|总单", "平摊", "", 50, "总单 |/50"},
        {"特平|三中二", "每注", "\"01,02,03\"", 5, "三中二 01,02,03|=5"},
        {"特平|二全中", "平摊", "a|b", 5, "二全中 a|b/5"},
    };
    for (const Case &c : cases) {
        TXzRec o;
        o.XzType = QString::fromUtf8(c.type);
        o.XzMethod = QString::fromUtf8(c.method);
        o.XzItem = QString::fromUtf8(c.item);
        o.XzJe = c.amount;
        EXPECT_EQ(OrderSummary(o), QString::fromUtf8(c.summary)) << c.type << ' ' << c.item;
    }
}
