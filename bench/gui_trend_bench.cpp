// The trend window over a history of 2,000 periods: loading a view with its hit counts and both
// plots, against the query of the same rows alone (the baseline of this run).
#include "settle/Tfrm_Zst.h"
#include "settle/trend/DrawList.h"
#include "settle/trend/TrendDraws.h"
#include "settle/trend/TrendViews.h"

#include <QApplication>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTableView>

#include "BenchDatabase.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace lhc;

namespace {

constexpr int kPeriods = 2000;

// 2,000 periods, 150 a year from 2001 on, seven distinct numbers each.
QString history()
{
    QRandomGenerator rng(7);
    QString list;
    for (int i = 0; i < kPeriods; ++i) {
        QList<int> used;
        while (used.size() < 7) {
            const int n = static_cast<int>(rng.bounded(1, 50));
            if (!used.contains(n))
                used << n;
        }
        list += periodKey(2001 + i / 150, 1 + i % 150);
        for (int n : used)
            list += QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        list += QLatin1Char('\n');
    }
    return list;
}

Tfrm_Zst *window()
{
    static Tfrm_Zst *w = [] {
        Tfrm_Zst *shown = showTrendScreen(nullptr);
        shown->showNormal();
        shown->resize(1400, 900);
        QApplication::processEvents();
        return shown;
    }();
    return w;
}

void chooseView(int view)
{
    window()->findChild<QRadioButton *>(QStringLiteral("RbView%1").arg(view))->setChecked(true);
}

// The rows alone, as the window asks core for them.
void BM_QueryOnly(benchmark::State &state)
{
    const int view = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const TrendTable t = loadTrendView(view, {});
        if (t.rows.size() != kPeriods)
            state.SkipWithError("the view has not every period");
        benchmark::DoNotOptimize(t);
    }
    state.SetLabel(trendViewNames().at(view).toStdString());
}

// The window's reload: period lists, the grid, the hit counts, the miss line and the bars, painted.
void BM_WindowLoadAndPlot(benchmark::State &state)
{
    const int view = static_cast<int>(state.range(0));
    chooseView(view);
    auto *grid = window()->findChild<QTableView *>(QStringLiteral("DBGridEh1"));
    auto *miss = window()->findChild<QChartView *>(QStringLiteral("MissChart"));
    for (auto _ : state) {
        window()->reload();
        window()->repaint();
        if (grid->model()->rowCount() != kPeriods || miss->chart()->series().isEmpty())
            state.SkipWithError("the window did not load every period and its plot");
    }
    state.SetLabel(trendViewNames().at(view).toStdString());
}

BENCHMARK(BM_QueryOnly)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowLoadAndPlot)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    drawOffscreenByDefault();
    QApplication app(argc, argv);
    BenchDatabase db;
    if (!db.ok())
        return 1;
    QString message;
    if (importDrawList(history(), &message) != kPeriods) {
        std::fprintf(stderr, "import failed: %s\n", qPrintable(message));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    // Each load against its own query: how much the window adds.
    const std::string load = "BM_WindowLoadAndPlot/";
    RatioReporter reporter(
        [&](const std::string &name) {
            return name.rfind(load, 0) == 0 ? "BM_QueryOnly/" + name.substr(load.size()) : std::string();
        },
        [&](const std::string &name, double ms, double queryMs) {
            std::fprintf(stdout,
                         "view %s: window load and plot %.1f ms = %.1f x the query alone (target: under 200 ms)\n",
                         name.substr(load.size()).c_str(), ms, ms / queryMs);
        });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    delete trendScreen();
    return reporter.status();
}
