/*
 * Checks that the SanMaSum table of per-number totals stays equal to the sums taken straight from
 * SanMa. It is checked after each insert, update and delete, after a rolled-back transaction, and
 * after the table is dropped and rebuilt by createSchema. totalsOf runs a grouped query and keeps
 * each group's 49 number sums under a key joined from the four group columns.
 * expectTotalsMatchSanMa builds that grouping over both tables, with SanMa's 备注 text turned into
 * SanMaSum's 包特摊入 flag, and compares them key by key. Each test then reads a summary through
 * GetSmhz to see the totals as the program uses them.
 */
#include "TestDatabase.h"

#include "store/DataAccess.h"
#include "store/Database.h"
#include "store/SanMaTotals.h"
#include "store/Schema.h"

#include <QMap>
#include <QSqlQuery>

#include <cmath>

using namespace lhc;

namespace {

using Totals = QMap<QString, QList<double>>;

// Per-number sums per (级别, 姓名, spread row, 是否摊入), rows that are all zero left out.
Totals totalsOf(const QString &sql)
{
    Totals totals;
    QSqlQuery q = Database::instance().exec(sql);
    while (q.next()) {
        QList<double> values;
        bool any = false;
        // Columns 0 to 3 are the key and columns 4 to 52 are the 49 sums, with t01 at 4 and t49 at
        // 52.
        for (int i = 4; i < 53; ++i) {
            values << q.value(i).toDouble();
            any = any || std::fabs(values.last()) > 1e-9;
        }
        // A group whose 49 sums are all within 1e-9 of zero is dropped, so such a group on one
        // side and no group on the other compare as equal.
        if (any)
            totals.insert(QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                      q.value(3).toString()}
                              .join(QLatin1Char('|')),
                          values);
    }
    return totals;
}

QString sums()
{
    QStringList cols;
    // The number is padded to two digits to match the column names: i = 5 gives SUM(t05).
    for (int i = 1; i <= 49; ++i)
        cols << QStringLiteral("SUM(t%1)").arg(i, 2, 10, QLatin1Char('0'));
    return cols.join(QLatin1Char(','));
}

void expectTotalsMatchSanMa(const char *step)
{
    // SanMa marks a spread row by its 备注 text. This turns the text into the -1 or 0 that SanMaSum
    // keeps in its 包特摊入 column, so the keys of both tables line up.
    const QString spread = QStringLiteral("CASE WHEN COALESCE(备注, '') = '包特摊入' THEN -1 ELSE 0 END");
    const QString key = QStringLiteral("级别, 姓名, ") + spread + QStringLiteral(", 是否摊入");
    const Totals expected = totalsOf(QStringLiteral("SELECT ") + key + QLatin1Char(',') + sums() +
                                     QStringLiteral(" FROM SanMa GROUP BY ") + key);
    const QString keptKey = QStringLiteral("级别, 姓名, 包特摊入, 是否摊入");
    const Totals kept = totalsOf(QStringLiteral("SELECT ") + keptKey + QLatin1Char(',') + sums() +
                                 QStringLiteral(" FROM SanMaSum GROUP BY ") + keptKey);
    // QMap keys come sorted, so equal key lists mean the same groups. ASSERT_EQ in this void
    // helper ends only the helper, not the test.
    ASSERT_EQ(kept.keys(), expected.keys()) << step;
    for (auto it = expected.begin(); it != expected.end(); ++it)
        for (int i = 0; i < 49; ++i)
            EXPECT_NEAR(kept.value(it.key()).at(i), it.value().at(i), 1e-9) << step << ' ' << it.key().toStdString();
}

} // namespace

class SanMaTotalsTest : public lhc::test::DatabaseTest {};

TEST_P(SanMaTotalsTest, TotalsFollowEveryChangeOfSanMa)
{
    struct Step {
        const char *what;
        const char *sql;
        QVariantList params;
    };
    // Each step is checked on its own, so a failure names the step whose change the totals missed.
    const Step steps[] = {
        {"insert",
         "INSERT INTO SanMa (ID, 级别, 姓名, t01, t02) VALUES (?, '玩家', '甲', 10, 2.5)",
         {QStringLiteral("A")}},
        {"insert same key",
         "INSERT INTO SanMa (ID, 级别, 姓名, t01) VALUES (?, '玩家', '甲', 5)",
         {QStringLiteral("B")}},
        {"insert spread",
         "INSERT INTO SanMa (ID, 级别, 姓名, 备注, t03) VALUES (?, '玩家', '甲', '包特摊入', 4)",
         {QStringLiteral("C")}},
        {"insert dealer", "INSERT INTO SanMa (ID, 级别, 姓名, t01) VALUES (?, '上庄', '庄', 7)", {QStringLiteral("D")}},
        {"respread", "UPDATE SanMa SET t03 = 6, t04 = 1 WHERE ID = ?", {QStringLiteral("C")}},
        {"count the spread in", "UPDATE SanMa SET 是否摊入 = -1 WHERE ID = ?", {QStringLiteral("C")}},
        {"rename", "UPDATE SanMa SET 姓名 = ? WHERE 姓名 = '甲'", {QStringLiteral("乙")}},
        {"undo one order", "DELETE FROM SanMa WHERE ID = ?", {QStringLiteral("A")}},
        {"clear the period", "DELETE FROM SanMa WHERE ID <> ?", {QStringLiteral("")}},
    };
    for (const Step &s : steps) {
        ASSERT_TRUE(ExSql(QString::fromUtf8(s.sql), s.params)) << s.what;
        expectTotalsMatchSanMa(s.what);
    }
    QStringList lines;
    QString summary;
    // After the last step SanMa is empty, so the summary must be 0,0.
    GetSmhz(QStringLiteral("吃码"), QString(), true, lines, summary);
    EXPECT_EQ(summary, QStringLiteral("0,0"));
}

TEST_P(SanMaTotalsTest, FailedPostingLeavesNoTotals)
{
    {
        // Leaving the block without a commit rolls back the insert, and the summary must then show
        // nothing of its 10.
        Transaction tx;
        Database::instance().exec(
            QStringLiteral("INSERT INTO SanMa (ID, 级别, 姓名, t01) VALUES ('X', '玩家', '甲', 10)"));
        // no commit: rolled back together with its totals
    }
    QStringList lines;
    QString summary;
    GetSmhz(QStringLiteral("玩家"), QString(), true, lines, summary);
    EXPECT_EQ(summary, QStringLiteral("0,0"));
}

TEST_P(SanMaTotalsTest, DatabaseWithoutTotalsGetsThemFilledWhenOpened)
{
    ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO SanMa (ID, 级别, 姓名, t05) VALUES ('A', '玩家', '甲', 100)")));
    // Drops the totals and lets createSchema make them again. The rebuilt table must already hold
    // the 100 on t05 before any new row arrives.
    ASSERT_TRUE(ExSql(QStringLiteral("DROP TABLE SanMaSum")));
    ASSERT_TRUE(createSchema());
    expectTotalsMatchSanMa("reopened");
    ASSERT_TRUE(ExSql(QStringLiteral("INSERT INTO SanMa (ID, 级别, 姓名, t05) VALUES ('B', '玩家', '甲', 1)")));
    QStringList lines;
    QString summary;
    GetSmhz(QStringLiteral("散码"), QStringLiteral("甲"), true, lines, summary);
    // The fifth line is number 05: the 100 restored by the rebuild plus the 1 inserted afterwards.
    EXPECT_EQ(lines.at(4), QStringLiteral("05=101"));
}

LHC_INSTANTIATE_BACKENDS(SanMaTotalsTest);
