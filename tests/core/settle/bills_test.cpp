/*
 * Tests bill balances, payments, deletion and warnings over the lszd bill table, once per database
 * backend. A bill's sign depends on its kind and on whether the person is a client (玩家) or a
 * dealer (上庄). The side views add up person balances, and the overall view subtracts the clients'
 * total from the dealers'. Payments take a question callback, so each test decides whether a
 * payment that crosses zero or moves away from it is written.
 */
#include "SettleFixture.h"

#include "app/Settings.h"
#include "settle/Bills.h"

using namespace lhc;

namespace {

void bill(const char *level, const char *name, const char *summary, double amount)
{
    // Every bill gets the same date and an empty period and draw.
    ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO lszd (级别, 姓名, 日期, 期号, 开奖号码, 操作摘要, 金额) "
                                     "VALUES (?, ?, '2016-01-01 00:00:00', '', '', ?, ?)"),
                      {QString::fromUtf8(level), QString::fromUtf8(name), QString::fromUtf8(summary), amount}));
}

} // namespace

// Parameterized over backends by LHC_INSTANTIATE_BACKENDS below.
class BillsTest : public lhc::test::SettleFixture {};

TEST_P(BillsTest, BalancesOfPeopleSidesAndTheWhole)
{
    // For a client, 应收 counts negative and 收款 positive, so 甲 ends at 0.
    bill("玩家", "甲", "应收", 500);
    bill("玩家", "甲", "收款", 500);
    // 应付 300 minus 付款 100 leaves 乙 at 200.
    bill("玩家", "乙", "应付", 300);
    bill("玩家", "乙", "付款", 100);
    // Dealer signs run the other way: 庄's 应付 gives -400 and 庄二's 应收 gives 50.
    bill("上庄", "庄", "应付", 400);
    bill("上庄", "庄二", "应收", 50);
    bill("玩家", "丙", "输", 70); // the older word for 应付
    bill("玩家", "丙", "赢", 20); // any other kind counts negative

    // 丙: 70 − 20 = 50.
    struct Case {
        const char *name;
        const char *level;
        const char *label;
        double balance;
        int rows;
    };
    // Each person's view holds only that person's rows at that level.
    const Case cases[] = {
        {"甲", "玩家", "甲 在我们这的余额:", 0, 2},     {"乙", "玩家", "乙 在我们这的余额:", 200, 2},
        {"庄", "上庄", "我们在 庄 那的余额:", -400, 1}, {"庄二", "上庄", "我们在 庄二 那的余额:", 50, 1},
        {"丙", "玩家", "丙 在我们这的余额:", 50, 2},
    };
    for (const Case &c : cases) {
        const BillView v = PersonBills(QString::fromUtf8(c.name), QString::fromUtf8(c.level));
        EXPECT_EQ(v.label, QString::fromUtf8(c.label));
        EXPECT_DOUBLE_EQ(v.balance, c.balance) << c.name;
        EXPECT_EQ(v.rows.size(), c.rows) << c.name;
    }

    const BillView clients = SideBills(QStringLiteral("玩家"));
    EXPECT_EQ(clients.label, QStringLiteral("所有玩家在我们这的余额:"));
    // 0 + 200 + 50 = 250 over the six client rows.
    EXPECT_DOUBLE_EQ(clients.balance, 250);
    EXPECT_EQ(clients.rows.size(), 6);
    const BillView dealers = SideBills(QStringLiteral("上庄"));
    EXPECT_EQ(dealers.label, QStringLiteral("我们在所有上庄那的余额:"));
    // -400 + 50 = -350.
    EXPECT_DOUBLE_EQ(dealers.balance, -350);
    const BillView all = AllBills();
    EXPECT_EQ(all.label, QStringLiteral("我们的总余额:"));
    EXPECT_DOUBLE_EQ(all.balance, -350 - 250); // the dealers' balance minus the clients'
    // The overall view holds all eight rows of both sides.
    EXPECT_EQ(all.rows.size(), 8);
    EXPECT_EQ(all.rows.first().summary, QStringLiteral("应收")); // ID order
}

namespace {

// Answers every question about a payment beyond the balance with yes.
bool yes(const QString &)
{
    return true;
}

} // namespace

TEST_P(BillsTest, PaymentsNeedAWholePositiveAmount)
{
    struct Case {
        const char *text;
        bool written;
        const char *message;
        const char *caption;
    };
    // Text that is not a whole number above 0 gets an input-error message. 0 and empty text write
    // nothing and show no message. 10000000 is refused as too large.
    const Case cases[] = {
        {"abc", false, "请输入一个大于0的整数！", "输入错误"},
        {"-5", false, "请输入一个大于0的整数！", "输入错误"},
        {"1.5", false, "请输入一个大于0的整数！", "输入错误"},
        {"0", false, "", ""}, // nothing, silently
        {"10000000", false, "金额数值过大，可能是您输错了吧？", "输入错误"},
        {"", false, "", ""},
        {"120", true, "收款成功！", ""},
    };
    for (const Case &c : cases) {
        // Each case is a receipt from 甲 with the yes callback, so any refusal comes from the
        // amount text.
        const PaymentResult r = RecordPayment(QStringLiteral("玩家"), QStringLiteral("甲"), PaymentKind::Receive,
                                              QString::fromUtf8(c.text), yes);
        EXPECT_EQ(r.written, c.written) << c.text;
        EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.text;
        EXPECT_EQ(r.caption, QString::fromUtf8(c.caption)) << c.text;
    }
    // Only the 120 case wrote a row.
    EXPECT_EQ(GetRecordCount(QStringLiteral("lszd"), QStringLiteral("1 = 1")), 1);
    EXPECT_EQ(RecordPayment(QStringLiteral("上庄"), QStringLiteral("庄"), PaymentKind::Pay, QStringLiteral("30"), yes)
                  .message,
              QStringLiteral("付款成功！"));
    // Without a name, nothing is written and the caller is asked to choose a person.
    EXPECT_EQ(RecordPayment(QStringLiteral("玩家"), QString(), PaymentKind::Pay, QStringLiteral("30"), yes).message,
              QStringLiteral("请先选择要操作的玩家或上庄。"));

    const BillView v = PersonBills(QStringLiteral("庄"), QStringLiteral("上庄"));
    ASSERT_EQ(v.rows.size(), 1);
    EXPECT_EQ(v.rows.at(0).level, QStringLiteral("上庄"));
    EXPECT_EQ(v.rows.at(0).summary, QStringLiteral("付款"));
    // Payments carry no period.
    EXPECT_EQ(v.rows.at(0).period, QString());
    EXPECT_DOUBLE_EQ(v.balance, 30); // paying a dealer raises what we have there
    // A receipt from a client raises that client's balance by 120.
    EXPECT_DOUBLE_EQ(PersonBills(QStringLiteral("甲"), QStringLiteral("玩家")).balance, 120);
}

// A payment that takes a balance past 0, or further from it, asks first and names the balance
// after it; declined, nothing is written.
TEST_P(BillsTest, PaymentsBeyondTheBalanceAskFirst)
{
    bill("玩家", "甲", "应付", 936); // we owe 甲 936
    bill("上庄", "庄", "应收", 400); // 庄 owes us 400
    struct Case {
        const char *level, *name;
        PaymentKind kind;
        const char *amount;
        const char *question; // empty: within the balance, nothing asked
    };
    // 甲 holds 936. Paying 936 brings the balance to exactly 0, so nothing is asked. Paying 5000
    // gives 936 − 5000 = −4064, past 0, and receiving 10 gives 946, further from 0. 庄 holds 400:
    // receiving 400 gives 0, receiving 401 gives −1, and paying 1 gives 401.
    const Case cases[] = {
        {"玩家", "甲", PaymentKind::Pay, "936", ""},
        {"玩家", "甲", PaymentKind::Pay, "5000",
         "甲 的余额是 936，付款 5000 后余额将是 -4064，超出了现有余额。确定要付款吗？"},
        {"玩家", "甲", PaymentKind::Receive, "10",
         "甲 的余额是 936，收款 10 后余额将是 946，超出了现有余额。确定要收款吗？"},
        {"上庄", "庄", PaymentKind::Receive, "400", ""},
        {"上庄", "庄", PaymentKind::Receive, "401",
         "庄 的余额是 400，收款 401 后余额将是 -1，超出了现有余额。确定要收款吗？"},
        {"上庄", "庄", PaymentKind::Pay, "1", "庄 的余额是 400，付款 1 后余额将是 401，超出了现有余额。确定要付款吗？"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.amount);
        QStringList asked;
        const PaymentResult r = RecordPayment(QString::fromUtf8(c.level), QString::fromUtf8(c.name), c.kind,
                                              QString::fromUtf8(c.amount), [&](const QString &q) {
                                                  asked << q;
                                                  return false;
                                              });
        // value(0) gives an empty string when nothing was asked, which matches the empty expected
        // question.
        EXPECT_EQ(asked.value(0), QString::fromUtf8(c.question));
        // A payment is written exactly when no question was asked.
        EXPECT_EQ(r.written, asked.isEmpty());
        if (r.written) // undo it: every case starts from the same balances
            ASSERT_TRUE(ExSql(QStringLiteral("DELETE FROM lszd WHERE 操作摘要 IN ('收款', '付款')")));
        else
            EXPECT_TRUE(r.message.isEmpty());
    }
    // Answered yes, the payment is written.
    EXPECT_TRUE(
        RecordPayment(QStringLiteral("玩家"), QStringLiteral("甲"), PaymentKind::Pay, QStringLiteral("5000"), yes)
            .written);
    // 936 − 5000 = −4064.
    EXPECT_DOUBLE_EQ(PersonBills(QStringLiteral("甲"), QStringLiteral("玩家")).balance, -4064);
}

TEST_P(BillsTest, DeletingOneRowAndClearingAName)
{
    bill("玩家", "同名", "应收", 10);
    bill("上庄", "同名", "应付", 20);
    bill("玩家", "别人", "应收", 30);
    // AllBills lists rows in ID order, so index 2 is the 别人 row.
    const BillView before = AllBills();
    ASSERT_EQ(before.rows.size(), 3);

    EXPECT_TRUE(DeleteBillRow(before.rows.at(2).id));
    EXPECT_EQ(AllBills().rows.size(), 2);

    QString message;
    EXPECT_TRUE(ClearBills(QStringLiteral("同名"), &message)); // both levels go
    EXPECT_EQ(message, QStringLiteral("已成功清空 同名 的所有帐单。"));
    EXPECT_TRUE(AllBills().rows.isEmpty());
    // The confirmation text names the person whose bills are cleared.
    EXPECT_EQ(clearBillsQuestion(QStringLiteral("同名")), QStringLiteral("确定要清空 同名 的所有帐单吗？"));
    // An empty name is refused with the same message that payments use.
    EXPECT_FALSE(ClearBills(QString(), &message));
    EXPECT_EQ(message, QStringLiteral("请先选择要操作的玩家或上庄。"));
}

// Instantiates every TEST_P of BillsTest for each backend, including the one defined after this
// line.
LHC_INSTANTIATE_BACKENDS(BillsTest);

// Withdrawing or undoing an order that the bill of the last settled period already counts warns
// first; an order entered after that bill, or a person without one, does not.
TEST_P(BillsTest, WithdrawingAnOrderOfAPostedBillWarns)
{
    // KJHM names year 2026 and period 017, the same period as 甲's bill 2026017 below.
    Settings::instance().set(Key::KJHM, QStringLiteral("2026,017,01,02,03,04,05,06,07"));
    ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO lszd (级别, 姓名, 日期, 期号, 开奖号码, 操作摘要, 金额) "
                                     "VALUES ('玩家', ?, '2026-02-10 21:30:00', ?, '', '应收', 80)"),
                      {QStringLiteral("甲"), QStringLiteral("2026017")}));
    // 乙's bill belongs to period 2026016, so it does not trigger the warning.
    ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO lszd (级别, 姓名, 日期, 期号, 开奖号码, 操作摘要, 金额) "
                                     "VALUES ('玩家', ?, '2026-02-10 21:30:00', ?, '', '应收', 80)"),
                      {QStringLiteral("乙"), QStringLiteral("2026016")}));
    const QString warning = QStringLiteral(
        "注意：甲 第 2026017 期的帐单已经过帐，撤销此单不会改变帐单，撤销后请重新对奖并过帐。");
    struct Case {
        const char *name, *orderTime;
        bool warns;
    };
    // An order entered at the bill's own time, 21:30:00, still warns; only a later order does not.
    const Case cases[] = {
        {"甲", "2026-02-10 20:00:00", true},  {"甲", "2026-02-10 21:30:00", true},
        {"甲", "2026-02-10 21:31:00", false}, // entered after the bill
        {"乙", "2026-02-10 20:00:00", false}, // a bill of an earlier period
        {"丙", "2026-02-10 20:00:00", false},
    };
    for (const Case &c : cases) {
        const QString question = WithBillWarning(QStringLiteral("确定要撤销此操作吗？"), QString::fromUtf8(c.name),
                                                 QString::fromLatin1(c.orderTime));
        EXPECT_EQ(question,
                  c.warns ? warning + QStringLiteral("\r\r确定要撤销此操作吗？")
                          : QStringLiteral("确定要撤销此操作吗？"))
            << c.name << " " << c.orderTime;
    }
}
