#pragma once

// Adds up how long each named call took over a number of runs, for the breakdown.

#include "PlainCalls.h"

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace zvr::bench {

class CallTally {
  public:
    // Runs call, adds its time to name's and hands back what it returned.
    template <typename Call> auto operator()(const std::string& name, Call&& call) {
        const auto start = std::chrono::steady_clock::now();
        auto result = std::forward<Call>(call)();
        Add(name, std::chrono::steady_clock::now() - start);
        return result;
    }

    // Mean microseconds per run of each call, in the order they were first made.
    std::vector<CallCost> PerRun(int runs) const {
        std::vector<CallCost> costs;
        for (const auto& [name, total] : totals_) {
            costs.push_back({name, std::chrono::duration<double, std::micro>(total).count() / runs});
        }
        return costs;
    }

  private:
    void Add(const std::string& name, std::chrono::steady_clock::duration spent) {
        for (auto& [known, total] : totals_) {
            if (known == name) {
                total += spent;
                return;
            }
        }
        totals_.emplace_back(name, spent);
    }

    std::vector<std::pair<std::string, std::chrono::steady_clock::duration>> totals_;
};

} // namespace zvr::bench
