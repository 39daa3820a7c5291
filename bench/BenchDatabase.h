#pragma once

// A throw-away data folder with the program's database open, for the benchmark programs.
// LHC_BENCH_DB_URL names an empty PostgreSQL database to run on instead of a local file.

#include "app/Connect.h"
#include "app/Runtime.h"
#include "store/Database.h"

#include "CheckedReporter.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>

class BenchDatabase {
public:
    BenchDatabase()
    {
        lhc::initDataDir(m_dir.path());
        QString message;
        const QString url = qEnvironmentVariable("LHC_BENCH_DB_URL");
        m_ok = lhc::ConnectDb(url.isEmpty() ? lhc::LoginType::Local : lhc::LoginType::Shared, url, &message);
        if (!m_ok)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    }
    ~BenchDatabase() { lhc::Database::instance().close(); }
    bool ok() const { return m_ok; }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

// Process CPU seconds: on a shared machine the wall clock also counts other programs.
inline double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// The window benchmarks draw offscreen unless a platform is chosen.
inline void drawOffscreenByDefault()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Runs the benchmarks; non-zero when one of them failed.
inline int runBenchmarks(int &argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    CheckedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.status();
}
