// Card model throughput: the forwarding functions and the histogram count over a hand.

#include "rules/CVamuRules.h"
#include "rules/CardList.h"
#include "rules/CardModel.h"

#include <benchmark/benchmark.h>

#include <numeric>
#include <vector>

namespace {

// Times passes of CardOrder and CardPoints over all card ids and of CountCardValues over a 27-card
// hand, with sums and results handed to DoNotOptimize so that the calls are not dropped, and
// reports the rate per card rather than per pass.
void BM_CardOrderAllIds(benchmark::State& state)
{
    CVamuRules rules;
    const int level = rules.GetLevelFace();
    for (auto _ : state) {
        int sum = 0;
        for (int id = 0; id < kCardIdCount; ++id)
            sum += CardOrder(id, level, 0);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCardIdCount);
}
BENCHMARK(BM_CardOrderAllIds);

void BM_PointsAllIds(benchmark::State& state)
{
    for (auto _ : state) {
        int sum = 0;
        for (int id = 0; id < kCardIdCount; ++id)
            sum += CardPoints(id, 0);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCardIdCount);
}
BENCHMARK(BM_PointsAllIds);

void BM_CountCardValuesHand(benchmark::State& state)
{
    std::vector<int> hand(27);
    // The hand is the consecutive ids 40 to 66, so each run counts the same cards. The histogram
    // is declared inside the loop so that each pass starts from zeros.
    std::iota(hand.begin(), hand.end(), 40);
    for (auto _ : state) {
        int histogram[16] = {};
        benchmark::DoNotOptimize(CountCardValues(hand.data(), 27, histogram, 0));
        benchmark::DoNotOptimize(histogram);
    }
    state.SetItemsProcessed(state.iterations() * 27);
}
BENCHMARK(BM_CountCardValuesHand);

}  // namespace
