#pragma once
// Interleaved side-by-side timing for the benchmark programs: rounds of a few
// milliseconds, alternately ours and the anchor, the best round of each (the machine may
// be shared, so both sides see the same load).

#include <algorithm>
#include <chrono>
#include <utility>

namespace bench {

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
