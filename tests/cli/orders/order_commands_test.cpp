/*
 * Tests the CLI commands orders, undo, delete-order and orders --export on a SQLite station. Each
 * test posts orders in-process through PrepareOrder and PostOrder, then runs the LHC_CLI binary
 * against the same data folder and checks its exit code, standard output and standard error. The
 * tests are skipped when LHC_CLI is not set.
 */
#include "CliRun.h"
#include "TestDatabase.h"

#include "entry/Posting.h"
#include "entry/PrepareOrder.h"
#include "store/DefaultData.h"

#include <QFile>

using namespace lhc;
using lhc::test::CliRun;
using lhc::test::SqliteTest;

namespace {

class OrderCommandsTest : public SqliteTest {
protected:
    CliRun run(const QStringList &args) const { return lhc::test::runCli(db->dataDir(), args); }
    // 散码 orders use 每注 and every other type uses 单双. The source is set after PrepareOrder, which
    // can assign XzLy itself (as the upstream tests show), so the chosen source stands. Returns
    // the order's guid for later commands.
    static QString post(const QString &name, const QString &type, const QString &item, double amount,
                        const QString &source = kSourceLocal)
    {
        TXzRec o;
        o.KhName = name;
        o.XzType = type;
        o.XzMethod = type == QStringLiteral("散码") ? QStringLiteral("每注") : QStringLiteral("单双");
        o.XzItem = item;
        o.XzJe = o.XzZe = amount;
        EXPECT_TRUE(PrepareOrder(o));
        o.XzLy = source;
        EXPECT_TRUE(PostOrder(o).Success);
        return o.XzGuid;
    }
};

TEST_F(OrderCommandsTest, ListUndoAndWithdraw)
{
    if (qEnvironmentVariableIsEmpty("LHC_CLI"))
        GTEST_SKIP() << "LHC_CLI is not set";
    const QString first = post(kDefaultClient, QStringLiteral("散码"), QStringLiteral("01,02"), 12.5);
    const QString bundle = post(kDefaultClient, QStringLiteral("包特"), QStringLiteral("单"), 100);
    const QString online = post(kDefaultDealer, QStringLiteral("散码"), QStringLiteral("03"), 5, kSourceNetwork);

    CliRun r = run({QStringLiteral("orders")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A header line plus one row for each of the three orders.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines.first(), QStringLiteral("序号\t时间\t操作员\t级别\t类型\t姓名\t来源\t总额\t摘要"));
    const QStringList f = lines[1].split(QLatin1Char('\t'));
    ASSERT_EQ(f.size(), 9);
    EXPECT_EQ(f[0], QStringLiteral("1"));
    EXPECT_EQ(f[1].size(), 19); // yyyy-MM-dd HH:mm:ss
    EXPECT_EQ(f.mid(2),
              (QStringList{kHostOperator, kLevelClient, QStringLiteral("散码"), kDefaultClient, kSourceLocal,
                           QStringLiteral("12.5"), QStringLiteral("01,02=12.5")}));

    // Naming the dealer lists only its network order: the header and one row.
    r = run({QStringLiteral("orders"), kDefaultDealer});
    EXPECT_EQ(r.out.count(QLatin1Char('\n')), 2);
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("\t上庄\t散码\t上家\t网络\t5\t03=5\n"))) << r.out.toStdString();

    // undo removes the latest local order, the 包特 bundle. It reports the order on standard error
    // and ends standard output with its ID.
    r = run({QStringLiteral("undo")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QStringLiteral("撤消上一单[散客][100][包特 单双 单=100]\n"));
    EXPECT_TRUE(r.out.endsWith(QLatin1Char('\t') + bundle + QLatin1Char('\n'))) << r.out.toStdString();

    r = run({QStringLiteral("delete-order"), first});
    // Exit code 2: without a terminal, deleting needs --yes.
    EXPECT_EQ(r.code, 2) << "withdrawing needs --yes without a terminal";

    // Orders of an online dealer cannot be withdrawn, so this fails with code 1.
    r = run({QStringLiteral("delete-order"), online, QStringLiteral("--yes")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.trimmed(), online + QStringLiteral("：不允许撤销在线上庄的单据！"));

    r = run({QStringLiteral("delete-order"), first, QStringLiteral("--yes")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // After the deletion, the remaining listing is numbered from 1 again.
    EXPECT_TRUE(r.out.section(QLatin1Char('\n'), 1).startsWith(QStringLiteral("1\t")));

    r = run({QStringLiteral("delete-order"), first, QStringLiteral("--yes")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.trimmed(), QStringLiteral("没有这张注单：") + first);

    // The network order cannot be undone, so undo fails and prints nothing to standard output.
    r = run({QStringLiteral("undo")}); // only the network order is left
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(r.err.isEmpty());
    EXPECT_TRUE(r.out.isEmpty());

    // --id adds the order ID as the last column. Only the network order remains.
    r = run({QStringLiteral("orders"), QStringLiteral("--id")});
    EXPECT_EQ(r.out.count(QLatin1Char('\n')), 2);
    EXPECT_TRUE(r.out.endsWith(QLatin1Char('\t') + online + QLatin1Char('\n')));
}

TEST_F(OrderCommandsTest, ExportToADashWritesToStandardOutput)
{
    if (qEnvironmentVariableIsEmpty("LHC_CLI"))
        GTEST_SKIP() << "LHC_CLI is not set";
    post(kDefaultClient, QStringLiteral("散码"), QStringLiteral("01,02"), 12.5);
    // "-" as the export target sends the CSV to standard output, and no file named "-.csv" is
    // created.
    const CliRun csv = run({QStringLiteral("orders"), QStringLiteral("--export"), QStringLiteral("-")});
    ASSERT_EQ(csv.code, 0) << csv.err.toStdString();
    EXPECT_TRUE(csv.out.contains(QStringLiteral("01,02=12.5"))) << csv.out.toStdString();
    EXPECT_FALSE(QFile::exists(QStringLiteral("-.csv")));
    const CliRun html = run({QStringLiteral("orders"), QStringLiteral("--export"), QStringLiteral("-"),
                             QStringLiteral("--format"), QStringLiteral("htm")});
    ASSERT_EQ(html.code, 0) << html.err.toStdString();
    EXPECT_TRUE(html.out.contains(QStringLiteral("<table"), Qt::CaseInsensitive)) << html.out.toStdString();
}

} // namespace
