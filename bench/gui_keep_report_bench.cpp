// The keep/report screen over a period of 100,000 orders: rebuilding it (allocation table, risk
// list, summaries, report texts, and the widgets) and the maximum-loss search, each beside a
// baseline measured in the same run: reading the two per-number totals the allocation is built
// from, the least any rebuild must do.

#include "app/MsgBox.h"
#include "app/Runtime.h"
#include "app/Settings.h"
#include "entry/Posting.h"
#include "entry/PrepareOrder.h"
#include "exposure/Allocation.h"
#include "exposure/ReportBatch.h"
#include "exposure/Tfrm_Cmsb.h"
#include "numbers/Groups.h"
#include "store/Connect.h"
#include "store/DataAccess.h"
#include "store/Database.h"
#include "store/DefaultData.h"

#include <QApplication>
#include <QElapsedTimer>

#include "GuiBench.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>

using namespace lhc;

namespace {

// fillPeriod posts nine tenths of these (90,000) before the report batch and the last 10,000 after
// it.
constexpr int kOrders = 100000;
// The loss limit given to every MaxLossSearch, and the bound that the result check in
// BM_MaxLossSearch holds the loss to.
constexpr int kSearchTarget = 100000;

// Every order is booked for the default client, and a refused or failed posting ends the program,
// so no benchmark runs over a smaller period than the one reported.
void post(TXzRec order)
{
    order.KhName = kDefaultClient;
    if (!PrepareOrder(order) || !PostOrder(order).Success) {
        std::fprintf(stderr, "posting failed: %s %s\n", qPrintable(order.XzType), qPrintable(order.XzItem));
        std::exit(1);
    }
}

// Single numbers mostly, with bundle-special and linked-number bets among them.
void fillOrders(int from, int to)
{
    const QStringList bundles[] = {{QStringLiteral("二肖"), QStringLiteral("鼠,牛")},
                                   {QStringLiteral("单双"), QStringLiteral("单")},
                                   {QStringLiteral("大小"), QStringLiteral("大")},
                                   {QStringLiteral("波段"), QStringLiteral("红波")}};
    // A single transaction covers the whole range: nothing is committed until every order has
    // posted, and a failing order exits before the commit.
    Transaction tx;
    for (int i = from; i < to; ++i) {
        // In every ten orders, the one at i % 10 == 3 is a bundle bet, the one at 7 a
        // linked-number bet, and the other eight are single numbers.
        if (i % 10 == 3) {
            const QStringList &b = bundles[i % 4];
            post(makeOrder(QString(), QStringLiteral("包特"), b[0], b[1], 20, 20));
        } else if (i % 10 == 7) {
            // Five consecutive numbers starting at i % 40 + 1: i = 7 gives 8 to 12, and the
            // highest number this can reach is 44.
            const QString item = QStringLiteral("\"%1,%2,%3,%4,%5\"")
                                     .arg(numberText(i % 40 + 1), numberText(i % 40 + 2), numberText(i % 40 + 3),
                                          numberText(i % 40 + 4), numberText(i % 40 + 5));
            post(makeOrder(QString(), QStringLiteral("特平|五不中"), QStringLiteral("每注"), item, 10, 10));
        } else {
            // The stake cycles from 10 to 16 and the number from 1 to 49: i = 12 books number 13
            // at 15.
            const double amount = 10 + i % 7;
            post(makeOrder(QString(), QStringLiteral("散码"), QStringLiteral("每注"), numberText(i % 49 + 1), amount,
                           amount));
        }
    }
    QString error;
    if (!tx.commit(&error)) {
        std::fprintf(stderr, "commit failed: %s\n", qPrintable(error));
        std::exit(1);
    }
}

// Most of the period, one report batch to the dealer, then more open bets after it.
void fillPeriod()
{
    fillOrders(0, kOrders * 9 / 10);
    Allocation a;
    a.show(true);
    // The batch is built from the allocation after a uniform setting at half the slider's maximum,
    // rounded down by integer division.
    a.applyUniform(true, a.slider().maximum / 2);
    const ReportBatchOutcome out = postReportBatch(a.rows(), kDefaultDealer, ReportKinds::everything(),
                                                   postingOrderChannel());
    if (out.status != ReportBatchOutcome::Posted) {
        std::fprintf(stderr, "report batch failed: %s\n", qPrintable(out.message));
        std::exit(1);
    }
    // Posted after the batch, so the period also holds open bets that the batch does not cover.
    fillOrders(kOrders * 9 / 10, kOrders);
}

// Milliseconds per run of `work`, over `runs` runs.
double msPerRun(int runs, const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; ++i)
        work();
    // Nanoseconds divided by a million give milliseconds, then the total is divided per run; runs
    // must be above zero.
    return timer.nsecsElapsed() / 1e6 / runs;
}

void readTotals()
{
    QStringList clients, dealers;
    QString summary;
    // The two reads that fill the per-number totals; both share one summary string, which the
    // second call overwrites and nothing reads.
    GetSmhz(QStringLiteral("包特选项"), QString(), clients, summary);
    GetSmhz(QStringLiteral("上庄"), QString(), dealers, summary);
    benchmark::DoNotOptimize(dealers);
}

// Times `work` in the benchmark loop, then the baseline as often, and reports both and their ratio.
void timeAgainstBaseline(benchmark::State &state, const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state)
        work();
    // The iteration count is known only after the loop, so the baseline runs afterwards, the same
    // number of times, on the same data.
    const long runs = static_cast<long>(state.iterations());
    const double ms = timer.nsecsElapsed() / 1e6 / runs;
    const double baseline = msPerRun(static_cast<int>(runs), readTotals);
    state.counters["ms"] = ms;
    state.counters["baseline_ms"] = baseline;
    // A rebuild at 60 ms against a baseline of 3 ms gives vs_baseline 20 and under_50ms 0.
    state.counters["vs_baseline"] = ms / baseline;
    state.counters["under_50ms"] = ms < 50 ? 1 : 0;
}

double betTotal(const Allocation &a)
{
    double total = 0;
    for (const AllocRow &r : a.rows())
        total += r.bet;
    return total;
}

void BM_AllocationRebuild(benchmark::State &state)
{
    // One allocation is rebuilt by show(true) in every run, so the check after the loop sees the
    // rows and texts of the last run.
    Allocation a;
    ReportTexts texts;
    timeAgainstBaseline(state, [&] {
        a.show(true);
        benchmark::DoNotOptimize(a.LoadFxlb());
        benchmark::DoNotOptimize(a.loadHintMsg());
        texts = loadMemoData(a.rows());
    });
    if (betTotal(a) <= 0 || texts.bundle.isEmpty() || texts.regular.isEmpty())
        state.SkipWithError("the rebuild read no stake or no open bets");
    state.SetLabel("allocation table, risk list, summaries and report texts (core)");
}
BENCHMARK(BM_AllocationRebuild)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ScreenRebuild(benchmark::State &state)
{
    // One screen serves every call of this function and is created only on the first;
    // keepForTheRun destroys it while the application object still exists.
    static Tfrm_Cmsb *screen = nullptr;
    if (!screen)
        screen = keepForTheRun(std::make_unique<Tfrm_Cmsb>());
    timeAgainstBaseline(state, [&] {
        screen->hide();
        screen->show(); // every showing rebuilds from the database
        QApplication::processEvents();
    });
    if (betTotal(screen->allocation()) <= 0)
        state.SkipWithError("the screen shows no stake");
    state.SetLabel("showing 吃码上报: rebuild, grids, risk list, boxes, memo, paint");
}
BENCHMARK(BM_ScreenRebuild)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_MaxLossSearch(benchmark::State &state)
{
    Allocation a;
    // Loaded once, outside the timing; each run starts a new MaxLossSearch on the same allocation.
    a.show(true);
    qint64 loss = 0;
    int steps = 0;
    int position = 0;
    timeAgainstBaseline(state, [&] {
        MaxLossSearch search(a, kSearchTarget);
        position = search.run();
        loss = search.loss();
        steps = int(search.trail().size());
    });
    // The answer stays within the target unless even keeping nothing loses more.
    if (a.slider().maximum <= 0 || (loss > kSearchTarget && position != 0))
        state.SkipWithError("the search gave no answer within the target");
    // Position, trail length and loss all come from the last run.
    state.counters["position"] = position;
    state.counters["steps"] = steps;
    state.counters["loss"] = static_cast<double>(loss);
    state.SetLabel("我打算最多亏 100000 on the loaded allocation");
}
BENCHMARK(BM_MaxLossSearch)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_MaxLossSearchWithLoad(benchmark::State &state)
{
    Allocation a;
    qint64 loss = 0;
    timeAgainstBaseline(state, [&] {
        // Unlike BM_MaxLossSearch, the totals are read again in every timed run, so this time
        // includes the loading.
        a.LoadData();
        MaxLossSearch search(a, kSearchTarget);
        search.run();
        loss = search.loss();
    });
    if (betTotal(a) <= 0)
        state.SkipWithError("no stake loaded");
    state.counters["loss"] = static_cast<double>(loss);
    state.SetLabel("reading the totals, then the search");
}
BENCHMARK(BM_MaxLossSearchWithLoad)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    drawOffscreenByDefault();
    // The platform variable must be set before QApplication is built, and the database opens only
    // after it.
    QApplication app(argc, argv);
    BenchDatabase db;
    if (!db.ok())
        return 1;
    Settings::instance().set(Key::PLAYAUDIO, false);
    runtime().operatorName = kHostOperator;
    setMsgBoxHandler([](const MsgBoxCall &) { return QMessageBox::No; });
    // Filled once before any benchmark, so all four time the same 100,000 orders and the one
    // batch.
    fillPeriod();
    std::fprintf(stderr, "period: %d orders, %d report batch\n",
                 GetRecordCount(QStringLiteral("xzlb"), QStringLiteral("1 = 1")),
                 GetRecordCount(QStringLiteral("Ysbsj"), QStringLiteral("1 = 1")));
    return runGuiBenchmarks(argc, argv);
}
