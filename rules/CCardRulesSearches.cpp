// The card-rules layer's combination family: the searches, each the next
// combination of its kind above a candidate.

#include "rules/CCardRules.h"

#include "rules/CardFamilyReading.h"
#include "rules/CardList.h"

#include <algorithm>
#include <cstring>

using card_family::BeginReading;
using card_family::Shortfall;

namespace {

// Finds, for each kind of combination, the lowest reading that ranks above a candidate and writes
// it over the candidate, so repeated calls step upwards. The histogram and the wild reserve
// usually decide which value or run is possible; a scratch copy of the ids then supplies the
// actual cards, leaving the caller's list untouched. Both inputs must describe the same cards, and
// a final card count rejects a mismatch. The candidate changes only on success. Ranking keys fold
// size and orders into one number on a scale of the kind's own.
constexpr int kSuitsInFlush = 4;

// The copy of a card list that a search takes cards from.
struct FamilyScratch {
    int ids[kComboMaxCards];
    int n;
};

void LoadScratch(FamilyScratch& scratch, const int* ids, int n)
{
    // A null list or a negative n gives an empty copy, and a long list is cut to the array's size.
    scratch.n = ids ? std::clamp(n, 0, kComboMaxCards) : 0;
    for (int i = 0; i < scratch.n; ++i)
        scratch.ids[i] = ids[i];
}

// Cards missing from `length` values starting at `start` for perValue cards each.
int RunShortfall(const int* histogram, int start, int length, int perValue)
{
    int missing = 0;
    // Counts of 2, 1 and 0 with two cards wanted per value give 0 + 1 + 2 = 3. The run must lie
    // within the histogram, as no bound is checked here.
    for (int v = start; v < start + length; ++v)
        missing += Shortfall(histogram[v], perValue);
    return missing;
}

} // namespace

// Cards are appended value by value behind those already in the reading, so a second call can add
// another run. Callers compare the total, since a value may yield fewer cards than asked.
int CCardRules::TakeRunCards(CardCombo& reading, int* scratch, int scratchLength, int start, int length,
                             int perValue)
{
    int taken = 0;
    // Taken cards are blanked in the shared scratch list, so a wild card fills one gap and is gone
    // for the next value.
    for (int v = start; v < start + length; ++v)
        taken += TakeCardsOfValue(reading.cards, kComboMaxCards, scratch, scratchLength, v, perValue, -1);
    return taken;
}

// One card needs no wild substitute, so the ids are scanned directly and a wild card ranks by its
// own value.
bool CCardRules::NextFamilySingle(const int* ids, int n, const int* /*histogram*/, int /*wild*/,
                                  CardCombo& candidate)
{
    if (!ids)
        return false;
    int best = -1;
    int bestOrder = 0;
    for (int i = 0; i < std::min(n, kComboMaxCards); ++i) {
        if (!IsValidFamilyId(ids[i]))
            continue;
        int order = FamilyOrder(CardValue(ids[i], option_));
        if (order < 0 || order <= candidate.value)
            continue;
        // Among cards of equal order the first in the list is kept.
        if (best < 0 || order < bestOrder) {
            best = ids[i];
            bestOrder = order;
        }
    }
    if (best < 0)
        return false;
    BeginReading(candidate, kFamilySingle, bestOrder);
    candidate.cards[0] = best;
    candidate.count = 1;
    return true;
}

// N cards of one value: pairs, triples, bombs and big bombs.
bool CCardRules::NextFamilySameValue(const int* ids, int n, const int* histogram, int wild, int type,
                                     int size, CardCombo& candidate)
{
    bool sized = type == kFamilyBomb || type == kFamilyBigBomb;
    int threshold = candidate.value;
    // Bombs of both kinds take their bound only from a candidate of the same type; otherwise -1
    // admits orders from 0 up. The other kinds use the candidate's value whatever its type.
    if (sized && candidate.type != type)
        threshold = -1;
    int value = LowestValueWithCount(histogram, kFamilyHistogramSize, size, wild, threshold);
    if (value < 0)
        return false;
    FamilyScratch scratch;
    LoadScratch(scratch, ids, n);
    CardCombo reading;
    int order = FamilyOrder(value);
    // This must equal the key LowestValueWithCount compares, or repeated calls would not advance.
    // Six cards of order 9 give 9 + 20000 = 20009, so the next call needs order 10 or more at that
    // size.
    BeginReading(reading, type, sized ? order + 10000 * (size - 4) : order);
    reading.count = TakeCardsOfValue(reading.cards, kComboMaxCards, scratch.ids, scratch.n, value, size, -1);
    if (reading.count != size)
        return false; // the histogram is not the list's
    candidate = reading;
    return true;
}

bool CCardRules::NextFamilyPair(const int* ids, int n, const int* histogram, int wild, CardCombo& candidate)
{
    return NextFamilySameValue(ids, n, histogram, wild, kFamilyPair, 2, candidate);
}

bool CCardRules::NextFamilyTriple(const int* ids, int n, const int* histogram, int wild, CardCombo& candidate)
{
    return NextFamilySameValue(ids, n, histogram, wild, kFamilyTriple, 3, candidate);
}

// A non-zero size asks for exactly that many cards; 0 tries four cards up to four per deck.
bool CCardRules::NextFamilyBomb(const int* ids, int n, const int* histogram, int wild, int size,
                                CardCombo& candidate)
{
    int largest = 4 * decks_;
    if (size != 0)
        return size >= 4 && size <= largest &&
               NextFamilySameValue(ids, n, histogram, wild, kFamilyBomb, size, candidate);
    // Going up by size finds the lowest bomb first, as an extra card adds 10000 to the key. After
    // four cards of order 12, five cards of order 3 qualify with 10003.
    for (int s = 4; s <= largest; ++s)
        if (NextFamilySameValue(ids, n, histogram, wild, kFamilyBomb, s, candidate))
            return true;
    return false;
}

bool CCardRules::NextFamilyBigBomb(const int* ids, int n, const int* histogram, int wild, int size,
                                   CardCombo& candidate)
{
    // Works as for bombs, but the size range comes from fixed limits and not from the number of
    // decks.
    if (size != 0)
        return size >= kFamilyBigBombMin && size <= kFamilyBigBombMax &&
               NextFamilySameValue(ids, n, histogram, wild, kFamilyBigBomb, size, candidate);
    for (int s = kFamilyBigBombMin; s <= kFamilyBigBombMax; ++s)
        if (NextFamilySameValue(ids, n, histogram, wild, kFamilyBigBomb, s, candidate))
            return true;
    return false;
}

bool CCardRules::NextFamilyTripleWithPair(const int* ids, int n, const int* histogram, int wild,
                                          CardCombo& candidate)
{
    int triple = -1;
    int pair = -1;
    if (!LowestTwoValues(histogram, kFamilyHistogramSize, 3, 2, wild, candidate.value, &triple, &pair))
        return false;
    FamilyScratch scratch;
    LoadScratch(scratch, ids, n);
    CardCombo reading;
    // Same key as in LowestTwoValues: a triple of order 8 with a pair of order 5 gives 80005, so
    // the pair matters only between equal triples.
    BeginReading(reading, kFamilyTripleWithPair, 10000 * FamilyOrder(triple) + FamilyOrder(pair));
    // The triple is taken before the pair, matching the order in which the reserve was charged. It
    // fills the first three slots and the pair the next two.
    reading.count = TakeCardsOfValue(reading.cards, kComboMaxCards, scratch.ids, scratch.n, triple, 3, -1);
    reading.count += TakeCardsOfValue(reading.cards, kComboMaxCards, scratch.ids, scratch.n, pair, 2, -1);
    if (reading.count != 5)
        return false;
    candidate = reading;
    return true;
}

bool CCardRules::NextFamilyStraight(const int* ids, int n, const int* histogram, int wild,
                                    CardCombo& candidate)
{
    int threshold = candidate.type == kFamilyStraight ? candidate.value : -1;
    for (int start = kFamilyStraightFirstStart; start <= kFamilyStraightLastStart; ++start) {
        // The key is the start plus 100. After a straight with key 104, starts up to 4 are skipped
        // and 5 is the first one tried.
        if (start + 100 <= threshold)
            continue;
        // One missing card per gap is allowed as long as the reserve covers all gaps of the run.
        if (RunShortfall(histogram, start, kFamilyStraightLength, 1) > wild)
            continue;
        FamilyScratch scratch;
        LoadScratch(scratch, ids, n);
        CardCombo reading;
        BeginReading(reading, kFamilyStraight, start + 100);
        reading.count = TakeRunCards(reading, scratch.ids, scratch.n, start, kFamilyStraightLength, 1);
        // The histogram promised this run, so a short take means the inputs disagree and the
        // search stops instead of trying a higher start.
        if (reading.count != kFamilyStraightLength)
            return false;
        candidate = reading;
        return true;
    }
    return false;
}

// `length` consecutive face values with perValue cards each.
bool CCardRules::NextFamilyRun(const int* ids, int n, const int* histogram, int wild, int type, int perValue,
                               int length, CardCombo& candidate)
{
    // The last start whose run still ends on kFamilyRunLastValue; a length of 3 puts it two below
    // that value. A run too long for the range is refused in the next test.
    int lastStart = kFamilyRunLastValue + 1 - length;
    if (length < 2 || lastStart < kFamilyRunFirstValue)
        return false;
    // A run of another type or length sets no bound, as only runs with equal type and card count
    // are ranked against each other.
    bool sameKind = candidate.type == type && candidate.count == perValue * length;
    int threshold = sameKind ? candidate.value : -1;
    int bestStart = -1;
    int bestKey = 0;
    for (int start = kFamilyRunFirstValue; start <= lastStart; ++start) {
        int missing = RunShortfall(histogram, start, length, perValue);
        int order = FamilyOrder(start);
        if (missing > wild || order < 0)
            continue;
        // Length 3 from a start of order 7 gives 3007. Every start is compared instead of stopping
        // at the first fit, so the result holds even where FamilyOrder does not rise with the face
        // value.
        int key = 1000 * length + order;
        if (key > threshold && (bestStart < 0 || key < bestKey)) {
            bestStart = start;
            bestKey = key;
        }
    }
    if (bestStart < 0)
        return false;
    FamilyScratch scratch;
    LoadScratch(scratch, ids, n);
    CardCombo reading;
    BeginReading(reading, type, bestKey);
    reading.count = TakeRunCards(reading, scratch.ids, scratch.n, bestStart, length, perValue);
    if (reading.count != perValue * length)
        return false;
    candidate = reading;
    return true;
}

bool CCardRules::NextFamilyPairRun(const int* ids, int n, const int* histogram, int wild, int length,
                                   CardCombo& candidate)
{
    return NextFamilyRun(ids, n, histogram, wild, kFamilyPairRun, 2, length, candidate);
}

bool CCardRules::NextFamilyTripleRun(const int* ids, int n, const int* histogram, int wild, int length,
                                     CardCombo& candidate)
{
    return NextFamilyRun(ids, n, histogram, wild, kFamilyTripleRun, 3, length, candidate);
}

// The triples and the pairs are two separate runs of the same length. They need not adjoin and may
// share values when enough cards are there.
bool CCardRules::NextFamilyTripleRunWithPairs(const int* ids, int n, const int* histogram, int wild,
                                              int length, CardCombo& candidate)
{
    int lastStart = kFamilyRunLastValue + 1 - length;
    if (length < 2 || lastStart < kFamilyRunFirstValue)
        return false;
    bool sameKind = candidate.type == kFamilyTripleRunWithPairs && candidate.count == 5 * length;
    int threshold = sameKind ? candidate.value : -1;
    int bestTriples = -1;
    int bestPairs = -1;
    int bestKey = 0;
    for (int t = kFamilyRunFirstValue; t <= lastStart; ++t) {
        int left[kFamilyHistogramSize];
        std::memcpy(left, histogram, sizeof left);
        int missing = 0;
        for (int v = t; v < t + length; ++v) {
            missing += Shortfall(left[v], 3);
            // What the triples leave over is open to the pairs: five cards of a value leave 2,
            // which is a whole pair. A value filled up with wild cards stays at 0.
            left[v] = std::max(left[v] - 3, 0);
        }
        int orderT = FamilyOrder(t);
        if (missing > wild || orderT < 0)
            continue;
        for (int p = kFamilyRunFirstValue; p <= lastStart; ++p) {
            int pairsMissing = RunShortfall(left, p, length, 2);
            int orderP = FamilyOrder(p);
            // The pairs get just the wild cards the triples left. With a reserve of 2 and one
            // used, at most one pair card may be missing.
            if (pairsMissing > wild - missing || orderP < 0)
                continue;
            // Length 2 with triples of order 7 and pairs of order 4 gives 20704, so triples decide
            // before pairs. The parts stay apart while orders are below 100.
            int key = 10000 * length + 100 * orderT + orderP;
            if (key > threshold && (bestTriples < 0 || key < bestKey)) {
                bestTriples = t;
                bestPairs = p;
                bestKey = key;
            }
        }
    }
    if (bestTriples < 0)
        return false;
    FamilyScratch scratch;
    LoadScratch(scratch, ids, n);
    CardCombo reading;
    BeginReading(reading, kFamilyTripleRunWithPairs, bestKey);
    // Taking the triples first repeats the accounting above; taking the pairs first could use up
    // cards or wild cards the triples were counted on to have.
    reading.count = TakeRunCards(reading, scratch.ids, scratch.n, bestTriples, length, 3);
    reading.count += TakeRunCards(reading, scratch.ids, scratch.n, bestPairs, length, 2);
    if (reading.count != 5 * length)
        return false;
    candidate = reading;
    return true;
}

// The histogram is ignored because it mixes suits; the counts are rebuilt for each suit from the
// scratch list.
bool CCardRules::NextFamilyStraightFlush(const int* ids, int n, const int* /*histogram*/, int wild,
                                         CardCombo& candidate)
{
    FamilyScratch scratch;
    LoadScratch(scratch, ids, n);
    // Per-suit counts of face values 1..13; wild cards stay in the reserve.
    int suits[kSuitsInFlush][kFamilyHistogramSize] = {};
    for (int i = 0; i < scratch.n; ++i) {
        int id = scratch.ids[i];
        // With a reserve of 0 wild cards are counted as plain ones. That matches
        // CountValuesWithWild, which reports 0 when the selection is nothing but wild cards.
        if (!IsValidFamilyId(id) || (wild > 0 && IsWildInPlay(id)))
            continue;
        int suit = CardSuit(id, option_);
        int value = CardValue(id, option_);
        // Cards outside the four suits or above the ace are not counted, which also keeps both
        // indexes inside the array.
        if (suit >= 0 && suit < kSuitsInFlush && value >= 1 && value <= kFamilyAceValue)
            suits[suit][value] += 1;
    }
    int threshold = candidate.type == kFamilyStraightFlush ? candidate.value : -1;
    // Start 0 is the ace below the two; then the two (1) up to the ten (9).
    for (int start = kFamilyFlushFirstStart - 1; start <= kFamilyStraightLastStart; ++start) {
        // Keys run from 100 for the ace-low run to 109 for the run that starts at the ten.
        int key = start + 100;
        if (key <= threshold)
            continue;
        int values[kFamilyStraightLength];
        for (int i = 0; i < kFamilyStraightLength; ++i)
            values[i] = start + i;
        // The ace sits at the top of the value range, so the lowest run reads 13, 1, 2, 3, 4.
        // Without the swap slot 0 would be looked up, which is never filled.
        if (start == 0)
            values[0] = kFamilyAceValue;
        // Suits share a key, so the lowest suit number that fits wins, and a repeat call moves on
        // to a higher start.
        for (int suit = 0; suit < kSuitsInFlush; ++suit) {
            int missing = 0;
            for (int value : values)
                missing += Shortfall(suits[suit][value], 1);
            if (missing > wild)
                continue;
            CardCombo reading;
            BeginReading(reading, kFamilyStraightFlush, key);
            // The suit is passed on so that a plain card of another suit cannot slip in; a missing
            // card is filled by any wild card left.
            for (int value : values)
                reading.count +=
                    TakeCardsOfValue(reading.cards, kComboMaxCards, scratch.ids, scratch.n, value, 1, suit);
            if (reading.count != kFamilyStraightLength)
                return false;
            candidate = reading;
            return true;
        }
    }
    return false;
}

bool CCardRules::NextFamilyFourJokers(const int* ids, int n, const int* histogram, int /*wild*/,
                                      CardCombo& candidate)
{
    // Exactly two of each joker are needed, and wild cards cannot stand in for a missing one.
    if (histogram[kSmallJokerValue] != 2 || histogram[kBigJokerValue] != 2)
        return false;
    // This kind has a single reading, with value 1, so a candidate already holding it ends the
    // search and keeps a repeating caller from looping.
    if (candidate.type == kFamilyFourJokers && candidate.value != 0)
        return false;
    FamilyScratch scratch;
    LoadScratch(scratch, ids, n);
    CardCombo reading;
    BeginReading(reading, kFamilyFourJokers, 1);
    reading.count =
        TakeCardsOfValue(reading.cards, kComboMaxCards, scratch.ids, scratch.n, kSmallJokerValue, 2, -1);
    reading.count +=
        TakeCardsOfValue(reading.cards, kComboMaxCards, scratch.ids, scratch.n, kBigJokerValue, 2, -1);
    if (reading.count != 4)
        return false;
    candidate = reading;
    return true;
}
