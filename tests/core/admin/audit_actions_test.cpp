// Every change the audit trail covers, made through the program's own operations on both engines.
#include "TestDatabase.h"

#include "admin/Accounts.h"
#include "admin/AlertLines.h"
#include "admin/Odds.h"
#include "admin/Operators.h"
#include "admin/ShortCodes.h"
#include "admin/SpreadSettings.h"
#include "admin/SystemSettings.h"
#include "app/Runtime.h"
#include "entry/OrderDeletion.h"
#include "entry/Posting.h"
#include "exposure/ReportBatch.h"
#include "exposure/ReportReview.h"
#include "settle/Bills.h"
#include "settle/Settlement.h"
#include "store/AuditChain.h"
#include "store/AuditQuery.h"
#include "store/AuditTrail.h"
#include "store/DataAccess.h"
#include "store/Database.h"
#include "store/DefaultData.h"
#include "store/PeriodData.h"

#include <QSet>

#include <functional>

using namespace lhc;
using lhc::test::DatabaseTest;

namespace {

// Set as the runtime operator in SetUp, so every audit record must carry this name.
const QString kOperator = QStringLiteral("小王");

// Builds an order for the default client with a fresh GUID, so each post is a new order, stamped
// with the operator, client level, local source and the current time.
TXzRec order(const QString &type, const QString &method, const QString &item, double amount, double total)
{
    TXzRec o = makeOrder(kDefaultClient, type, method, item, amount, total);
    o.XzGuid = NewGuidStr();
    o.XzOperator = kOperator;
    o.KhGrad = kLevelClient;
    o.XzLy = kSourceLocal;
    o.XzTime = QDateTime::currentDateTime();
    return o;
}

// Returns the GUID so that a later step can delete this order.
QString post(const TXzRec &o)
{
    const TXzInfo info = PostOrder(o);
    EXPECT_TRUE(info.Success) << info.ErrInfo.toStdString();
    return o.XzGuid;
}

// Every draw uses the same fixed arguments and regular numbers 01 to 06; only the special number
// changes.
DrawNumbers draw(const char *special)
{
    return CheckDraw(QStringLiteral("2026"), QStringLiteral("7"),
                     QString::fromLatin1("01,02,03,04,05,06").split(QLatin1Char(',')), QString::fromLatin1(special))
        .draw;
}

// Payments beyond the balance go ahead as the operator's yes would have them.
const PaymentConfirm confirm = [](const QString &) { return true; };

// Counts every row of the audit table.
qint64 records()
{
    return GetRecordCount(QStringLiteral("audit"), QStringLiteral("1 = 1"));
}

} // namespace

class AuditActionsTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        // The base fixture's SetUp runs first, so the runtime it sets up exists before the
        // operator name is set.
        DatabaseTest::SetUp();
        runtime().operatorName = kOperator;
    }
};

TEST_P(AuditActionsTest, EveryActionIsRecordedWithItsFigures)
{
    // State shared by the step lambdas: the order to withdraw, the report number, the settlement
    // to post and the bill row to delete.
    QString firstOrder, sbdh;
    SettleResult settled;
    int paymentId = 0;
    // After each step, the newest record must match its action and client and contain the expected
    // texts; an empty expected text matches anything, because every string contains the empty
    // string.
    struct Step {
        const char *what;
        std::function<void()> run;
        AuditAction action;
        QString client;
        QString before; // what the record's 变更前 holds (contains)
        QString after;  // what its 变更后 holds (contains)
    };
    const QString client = kDefaultClient, dealer = kDefaultDealer;
    const QList<Step> steps = {
        {"single-number order",
         [&] {
             // "01,02,01" at 10 per number records 01 twice, which is why the expected text is
             // 01=20 02=10.
             firstOrder = post(
                 order(QStringLiteral("散码"), QStringLiteral("每注"), QStringLiteral("01,02,01"), 10, 30));
         },
         AuditAction::OrderPosted,
         client,
         {},
         QStringLiteral("上报散码数据:\n01=20 02=10")},
        {"bundle-special order",
         [&] { post(order(QStringLiteral("包特"), QStringLiteral("二肖"), QStringLiteral("鼠,牛"), 100, 100)); },
         AuditAction::OrderPosted,
         client,
         {},
         QStringLiteral("上报包特数据:\n二肖鼠牛=100")},
        {"linked-number order",
         [&] {
             post(order(QStringLiteral("特平|三中二"), QStringLiteral("每注"), QStringLiteral("\"02,03,04\""), 50, 50));
         },
         AuditAction::OrderPosted,
         client,
         {},
         QStringLiteral("上报平码数据:\n三中二 02 03 04=50")},
        {"any-position order",
         [&] { post(order(QStringLiteral("特平|平特一肖"), QStringLiteral("每注"), QStringLiteral("龙"), 30, 30)); },
         AuditAction::OrderPosted,
         client,
         {},
         QStringLiteral("上报特平数据:\n一肖龙=30")},
        {"order withdrawn",
         [&] { ASSERT_TRUE(DeleteOrder(firstOrder)); },
         AuditAction::OrderDeleted,
         client,
         QStringLiteral("上报散码数据:\n01=20 02=10"),
         {}},
        {"undo",
         [&] { ASSERT_TRUE(UndoLastOrder().has_value()); },
         AuditAction::OrderUndone,
         client,
         QStringLiteral("上报特平数据:\n一肖龙=30"),
         {}},
        {"lines cleared",
         [&] { ASSERT_TRUE(ClearOrdersOfKind(client, LineKind::Linked)); },
         AuditAction::LinesDeleted,
         client,
         QStringLiteral("三中二 02 03 04=50"),
         {}},
        {"report batch",
         [&] {
             // The batch to the dealer uses the four kind flags, of which only the second is set;
             // its record separates lines with \r\n, unlike the \n of the order records.
             const ReportBatchOutcome out = postReportBatch({}, dealer, {false, true, false, false},
                                                            postingOrderChannel());
             ASSERT_EQ(out.status, ReportBatchOutcome::Posted) << out.message.toStdString();
             // The report number is kept for the withdrawal step.
             sbdh = out.sbdh;
         },
         AuditAction::ReportPosted,
         dealer,
         {},
         QStringLiteral("上报包特数据:\r\n二肖鼠牛=100")},
        {"report withdrawn",
         [&] { ASSERT_TRUE(withdrawReportBatch(sbdh)); },
         AuditAction::ReportWithdrawn,
         dealer,
         QStringLiteral("二肖鼠牛=100"),
         {}},
        {"settlement",
         [&] {
             settled = Settle(draw("07"));
             ASSERT_TRUE(settled.ok);
         },
         AuditAction::SettlementRun,
         {},
         {},
         QStringLiteral("01-02-03-04-05-06 特:07")},
        {"bills posted",
         [&] { ASSERT_TRUE(PostToBills(settled, {}).ok); },
         AuditAction::BillPosted,
         client,
         {},
         QStringLiteral("应收")},
        {"bills replaced",
         [&] {
             // Settling again on another special number and posting the bills replaces them: the
             // record shows the balance going from receivable to payable.
             settled = Settle(draw("09")); // 鼠 wins
             ASSERT_TRUE(PostToBills(settled, [](const QString &) { return true; }).ok);
         },
         AuditAction::BillReplaced, client, QStringLiteral("应收"), QStringLiteral("应付")},
        {"payment received",
         [&] {
             ASSERT_TRUE(
                 RecordPayment(kLevelClient, client, PaymentKind::Receive, QStringLiteral("500"), confirm).written);
         },
         AuditAction::PaymentReceived,
         client,
         {},
         QStringLiteral("收款 500")},
        {"payment made",
         [&] {
             ASSERT_TRUE(RecordPayment(kLevelClient, client, PaymentKind::Pay, QStringLiteral("200"), confirm).written);
             // The payment just written is the row with the highest ID in lszd.
             paymentId =
                 GetFieldValue(QStringLiteral("lszd"), QStringLiteral("MAX(ID)"), QStringLiteral("1 = 1")).toInt();
         },
         AuditAction::PaymentMade,
         client,
         {},
         QStringLiteral("付款 200")},
        {"bill deleted",
         [&] { ASSERT_TRUE(DeleteBillRow(paymentId)); },
         AuditAction::BillDeleted,
         client,
         QStringLiteral("付款 200"),
         {}},
        {"bills cleared",
         [&] { ASSERT_TRUE(ClearBills(client)); },
         AuditAction::BillsCleared,
         client,
         QStringLiteral("收款 500"),
         {}},
        {"odds", [&] { ASSERT_TRUE(setOdds(client, QStringLiteral("特码"), 41.5, 9)); }, AuditAction::OddsChanged,
         client, QStringLiteral("特码 赔率="), QStringLiteral("特码 赔率=41.5 回水=9 可用=是")},
        {"network",
         [&] {
             // The settings are read back first, so only the fields set here change.
             AccountSettings s = accountSettings(client);
             s.network = true;
             s.userName = QStringLiteral("kh1");
             s.password = QStringLiteral("secret-1");
             s.creditLimit = true;
             s.credit = QStringLiteral("1000.5"); // a decimal credit, kept as it is
             ASSERT_TRUE(saveAccountSettings(client, s));
         },
         AuditAction::NetworkChanged, client, QStringLiteral("网络=否"),
         QStringLiteral("网络=是 用户名=kh1 密码已更改")},
        {"credit (the record before the network one)", [] {}, AuditAction::CreditChanged, client,
         QStringLiteral("不限额度 0"), QStringLiteral("限制额度 1000.5")},
        {"account added",
         [&] { ASSERT_TRUE(addAccount(QStringLiteral("新客"), kLevelClient)); },
         AuditAction::AccountAdded,
         QStringLiteral("新客"),
         {},
         QStringLiteral("新客")},
        {"account renamed", [&] { ASSERT_TRUE(renameAccount(QStringLiteral("新客"), QStringLiteral("老客"))); },
         AuditAction::AccountRenamed, QStringLiteral("老客"), QStringLiteral("新客"), QStringLiteral("老客")},
        {"account deleted",
         [&] { ASSERT_TRUE(deleteAccount(QStringLiteral("老客"))); },
         AuditAction::AccountDeleted,
         QStringLiteral("老客"),
         QStringLiteral("下注 0 单"),
         {}},
        {"alert line",
         [&] {
             // The alert line for number 1 is set to 500.
             ASSERT_TRUE(saveAlertLines({{1, QStringLiteral("500")}}));
         },
         AuditAction::SettingChanged,
         {},
         QStringLiteral("01="),
         QStringLiteral("01=500")},
        {"Config.ini",
         [&] {
             // This writes DHHS, which the expected record shows going from 1 to 0.
             ASSERT_TRUE(writeSettings({{Key::DHHS, QStringLiteral("0")}}));
         },
         AuditAction::SettingChanged,
         {},
         QStringLiteral("DHHS=1"),
         QStringLiteral("DHHS=0")},
        {"bundle spread",
         [&] {
             // Only the first spread row is saved, with its rate changed to 77.
             QList<SpreadRow> rows = spreadRows();
             rows.first().rate = 77;
             ASSERT_TRUE(saveSpreadRows({rows.first()}));
         },
         AuditAction::SettingChanged,
         {},
         QStringLiteral("摊入率:"),
         QStringLiteral("摊入率:77")},
        {"short code",
         [&] {
             ASSERT_TRUE(saveShortCodes({{QStringLiteral("鼠"), QStringLiteral("987")}}));
         },
         AuditAction::SettingChanged,
         {},
         QStringLiteral("鼠="),
         QStringLiteral("鼠=987")},
        {"operator added",
         [&] { ASSERT_TRUE(addOperator(QStringLiteral("小李"), QStringLiteral("1234"))); },
         AuditAction::OperatorAdded,
         {},
         {},
         {}},
        {"password changed",
         [&] {
             // The password of the operator added in the previous step is changed by the test
             // operator.
             ASSERT_TRUE(setOperatorPassword(OperatorAccess::All, kOperator, QStringLiteral("小李"),
                                             QStringLiteral("zq5678zq"), QStringLiteral("zq5678zq")));
         },
         AuditAction::PasswordChanged,
         {},
         {},
         {}},
        {"operator removed",
         [&] { ASSERT_TRUE(deleteOperator(QStringLiteral("小李"), kOperator)); },
         AuditAction::OperatorRemoved,
         {},
         {},
         {}},
        {"period cleared",
         [&] { ASSERT_TRUE(ClearPeriodData()); },
         AuditAction::PeriodCleared,
         {},
         QStringLiteral("下注 1 单"),
         {}},
    };

    // Every action seen is collected, to check below that each kind was covered.
    QSet<AuditAction> seen;
    // expectedLast is the one-based position of the record the current step checks.
    qint64 expectedLast = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        const qint64 before = records();
        // An ASSERT inside a lambda returns only from the lambda, so HasFatalFailure is checked to
        // stop the whole test.
        step.run();
        if (HasFatalFailure())
            return;
        const qint64 after = records();
        // The credit record comes with the network one, in the step before.
        const bool earlier = step.action == AuditAction::CreditChanged;
        if (!earlier)
            EXPECT_GT(after, before);
        // For example, if the network step leaves 20 records, it checks record 20, the credit step
        // then checks 19, and the next step again uses its own count.
        expectedLast = earlier ? expectedLast - 1 : after;
        const QList<AuditRecord> found = auditRecords({});
        ASSERT_GE(found.size(), expectedLast);
        // auditRecords({}) lists records in the order they were written, so this position is the
        // step's record.
        const AuditRecord &r = found.at(expectedLast - 1);
        EXPECT_EQ(r.action, auditActionText(step.action));
        EXPECT_EQ(r.operatorName, kOperator);
        EXPECT_EQ(r.station, auditStation());
        EXPECT_EQ(r.client, step.client);
        EXPECT_TRUE(r.before.contains(step.before)) << r.before.toStdString();
        EXPECT_TRUE(r.after.contains(step.after)) << r.after.toStdString();
        EXPECT_FALSE(r.time.isEmpty());
        seen.insert(step.action);
    }

    // No password and no stored hash of one reaches the trail.
    for (const AuditRecord &r : auditRecords({}))
        for (const QString &field : {r.object, r.before, r.after}) {
            EXPECT_FALSE(field.contains(QStringLiteral("secret-1")));
            EXPECT_FALSE(field.contains(QStringLiteral("zq5678zq")));
            EXPECT_FALSE(field.contains(QStringLiteral("pbkdf2")));
        }
    // The orders of the report batch were recorded as orders of the dealer too.
    EXPECT_FALSE(auditRecords({{}, {}, {}, dealer, QStringLiteral("下注")}).isEmpty());

    // Every action kind except PeriodOpened must have appeared in some step.
    for (AuditAction action : allAuditActions())
        if (action != AuditAction::PeriodOpened) // recorded in the opened file: TrailSurvivesAPeriodClear
            EXPECT_TRUE(seen.contains(action)) << auditActionText(action).toStdString();
    // The whole chain must still check out after all the steps.
    const AuditVerdict v = verifyAuditTrail();
    EXPECT_TRUE(v.sound) << v.message.toStdString();
}

// A change that fails or is refused leaves no record behind.
TEST_P(AuditActionsTest, FailedChangesLeaveNoRecord)
{
    // This order is posted once here, so posting it again in the first case hits a GUID that is
    // already taken.
    const TXzRec first = order(QStringLiteral("散码"), QStringLiteral("每注"), QStringLiteral("07"), 10, 10);
    post(first);
    post(order(QStringLiteral("包特"), QStringLiteral("二肖"), QStringLiteral("鼠,牛"), 100, 100));
    struct Case {
        const char *what;
        std::function<bool()> change; // whether it went through
    };
    const QList<Case> cases = {
        {"an order whose identifier is taken", [&] { return PostOrder(first).Success; }},
        {"a report batch whose second order fails",
         [&] {
             // The wrapped channel fails the second post, so the batch breaks midway, and even its
             // first order must leave no record.
             OrderChannel channel = postingOrderChannel();
             const auto post = channel.post;
             int posted = 0;
             channel.post = [post, &posted](const TXzRec &o) {
                 if (++posted == 2)
                     return TXzInfo{false, QStringLiteral("database is locked")};
                 return post(o);
             };
             return postReportBatch({}, kDefaultDealer, ReportKinds::everything(), channel).status ==
                 ReportBatchOutcome::Posted;
         }},
        {"a settlement cancelled", [] { return Settle(draw("07"), [](qint64, qint64) { return false; }).ok; }},
        {"an account under a name that is taken", [] { return addAccount(kDefaultDealer, kLevelClient); }},
        {"the last dealer deleted", [] { return deleteAccount(kDefaultDealer); }},
        {"a payment that is no whole number",
         [] {
             // An amount of 1.5 is refused because payments must be whole numbers.
             return RecordPayment(kLevelClient, kDefaultClient, PaymentKind::Receive, QStringLiteral("1.5"), confirm)
                 .written;
         }},
        {"odds of a play type the client lacks", [] { return setOdds(kDefaultClient, QStringLiteral("没有"), 1, 1); }},
    };
    // Each change must fail and leave the record count exactly as it was.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 before = records();
        EXPECT_FALSE(c.change());
        EXPECT_EQ(records(), before);
    }
    const AuditVerdict v = verifyAuditTrail();
    EXPECT_TRUE(v.sound) << v.message.toStdString();
    // Only the two orders posted at the start are in the trail.
    EXPECT_EQ(v.count, 2);
}

// Clearing the period keeps the trail and records the clear; the archive made before the clear keeps
// its own copy, which goes on by itself when the archive is opened.
TEST_P(AuditActionsTest, TrailSurvivesAPeriodClear)
{
    // Three orders at 10, 11 and 12.
    for (int i = 0; i < 3; ++i)
        post(order(QStringLiteral("散码"), QStringLiteral("每注"), QStringLiteral("07"), 10 + i, 10 + i));
    QString message, archive;
    // The clear reports the path of the archive it made.
    ASSERT_TRUE(ClearPeriodData(&message, &archive)) << message.toStdString();
    EXPECT_EQ(GetRecordCount(QStringLiteral("xzlb"), QStringLiteral("1 = 1")), 0);
    AuditVerdict v = verifyAuditTrail();
    EXPECT_TRUE(v.sound) << v.message.toStdString();
    // Four records: the three orders and the clear itself.
    EXPECT_EQ(v.count, 4);
    const QList<AuditRecord> all = auditRecords({});
    EXPECT_EQ(all.last().action, QStringLiteral("数据清空"));
    EXPECT_EQ(all.last().object, QFileInfo(archive).fileName());
    // The oldest record is the first order, 07=10.
    EXPECT_EQ(all.first().after, QStringLiteral("上报散码数据:\n07=10"));

    ASSERT_TRUE(OpenPeriodFile(archive, &message)) << message.toStdString();
    v = verifyAuditTrail();
    EXPECT_TRUE(v.sound) << v.message.toStdString();
    EXPECT_EQ(v.count, 4); // the three orders, and the opening of the file
    EXPECT_EQ(auditRecords({}).last().action, QStringLiteral("载入保存过的数据"));
    // Back on the main data, the trail is again the three orders and the clear.
    ASSERT_TRUE(RestoreMainData(&message)) << message.toStdString();
    EXPECT_EQ(verifyAuditTrail().count, 4);
}

// Runs every TEST_P of this fixture on each backend.
LHC_INSTANTIATE_BACKENDS(AuditActionsTest);
