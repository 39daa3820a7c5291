// The linked-number dialog with 十不中 over 20 numbers (184,756 combinations): how long the
// window's event loop is held while the combinations are generated and while the order is
// posted, and, apart from the dialog, how long the main window's reload of such an order takes.
#include "entry/Tfrm_Plm.h"
#include "main/MainWindow.h"
#include "numbers/Groups.h"
#include "store/DataAccess.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "GuiBench.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace lhc;

namespace {

// C(20, 10): one combination for each way of choosing ten of the twenty numbers.
constexpr qsizetype kCombinations = 184756;

// The longest time between two turns of the event loop while it runs, from a 5 ms timer.
class GapMeter {
public:
    // The lambda runs only when the event loop delivers the timeout, so a long interval between
    // two calls is time during which the loop was held.
    GapMeter()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void start()
    {
        // Both the longest gap and the last tick are reset, so one meter can be started again for
        // another measurement.
        m_longest = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    qint64 stop()
    {
        // Includes the stretch since the last tick: a loop held from 10 ms until stop at 310 ms
        // gives 300 even though no tick came in between.
        m_longest = std::max(m_longest, m_clock.elapsed() - m_last);
        m_timer.stop();
        return m_longest;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// numberText of 1 to 20, joined with nothing between them.
QString twentyNumbers()
{
    QString run;
    for (int n = 1; n <= 20; ++n)
        run += numberText(n);
    return run;
}

// One dialog serves all three benchmarks; it is shown on first use and kept until runGuiBenchmarks
// clears the windows.
Tfrm_Plm *dialog()
{
    static Tfrm_Plm *plm = nullptr;
    if (!plm) {
        plm = keepForTheRun(std::make_unique<Tfrm_Plm>(EntryHost{[] { return kDefaultClient; }, {}, {}}));
        plm->show();
        QApplication::processEvents();
    }
    return plm;
}

// Generates the list in the dialog; the longest event-loop gap in ms.
qint64 generate(Tfrm_Plm *plm, double *wallMs)
{
    plm->findChild<QAbstractButton *>(QStringLiteral("RbXzfs_十不中"))->click();
    auto *banker = plm->findChild<QLineEdit *>(QStringLiteral("EditDm"));
    GapMeter meter;
    QElapsedTimer wall;
    meter.start();
    wall.start();
    // The twenty numbers go into the banker field, then the loop turns the event loop in slices of
    // at most 5 ms until isGenerating reports false, which gives the meter's timer the chance to
    // tick.
    banker->setText(twentyNumbers());
    while (plm->isGenerating())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    // One more turn for any events posted as generation ended.
    QApplication::processEvents();
    *wallMs = double(wall.nsecsElapsed()) / 1e6;
    return meter.stop();
}

void BM_GenerateInTheDialog(benchmark::State &state)
{
    Tfrm_Plm *plm = dialog();
    qint64 longest = 0;
    double wall = 0;
    for (auto _ : state) {
        double ms = 0;
        // The longest gap is the maximum over all iterations, while the wall time is summed and
        // averaged below.
        longest = std::max(longest, generate(plm, &ms));
        wall += ms;
    }
    state.counters["longest_block_ms"] = double(longest);
    state.counters["generation_ms"] = wall / double(state.iterations());
    state.counters["ok"] = plm->combinations().size() == kCombinations ? 1 : 0;
}

void BM_PostFromTheDialog(benchmark::State &state)
{
    Tfrm_Plm *plm = dialog();
    qint64 longest = 0;
    bool ok = true;
    for (auto _ : state) {
        // Generation and both row counts are paused out, so the only timed step is the click on
        // BtnMz.
        state.PauseTiming();
        double ms = 0;
        generate(plm, &ms);
        ok = ok && plm->combinations().size() == kCombinations;
        const long before = GetRecordCount(QStringLiteral("Plm"), QStringLiteral("1 = 1"));
        plm->findChild<QLineEdit *>(QStringLiteral("leJe"))->setText(QStringLiteral("1"));
        state.ResumeTiming();
        GapMeter meter;
        meter.start();
        plm->findChild<QAbstractButton *>(QStringLiteral("BtnMz"))->click();
        longest = std::max(longest, meter.stop());
        state.PauseTiming();
        // Each posting must add one Plm row per combination; ok stays false once any iteration
        // misses.
        ok = ok && GetRecordCount(QStringLiteral("Plm"), QStringLiteral("1 = 1")) == before + kCombinations;
        state.ResumeTiming();
    }
    state.counters["longest_block_ms"] = double(longest);
    state.counters["ok"] = ok ? 1 : 0;
}

// The main window's reload with the client's 平码/平特 page showing such orders.
void BM_MainWindowReloadAfterTheOrder(benchmark::State &state)
{
    // Registered after the posting benchmark, so in the default order it runs with the Plm rows
    // that benchmark added, which plm_rows reports.
    MainWindow *window = &benchMainWindow();
    window->findChild<QTabWidget *>(QStringLiteral("RzPageWJ"))->setCurrentIndex(2);
    window->findChild<QTabWidget *>(QStringLiteral("RzPageTJ"))->setCurrentIndex(2);
    for (auto _ : state)
        window->DataRefresh();
    state.counters["plm_rows"] = GetRecordCount(QStringLiteral("Plm"), QStringLiteral("1 = 1"));
}

} // namespace

// Iteration counts are fixed because every generation covers all 184,756 combinations.
BENCHMARK(BM_GenerateInTheDialog)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PostFromTheDialog)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_MainWindowReloadAfterTheOrder)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char **argv)
{
    drawOffscreenByDefault();
    QApplication app(argc, argv);
    // The temporary folder holds the database and must outlive the benchmarks.
    QTemporaryDir dir;
    if (!openGuiBench(dir))
        return 1;
    return runGuiBenchmarks(argc, argv);
}
