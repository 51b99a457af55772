#pragma once
// What the benchmarks that compare rows by their medians share: the repetitions
// interleaved in a random order, so that a busy moment of the shared machine weighs on
// every row alike; two sides timed in alternation within one row; a reporter that
// keeps each row's items per second and counters; and the closing ratio lines (above
// 1 = ours faster).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace BenchReport {

// The CPU time this thread has used, in seconds.
inline double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Two sides of a comparison in alternation: one turn of each per iteration, taking
// turns at going first, each timed in this thread's CPU time, so that both see the
// same load of the machine and a wait for a core counts for neither. `before` and
// `after` run around every turn, untimed (a frame's start and end, say). Sets the
// counters <first>_ms and <second>_ms (milliseconds a turn) and ratio (the first's
// time over the second's).
template <class First, class Second, class Before, class After>
void Alternate(benchmark::State& state, const char* firstName, First first, const char* secondName, Second second,
               Before before, After after)
{
    double seconds[2] = {0.0, 0.0};
    bool firstFirst = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool firstTurn = (turn == 0) == firstFirst;
            before();
            const double start = ThreadSeconds();
            if (firstTurn)
                first();
            else
                second();
            seconds[firstTurn ? 0 : 1] += ThreadSeconds() - start;
            after();
        }
        firstFirst = !firstFirst;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters[std::string(firstName) + "_ms"] = seconds[0] * 1e3 / n;
    state.counters[std::string(secondName) + "_ms"] = seconds[1] * 1e3 / n;
    state.counters["ratio"] = seconds[1] > 0.0 ? seconds[0] / seconds[1] : 0.0;
}

template <class First, class Second>
void Alternate(benchmark::State& state, const char* firstName, First first, const char* secondName, Second second)
{
    Alternate(state, firstName, first, secondName, second, [] {}, [] {});
}

// The console's output options: colours only on a terminal, as --benchmark_color=auto
// gives the built-in reporter (a reporter of one's own gets colours unless told).
inline benchmark::ConsoleReporter::OutputOptions ConsoleOptions()
{
    return isatty(fileno(stdout)) ? benchmark::ConsoleReporter::OO_ColorTabular
                                  : benchmark::ConsoleReporter::OO_Tabular;
}

// Remembers each row's counters (items per second among them): the median of its
// repetitions, or the median of its runs without them.
class RateReporter : public benchmark::ConsoleReporter {
public:
    RateReporter() : ConsoleReporter(ConsoleOptions()) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string& row = run.run_name.function_name;
            for (const auto& [name, counter] : run.counters) {
                if (run.run_type == Run::RT_Iteration)
                    mRuns[row][name].push_back(counter.value);
                else if (run.aggregate_name == "median")
                    mMedian[row][name] = counter.value;
            }
        }
    }
    // 0 when the row did not run or has no such counter.
    double Value(const std::string& row, const std::string& counter) const
    {
        if (const auto median = mMedian.find(row); median != mMedian.end()) {
            if (const auto it = median->second.find(counter); it != median->second.end())
                return it->second;
        }
        const auto runs = mRuns.find(row);
        if (runs == mRuns.end())
            return 0.0;
        const auto it = runs->second.find(counter);
        if (it == runs->second.end() || it->second.empty())
            return 0.0;
        std::vector<double> values = it->second;
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }
    double Rate(const std::string& row) const { return Value(row, "items_per_second"); }

private:
    std::map<std::string, std::map<std::string, std::vector<double>>> mRuns;
    std::map<std::string, std::map<std::string, double>> mMedian;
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

// Prints an alternating row's ratio (the median of the first side's time over the
// second's, see Alternate) with both sides' CPU times a turn and whether it is at most
// `target`; nothing when the row has no ratio.
inline void CompareTimes(const RateReporter& reporter, const char* row, const char* firstName,
                         const char* secondName, double target)
{
    const double ratio = reporter.Value(row, "ratio");
    if (ratio <= 0)
        return;
    std::printf("%s: %s %.2fx the time of %s (%.3f vs %.3f ms a turn in CPU time; target <= %.1fx: %s)\n", row,
                firstName, ratio, secondName, reporter.Value(row, std::string(firstName) + "_ms"),
                reporter.Value(row, std::string(secondName) + "_ms"), target, ratio <= target ? "met" : "missed");
}

}  // namespace BenchReport
