#pragma once
// Interleaved side-by-side timing for the benchmark programs: rounds of a few
// milliseconds, alternately ours and the anchor, the best round of each (the machine may
// be shared, so both sides see the same load).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// The options of the closing table: --no-table, --rounds=N (15), --only=TEXT (the cases
// whose name holds the text); the rest is for Google Benchmark.
struct TableOptions {
    bool table = true;
    int rounds = 15;
    std::string only;
    std::vector<char*> rest;  // the program name first
};

inline TableOptions ReadTableOptions(int argc, char** argv)
{
    TableOptions options;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            options.rounds = std::max(1, std::atoi(argv[i] + 9));
        else if (std::strncmp(argv[i], "--only=", 7) == 0)
            options.only = argv[i] + 7;
        else if (std::strcmp(argv[i], "--no-table") == 0)
            options.table = false;
        else
            options.rest.push_back(argv[i]);
    }
    return options;
}

// Runs the registered benchmarks with the options left for Google Benchmark; answers
// whether the table is to follow.
inline bool RunRegistered(TableOptions& options)
{
    int n = static_cast<int>(options.rest.size());
    benchmark::Initialize(&n, options.rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return options.table;
}

// Runs once() repeatedly for about the given time; answers calls per second.
template <class F>
double CallsPerSecond(F&& once, std::chrono::microseconds span)
{
    using Clock = std::chrono::steady_clock;
    long n = 0;
    const auto start = Clock::now();
    auto now = start;
    do {
        once();
        ++n;
        now = Clock::now();
    } while (now - start < span);
    return double(n) / std::chrono::duration<double>(now - start).count();
}

// The best calls-per-second of each side over the rounds.
template <class A, class B>
std::pair<double, double> Compare(A&& ours, B&& anchor, int rounds,
                                  std::chrono::microseconds span = std::chrono::microseconds(4000))
{
    double bestA = 0, bestB = 0;
    for (int r = 0; r < rounds; ++r) {
        bestA = std::max(bestA, CallsPerSecond(ours, span));
        bestB = std::max(bestB, CallsPerSecond(anchor, span));
    }
    return {bestA, bestB};
}

}  // namespace bench
