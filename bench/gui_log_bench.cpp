// Appending operation-log lines on the desktop path (the log pane and Czjl.Log): 10,000 lines,
// microseconds of processor time per line at the start and at the end of the run, against the
// former way (the whole pane set again and the whole file rewritten and synced for every line)
// measured in the same run. Processor time, not elapsed time: the machine may be shared.

#include "app/OperationLog.h"
#include "app/Runtime.h"
#include "app/Settings.h"
#include "main/LogPane.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTemporaryDir>

#include "CheckedReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

using namespace lhc;

namespace {

constexpr int kLines = 10000;
constexpr int kWindow = 1000; // lines per measured slice
constexpr int kIsolated = 200;

QString orderLine(int i)
{
    return QStringLiteral("[20:%1:%2]客户%3 01,02,03=%4")
        .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(i % 60, 2, 10, QLatin1Char('0'))
        .arg(i % 37)
        .arg(10 + i % 90);
}

// Processor time of this thread in microseconds: on a loaded machine it shows the work itself.
double cpuMicros()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

void fail(const char *what)
{
    std::fprintf(stderr, "gui_log_bench: %s\n", what);
    std::exit(1);
}

// The former way, for the baseline: all lines into the pane and into a synced file per line.
double formerMicrosPerLine(int existing, int appended)
{
    QPlainTextEdit pane;
    pane.show();
    QStringList lines;
    for (int i = 0; i < existing; ++i)
        lines.prepend(orderLine(i));
    const QString path = runtime().dataDir + QStringLiteral("former.log");
    const double start = cpuMicros();
    for (int i = 0; i < appended; ++i) {
        lines.prepend(orderLine(existing + i));
        pane.setPlainText(lines.join(QLatin1Char('\n')));
        QSaveFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            fail("cannot write the baseline file");
        f.write(lines.join(QLatin1Char('\n')).toUtf8());
        f.commit();
        QApplication::processEvents();
    }
    return (cpuMicros() - start) / appended;
}

void BM_AppendLogLines(benchmark::State &state)
{
    Settings::instance().set(Key::LOGPX, static_cast<int>(state.range(0)));
    double first = 0, last = 0, isolated = 0;
    for (auto _ : state) {
        {
            QFile log(operationLogPath()); // emptied in place: the program only ever appends to it
            if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate))
                fail("cannot empty the log file");
        }
        LogPane pane;
        pane.show();
        pane.load(operationLogPath());
        QApplication::processEvents(); // shown once before the orders, as on a running desktop
        // Orders come in bursts of 100 between two turns of the event loop, which also paints.
        QList<double> slices;
        double start = cpuMicros();
        for (int i = 0; i < kLines; ++i) {
            pane.addLine(orderLine(i));
            if (i % 100 == 99)
                QApplication::processEvents();
            if (i % kWindow == kWindow - 1) {
                slices << (cpuMicros() - start) / kWindow;
                start = cpuMicros();
            }
        }
        // One order per turn of the event loop, painted after each, with 10,000 lines in the log.
        start = cpuMicros();
        for (int i = 0; i < kIsolated; ++i) {
            pane.addLine(orderLine(kLines + i));
            QApplication::processEvents();
        }
        isolated = (cpuMicros() - start) / kIsolated;
        first = slices.first();
        last = slices.last();
        // The work really happened: every line in the pane and in the file, in order.
        if (pane.lines().size() != kLines + kIsolated || readOperationLog().size() != kLines + kIsolated ||
            readOperationLog().last().text != orderLine(kLines + kIsolated - 1))
            fail("lines are missing");
    }
    const double former1k = formerMicrosPerLine(1000, 50);
    const double former4k = formerMicrosPerLine(4000, 50);
    state.counters["us_per_line_first_1k"] = first;
    state.counters["us_per_line_last_1k"] = last;
    state.counters["growth_last_vs_first"] = last / first;
    state.counters["us_per_line_one_per_turn_with_paint"] = isolated;
    state.counters["former_us_per_line_at_1k"] = former1k;
    state.counters["former_us_per_line_at_4k"] = former4k;
    state.counters["speedup_vs_former_at_4k"] = former4k / last;
    state.SetLabel(state.range(0) == 0 ? "LOGPX 0: newest line first" : "LOGPX 1: newest line last");
}
BENCHMARK(BM_AppendLogLines)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid() || !initDataDir(dir.path()))
        fail("no data folder");
    runtime().operatorName = QStringLiteral("主机");
    benchmark::Initialize(&argc, argv);
    CheckedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.status();
}
