/*
 * Checks how report texts are built and copied, and how a report batch is posted. postReportBatch
 * takes the proposed rows, a dealer name, the checked kinds and an OrderChannel, whose prepare
 * step may refuse an order and whose post step writes it. FakeChannel records these calls, while
 * the later fixtures use postingOrderChannel. The tests trace the order of the posted orders, the
 * stamping of open client rows with the batch number, the full rollback when one post fails, and
 * that logs and change notices follow only a committed batch. withdrawReportBatch reopens what a
 * batch stamped.
 */
#include "AllocFixtures.h"
#include "TestDatabase.h"

#include "app/Runtime.h"
#include "app/Settings.h"
#include "entry/Posting.h"
#include "entry/PrepareOrder.h"
#include "exposure/ReportBatch.h"
#include "exposure/ReportReview.h"
#include "store/ChangeNotice.h"
#include "store/Database.h"
#include "store/DefaultData.h"

#include <QMap>

using namespace lhc;
using namespace lhc::test;

namespace {

// Dealer name given to every batch; it becomes each order's KhName and the Ysbsj row's 上庄姓名.
const QString kDealer = QStringLiteral("上家");

// Builds one line per number 01 to 49 as two-digit number=value, with 0 for numbers not in values.
QStringList figures(const QMap<int, double> &values)
{
    QStringList lines;
    for (int n = 1; n <= 49; ++n)
        lines << QStringLiteral("%1=%2").arg(n, 2, 10, QLatin1Char('0')).arg(values.value(n, 0));
    return lines;
}

// 200 proposed for report on 07 and 150 on 12.
QList<AllocRow> proposal()
{
    Allocation a;
    a.load(figures({{7, 300}, {12, 150}}), figures({}));
    // Keeps 0 on every number, so 12 reports all of its 150; applyUniform(true, 100) further down
    // yields a keep of 100 on each number.
    a.applyUniform(true, 0);
    // Fixes the keep on 07 at 100, leaving 300 - 100 = 200 to report.
    a.WriteCmsb(true, QStringLiteral("07"), AllocMode::Fixed, 100);
    return a.rows();
}

// Stands in for the dealer's check and the posting: writes the header row of each order.
struct FakeChannel {
    // XzType values whose prepare step fails with a refusal message; the batch leaves such orders
    // out and records them as refusals.
    QStringList refuseTypes;
    // XzType whose post step returns an ErrInfo without writing, which makes the whole batch fail.
    QString failType;
    // Orders actually inserted into xzlb, in posting order; rows rolled back later stay listed
    // here.
    QList<TXzRec> posted;

    // Both callbacks capture this, so the FakeChannel must outlive every use of the returned
    // channel.
    OrderChannel channel()
    {
        return {[this](TXzRec &order, QString *message) {
                    // The identifier and the 上庄 grade are set before the refusal check, so refused
                    // orders get them too.
                    order.XzGuid = NewGuidStr();
                    order.KhGrad = QStringLiteral("上庄");
                    if (refuseTypes.contains(order.XzType)) {
                        *message = QStringLiteral("服务端拒绝您的下注，原因未明。");
                        return false;
                    }
                    return true;
                },
                [this](const TXzRec &order) {
                    TXzInfo info;
                    // Returns before inserting, with only ErrInfo set; the failed-posting test
                    // expects this text as the batch's message.
                    if (order.XzType == failType) {
                        info.ErrInfo = QStringLiteral("database is locked");
                        return info;
                    }
                    // Writes a header row carrying the order's batch number so countRows on xzlb
                    // can find the batch; the write is undone with the rest when the batch fails.
                    info.Success = ExSql(QStringLiteral("INSERT INTO xzlb (ID, 上报单号, 级别, 类型, 姓名, 总额, 摘要) "
                                                        "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                         {order.XzGuid, order.Sbdh, order.KhGrad, order.XzType, order.KhName,
                                          order.XzZe, order.XzItem});
                    posted << order;
                    return info;
                }};
    }
};

// Open client bets of every kind, and rows the texts must leave out.
void addOpenBets()
{
    // B1 and B2 share play and item, so the bundle text merges them: 60 + 40 gives 二肖鼠牛=100.
    addBaoTe(QStringLiteral("B1"), QStringLiteral("玩家"), QStringLiteral("二肖"), QStringLiteral("鼠,牛"), 60);
    addBaoTe(QStringLiteral("B2"), QStringLiteral("玩家"), QStringLiteral("二肖"), QStringLiteral("鼠,牛"), 40, 0, {},
             QStringLiteral("2026-12-11 20:01:00"));
    addBaoTe(QStringLiteral("B3"), QStringLiteral("玩家"), QStringLiteral("单双"), QStringLiteral("单"), 100, 0, {},
             QStringLiteral("2026-12-11 20:02:00"));
    // S1 carries -1, the spread flag. It stays out of the texts, yet every batch stamps it
    // whatever kinds are checked.
    addBaoTe(QStringLiteral("S1"), QStringLiteral("玩家"), QStringLiteral("大小"), QStringLiteral("大"), 70, -1);
    // X1 is a dealer-grade row and X2 already carries batch OLD, so neither shows in a text nor
    // gets stamped.
    addBaoTe(QStringLiteral("X1"), QStringLiteral("上庄"), QStringLiteral("单双"), QStringLiteral("双"), 80);
    addBaoTe(QStringLiteral("X2"), QStringLiteral("玩家"), QStringLiteral("单双"), QStringLiteral("双"), 90, 0,
             QStringLiteral("OLD"));
    // P1 and P2 are linked-number rows; P2 has no numbers, so its play alone makes its item,
    // 总大=50.
    addPlm(QStringLiteral("P1"), QStringLiteral("玩家"), QStringLiteral("五不中"), QStringLiteral("03,04,05,06,07"),
           100);
    addPlm(QStringLiteral("P2"), QStringLiteral("玩家"), QStringLiteral("总大"), QString(), 50, {},
           QStringLiteral("2026-12-11 20:01:00"));
    // The 平特 prefix routes T1 into the any-position text, which shows it as 二肖鼠牛=30.
    addPlm(QStringLiteral("T1"), QStringLiteral("玩家"), QStringLiteral("平特二肖"), QStringLiteral("鼠,牛"), 30);
}

} // namespace

TEST(ReportTexts, SingleNumberTextAndSummary)
{
    const ReportText t = LoadSmsj(proposal());
    // Items are joined by spaces after a header line, and the summary counts two numbers and adds
    // 200 + 150 = 350.
    EXPECT_EQ(t.text(), QStringLiteral("上报散码数据:\r\n07=200 12=150"));
    EXPECT_EQ(t.summary(), QStringLiteral("散码个数:2   金额:350"));
    // webReportItems gives the item line alone, without header or summary.
    EXPECT_EQ(webReportItems(t), QStringLiteral("07=200 12=150"));

    // No rows give an empty text and an empty summary rather than a bare header.
    const ReportText empty = LoadSmsj(QList<AllocRow>{});
    EXPECT_TRUE(empty.text().isEmpty());
    EXPECT_TRUE(empty.summary().isEmpty());
}

TEST(ReportTexts, CopiesUseTheChosenSeparator)
{
    const ReportText t = LoadSmsj(proposal());
    // A copy is the text with items joined by the chosen separator, then a dashed line, then the
    // summary.
    const CopyOutcome comma = copyReportText(t, QLatin1Char(','));
    EXPECT_TRUE(comma.copied);
    EXPECT_EQ(comma.clipboard,
              QStringLiteral("上报散码数据:\r\n07=200,12=150\r\n------------------------\r\n"
                             "散码个数:2   金额:350"));
    EXPECT_EQ(comma.message, QStringLiteral("已将散码数据复制到剪贴板。"));
    // Section 1 of the copy is the item line, here joined by spaces.
    EXPECT_EQ(copyReportText(t, QLatin1Char(' ')).clipboard.section(QStringLiteral("\r\n"), 1, 1),
              QStringLiteral("07=200 12=150"));

    // An empty text is not copied, and the message names its kind, here the regular kind.
    const CopyOutcome none = copyReportText(ReportText{PlayKind::Regular, {}, {}}, QLatin1Char(','));
    EXPECT_FALSE(none.copied);
    EXPECT_EQ(none.message, QStringLiteral("没有平码数据可复制。"));

    // With only the single-number text set, copying all gives exactly that text's copy; with every
    // text empty it reports there is nothing to copy.
    ReportTexts texts;
    texts.single = t;
    EXPECT_EQ(copyAllReportTexts(texts, QLatin1Char(' ')).clipboard,
              QStringLiteral("上报散码数据:\r\n07=200 12=150\r\n------------------------\r\n散码个数:2   金额:350"));
    EXPECT_EQ(copyAllReportTexts(ReportTexts{}, QLatin1Char(' ')).message, QStringLiteral("没有数据可复制。"));

    Allocation a;
    a.load(figures({{7, 300}, {12, 150}}), figures({}));
    // Before any keep is set the keep text is empty and nothing is copied.
    EXPECT_EQ(copyKeepText(a, QLatin1Char(',')).message, QStringLiteral("没有吃码数据可复制。"));
    a.applyUniform(true, 100);
    // The keep copy has no header or summary, only number=keep items joined by the separator.
    EXPECT_EQ(copyKeepText(a, QLatin1Char(',')).clipboard, QStringLiteral("07=100,12=100"));
}

class ReportSettingsTest : public SqliteTest {};

TEST_F(ReportSettingsTest, CopySeparatorFollowsTheSetting)
{
    Settings::instance().set(Key::JSF, 1);
    EXPECT_EQ(reportCopySeparator(), QLatin1Char(' '));
    Settings::instance().set(Key::JSF, 0);
    EXPECT_EQ(reportCopySeparator(), QLatin1Char(','));
}

class ReportBatchTest : public DatabaseTest {};

TEST_P(ReportBatchTest, TextsOfOpenClientBets)
{
    addOpenBets();
    // loadMemoData takes the single-number text from the given rows and the other three texts from
    // the open client rows in the database.
    const ReportTexts texts = loadMemoData(proposal());
    EXPECT_EQ(texts.bundle.text(), QStringLiteral("上报包特数据:\r\n二肖鼠牛=100 单=100"));
    EXPECT_EQ(texts.bundle.summary(), QStringLiteral("包特注数:2   金额:200"));
    EXPECT_EQ(texts.regular.text(), QStringLiteral("上报平码数据:\r\n五不中 03 04 05 06 07=100 总大=50"));
    EXPECT_EQ(texts.anyPosition.text(), QStringLiteral("上报特平数据:\r\n二肖鼠牛=30"));
    EXPECT_EQ(texts.anyPosition.summary(), QStringLiteral("平特注数:1   金额:30"));
    // The memo joins the non-empty texts in the order single, bundle, regular, any-position,
    // without their summaries.
    EXPECT_EQ(texts.memo(),
              QStringLiteral("上报散码数据:\r\n07=200 12=150\r\n上报包特数据:\r\n二肖鼠牛=100 单=100\r\n"
                             "上报平码数据:\r\n五不中 03 04 05 06 07=100 总大=50\r\n"
                             "上报特平数据:\r\n二肖鼠牛=30"));
}

TEST_P(ReportBatchTest, BatchPostsTheCheckedKindsAndStampsWhatItReported)
{
    addOpenBets();
    FakeChannel fake;
    const ReportBatchOutcome out = postReportBatch(proposal(), kDealer, ReportKinds::everything(), fake.channel());
    ASSERT_EQ(out.status, ReportBatchOutcome::Posted) << out.message.toStdString();
    ASSERT_EQ(out.sbdh.size(), 32);

    // The Ysbsj row, found by the batch number, keeps the dealer name and the posted text.
    EXPECT_EQ(GetFieldValue(QStringLiteral("Ysbsj"), QStringLiteral("上庄姓名"), QStringLiteral("上报单号 = ?"),
                            {out.sbdh}),
              kDealer);
    EXPECT_EQ(GetFieldValue(QStringLiteral("Ysbsj"), QStringLiteral("上报明细"), QStringLiteral("上报单号 = ?"),
                            {out.sbdh}),
              out.text);
    EXPECT_TRUE(out.text.startsWith(QStringLiteral("上报散码数据:\r\n07=200 12=150\r\n上报包特数据:")));

    // Six orders are posted: the single-number order first, then two bundle orders, then the three
    // linked-number rows.
    ASSERT_EQ(fake.posted.size(), 6);
    const TXzRec &single = fake.posted[0];
    EXPECT_EQ(single.XzType, QStringLiteral("散码"));
    EXPECT_EQ(single.XzMethod, QStringLiteral("异额"));
    // The single-number order lists its items with commas, and its total of 350 is 200 + 150.
    EXPECT_EQ(single.XzItem, QStringLiteral("07=200,12=150"));
    EXPECT_EQ(single.XzZe, 350);
    EXPECT_EQ(single.KhName, kDealer);
    struct Expected {
        const char *type, *method, *item;
        double amount;
    };
    // Linked-number orders are typed 特平|<play> and priced per bet, with XzJe equal to XzZe.
    // Several numbers are quoted as one item, and a play without numbers uses the play itself as
    // its item.
    const Expected expected[] = {
        {"包特", "二肖", "鼠,牛", 100},
        {"包特", "单双", "单", 100},
        {"特平|平特二肖", "每注", "\"鼠,牛\"", 30},
        {"特平|五不中", "每注", "\"03,04,05,06,07\"", 100},
        {"特平|总大", "每注", "总大", 50},
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const TXzRec &o = fake.posted[i + 1];
        EXPECT_EQ(o.XzType, QString::fromUtf8(expected[i].type));
        EXPECT_EQ(o.XzMethod, QString::fromUtf8(expected[i].method));
        EXPECT_EQ(o.XzItem, QString::fromUtf8(expected[i].item));
        EXPECT_EQ(o.XzJe, expected[i].amount);
        EXPECT_EQ(o.XzZe, expected[i].amount);
        EXPECT_EQ(o.Sbdh, out.sbdh);
    }
    EXPECT_EQ(countRows(QStringLiteral("xzlb"), QStringLiteral("上报单号 = ?"), {out.sbdh}), 6);

    // Every open client row is stamped; the dealer's and the earlier batch's rows are not.
    EXPECT_EQ(countRows(QStringLiteral("BaoTe"), QStringLiteral("上报单号 = ?"), {out.sbdh}), 4);
    EXPECT_EQ(countRows(QStringLiteral("Plm"), QStringLiteral("上报单号 = ?"), {out.sbdh}), 3);
    EXPECT_EQ(GetFieldValue(QStringLiteral("BaoTe"), QStringLiteral("上报单号"), QStringLiteral("ID = 'X2'")),
              QStringLiteral("OLD"));
    // With every open client row stamped, the memo built from no proposal is empty.
    const ReportTexts after = loadMemoData({});
    EXPECT_TRUE(after.memo().isEmpty());
}

TEST_P(ReportBatchTest, OnlyBundleSpecialsCheckedStillSubmitsTheSingleNumberOrder)
{
    addOpenBets();
    FakeChannel fake;
    // The fields run single, bundle, regular, anyPosition, as the parse test shows, so only bundle
    // is checked here.
    ReportKinds kinds{false, true, false, false};
    const ReportBatchOutcome out = postReportBatch(proposal(), kDealer, kinds, fake.channel());
    ASSERT_EQ(out.status, ReportBatchOutcome::Posted);
    // Three orders: with single unchecked, the single-number order is still posted, empty, ahead
    // of the two bundle orders.
    ASSERT_EQ(fake.posted.size(), 3);
    EXPECT_EQ(fake.posted[0].XzType, QStringLiteral("散码"));
    EXPECT_TRUE(fake.posted[0].XzItem.isEmpty());
    EXPECT_EQ(fake.posted[0].XzZe, 0);
    // The text holds only the checked kinds.
    EXPECT_EQ(out.text, QStringLiteral("上报包特数据:\r\n二肖鼠牛=100 单=100"));
    // The spread bundle-special row is stamped whatever was checked; linked-number rows stay open.
    EXPECT_EQ(GetFieldValue(QStringLiteral("BaoTe"), QStringLiteral("上报单号"), QStringLiteral("ID = 'S1'")),
              out.sbdh);
    EXPECT_EQ(countRows(QStringLiteral("Plm"), QStringLiteral("上报单号 = ''")), 3);
}

TEST_P(ReportBatchTest, AFailedPostingLeavesNothingOfTheBatch)
{
    addOpenBets();
    FakeChannel fake;
    // The fifth order fails after four were inserted: the single-number order, two bundle orders
    // and the 平特二肖 order.
    fake.failType = QStringLiteral("特平|五不中");
    const ReportBatchOutcome out = postReportBatch(proposal(), kDealer, ReportKinds::everything(), fake.channel());
    EXPECT_EQ(out.status, ReportBatchOutcome::Failed);
    EXPECT_EQ(out.caption, QStringLiteral("下注失败"));
    EXPECT_EQ(out.message, QStringLiteral("database is locked"));
    EXPECT_EQ(fake.posted.size(), 4); // written, then rolled back
    EXPECT_EQ(countRows(QStringLiteral("Ysbsj")), 0);
    EXPECT_EQ(countRows(QStringLiteral("xzlb")), 0);
    // Five BaoTe rows are unstamped again: B1, B2, B3, S1 and the dealer's X1. Only X2 keeps OLD.
    EXPECT_EQ(countRows(QStringLiteral("BaoTe"), QStringLiteral("上报单号 = ''")), 5);
    EXPECT_EQ(countRows(QStringLiteral("Plm"), QStringLiteral("上报单号 = ''")), 3);
}

TEST_P(ReportBatchTest, ARefusedOrderIsLeftOutAndTheBatchGoesOn)
{
    addOpenBets();
    FakeChannel fake;
    // Both bundle orders are refused, so two refusals are recorded, the other four orders post,
    // and the batch is still booked.
    fake.refuseTypes << QStringLiteral("包特");
    const ReportBatchOutcome out = postReportBatch(proposal(), kDealer, ReportKinds::everything(), fake.channel());
    ASSERT_EQ(out.status, ReportBatchOutcome::Posted);
    EXPECT_EQ(out.refusals.size(), 2);
    EXPECT_EQ(fake.posted.size(), 4);
    EXPECT_EQ(countRows(QStringLiteral("Ysbsj")), 1);
}

TEST_P(ReportBatchTest, ATextThatDoesNotReadBackWritesNothing)
{
    // A 四中一 row with four numbers produces a text that postReportBatch cannot read back; the
    // message quotes the row as play|numbers|amount.
    addPlm(QStringLiteral("P1"), QStringLiteral("玩家"), QStringLiteral("四中一"), QStringLiteral("01,02,03,04"), 100);
    FakeChannel fake;
    const ReportBatchOutcome out = postReportBatch(proposal(), kDealer, ReportKinds::everything(), fake.channel());
    EXPECT_EQ(out.status, ReportBatchOutcome::Failed);
    EXPECT_EQ(out.message, QStringLiteral("平码部份 四中一|01,02,03,04|100 有误，请查证！"));
    // The read-back check comes before posting: no order reaches the channel, no Ysbsj row is
    // written and P1 stays open.
    EXPECT_TRUE(fake.posted.isEmpty());
    EXPECT_EQ(countRows(QStringLiteral("Ysbsj")), 0);
    EXPECT_EQ(countRows(QStringLiteral("Plm"), QStringLiteral("上报单号 = ''")), 1);
}

TEST_P(ReportBatchTest, NothingToReport)
{
    FakeChannel fake;
    // No proposal and no open rows give Nothing.
    EXPECT_EQ(postReportBatch({}, kDealer, ReportKinds::everything(), fake.channel()).status,
              ReportBatchOutcome::Nothing);

    addPlm(QStringLiteral("P1"), QStringLiteral("玩家"), QStringLiteral("五不中"), QStringLiteral("03,04,05,06,07"),
           100);
    // The open row is a regular bet but regular is unchecked, and an empty proposal gives no
    // single-number data, so the outcome is NoData with an error caption.
    const ReportBatchOutcome out = postReportBatch({}, kDealer, ReportKinds{true, true, false, true}, fake.channel());
    EXPECT_EQ(out.status, ReportBatchOutcome::NoData);
    EXPECT_EQ(out.caption, QStringLiteral("上报失败"));
    EXPECT_EQ(out.message, QStringLiteral("您所选中的上报类型中没有可上报数据，或您没有选中上报数据类型。"));
    EXPECT_TRUE(fake.posted.isEmpty());
    EXPECT_EQ(countRows(QStringLiteral("Ysbsj")), 0);
}

TEST(ReportOrders, SingleNumberTotalCountsAGroupOncePerNumber)
{
    ParsedReport parsed;
    // 鼠 is a group name and 0 a one-digit item; both go into the single-number order as written.
    parsed.single << QStringLiteral("07=200") << QStringLiteral("鼠=10") << QStringLiteral("0=5")
                  << QStringLiteral("12=0.25");
    parsed.linked << QStringLiteral("总双|100") << QStringLiteral("三中二|02,03,04|300");
    const QList<TXzRec> orders = ordersFromParsedReport(parsed, QStringLiteral("N"));
    ASSERT_EQ(orders.size(), 3);
    EXPECT_EQ(orders[0].XzItem, QStringLiteral("07=200,鼠=10,0=5,12=0.25"));
    // The sum 200 + 40 + 0 + 0.25 = 240.25 comes out as 240.3, rounded to one decimal.
    EXPECT_DOUBLE_EQ(orders[0].XzZe, 200 + 4 * 10 + 0.3); // 鼠 has four numbers; 0 adds nothing
    // The single-number order leaves XzJe at 0, while linked orders set it.
    EXPECT_EQ(orders[0].XzJe, 0);
    // A two-field linked line, play|amount, uses its play as its item; a three-field line,
    // play|numbers|amount, quotes the numbers.
    EXPECT_EQ(orders[1].XzType, QStringLiteral("特平|总双"));
    EXPECT_EQ(orders[1].XzItem, QStringLiteral("总双"));
    EXPECT_EQ(orders[1].XzZe, 100);
    EXPECT_EQ(orders[2].XzItem, QStringLiteral("\"02,03,04\""));
    EXPECT_EQ(orders[2].XzJe, 300);
    for (const TXzRec &o : orders)
        EXPECT_EQ(o.Sbdh, QStringLiteral("N"));
}

TEST(ReportKinds, ParsesTheKindWords)
{
    ReportKinds k;
    // Kind words are comma-separated; 散码 sets single and 平特数据 sets anyPosition.
    ASSERT_TRUE(ReportKinds::parse(QStringLiteral("散码,平特数据"), &k));
    EXPECT_TRUE(k.single);
    EXPECT_FALSE(k.bundle);
    EXPECT_FALSE(k.regular);
    EXPECT_TRUE(k.anyPosition);
    // One unknown word makes parse fail.
    EXPECT_FALSE(ReportKinds::parse(QStringLiteral("散码,其它"), &k));
}

LHC_INSTANTIATE_BACKENDS(ReportBatchTest);

class ReportBatchPostingTest : public DatabaseTest {};

TEST_P(ReportBatchPostingTest, AfterABatchTheRemainingDropsAndWithdrawalRestoresIt)
{
    addSanMa(QStringLiteral("C1"), QStringLiteral("玩家"), QStringLiteral("甲"), 7, 300);
    addSanMa(QStringLiteral("C2"), QStringLiteral("玩家"), QStringLiteral("甲"), 12, 150);
    addBaoTe(QStringLiteral("B1"), QStringLiteral("玩家"), QStringLiteral("二肖"), QStringLiteral("鼠,牛"), 100);
    Allocation a;
    // show(true) loads the client stakes from the database, here 300 on 07 and 150 on 12.
    a.show(true);
    a.WriteCmsb(true, QStringLiteral("07"), AllocMode::Fixed, 100);
    ASSERT_EQ(LoadSmsj(a.rows()).text(), QStringLiteral("上报散码数据:\r\n07=200 12=150"));

    // postingOrderChannel prepares and posts through PrepareOrder and the posting code, so the
    // dealer orders land in xzlb and the bundle copy lands in BaoTe.
    const ReportBatchOutcome out = postReportBatch(a.rows(), kDealer, ReportKinds{true, true, false, false},
                                                   postingOrderChannel());
    ASSERT_EQ(out.status, ReportBatchOutcome::Posted) << out.message.toStdString();
    EXPECT_EQ(out.postedOrders, 2);
    EXPECT_EQ(countRows(QStringLiteral("xzlb"), QStringLiteral("级别 = '上庄' AND 上报单号 = ?"), {out.sbdh}), 2);
    EXPECT_EQ(countRows(QStringLiteral("BaoTe"), QStringLiteral("级别 = '上庄' AND 上报单号 = ?"), {out.sbdh}), 1);

    // LoadData rereads the dealer stake: 07 now has 200 reported and 300 - 200 = 100 remaining, 12
    // has none left, and the slider maximum drops to 100.
    a.LoadData();
    EXPECT_EQ(a.row(QStringLiteral("07"))->reported, 200);
    EXPECT_EQ(a.row(QStringLiteral("07"))->remaining(), 100);
    EXPECT_EQ(a.row(QStringLiteral("12"))->remaining(), 0);
    EXPECT_EQ(a.slider().maximum, 100);
    EXPECT_TRUE(loadMemoData({}).bundle.isEmpty());

    QString error;
    // Withdrawal deletes the batch's dealer rows and reopens the client bundle row, so 07 is back
    // to 300 remaining and the bundle text returns.
    ASSERT_TRUE(withdrawReportBatch(out.sbdh, &error)) << error.toStdString();
    a.LoadData();
    EXPECT_EQ(a.row(QStringLiteral("07"))->remaining(), 300);
    EXPECT_EQ(loadMemoData({}).bundle.text(), QStringLiteral("上报包特数据:\r\n二肖鼠牛=100"));
}

// The log lines and the notice of a batch follow its commit: a batch that fails half-way was
// never booked, so none of its orders may show in Czjl.Log or make the other stations reload.
TEST_P(ReportBatchPostingTest, AFailedBatchLogsNothingAndTellsNobody)
{
    addSanMa(QStringLiteral("C1"), QStringLiteral("玩家"), QStringLiteral("甲"), 7, 300);
    addBaoTe(QStringLiteral("B1"), QStringLiteral("玩家"), QStringLiteral("二肖"), QStringLiteral("鼠,牛"), 100);
    QStringList logLines;
    QList<QList<DataChange>> notices;
    // Its destructor clears both sinks when the test leaves, even through a failed ASSERT, so no
    // later call writes into logLines or notices after they are gone.
    struct SinksOff {
        ~SinksOff()
        {
            setOrderLogSink({});
            setChangeSink({});
        }
    } sinksOff;
    setOrderLogSink([&logLines](const QString &line) { logLines << line; });
    setChangeSink([&notices](const QList<DataChange> &changes) { notices << changes; });
    Allocation a;
    a.show(true);
    a.WriteCmsb(true, QStringLiteral("07"), AllocMode::Fixed, 100);
    const ReportKinds kinds{true, true, false, false};

    // Both orders get one identifier: the first is written, the second fails on the unique key.
    OrderChannel clashing = postingOrderChannel();
    // PrepareOrder runs first and its result is kept, and the identifier is overwritten
    // afterwards, so the clash shows only when the second order is inserted.
    clashing.prepare = [](TXzRec &order, QString *message) {
        const bool ok = PrepareOrder(order, message);
        order.XzGuid = QStringLiteral("{SAME}");
        return ok;
    };
    const ReportBatchOutcome failed = postReportBatch(a.rows(), kDealer, kinds, clashing);
    EXPECT_EQ(failed.status, ReportBatchOutcome::Failed);
    // The first order's insert was rolled back with the rest of the batch.
    EXPECT_EQ(countRows(QStringLiteral("xzlb"), QStringLiteral("级别 = '上庄'")), 0);
    EXPECT_TRUE(logLines.isEmpty()) << logLines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(notices.isEmpty());

    const ReportBatchOutcome posted = postReportBatch(a.rows(), kDealer, kinds, postingOrderChannel());
    ASSERT_EQ(posted.status, ReportBatchOutcome::Posted) << posted.message.toStdString();
    // One log line per posted order, written only once the batch has committed.
    EXPECT_EQ(logLines.size(), 2);
    ASSERT_EQ(notices.size(), 1); // one notice for the whole batch
    // The notice lists the report change and then the order change, both for the dealer.
    EXPECT_EQ(notices[0], (QList<DataChange>{{ChangeKind::Reports, kDealer}, {ChangeKind::Orders, kDealer}}));
}

LHC_INSTANTIATE_BACKENDS(ReportBatchPostingTest);

class ReportedBundleTest : public DatabaseTest {
protected:
    // Posts a 包特 order for name through PrepareOrder and PostOrder. An ASSERT failure here returns
    // only from this helper, so the calling test goes on.
    static void post(const QString &name, const QString &method, const QString &item)
    {
        TXzRec order = makeOrder(name, QStringLiteral("包特"), method, item, 100, 100);
        QString message;
        ASSERT_TRUE(PrepareOrder(order, &message)) << message.toStdString();
        ASSERT_TRUE(PostOrder(order).Success);
    }
};

TEST_P(ReportedBundleTest, ReportingABundleSpecialLeavesNoNegativeKeepOnNumbersNobodyStaked)
{
    // A client's bundle-special bet counted as a bundle (not spread into the numbers) and a
    // linked-number bet: no single-number stake at all.
    post(kDefaultClient, QStringLiteral("单双"), QStringLiteral("单"));
    addPlm(QStringLiteral("P1"), QStringLiteral("玩家"), QStringLiteral("五不中"), QStringLiteral("03,04,05,06,07"),
           100);
    Allocation a;
    a.show(true);
    ASSERT_EQ(a.slider().maximum, 0);

    // Bundle and regular are checked, so both the client's 单 order and the 五不中 row go to the
    // dealer.
    const ReportBatchOutcome out = postReportBatch(a.rows(), kDealer, ReportKinds{false, true, true, false},
                                                   postingOrderChannel());
    ASSERT_EQ(out.status, ReportBatchOutcome::Posted) << out.message.toStdString();
    // The dealer's copy of the bundle is spread over the odd numbers like any bundle order.
    EXPECT_GT(GetFieldSum(QStringLiteral("SanMa"), QStringLiteral("t01"), QStringLiteral("WHERE 级别 = '上庄'")), 0);

    a.show(true);
    // Every number shows 0 reported and 0 keep, so the dealer's spread copy adds no negative keep
    // where clients staked nothing.
    for (const AllocRow &r : a.rows()) {
        EXPECT_EQ(r.reported, 0) << r.number.toStdString();
        EXPECT_EQ(r.keep, 0) << r.number.toStdString();
    }
    EXPECT_EQ(a.slider().suggested, 0);
    EXPECT_EQ(a.LoadFxlb().smallest, 0);

    // A bundle-special bet the operator gives a dealer by hand still counts as reported.
    post(kDealer, QStringLiteral("单双"), QStringLiteral("双"));
    a.show(true);
    // The hand-posted 双 counts on the even number 02, not on the odd 01.
    EXPECT_EQ(a.row(QStringLiteral("02"))->reported, 4);
    EXPECT_EQ(a.row(QStringLiteral("01"))->reported, 0);

    // Withdrawn, the client's bundle is open again and nothing is reported on 01.
    ASSERT_TRUE(withdrawReportBatch(out.sbdh));
    a.show(true);
    EXPECT_EQ(a.row(QStringLiteral("01"))->reported, 0);
    EXPECT_EQ(loadMemoData({}).bundle.text(), QStringLiteral("上报包特数据:\r\n单=100"));
}

LHC_INSTANTIATE_BACKENDS(ReportedBundleTest);
