#include "rules/SeatHint.h"

#include "rules/CardList.h"
#include "rules/ComboTypes.h"

namespace {

// More steps than any hand has readings above a play.
constexpr int kMostHintSteps = 4096;

}  // namespace

bool SeatHintPlay(CVamuRules& rules, int seat, CardCombo& play)
{
    ClearCombo(play);
    if (!IsValidSeat(seat))
        return false;
    int hand[kHandSize];
    FillMinusOne(hand, kHandSize);
    rules.CardsOfSeat(seat, hand);
    int histogram[kOrderHistogramSize] = {};
    if (rules.CountByOrder(hand, kHandSize, histogram, kOrderHistogramSize) == 0)
        return false;
    const TableSnapshot& own = *rules.OwnRecord();
    if (own.lastPlaySeat != -1) {
        // The hints walk upward from the last play; a reading the comparison refuses
        // (a split composite) is stepped over.
        CardCombo candidate = own.lastPlay;
        for (int step = 0; step < kMostHintSteps; ++step) {
            if (!rules.NextHintPlay(hand, kHandSize, histogram, candidate, true))
                return false;
            if (rules.CanBeat(own.lastPlay, candidate)) {
                play = candidate;
                return true;
            }
        }
        return false;
    }
    CardCombo single;
    ClearCombo(single);
    if (!rules.NextSingle(hand, kHandSize, histogram, single))
        return false;
    play = single;
    if (single.value >= 0 && single.value < kOrderHistogramSize && histogram[single.value] == 2) {
        CardCombo pair;
        ClearCombo(pair);
        if (rules.NextPair(hand, kHandSize, histogram, pair) && pair.value == single.value)
            play = pair;
    }
    return true;
}
