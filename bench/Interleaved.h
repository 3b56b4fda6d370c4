#pragma once

// What the comparing benchmarks share: both sides' repetitions take turns (so a machine busy with other
// work slows both alike), and each benchmark's medians are kept for the ratios printed after the table.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace zvr::bench {

class MedianReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.aggregate_name == "median") {
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
                const auto bytes = run.counters.find("bytes_per_second");
                if (bytes != run.counters.end()) {
                    speeds[run.run_name.function_name] = bytes->second.value;
                }
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;  // median time, in each benchmark's own unit
    std::map<std::string, double> speeds; // median bytes per second, where a benchmark counts bytes
};

inline void RunInterleaved(int argc, char** argv, MedianReporter& reporter) {
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks(&reporter);
}

} // namespace zvr::bench
