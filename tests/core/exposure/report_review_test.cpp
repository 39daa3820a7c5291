/*
 * Checks the review of posted report batches: listing them, finding them by a typed number or its
 * start, withdrawing one or all, and logging each withdrawal once it commits. addBatch writes a
 * batch's rows straight into the tables, so withdrawal is traced without posting. The last test
 * checks the spread flags of client bundle rows, which saveBundleOptions writes to both the BaoTe
 * row and its SanMa share.
 */
#include "AllocFixtures.h"
#include "TestDatabase.h"

#include "entry/Posting.h"
#include "exposure/Allocation.h"
#include "exposure/ReportBatch.h"
#include "exposure/ReportReview.h"

using namespace lhc;
using namespace lhc::test;

namespace {

// One posted batch: its Ysbsj row, dealer rows in every table and the client rows it stamped.
void addBatch(const QString &sbdh, const QString &time)
{
    // Every row of the batch carries sbdh in 上报单号; the dealer rows share the ID sbdh-D and the
    // client rows share sbdh-C.
    ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO Ysbsj (上报单号, 上报时间, 上庄姓名, 上报明细) VALUES (?, ?, ?, ?)"),
                      {sbdh, time, QStringLiteral("上家"), QStringLiteral("上报散码数据:\r\n07=100")}));
    const QString order = sbdh + QStringLiteral("-D");
    ASSERT_TRUE(
        ExSql(QStringLiteral("INSERT INTO xzlb (ID, 上报单号, 级别, 姓名, 类型) VALUES (?, ?, '上庄', '上家', '散码')"),
              {order, sbdh}));
    // The dealer's SanMa row puts 100 on 07, which each batch adds to 07's reported figure.
    addSanMa(order, QStringLiteral("上庄"), QStringLiteral("上家"), 7, 100, {}, 0, sbdh);
    addBaoTe(order, QStringLiteral("上庄"), QStringLiteral("单双"), QStringLiteral("单"), 50, 0, sbdh);
    addPlm(order, QStringLiteral("上庄"), QStringLiteral("总大"), QString(), 20, sbdh);
    // Client rows already stamped by the batch; withdrawal must clear their 上报单号.
    addBaoTe(sbdh + QStringLiteral("-C"), QStringLiteral("玩家"), QStringLiteral("单双"), QStringLiteral("单"), 50, 0,
             sbdh);
    addPlm(sbdh + QStringLiteral("-C"), QStringLiteral("玩家"), QStringLiteral("总大"), QString(), 20, sbdh);
}

// Counts the batch's rows over the five tables: one batch from addBatch gives xzlb 1 + SanMa 1 +
// BaoTe 2 + Plm 2 + Ysbsj 1 = 7.
int rowsOf(const QString &sbdh)
{
    int n = 0;
    for (const char *t : {"xzlb", "SanMa", "BaoTe", "Plm", "Ysbsj"})
        n += countRows(QLatin1String(t), QStringLiteral("上报单号 = ?"), {sbdh});
    return n;
}

} // namespace

class ReportReviewTest : public DatabaseTest {};

TEST_P(ReportReviewTest, WithdrawingOneBatchReopensItsClientBets)
{
    addSanMa(QStringLiteral("C7"), QStringLiteral("玩家"), QStringLiteral("甲"), 7, 300);
    addBatch(QStringLiteral("AAA"), QStringLiteral("2026-12-11 20:00:00"));
    addBatch(QStringLiteral("BBB"), QStringLiteral("2026-12-11 21:00:00"));
    ASSERT_TRUE(hasReportBatches());
    const QList<ReportBatchRow> list = listReportBatches();
    ASSERT_EQ(list.size(), 2);
    // AAA, whose time is earlier, comes first.
    EXPECT_EQ(list[0].sbdh, QStringLiteral("AAA"));
    EXPECT_EQ(list[0].detail, QStringLiteral("上报散码数据:\r\n07=100"));

    Allocation before;
    before.LoadData();
    // Two batches each put 100 on 07, so 200 is reported.
    EXPECT_EQ(before.row(QStringLiteral("07"))->reported, 200);

    QString error;
    // Surrounding spaces in the typed number are ignored.
    ASSERT_TRUE(withdrawReportBatch(QStringLiteral(" AAA "), &error)) << error.toStdString();
    EXPECT_EQ(rowsOf(QStringLiteral("AAA")), 0);
    EXPECT_EQ(rowsOf(QStringLiteral("BBB")), 7); // the other batch is untouched
    // The client rows are back in the report texts, the dealer's stake is off the allocation.
    EXPECT_EQ(countRows(QStringLiteral("BaoTe"), QStringLiteral("ID = 'AAA-C' AND 上报单号 = ''")), 1);
    // Only AAA's client row reopens and BBB's stays stamped, so the bundle text holds 单=50 once.
    EXPECT_EQ(loadMemoData({}).bundle.text(), QStringLiteral("上报包特数据:\r\n单=50"));
    Allocation after;
    after.LoadData();
    // Only BBB's 100 remains reported on 07.
    EXPECT_EQ(after.row(QStringLiteral("07"))->reported, 100);
}

TEST_P(ReportReviewTest, WithdrawingAll)
{
    QString error;
    EXPECT_FALSE(hasReportBatches());
    EXPECT_TRUE(withdrawAllReportBatches(&error)); // an empty list does nothing
    addBatch(QStringLiteral("AAA"), QStringLiteral("2026-12-11 20:00:00"));
    addBatch(QStringLiteral("BBB"), QStringLiteral("2026-12-11 21:00:00"));
    ASSERT_TRUE(withdrawAllReportBatches(&error)) << error.toStdString();
    EXPECT_FALSE(hasReportBatches());
    EXPECT_EQ(countRows(QStringLiteral("xzlb")), 0);
    // Both client BaoTe rows, one per batch, are open again.
    EXPECT_EQ(countRows(QStringLiteral("BaoTe"), QStringLiteral("级别 = '玩家' AND 上报单号 = ''")), 2);
}

TEST_P(ReportReviewTest, WithdrawalsAreLoggedOnceCommitted)
{
    QStringList logged;
    setOrderLogSink([&](const QString &line) { logged << line; });
    addBatch(QStringLiteral("AAA"), QStringLiteral("2026-12-11 20:00:00"));
    addBatch(QStringLiteral("BBB"), QStringLiteral("2026-12-11 21:00:00"));
    QString error;
    ASSERT_TRUE(withdrawReportBatch(QStringLiteral("AAA"), &error)) << error.toStdString();
    // The line gives the batch number, the dealer grade and name, and the batch time.
    EXPECT_EQ(logged, QStringList{QStringLiteral("撤回上报 AAA（上庄 上家，2026-12-11 20:00:00）")});
    // Withdrawing a batch that no longer exists still returns true.
    ASSERT_TRUE(withdrawReportBatch(QStringLiteral("AAA"), &error));
    EXPECT_EQ(logged.size(), 1) << "a batch that is gone is not logged again";
    ASSERT_TRUE(withdrawAllReportBatches(&error)) << error.toStdString();
    // withdrawAllReportBatches withdraws the remaining BBB and logs it the same way.
    EXPECT_EQ(logged.last(), QStringLiteral("撤回上报 BBB（上庄 上家，2026-12-11 21:00:00）"));
    setOrderLogSink({});
}

TEST_P(ReportReviewTest, BatchNumbersAreReadShortAndFoundByTheirStart)
{
    addBatch(QStringLiteral("9F3A21C07D4E4B0F8A6C5D2E1B0A9C8D"), QStringLiteral("2026-12-11 20:00:00"));
    addBatch(QStringLiteral("9F3A77D1E2F34A5B9C8D7E6F5A4B3C2D"), QStringLiteral("2026-12-11 21:00:00"));
    // The short form is the first eight characters.
    EXPECT_EQ(shortReportNumber(QStringLiteral("9F3A21C07D4E4B0F8A6C5D2E1B0A9C8D")), QStringLiteral("9F3A21C0"));
    // Lookups trim spaces, ignore case and accept any start of a number that matches exactly one
    // batch. 9F3A, shared by both, is ambiguous, while 9F3, also shared, is reported as not found,
    // so a prefix that short is not looked up. A typed text longer than a number matches nothing.
    const struct {
        const char *typed;
        const char *found; // the batch's time, or nullptr
        const char *error;
    } cases[] = {
        {"9F3A21C07D4E4B0F8A6C5D2E1B0A9C8D", "2026-12-11 20:00:00", nullptr},
        {"9F3A21C0", "2026-12-11 20:00:00", nullptr},
        {" 9f3a77 ", "2026-12-11 21:00:00", nullptr},
        {"9F3A", nullptr, "上报单号 9F3A 不止对应一批，请多写几位。"},
        {"9F3", nullptr, "没有这个上报单号：9F3"},
        {"9F3A21C0X", nullptr, "没有这个上报单号：9F3A21C0X"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        QString error;
        const std::optional<ReportBatchRow> batch = findReportBatch(QString::fromLatin1(c.typed), &error);
        EXPECT_EQ(batch.has_value(), c.found != nullptr);
        if (batch)
            EXPECT_EQ(batch->time, QString::fromLatin1(c.found));
        else
            EXPECT_EQ(error, QString::fromUtf8(c.error));
    }
}

TEST_P(ReportReviewTest, SpreadFlagsChangeOnBothRowsTogether)
{
    // B1's bundle row and its SanMa share use the same ID, and the share starts with spread flag
    // 0.
    addBaoTe(QStringLiteral("B1"), QStringLiteral("玩家"), QStringLiteral("单双"), QStringLiteral("单"), 100, 0);
    addSanMa(QStringLiteral("B1"), QStringLiteral("玩家"), QStringLiteral("甲"), 1, 4, QStringLiteral("包特摊入"), 0);
    addBaoTe(QStringLiteral("B2"), QStringLiteral("玩家"), QStringLiteral("大小"), QStringLiteral("大"), 50, -1,
             QStringLiteral("DONE")); // reported: not listed
    // B3 is a dealer row, so it is not offered either.
    addBaoTe(QStringLiteral("B3"), QStringLiteral("上庄"), QStringLiteral("大小"), QStringLiteral("大"), 50, 0);

    ASSERT_TRUE(hasBundleOptions());
    QList<BundleOption> options = loadBundleOptions();
    ASSERT_EQ(options.size(), 1);
    EXPECT_EQ(options[0].id, QStringLiteral("B1"));
    EXPECT_FALSE(options[0].spread);

    setAllSpread(options, true); // "全部摊入", then cancel: nothing is written
    EXPECT_FALSE(loadBundleOptions()[0].spread);

    QString error;
    // Saving writes the flag to both rows, -1 on the SanMa share.
    ASSERT_TRUE(saveBundleOptions(options, &error)) << error.toStdString();
    EXPECT_TRUE(loadBundleOptions()[0].spread);
    EXPECT_EQ(GetFieldValue(QStringLiteral("SanMa"), QStringLiteral("是否摊入"), QStringLiteral("ID = 'B1'")),
              QStringLiteral("-1"));
    Allocation a;
    a.LoadData();
    EXPECT_EQ(a.row(QStringLiteral("01"))->bet, 4); // the spread share now counts as a single number
    // A spread row drops out of the bundle text.
    EXPECT_TRUE(loadMemoData({}).bundle.isEmpty());
}

LHC_INSTANTIATE_BACKENDS(ReportReviewTest);
