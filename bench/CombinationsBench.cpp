// Recognition and hint search on random 27-card hands: FindAllCombinations of a
// whole hand, and a complete hint walk (every answering play in hint order)
// against a few typical table plays. Besides the mean per iteration, each case
// reports the median over the hands (median_ns) and the hints per walk.

#include "rules/CVamuRules.h"
#include "rules/ComboTypes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <numeric>
#include <random>
#include <vector>

namespace {

// Measures the rules' search functions over one shared set of 1024 shuffled hands. FindAll and
// HintWalk each wrap one complete search and return a count, which keeps the work observable. The
// two benchmark functions cycle through the hands for the mean, then go over the whole set again
// after the timed loop for the extra counters. The table play to answer comes from TablePlay,
// where type 0 stands for leading.
constexpr int kHands = 1024;
using Hand = std::array<int, kComboHandCards>;

const std::vector<Hand>& Hands()
{
    // Built on first use and then shared. The fixed seed gives the same hands on every run with
    // the same standard library. The deck is shuffled on from its last order, and the first
    // kComboHandCards ids form the hand, so no id repeats within a hand.
    static const std::vector<Hand> hands = [] {
        std::mt19937 random(27);
        std::vector<int> deck(kCardIdCount);
        std::iota(deck.begin(), deck.end(), 0);
        std::vector<Hand> out(kHands);
        for (Hand& hand : out) {
            std::shuffle(deck.begin(), deck.end(), random);
            std::copy(deck.begin(), deck.begin() + kComboHandCards, hand.begin());
        }
        return out;
    }();
    return hands;
}

CardCombo TablePlay(int type, int value, int count)
{
    CardCombo play;
    ClearCombo(play);
    play.type = type;
    play.beatMask = BeatMaskOfType(type);
    play.value = value;
    play.count = count;
    return play;
}

// Median over the hands of the time of one call, each hand timed over a batch.
template <typename Fn> double MedianNanoseconds(Fn fn)
{
    // Timing 32 calls together keeps the cost of reading the clock small next to the work. With
    // 1024 hands the value returned is element 512 in sorted order, the upper of the two middle
    // ones.
    constexpr int kBatch = 32;
    std::vector<double> times;
    times.reserve(kHands);
    for (const Hand& hand : Hands()) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kBatch; ++i)
            benchmark::DoNotOptimize(fn(hand));
        const auto stop = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::nano>(stop - start).count() / kBatch);
    }
    std::nth_element(times.begin(), times.begin() + kHands / 2, times.end());
    return times[kHands / 2];
}

int FindAll(CVamuRules& rules, const Hand& hand, const CardCombo& last)
{
    CardComboList list;
    ZeroComboList(list);
    rules.FindAllCombinations(0, hand.data(), kComboHandCards, list, last, kPlayAllTypes);
    return list.count;
}

int HintWalk(CVamuRules& rules, const Hand& hand, const CardCombo& last)
{
    // The histogram depends on the hand alone, so one count serves the whole walk. current carries
    // the position from hint to hint, starting at the table play, and the walk ends when
    // NextHintPlay answers false.
    int histogram[kOrderHistogramSize] = {};
    rules.CountByOrder(hand.data(), kComboHandCards, histogram, kOrderHistogramSize);
    CardCombo current = last;
    int hints = 0;
    while (rules.NextHintPlay(hand.data(), kComboHandCards, histogram, current, last.type != 0))
        ++hints;
    return hints;
}

void BM_FindAllCombinations(benchmark::State& state, CardCombo last)
{
    CVamuRules rules;
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindAll(rules, Hands()[next], last));
        next = (next + 1) % kHands;
    }
    state.counters["median_ns"] =
        MedianNanoseconds([&](const Hand& hand) { return FindAll(rules, hand, last); });
}

void BM_HintWalk(benchmark::State& state, CardCombo last)
{
    CVamuRules rules;
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(HintWalk(rules, Hands()[next], last));
        next = (next + 1) % kHands;
    }
    // A separate pass over all the hands, so the average does not depend on how many iterations
    // the library chose.
    long hints = 0;
    for (const Hand& hand : Hands())
        hints += HintWalk(rules, hand, last);
    state.counters["hints"] = static_cast<double>(hints) / kHands;
    state.counters["median_ns"] =
        MedianNanoseconds([&](const Hand& hand) { return HintWalk(rules, hand, last); });
}

BENCHMARK_CAPTURE(BM_FindAllCombinations, leading, TablePlay(0, 0, 0));
BENCHMARK_CAPTURE(BM_FindAllCombinations, on_pair_run, TablePlay(kPlayPairRun, 2, 6));
BENCHMARK_CAPTURE(BM_HintWalk, single_7, TablePlay(kPlaySingle, 7, 1));
BENCHMARK_CAPTURE(BM_HintWalk, pair_5, TablePlay(kPlayPair, 5, 2));
BENCHMARK_CAPTURE(BM_HintWalk, straight_5_from_4, TablePlay(kPlayStraight, 4, 5));
BENCHMARK_CAPTURE(BM_HintWalk, pair_run_3_from_3, TablePlay(kPlayPairRun, 3, 6));
BENCHMARK_CAPTURE(BM_HintWalk, four_of_a_kind_408, TablePlay(kPlayFour, 408, 4));
// The composite's value holds two numbers in one: 303 + 10000 * 304 = 3040303.
BENCHMARK_CAPTURE(BM_HintWalk, composite_303_304, TablePlay(kPlayComposite, 303 + 10000 * 304, 6));
BENCHMARK_CAPTURE(BM_HintWalk, leading, TablePlay(0, 0, 0));

} // namespace
