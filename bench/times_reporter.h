#pragma once
// The console's report of a benchmark run, then a summary of it: each benchmark's time
// per iteration kept by name and handed to `summary` at the end, for the ratios to the
// raw library that the benchmark prints next to its own figures.

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

using Times = std::map<std::string, double>;

class TimesReporter final : public benchmark::ConsoleReporter {
 public:
  explicit TimesReporter(std::function<void(Times&)> summary) : summary_(std::move(summary)) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    summary_(times_);
  }

 private:
  std::function<void(Times&)> summary_;
  Times times_;
};

// Runs the benchmarks named on the command line (all by default) and then the summary.
inline int RunWithSummary(int argc, char** argv, std::function<void(Times&)> summary) {
  benchmark::Initialize(&argc, argv);
  TimesReporter reporter(std::move(summary));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
