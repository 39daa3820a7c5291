#pragma once

// Console output that remembers whether a run stopped with an error (a refused order, a failed
// statement, a check of the timed work that did not hold), so that the program can exit non-zero
// and scripts/bench.sh stops instead of printing a figure of work that did not happen.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

class CheckedReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs)
            if (r.error_occurred) {
                m_failed = true;
                std::fprintf(stderr, "FAILED: %s: %s\n", r.benchmark_name().c_str(), r.error_message.c_str());
            }
    }
    bool failed() const { return m_failed; }
    // The program's exit status.
    int status() const { return m_failed ? 1 : 0; }

private:
    bool m_failed = false;
};
