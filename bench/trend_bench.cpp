// Adding one draw to a trend history of 2,000 periods (all four trend tables).
#include "app/Runtime.h"
#include "settle/trend/DrawList.h"
#include "settle/trend/TrendDraws.h"
#include "settle/trend/TrendTables.h"
#include "settle/trend/TrendViews.h"
#include "store/Connect.h"
#include "store/Database.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "BenchDatabase.h"

#include <benchmark/benchmark.h>

using namespace lhc;

namespace {

constexpr int kPeriods = 2000;

// Seven distinct numbers.
TrendDraw randomDraw(const QString &key, QRandomGenerator &rng)
{
    TrendDraw d;
    d.key = key;
    QList<int> used;
    // Numbers come from 1 to 49, since the upper bound is excluded; a repeat is drawn again until
    // seven differ.
    while (used.size() < 7) {
        const int n = static_cast<int>(rng.bounded(1, 50));
        if (!used.contains(n))
            used << n;
    }
    // The first six become the regular numbers and the seventh the special number.
    for (int i = 0; i < 6; ++i)
        d.regular[i] = used[i];
    d.special = used[6];
    return d;
}

// 2,000 periods: 150 a year from 2001 on, imported as one draw list.
QString history()
{
    // A fixed seed gives the same history on every run.
    QRandomGenerator rng(7);
    QString list;
    for (int i = 0; i < kPeriods; ++i) {
        // Period i falls in year 2001 + i / 150 as number 1 + i % 150: i = 1999 gives 2014, period
        // 50, the last one imported.
        const TrendDraw d = randomDraw(periodKey(2001 + i / 150, 1 + i % 150), rng);
        list += d.key;
        for (int n : d.regular)
            list += QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        list += QStringLiteral("%1\n").arg(d.special, 2, 10, QLatin1Char('0'));
    }
    return list;
}

void BM_AddDraw(benchmark::State &state)
{
    QRandomGenerator rng(11);
    // With 2,000 periods this is 2014, period 51, the one right after the imported history.
    const QString next = periodKey(2001 + kPeriods / 150, 1 + kPeriods % 150);
    for (auto _ : state) {
        const TrendDraw d = randomDraw(next, rng); // the newest period, entered again and again
        benchmark::DoNotOptimize(addDraw(d));
    }
}

// Correcting the first period of a full year: the 149 periods after it are counted again.
void BM_ReplaceFirstOfAYear(benchmark::State &state)
{
    QRandomGenerator rng(13);
    // 2012 is fully covered by the history (periods 1,650 to 1,799 of the list), so all 150 of its
    // periods exist.
    const QString first = periodKey(2012, 1);
    for (auto _ : state) {
        QString message;
        // A refused draw stops the benchmark with the message addDraw wrote.
        if (!addDraw(randomDraw(first, rng), &message))
            state.SkipWithError(message.toStdString().c_str());
    }
    state.SetLabel("recounts 149 periods");
}

void BM_LoadLast50(benchmark::State &state, int view)
{
    TrendRange range;
    range.kind = TrendRange::Last;
    // Only the 50 newest periods are loaded; the captured number selects the view.
    range.last = 50;
    for (auto _ : state)
        benchmark::DoNotOptimize(loadTrendView(view, range));
}

} // namespace

BENCHMARK(BM_AddDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceFirstOfAYear)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadLast50, 特码走势图, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadLast50, 波段, 8)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchDatabase db;
    if (!db.ok())
        return 1;
    QString message;
    // Anything other than exactly 2,000 imported periods ends the program before any benchmark
    // runs.
    if (importDrawList(history(), &message) != kPeriods) {
        fprintf(stderr, "%s\n", qPrintable(message));
        return 1;
    }
    return runBenchmarks(argc, argv);
}
