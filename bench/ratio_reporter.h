#pragma once

// A console reporter for Google Benchmark that also keeps each benchmark's
// CPU time per iteration (the median when there are repetitions) and prints
// the ratio of each subject to its floor after the runs. CPU time, not wall
// time: on a machine shared with other work, waiting for a core is no part
// of an operation's cost.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace tonevault::bench {

struct Pair {
    const char* subject;
    const char* floor;
    const char* label;
    double goal; // the ratio not to exceed; 0 for none
};

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians_[name] = run.GetAdjustedCPUTime();
            else if (run.run_type == Run::RT_Iteration && !medians_.count(name))
                singles_[name] = run.GetAdjustedCPUTime();
        }
    }

    // The time per iteration of `name` in the reporter's time unit; 0 when it
    // did not run.
    double time(const std::string& name) const {
        if (const auto m = medians_.find(name); m != medians_.end())
            return m->second;
        const auto s = singles_.find(name);
        return s == singles_.end() ? 0 : s->second;
    }

    bool usedMedians() const { return !medians_.empty(); }

    void printRatios(std::span<const Pair> pairs) const {
        std::printf("\nAgainst the floor (CPU time per operation%s):\n",
                    usedMedians() ? ", medians" : "");
        for (const Pair& p : pairs) {
            const double subject = time(p.subject);
            const double floor = time(p.floor);
            if (subject <= 0 || floor <= 0)
                continue;
            printRatio(p.label, subject / floor, p.goal);
        }
    }

    static void printRatio(const char* label, double ratio, double goal) {
        if (goal > 0)
            std::printf("  %-62s %6.2fx  (goal <= %.1fx)%s\n", label, ratio, goal,
                        ratio <= goal ? "" : "  ABOVE GOAL");
        else
            std::printf("  %-62s %6.2fx\n", label, ratio);
    }

  private:
    std::map<std::string, double> medians_;
    std::map<std::string, double> singles_;
};

} // namespace tonevault::bench
