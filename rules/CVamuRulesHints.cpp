// The hint protocol: the next play of a hand after the current one, kind by kind
// in the ladder order of the play types.

#include "rules/CVamuRules.h"

#include "rules/ComboTypes.h"

namespace {

enum class HintSearch { Single, Pair, Straight, PairRun, SameFace, FiveTenKing, Jokers, Composite };

// One step of the ladder: which search to run, with what size, and whether it may follow the
// current play.
struct HintKind {
    HintSearch search;
    // The single, pair, 510K and composite searches take no size, so it has no effect for them.
    int size; // length, pairs or group size
    int mask; // the current types after which this kind is tried
};

// Plain plays, then the bombs from the weakest, then the composite.
constexpr HintKind kHintLadder[] = {
    {HintSearch::Single, 1, kBeatSingle},       {HintSearch::Pair, 2, kBeatPair},
    {HintSearch::Straight, 3, kBeatStraight},   {HintSearch::Straight, 4, kBeatStraight},
    {HintSearch::Straight, 5, kBeatStraight},   {HintSearch::Straight, 6, kBeatStraight},
    {HintSearch::Straight, 7, kBeatStraight},   {HintSearch::Straight, 8, kBeatStraight},
    {HintSearch::Straight, 9, kBeatStraight},   {HintSearch::Straight, 10, kBeatStraight},
    {HintSearch::Straight, 11, kBeatStraight},  {HintSearch::Straight, 12, kBeatStraight},
    {HintSearch::PairRun, 3, kBeatPairRun},     {HintSearch::PairRun, 4, kBeatPairRun},
    {HintSearch::PairRun, 5, kBeatPairRun},     {HintSearch::PairRun, 6, kBeatPairRun},
    {HintSearch::PairRun, 7, kBeatPairRun},     {HintSearch::PairRun, 8, kBeatPairRun},
    {HintSearch::PairRun, 9, kBeatPairRun},     {HintSearch::PairRun, 10, kBeatPairRun},
    {HintSearch::PairRun, 11, kBeatPairRun},    {HintSearch::PairRun, 12, kBeatPairRun},
    {HintSearch::SameFace, 3, kBeatThree},      {HintSearch::SameFace, 4, kBeatFour},
    {HintSearch::FiveTenKing, 3, kBeat510K},    {HintSearch::Jokers, 2, kBeatTwoJokers},
    {HintSearch::SameFace, 5, kBeatFive},       {HintSearch::SameFace, 6, kBeatSix},
    {HintSearch::Jokers, 3, kBeatThreeJokers},  {HintSearch::SameFace, 7, kBeatSeven},
    {HintSearch::SameFace, 8, kBeatEight},      {HintSearch::Jokers, 4, kBeatFourJokers},
    {HintSearch::Composite, 0, kBeatComposite},
};

} // namespace

// Steps through the plays of a hand: current goes in as the play to continue from and comes out as
// the next one, so repeated calls with the same hand move on from there. The histogram has to be
// counted from this same hand, as the searches read amounts from it and card ids from the hand.
bool CVamuRules::NextHintPlay(const int* hand, int n, const int* histogram, CardCombo& current,
                              bool answering)
{
    const int type = current.type;
    for (const HintKind& kind : kHintLadder) {
        // Type 0 means no current play and opens all the steps. With a five-card straight as
        // current, the straight steps of other lengths pass this test too, but NextRun turns them
        // down because the length differs.
        if (type != 0 && (kind.mask & type) != type)
            continue;
        bool found = false;
        switch (kind.search) {
        case HintSearch::Single:
            found = NextSingle(hand, n, histogram, current);
            break;
        case HintSearch::Pair:
            found = NextPair(hand, n, histogram, current);
            break;
        case HintSearch::Straight:
            found = NextStraight(hand, n, histogram, current, kind.size);
            break;
        case HintSearch::PairRun:
            found = NextPairRun(hand, n, histogram, current, kind.size);
            break;
        case HintSearch::SameFace:
            found = NextSameFace(hand, n, histogram, current, kind.size);
            break;
        case HintSearch::FiveTenKing:
            found = Next510K(hand, n, histogram, current);
            break;
        case HintSearch::Jokers:
            found = NextJokers(hand, n, histogram, current, kind.size);
            break;
        case HintSearch::Composite:
            // A composite is offered only as an answer, in line with ValidatePlay, which refuses
            // it as a lead.
            found = answering && NextComposite(hand, n, histogram, current);
            break;
        }
        // The first hit ends the search, so the order of the ladder decides which play is offered.
        if (found)
            return true;
    }
    return false;
}
