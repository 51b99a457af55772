#pragma once
// What the benchmarks that compare rows by their medians share: the repetitions
// interleaved in a random order, so that a busy moment of the shared machine weighs on
// every row alike; a reporter that keeps each row's items per second; and the closing
// ratio lines (above 1 = ours faster).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace BenchReport {

// Remembers each row's items per second: the median of its repetitions, or the last
// run without them. Colours only on a terminal, as --benchmark_color=auto gives the
// built-in reporter.
class RateReporter : public benchmark::ConsoleReporter {
public:
    RateReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto it = run.counters.find("items_per_second");
            if (it == run.counters.end() || run.error_occurred)
                continue;
            if (run.run_type == Run::RT_Iteration && !mMedian.count(run.run_name.function_name))
                mRate[run.run_name.function_name] = it->second.value;
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                mMedian[run.run_name.function_name] = it->second.value;
        }
    }
    double Rate(const std::string& name) const
    {
        const auto median = mMedian.find(name);
        if (median != mMedian.end())
            return median->second;
        const auto it = mRate.find(name);
        return it == mRate.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> mRate;
    std::map<std::string, double> mMedian;
};

// Runs the benchmarks given on the command line, each repeated `repetitions` times in
// random interleaving, aggregates only. Arguments given on the command line come
// after these and win. 1 for arguments the library does not know, else 0.
inline int RunInterleaved(int argc, char** argv, int repetitions, RateReporter& reporter)
{
    std::vector<char*> args(argv, argv + argc);
    std::string repetitionsArg = "--benchmark_repetitions=" + std::to_string(repetitions);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {repetitionsArg.data(), interleave, aggregates});
    argc = static_cast<int>(args.size());
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

// How a row's rate is shown beside the ratio: divided by `divisor`, with `decimals`
// places, followed by `unit`.
struct RateUnit {
    double divisor;
    int decimals;
    const char* unit;
};

// Prints ours / theirs of the two rows' medians, both rates and whether the target
// is met; nothing when a row has no rate.
inline void Compare(const RateReporter& reporter, const char* ours, const char* theirs, double target,
                    const RateUnit& shown)
{
    const double a = reporter.Rate(ours), b = reporter.Rate(theirs);
    if (a > 0 && b > 0)
        std::printf("%s / %s (medians): %.2fx (%.*f vs %.*f %s; target >= %.1fx: %s)\n", ours, theirs, a / b,
                    shown.decimals, a / shown.divisor, shown.decimals, b / shown.divisor, shown.unit, target,
                    a / b >= target ? "met" : "missed");
}

}  // namespace BenchReport
