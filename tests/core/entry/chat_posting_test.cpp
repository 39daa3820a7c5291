/*
 * Checks that chat text turned into orders by BuildChatOrders is written by PostChatOrders, with
 * one result per order in the order the text gives them. It also checks that one refused order
 * leaves the orders after it posted. Each test runs once per backend registered by
 * LHC_INSTANTIATE_BACKENDS.
 */
#include "TestDatabase.h"

#include "EntryTestSupport.h"

#include "entry/ChatImport.h"
#include "entry/PrepareOrder.h"
#include "store/DataAccess.h"
#include "store/DefaultData.h"

using namespace lhc;
using lhc::test::DatabaseTest;

namespace {
// Decodes a UTF-8 literal so the Chinese text in the cases reaches QString intact.
QString u8(const char *text)
{
    return QString::fromUtf8(text);
}
} // namespace

class ChatPosting : public DatabaseTest {
protected:
    void TearDown() override
    {
        // Clears the upstream sender a test installed before the base tear-down runs, so one
        // test's stub cannot act on the next test.
        setUpstreamSender({});
        DatabaseTest::TearDown();
    }
};

TEST_P(ChatPosting, EveryOrderOfTheTextIsWrittenForTheName)
{
    // The text yields four orders: the 散码 line, the 包特 line 大=50, and two 平码 entries, 二全中 01 02=10
    // and 总双=5.
    const ChatOrders built = BuildChatOrders(kDefaultClient,
                                             u8("上报散码数据:\n01=20 02=30 龙=100\n上报包特数据:\n大=50\n"
                                                "上报平码数据:\n二全中 01 02=10 总双=5"),
                                             ChatFormat{});
    ASSERT_TRUE(built.ok);
    const QList<ChatPostResult> results = PostChatOrders(built.orders);
    ASSERT_EQ(results.size(), 4);
    for (const ChatPostResult &r : results) {
        EXPECT_TRUE(r.result.Success) << r.result.ErrInfo.toStdString();
        EXPECT_EQ(r.order.XzGuid.size(), 32);
        EXPECT_EQ(r.order.KhGrad, kLevelClient);
    }
    // 龙=100 is spread as 100 on each of t05, t17, t29 and t41, beside 01=20 and 02=30. That gives
    // 20 + 30 + 400 = 450, the first term of the total below.
    EXPECT_EQ(lhc::test::sanmaColumns(results[0].order.XzGuid),
              QStringLiteral("t01=20,t02=30,t05=100,t17=100,t29=100,t41=100"));
    // The client's 总额 sum adds 450 from the 散码 order, 50 from 包特, and 10 and 5 from the two 平码
    // orders.
    EXPECT_EQ(GetFieldSum(QStringLiteral("xzlb"), QStringLiteral("总额"), QStringLiteral("WHERE 姓名 = ?"),
                          {kDefaultClient}),
              450 + 50 + 10 + 5);
    // The 包特 entry 大 is stored with 大小 as its method and 大 as its item.
    EXPECT_EQ(GetRecordCount(QStringLiteral("BaoTe"), QStringLiteral("方法 = ? AND 项目 = ?"), {u8("大小"), u8("大")}),
              1);
    // The two numbers of 二全中 are stored as one item, "01,02".
    EXPECT_EQ(
        GetRecordCount(QStringLiteral("Plm"), QStringLiteral("方法 = ? AND 项目 = ?"), {u8("二全中"), u8("01,02")}), 1);
    EXPECT_EQ(GetRecordCount(QStringLiteral("Plm"), QStringLiteral("方法 = ?"), {u8("总双")}), 1);
}

TEST_P(ChatPosting, ARefusedOrderDoesNotStopTheNextOnes)
{
    // The dealer's khlb row is changed before building, and the test then expects the first posted
    // order to carry kSourceNetwork as its source.
    ASSERT_TRUE(ExSql(QStringLiteral("UPDATE khlb SET 网络 = -1 WHERE 姓名 = ?"), {kDefaultDealer}));
    // The stub refuses only orders whose XzType is 包特, and writes the refusal text through
    // message. It accepts every other order.
    setUpstreamSender([](TXzRec &order, const Tkhzl &, QString *message) {
        if (order.XzType == u8("包特")) {
            *message = u8("上庄拒绝");
            return false;
        }
        return true;
    });
    // 三肖龙虎兔=50 becomes the middle order, so the three results run 散码, 包特, 平码.
    const ChatOrders built = BuildChatOrders(kDefaultDealer, u8("01=20 三肖龙虎兔=50\n上报平码数据:\n总双=5"),
                                             ChatFormat{});
    ASSERT_TRUE(built.ok);
    const QList<ChatPostResult> results = PostChatOrders(built.orders);
    ASSERT_EQ(results.size(), 3);
    EXPECT_TRUE(results[0].result.Success);
    EXPECT_FALSE(results[1].result.Success);
    EXPECT_EQ(results[1].result.ErrInfo, u8("上庄拒绝"));
    EXPECT_TRUE(results[2].result.Success);
    // Only two rows reach xzlb for the dealer: the refused 包特 is not written, and the 平码 order
    // after it still is.
    EXPECT_EQ(GetRecordCount(QStringLiteral("xzlb"), QStringLiteral("姓名 = ?"), {kDefaultDealer}), 2);
    EXPECT_EQ(results[0].order.XzLy, kSourceNetwork);
}

LHC_INSTANTIATE_BACKENDS(ChatPosting);
