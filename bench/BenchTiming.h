// What the benchmarks share: timing a piece of work, taking turns with its floor, and printing
// the one line every benchmark prints.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// Microseconds per call of work, over `calls` calls.
inline double MicrosecondsPerCall(const std::function<void()>& work, int calls) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) {
        work();
    }
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    return took.count() / calls;
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 != 0 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

struct Pair {
    double measure;
    double floor;
};

// The measure and its floor take turns (ABAB...), `rounds` rounds of `calls` calls each, after
// one round of each to warm up; the medians of the rounds are compared.
inline Pair TakeTurns(const std::function<void()>& measure, const std::function<void()>& floor,
                      int rounds, int calls) {
    MicrosecondsPerCall(measure, calls);
    MicrosecondsPerCall(floor, calls);
    std::vector<double> m;
    std::vector<double> f;
    for (int round = 0; round < rounds; ++round) {
        m.push_back(MicrosecondsPerCall(measure, calls));
        f.push_back(MicrosecondsPerCall(floor, calls));
    }
    return {Median(m), Median(f)};
}

inline void Print(const std::string& name, double measure, double floor, const char* unit,
                  const std::string& aim) {
    std::printf("%s: measure %.3f %s, floor %.3f %s, ratio %.2f (aim %s)\n", name.c_str(), measure,
                unit, floor, unit, measure / floor, aim.c_str());
    std::fflush(stdout);
}

}  // namespace bench
