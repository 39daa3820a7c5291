/*
 * Tests order deletion against a database fixture by posting orders through PostOrder and then
 * removing them in different ways. The ways are undoing the newest local order, clearing one kind
 * of bet for one client, deleting a single linked line and withdrawing by ID. Each order writes
 * one header row in xzlb and detail rows in SanMa, BaoTe or Plm. The checks count those rows to
 * see what each deletion took and what it left.
 */
#include "EntryTestSupport.h"
#include "TestDatabase.h"

#include "entry/OrderDeletion.h"
#include "entry/Posting.h"
#include "store/DataAccess.h"
#include "store/DefaultData.h"

using namespace lhc;
using lhc::test::DatabaseTest;
using lhc::test::preparedOrder;

class OrderDeletionTest : public DatabaseTest {
protected:
    // Builds a prepared order whose amount and total are both amount and tags it with its source,
    // local unless given. It then posts the order and returns it so tests can use its XzGuid. A
    // failed post is recorded but the order is still returned.
    static TXzRec post(const QString &name, const QString &type, const QString &method, const QString &item,
                       double amount, const QString &source = kSourceLocal)
    {
        TXzRec o = preparedOrder(name, type, method, item, amount, amount);
        o.XzLy = source;
        EXPECT_TRUE(PostOrder(o).Success);
        return o;
    }
    // Counts the rows of one table that belong to one client name.
    static int count(const char *table, const QString &name)
    {
        return GetRecordCount(QString::fromLatin1(table), QStringLiteral("姓名 = ?"), {name});
    }
};

// Undo takes local orders only, newest first, and returns nothing when none is left. Here it takes
// the 包特 order and then the 散码 one, while the network order stays in ListOrders. Each undo clears
// the order's rows from xzlb, SanMa and BaoTe.
TEST_P(OrderDeletionTest, UndoTakesTheNewestLocalOrderOnly)
{
    EXPECT_FALSE(UndoLastOrder().has_value());
    const TXzRec first = post(kDefaultClient, QStringLiteral("散码"), QStringLiteral("每注"), QStringLiteral("01"), 10);
    const TXzRec local = post(kDefaultClient, QStringLiteral("包特"), QStringLiteral("单双"), QStringLiteral("单"),
                              100);
    post(kDefaultDealer, QStringLiteral("散码"), QStringLiteral("每注"), QStringLiteral("02"), 5, kSourceNetwork);

    const auto last = LastLocalOrder();
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->id, local.XzGuid);
    // The question shows the client, summary and total, separated by bare \r breaks and padded
    // with spaces; the log line packs the same three values into brackets.
    EXPECT_EQ(UndoQuestion(*last),
              QStringLiteral("上一次操作：\r\r下注对象：散客         \r下注摘要：包特 单双 单=100         \r"
                             "下注总额：100         \r\r确定要撤销此操作吗？        "));
    EXPECT_EQ(UndoLogLine(*last), QStringLiteral("撤消上一单[散客][100][包特 单双 单=100]"));

    const auto undone = UndoLastOrder();
    ASSERT_TRUE(undone.has_value());
    EXPECT_EQ(undone->id, local.XzGuid);
    for (const char *table : {"xzlb", "SanMa", "BaoTe"})
        EXPECT_EQ(GetRecordCount(QString::fromLatin1(table), QStringLiteral("ID = ?"), {local.XzGuid}), 0) << table;

    ASSERT_EQ(UndoLastOrder()->id, first.XzGuid);
    EXPECT_FALSE(UndoLastOrder().has_value()); // the network order stays
    EXPECT_EQ(ListOrders().size(), 1);
}

// A second client row is inserted so that both clients post one 散码, 分组, 包特 and linked order each.
TEST_P(OrderDeletionTest, ClearingOneKindLeavesTheOthers)
{
    const QString other = QStringLiteral("乙");
    ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO khlb (级别, 姓名) VALUES ('玩家', ?)"), {other}));
    for (const QString &name : {kDefaultClient, other}) {
        post(name, QStringLiteral("散码"), QStringLiteral("每注"), QStringLiteral("01"), 10);
        post(name, QStringLiteral("分组"), QStringLiteral("每注"), QStringLiteral("鼠"), 10);
        post(name, QStringLiteral("包特"), QStringLiteral("单双"), QStringLiteral("单"), 100);
        post(name, QStringLiteral("特平|平特一肖"), QStringLiteral("每注"), QStringLiteral("鼠"), 10);
    }

    // Clearing SingleNumber removes both the 散码 and 分组 headers, taking xzlb from 4 to 2. SanMa
    // keeps the 包特 order's row.
    ASSERT_TRUE(ClearOrdersOfKind(kDefaultClient, LineKind::SingleNumber));
    EXPECT_EQ(count("xzlb", kDefaultClient), 2);
    EXPECT_EQ(count("SanMa", kDefaultClient), 1); // the bundle-special spread row stays
    EXPECT_EQ(count("BaoTe", kDefaultClient), 1);

    // Clearing Bundle removes that header together with its BaoTe row and its SanMa row, leaving
    // only the linked order.
    ASSERT_TRUE(ClearOrdersOfKind(kDefaultClient, LineKind::Bundle));
    EXPECT_EQ(count("xzlb", kDefaultClient), 1);
    EXPECT_EQ(count("SanMa", kDefaultClient), 0);
    EXPECT_EQ(count("BaoTe", kDefaultClient), 0);
    EXPECT_EQ(count("Plm", kDefaultClient), 1);

    ASSERT_TRUE(ClearOrdersOfKind(kDefaultClient, LineKind::Linked));
    EXPECT_EQ(count("xzlb", kDefaultClient), 0);
    EXPECT_EQ(count("Plm", kDefaultClient), 0);

    // Every table still holds rows for the other client, so each clear touches only the named
    // client.
    for (const char *table : {"xzlb", "SanMa", "BaoTe", "Plm"})
        EXPECT_GT(count(table, other), 0) << table;
    EXPECT_EQ(ClearLogLine(LineKind::Bundle, other), QStringLiteral("清空 乙 的包特信息。"));
}

// The two items 鼠,牛 become two Plm lines. Deleting one by ID, method, item and amount leaves one
// line, and the header's total stays at 10.
TEST_P(OrderDeletionTest, DeletingOneLinkedLineKeepsTheHeader)
{
    const TXzRec o = post(kDefaultClient, QStringLiteral("特平|平特一肖"), QStringLiteral("每注"),
                          QStringLiteral("鼠,牛"), 10);
    ASSERT_TRUE(DeleteLinkedLine(o.XzGuid, QStringLiteral("平特一肖"), QStringLiteral("鼠"), 10));
    EXPECT_EQ(GetRecordCount(QStringLiteral("Plm"), QStringLiteral("ID = ?"), {o.XzGuid}), 1);
    EXPECT_EQ(GetFieldSum(QStringLiteral("xzlb"), QStringLiteral("总额"), QStringLiteral("WHERE 姓名 = ?"),
                          {kDefaultClient}),
              10);
}

// WithdrawOrder refuses only a network order whose client is the dealer, returning false with a
// message. A network order from a client and a local dealer order are both withdrawn. An unknown
// ID fails with a non-empty message. Afterwards only the online dealer order and its single SanMa
// row remain.
TEST_P(OrderDeletionTest, WithdrawingRefusesOnlineDealerOrders)
{
    const TXzRec online = post(kDefaultDealer, QStringLiteral("散码"), QStringLiteral("每注"), QStringLiteral("01"), 10,
                               kSourceNetwork);
    const TXzRec fromClient = post(kDefaultClient, QStringLiteral("散码"), QStringLiteral("每注"), QStringLiteral("01"),
                                   10, kSourceNetwork);
    const TXzRec dealer = post(kDefaultDealer, QStringLiteral("散码"), QStringLiteral("每注"), QStringLiteral("01"),
                               10);
    QString message;
    EXPECT_FALSE(WithdrawOrder(online.XzGuid, &message));
    EXPECT_EQ(message, QStringLiteral("不允许撤销在线上庄的单据！"));
    EXPECT_TRUE(WithdrawOrder(fromClient.XzGuid, &message));
    EXPECT_TRUE(WithdrawOrder(dealer.XzGuid, &message));
    EXPECT_FALSE(WithdrawOrder(QStringLiteral("0123"), &message));
    EXPECT_FALSE(message.isEmpty());
    ASSERT_EQ(ListOrders().size(), 1);
    EXPECT_EQ(ListOrders().first().id, online.XzGuid);
    EXPECT_EQ(GetRecordCount(QStringLiteral("SanMa"), QStringLiteral("1 = 1")), 1);
}

LHC_INSTANTIATE_BACKENDS(OrderDeletionTest);
