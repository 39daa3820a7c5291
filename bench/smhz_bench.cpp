// Per-number totals of each view over a period of 100,000 single-number rows.
#include "app/Runtime.h"
#include "store/Connect.h"
#include "store/DataAccess.h"
#include "store/Database.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "BenchDatabase.h"

#include <benchmark/benchmark.h>

using namespace lhc;

namespace {

constexpr int kRows = 100000;

void fillPeriod()
{
    Transaction tx;
    // The fixed seed makes every run fill the same 100,000 rows, so timings of the views compare
    // across runs.
    QRandomGenerator rng(42);
    // One prepared statement per number column: each row stakes one number, as a typed bet does.
    QList<QSqlQuery> inserts;
    for (int n = 1; n <= 49; ++n) {
        QSqlQuery ins(Database::instance().connection());
        // Each statement writes one of the columns t01 to t49; the zero padding turns 7 into t07.
        ins.prepare(
            QStringLiteral(
                "INSERT INTO SanMa (ID, 时间, 操作员, 级别, 姓名, 备注, 是否摊入, t%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(n, 2, 10, QLatin1Char('0')));
        inserts << ins;
    }
    for (int i = 0; i < kRows; ++i) {
        // A row picks one of the 49 statements at random, so it carries an amount in exactly one
        // number column.
        QSqlQuery &ins = inserts[static_cast<int>(rng.bounded(49))];
        const bool dealer = i % 10 == 0;
        const bool spread = i % 7 == 0;
        // The ID is the row index in hexadecimal, padded to 32 characters: row 255 becomes 30
        // zeros followed by "ff".
        ins.addBindValue(QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('0')));
        ins.addBindValue(QStringLiteral("2026-12-12 20:00:00"));
        ins.addBindValue(QStringLiteral("主机"));
        ins.addBindValue(dealer ? QStringLiteral("上庄") : QStringLiteral("玩家"));
        ins.addBindValue(QStringLiteral("客%1").arg(i % 500));
        // Every seventh row is marked 包特摊入 with 是否摊入 -1, and every tenth row is a dealer's; the
        // rest have an empty note and 0.
        ins.addBindValue(spread ? QStringLiteral("包特摊入") : QStringLiteral(""));
        ins.addBindValue(spread ? -1 : 0);
        // bounded(1, 200) excludes its upper end, so amounts run from 1 to 199.
        ins.addBindValue(static_cast<double>(rng.bounded(1, 200)));
        ins.exec();
    }
    // All 100,000 inserts share one transaction.
    tx.commit();
}

void BM_GetSmhz(benchmark::State &state, const char *view)
{
    QStringList list;
    QString summary;
    const QString v = QString::fromUtf8(view);
    for (auto _ : state) {
        // Each iteration recomputes the same view for account 客7, refilling `list` and `summary`.
        GetSmhz(v, QStringLiteral("客7"), true, list, summary);
        benchmark::DoNotOptimize(summary);
    }
    // The last summary becomes the label, so a run shows what each view totalled.
    state.SetLabel(summary.toStdString());
}

} // namespace

BENCHMARK_CAPTURE(BM_GetSmhz, 散码, "散码")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GetSmhz, 吃码, "吃码")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GetSmhz, 玩家, "玩家")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GetSmhz, 上庄, "上庄")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GetSmhz, 包特选项, "包特选项")->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchDatabase db;
    if (!db.ok())
        return 1;
    // The period is filled once, before any benchmark, and every view reads the same rows.
    fillPeriod();
    return runBenchmarks(argc, argv);
}
