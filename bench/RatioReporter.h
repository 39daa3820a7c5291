#pragma once

// Console output plus one line per run that has a baseline run in the same program: the machine
// is shared, so a time means something only against another measured beside it.

#include "CheckedReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

class RatioReporter : public CheckedReporter {
public:
    // `baselineOf` names the baseline of a run (empty: none); `line` prints the comparison.
    using BaselineOf = std::function<std::string(const std::string &name)>;
    using Line = std::function<void(const std::string &name, double ms, double baselineMs)>;
    RatioReporter(BaselineOf baselineOf, Line line) : m_baselineOf(std::move(baselineOf)), m_line(std::move(line)) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        CheckedReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            const std::string name = r.benchmark_name();
            if (r.error_occurred)
                continue;
            const double ms = r.GetAdjustedRealTime();
            m_ms[name] = ms;
            const auto baseline = m_ms.find(m_baselineOf(name));
            if (baseline != m_ms.end() && baseline->first != name)
                m_line(name, ms, baseline->second);
        }
        std::fflush(stdout);
    }

private:
    BaselineOf m_baselineOf;
    Line m_line;
    std::map<std::string, double> m_ms;
};
