// The card-rules layer's own combination family: counting with wild cards, the
// value helpers, taking cards, the readers and searches, and comparing and
// picking.

#include "rules/CCardRules.h"

#include "rules/CardFamilyTypes.h"
#include "rules/CardList.h"

#include <algorithm>
#include <cstring>

namespace {

// Decides which kinds of combination a set of cards forms and which of those readings answers an
// earlier play. FindCombinations runs a reader per requested kind; the reader counts cards by
// value into a histogram, checks the card count, then calls a Next search that looks for the
// lowest reading above the one it is given. The searches decide on the histogram and wild reserve
// alone, then take real cards from a scratch copy and reject the result if too few turn up. Each
// reading carries a value and a beat mask, and the picking methods compare nothing else.
constexpr int kSuitsInFlush = 4;

// The copy of a card list that a search takes cards from.
struct FamilyScratch {
    // Slots are set to kNoCard as cards are taken, so the array keeps its length and n does not
    // shrink.
    int ids[kComboMaxCards];
    int n;
};

// Copies the caller's ids because TakeCardsOfValue overwrites what it takes. A null list gives an
// empty scratch, and ids past kComboMaxCards are dropped. A histogram built from the full list may
// still count those, which is one reason the searches check the number of cards they really took.
void LoadScratch(FamilyScratch& scratch, const int* ids, int n)
{
    scratch.n = ids ? std::clamp(n, 0, kComboMaxCards) : 0;
    for (int i = 0; i < scratch.n; ++i)
        scratch.ids[i] = ids[i];
}

// Clearing comes first, because it would wipe the fields set after it and because TakeCardsOfValue
// appends at the first kNoCard slot of the reading. The caller still has to fill in cards and
// count.
void BeginReading(CardCombo& reading, int type, int value)
{
    ClearCombo(reading);
    reading.type = type;
    reading.beatMask = FamilyBeatMask(type);
    reading.value = value;
}

// Number of wild cards needed to bring `have` up to `need`. A negative `have` counts as zero, so
// have -1 and need 2 gives 2, not 3.
int Shortfall(int have, int need)
{
    return have >= need ? 0 : need - std::max(have, 0);
}

// Cards missing from `length` values starting at `start` for perValue cards each.
int RunShortfall(const int* histogram, int start, int length, int perValue)
{
    // Shortfalls are added value by value, so a surplus at one value does not cover a gap at
    // another: counts 2, 0, 1 with perValue 1 are one card short although three cards are present.
    int missing = 0;
    for (int v = start; v < start + length; ++v)
        missing += Shortfall(histogram[v], perValue);
    return missing;
}

// Tells whether an entry beats the given type and value. The entry's mask must contain the type. A
// different type then wins whatever the values are, while the same type needs a strictly greater
// value, so a tie does not answer.
bool Answers(const CardCombo& entry, int bestType, int32_t bestValue)
{
    if ((entry.beatMask & bestType) == 0)
        return false;
    // Values compare as unsigned, so a negative one ranks above every non-negative one.
    return entry.type != bestType || static_cast<uint32_t>(entry.value) > static_cast<uint32_t>(bestValue);
}

void CopyReading(CardCombo& to, const CardCombo& from)
{
    to.type = from.type;
    to.beatMask = from.beatMask;
    to.value = from.value;
    std::memcpy(to.cards, from.cards, sizeof to.cards);
}

} // namespace

// The level face goes into each FamilyOrder call, so a different answer here can change the
// ranking used by all the searches.
int CCardRules::GetLevelFace()
{
    return 0;
}

// With this answer IsWildInPlay is false whatever the option says, and the wild reserve stays at
// zero.
bool CCardRules::IsWildCard(int /*id*/)
{
    return false;
}

bool CCardRules::IsWildValue(int /*value*/)
{
    return false;
}

// A card acts as wild only when the option bit is set and the card itself qualifies. Counting and
// taking both ask this method, which keeps the histogram and the taken cards in agreement.
bool CCardRules::IsWildInPlay(int id)
{
    return (option_ & kFamilyOptionWildCards) != 0 && IsWildCard(id);
}

// Ranks a face value for comparison; the ranking need not follow the face values. The searches
// treat a negative order as a value that cannot be used.
int CCardRules::FamilyOrder(int value)
{
    return ValueOrder(value, GetLevelFace(), option_);
}

// Fills the histogram with the plain cards per value, reports wild cards separately and returns
// the number of valid ids, wild ones included. Invalid ids are skipped, so the result can be below
// n. A valid card whose value lies outside the histogram still counts in the result.
int CCardRules::CountValuesWithWild(const int* ids, int n, int* histogram, int histogramLength,
                                    int* wildCount)
{
    if (wildCount)
        *wildCount = 0;
    // A length of zero makes the clearing loop and the range check in countValue skip a null
    // histogram, so callers can ask for the counts alone.
    if (!histogram || histogramLength < 0)
        histogramLength = 0;
    for (int i = 0; i < histogramLength; ++i)
        histogram[i] = 0;
    if (!ids || n <= 0)
        return 0;

    auto countValue = [&](int id) {
        int value = CardValue(id, option_);
        if (value >= 0 && value < histogramLength)
            histogram[value] += 1;
    };
    int valid = 0;
    int wild = 0;
    for (int i = 0; i < n; ++i) {
        if (!IsValidFamilyId(ids[i]))
            continue;
        ++valid;
        if (IsWildInPlay(ids[i]))
            ++wild;
        else
            countValue(ids[i]);
    }
    // Two wild cards and nothing else end up in the histogram under their own values with a
    // reserve of 0, and the result is still 2. Without this step the histogram would be empty, and
    // the searches need at least one counted card of a value before they use it.
    if (wild > 0 && wild == valid) {
        // Nothing but wild cards: they stand for themselves.
        for (int i = 0; i < n; ++i)
            if (IsValidFamilyId(ids[i]))
                countValue(ids[i]);
        wild = 0;
    }
    if (wildCount)
        *wildCount = wild;
    return valid;
}

// Adds up the cards of values that IsWildValue accepts, leaving out one value the caller names.
// Index 0 is not looked at.
int CCardRules::CountWildValueCards(const int* histogram, int n, int excludedValue)
{
    int sum = 0;
    for (int value = 1; value < n; ++value)
        if (value != excludedValue && IsWildValue(value))
            sum += histogram[value];
    return sum;
}

// Finds the highest-ranking value that reaches `need` cards with help from the wild reserve, or
// -1. At least one counted card of the value is required, so wild cards alone do not make a group.
// On equal order the smaller face value stays.
int CCardRules::HighestValueWithCount(const int* histogram, int n, int need, int wild)
{
    int best = -1;
    int bestOrder = 0;
    for (int value = 1; value < n; ++value) {
        if (histogram[value] <= 0 || histogram[value] + wild < need)
            continue;
        int order = FamilyOrder(value);
        if (order < 0)
            continue;
        if (best < 0 || order > bestOrder) {
            best = value;
            bestOrder = order;
        }
    }
    return best;
}

// Finds the value with the smallest key strictly greater than `above`, or -1. Passing the previous
// reading's value as `above` is how the searches step upward.
int CCardRules::LowestValueWithCount(const int* histogram, int n, int need, int wild, int above)
{
    int best = -1;
    int bestKey = 0;
    for (int value = 1; value < n; ++value) {
        if (histogram[value] <= 0 || histogram[value] + wild < need)
            continue;
        int order = FamilyOrder(value);
        if (order < 0)
            continue;
        // From five cards on, the size outweighs the order as long as orders stay below 10000: six
        // cards of order 7 give 20007, above 10012 for five cards of order 12. NextFamilySameValue
        // builds bomb values by the same formula, and the two must stay in step or the threshold
        // would compare unlike numbers.
        int key = need < 5 ? order : 10000 * (need - 4) + order;
        if (key > above && (best < 0 || key < bestKey)) {
            best = value;
            bestKey = key;
        }
    }
    return best;
}

// Finds two different values for a group of needA and a group of needB cards, choosing the
// smallest combined key above `above`. The outputs are written only on success, and either pointer
// may be null.
bool CCardRules::LowestTwoValues(const int* histogram, int n, int needA, int needB, int wild, int above,
                                 int* a, int* b)
{
    int bestA = -1;
    int bestB = -1;
    int bestKey = 0;
    for (int va = 1; va < n; ++va) {
        if (histogram[va] <= 0)
            continue;
        int wildA = Shortfall(histogram[va], needA);
        int orderA = FamilyOrder(va);
        if (wildA > wild || orderA < 0)
            continue;
        for (int vb = 1; vb < n; ++vb) {
            // Both groups draw on one reserve. With 2 wild cards and needs of 3 and 2, counts of 2
            // and 1 fit: the first uses one wild card, which leaves one for the second.
            if (vb == va || histogram[vb] <= 0 || Shortfall(histogram[vb], needB) > wild - wildA)
                continue;
            int orderB = FamilyOrder(vb);
            if (orderB < 0)
                continue;
            // The first group decides and the second breaks ties: orders 8 and 3 give 80003, above
            // 70012 for orders 7 and 12.
            int key = 10000 * orderA + orderB;
            if (key > above && (bestA < 0 || key < bestKey)) {
                bestA = va;
                bestB = vb;
                bestKey = key;
            }
        }
    }
    if (bestA < 0)
        return false;
    if (a)
        *a = bestA;
    if (b)
        *b = bestB;
    return true;
}

// Removes the best group from the histogram and the reserve, so repeated calls work down through
// what is left. It returns -1 and changes nothing when no value fits. A null `wild` means there is
// no reserve.
int CCardRules::TakeHighestValue(int* histogram, int n, int need, int* wild)
{
    int reserve = wild ? *wild : 0;
    int value = HighestValueWithCount(histogram, n, need, reserve);
    if (value < 0)
        return -1;
    // Plain cards are spent before wild ones. With 2 cards of the value, need 3 and a reserve of
    // 2, the histogram entry drops to 0 and the reserve to 1.
    int used = std::min(histogram[value], need);
    histogram[value] -= used;
    if (wild)
        *wild = reserve - (need - used);
    return value;
}

// Steps to the next present value in ranking order, judged by FamilyOrder and not by face value;
// -1 means nothing ranks above `above`.
int CCardRules::LowestValueAbove(const int* histogram, int n, int above)
{
    int best = -1;
    int bestOrder = 0;
    for (int value = 1; value < n; ++value) {
        if (histogram[value] <= 0)
            continue;
        int order = FamilyOrder(value);
        if (order > above && (best < 0 || order < bestOrder)) {
            best = value;
            bestOrder = order;
        }
    }
    return best;
}

// Moves up to k cards of a value from source into the free part of dest and returns how many it
// moved. That can be fewer than k when source runs short or dest fills up, so callers compare the
// total with what they need. A suit of -1 accepts any suit.
int CCardRules::TakeCardsOfValue(int* dest, int destLength, int* source, int sourceLength, int value, int k,
                                 int suit)
{
    if (!dest || !source || k <= 0)
        return 0;
    // Appending at the first empty slot lets several calls build one reading, such as a triple
    // followed by its pair.
    int start = 0;
    while (start < destLength && dest[start] != kNoCard)
        ++start;
    int end = start;
    auto matches = [&](int id) {
        return CardValue(id, option_) == value && (suit == -1 || CardSuit(id, option_) == suit);
    };
    // Plain cards first, then wild cards of the value, then any wild card.
    for (int pass = 0; pass < 3; ++pass) {
        for (int i = 0; i < sourceLength && end - start < k && end < destLength; ++i) {
            int id = source[i];
            if (!IsValidFamilyId(id))
                continue;
            bool wild = IsWildInPlay(id);
            // The last pass ignores value and suit, so a wild card fills a gap only after real
            // matches run out. For k = 3 with two plain matches and a wild card of another value,
            // the first pass takes two and the third takes one.
            bool take = pass == 0 ? !wild && matches(id) : pass == 1 ? wild && matches(id) : wild;
            if (!take)
                continue;
            dest[end++] = id;
            // Emptying the slot keeps the card from being taken again by a later pass or a later
            // call on the same source.
            source[i] = kNoCard;
        }
    }
    // Only the newly added cards are sorted, so groups from earlier calls keep their place in
    // front.
    std::sort(dest + start, dest + end);
    return end - start;
}

// ---- Searches.

int CCardRules::TakeRunCards(CardCombo& reading, int* scratch, int scratchLength, int start, int length,
                             int perValue)
{
    int taken = 0;
    for (int v = start; v < start + length; ++v)
        taken += TakeCardsOfValue(reading.cards, kComboMaxCards, scratch, scratchLength, v, perValue, -1);
    return taken;
}

// Works on the ids directly and lets no card stand in for another: a wild card ranks by its own
// face value. The candidate supplies the value to exceed and is overwritten only when a card is
// found.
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
    // Bomb values include the size, so a previous value of another type is no usable limit and the
    // search restarts from -1. Pairs and triples use the candidate's value as it stands.
    int threshold = candidate.value;
    if (sized && candidate.type != type)
        threshold = -1;
    int value = LowestValueWithCount(histogram, kFamilyHistogramSize, size, wild, threshold);
    if (value < 0)
        return false;
    FamilyScratch scratch;
    LoadScratch(scratch, ids, n);
    CardCombo reading;
    int order = FamilyOrder(value);
    BeginReading(reading, type, sized ? order + 10000 * (size - 4) : order);
    reading.count = TakeCardsOfValue(reading.cards, kComboMaxCards, scratch.ids, scratch.n, value, size, -1);
    if (reading.count != size)
        return false; // the histogram is not the list's
    // The candidate changes only after the cards are confirmed. ReadFamilyKind depends on this,
    // since it keeps searching until a call fails and then uses what the last success left behind.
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

// A nonzero size asks for exactly that many cards, between 4 and four per deck. Zero tries the
// sizes upward and returns the first that beats the candidate.
bool CCardRules::NextFamilyBomb(const int* ids, int n, const int* histogram, int wild, int size,
                                CardCombo& candidate)
{
    int largest = 4 * decks_;
    if (size != 0)
        return size >= 4 && size <= largest &&
               NextFamilySameValue(ids, n, histogram, wild, kFamilyBomb, size, candidate);
    // Sizes that are too small fail through their key. After a bomb worth 10005, size 4 yields
    // only a bare order and fails while orders stay below 10000, size 5 needs an order above 5,
    // and size 6 accepts any usable order.
    for (int s = 4; s <= largest; ++s)
        if (NextFamilySameValue(ids, n, histogram, wild, kFamilyBomb, s, candidate))
            return true;
    return false;
}

// Works like NextFamilyBomb but with fixed size limits that do not depend on the number of decks.
bool CCardRules::NextFamilyBigBomb(const int* ids, int n, const int* histogram, int wild, int size,
                                   CardCombo& candidate)
{
    if (size != 0)
        return size >= kFamilyBigBombMin && size <= kFamilyBigBombMax &&
               NextFamilySameValue(ids, n, histogram, wild, kFamilyBigBomb, size, candidate);
    for (int s = kFamilyBigBombMin; s <= kFamilyBigBombMax; ++s)
        if (NextFamilySameValue(ids, n, histogram, wild, kFamilyBigBomb, s, candidate))
            return true;
    return false;
}

// The triple is taken before the pair, so wild cards fill the triple's gap first. The value
// repeats the key formula of LowestTwoValues, which lets the result serve as the next call's
// limit.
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
    BeginReading(reading, kFamilyTripleWithPair, 10000 * FamilyOrder(triple) + FamilyOrder(pair));
    reading.count = TakeCardsOfValue(reading.cards, kComboMaxCards, scratch.ids, scratch.n, triple, 3, -1);
    reading.count += TakeCardsOfValue(reading.cards, kComboMaxCards, scratch.ids, scratch.n, pair, 2, -1);
    if (reading.count != 5)
        return false;
    candidate = reading;
    return true;
}

// Straights rank by the face value they start from, not by FamilyOrder, so the first start that
// fits is the lowest one. A start of 5 is worth 105, and a follow-up search then begins at 6. A
// candidate of another type sets no limit.
bool CCardRules::NextFamilyStraight(const int* ids, int n, const int* histogram, int wild,
                                    CardCombo& candidate)
{
    int threshold = candidate.type == kFamilyStraight ? candidate.value : -1;
    for (int start = kFamilyStraightFirstStart; start <= kFamilyStraightLastStart; ++start) {
        if (start + 100 <= threshold)
            continue;
        if (RunShortfall(histogram, start, kFamilyStraightLength, 1) > wild)
            continue;
        FamilyScratch scratch;
        LoadScratch(scratch, ids, n);
        CardCombo reading;
        BeginReading(reading, kFamilyStraight, start + 100);
        reading.count = TakeRunCards(reading, scratch.ids, scratch.n, start, kFamilyStraightLength, 1);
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
    // Last start at which the whole run still fits: a run of 3 may begin no later than two values
    // below kFamilyRunLastValue.
    int lastStart = kFamilyRunLastValue + 1 - length;
    if (length < 2 || lastStart < kFamilyRunFirstValue)
        return false;
    // Only a run of the same type and card count sets a limit; against anything else the lowest
    // run of this length is returned.
    bool sameKind = candidate.type == type && candidate.count == perValue * length;
    int threshold = sameKind ? candidate.value : -1;
    int bestStart = -1;
    int bestKey = 0;
    for (int start = kFamilyRunFirstValue; start <= lastStart; ++start) {
        int missing = RunShortfall(histogram, start, length, perValue);
        int order = FamilyOrder(start);
        if (missing > wild || order < 0)
            continue;
        // The rank of the starting value decides between runs of one length: length 3 from order 7
        // gives 3007. Since rank need not rise with face value, all starts are checked instead of
        // stopping at the first fit.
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

// Finds `length` consecutive triples plus `length` consecutive pairs. The two runs have their own
// starts and may share values if enough cards remain.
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
        // Pairs may use only what the triples leave. Four cards of one value give a triple and one
        // card over, so a pair of that value needs a wild card. The copy is renewed per triple
        // start and reads kFamilyHistogramSize entries, so the caller's histogram must be that
        // long.
        int left[kFamilyHistogramSize];
        std::memcpy(left, histogram, sizeof left);
        int missing = 0;
        for (int v = t; v < t + length; ++v) {
            missing += Shortfall(left[v], 3);
            left[v] = std::max(left[v] - 3, 0);
        }
        int orderT = FamilyOrder(t);
        if (missing > wild || orderT < 0)
            continue;
        for (int p = kFamilyRunFirstValue; p <= lastStart; ++p) {
            int pairsMissing = RunShortfall(left, p, length, 2);
            int orderP = FamilyOrder(p);
            if (pairsMissing > wild - missing || orderP < 0)
                continue;
            // The triples' rank decides before the pairs' rank while orders stay below 100: length
            // 2 with orders 5 and 8 gives 20508.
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
    // Triples must be taken first, as in the calculation above, and they then stand ahead of the
    // pairs in the reading.
    reading.count = TakeRunCards(reading, scratch.ids, scratch.n, bestTriples, length, 3);
    reading.count += TakeRunCards(reading, scratch.ids, scratch.n, bestPairs, length, 2);
    if (reading.count != 5 * length)
        return false;
    candidate = reading;
    return true;
}

// The histogram has no suits, so this search counts the cards itself. The lowest start wins, and
// among suits with the same start the first one does. Equal starts have equal values, so a
// follow-up call does not offer the other suit.
bool CCardRules::NextFamilyStraightFlush(const int* ids, int n, const int* /*histogram*/, int wild,
                                         CardCombo& candidate)
{
    FamilyScratch scratch;
    LoadScratch(scratch, ids, n);
    // Per-suit counts of face values 1..13; wild cards stay in the reserve.
    int suits[kSuitsInFlush][kFamilyHistogramSize] = {};
    for (int i = 0; i < scratch.n; ++i) {
        int id = scratch.ids[i];
        // With an empty reserve wild cards are counted under their own suit and value, as
        // CountValuesWithWild does for a hand made only of wild cards.
        if (!IsValidFamilyId(id) || (wild > 0 && IsWildInPlay(id)))
            continue;
        int suit = CardSuit(id, option_);
        int value = CardValue(id, option_);
        if (suit >= 0 && suit < kSuitsInFlush && value >= 1 && value <= kFamilyAceValue)
            suits[suit][value] += 1;
    }
    int threshold = candidate.type == kFamilyStraightFlush ? candidate.value : -1;
    // Start 0 is the ace below the two; then the two (1) up to the ten (9).
    for (int start = kFamilyFlushFirstStart - 1; start <= kFamilyStraightLastStart; ++start) {
        int key = start + 100;
        if (key <= threshold)
            continue;
        int values[kFamilyStraightLength];
        for (int i = 0; i < kFamilyStraightLength; ++i)
            values[i] = start + i;
        // The ace takes the first position here, giving values 13, 1, 2, 3, 4 and the lowest key,
        // 100. The same ace ends the highest one, which starts at 9 and is worth 109.
        if (start == 0)
            values[0] = kFamilyAceValue;
        for (int suit = 0; suit < kSuitsInFlush; ++suit) {
            int missing = 0;
            for (int value : values)
                missing += Shortfall(suits[suit][value], 1);
            if (missing > wild)
                continue;
            CardCombo reading;
            BeginReading(reading, kFamilyStraightFlush, key);
            for (int value : values)
                reading.count +=
                    TakeCardsOfValue(reading.cards, kComboMaxCards, scratch.ids, scratch.n, value, 1, suit);
            // Taking has already emptied scratch slots, so the search stops here and does not go
            // on to another suit.
            if (reading.count != kFamilyStraightLength)
                return false;
            candidate = reading;
            return true;
        }
    }
    return false;
}

// Needs exactly two small and two big jokers in the histogram; the wild reserve is not used. There
// is just one possible value, 1, so a candidate that already holds this reading ends the search.
bool CCardRules::NextFamilyFourJokers(const int* ids, int n, const int* histogram, int /*wild*/,
                                      CardCombo& candidate)
{
    if (histogram[kSmallJokerValue] != 2 || histogram[kBigJokerValue] != 2)
        return false;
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

// ---- Readers.

bool CCardRules::ReadFamilyKind(const int* ids, int n, CardComboList& list, int type)
{
    if (list.count < 0 || list.count >= kComboListCapacity)
        return false;
    int histogram[kFamilyHistogramSize];
    int wild = 0;
    int valid = CountValuesWithWild(ids, n, histogram, kFamilyHistogramSize, &wild);
    bool fits = false;
    bool keepHighest = false;
    switch (type) {
    case kFamilySingle:
        fits = valid == 1;
        break;
    case kFamilyPair:
        fits = valid == 2;
        keepHighest = true;
        break;
    case kFamilyTriple:
        fits = valid == 3;
        break;
    case kFamilyBomb:
        fits = valid > 3;
        break;
    case kFamilyBigBomb:
        fits = valid >= kFamilyBigBombMin && valid <= kFamilyBigBombMax;
        break;
    case kFamilyTripleWithPair:
        fits = valid == 5;
        keepHighest = true;
        break;
    case kFamilyStraight:
        fits = valid == kFamilyStraightLength;
        keepHighest = true;
        break;
    case kFamilyPairRun:
        fits = valid >= 4 && valid % 2 == 0;
        break;
    case kFamilyTripleRun:
        fits = valid >= 6 && valid % 3 == 0;
        break;
    case kFamilyTripleRunWithPairs:
        fits = valid >= 10 && valid % 5 == 0;
        break;
    case kFamilyStraightFlush:
        fits = valid == kFamilyStraightLength;
        keepHighest = true;
        break;
    case kFamilyFourJokers:
        fits = valid == 4;
        break;
    default:
        break;
    }
    if (!fits)
        return false;

    // The entry is built in the slot behind the list's end and becomes part of the list only when
    // count is raised. Zeroing it gives the first search a type and value of 0 to start from
    // instead of leftovers.
    CardCombo& entry = list.entries[list.count];
    std::memset(&entry, 0, sizeof entry);
    // The entry is both input and output: a call reads it as the limit to exceed and replaces it
    // with the next reading.
    auto search = [&]() {
        switch (type) {
        case kFamilySingle:
            return NextFamilySingle(ids, n, histogram, wild, entry);
        case kFamilyPair:
            return NextFamilyPair(ids, n, histogram, wild, entry);
        case kFamilyTriple:
            return NextFamilyTriple(ids, n, histogram, wild, entry);
        case kFamilyBomb:
            return NextFamilyBomb(ids, n, histogram, wild, valid, entry);
        case kFamilyBigBomb:
            return NextFamilyBigBomb(ids, n, histogram, wild, valid, entry);
        case kFamilyTripleWithPair:
            return NextFamilyTripleWithPair(ids, n, histogram, wild, entry);
        case kFamilyStraight:
            return NextFamilyStraight(ids, n, histogram, wild, entry);
        case kFamilyPairRun:
            return NextFamilyPairRun(ids, n, histogram, wild, valid / 2, entry);
        case kFamilyTripleRun:
            return NextFamilyTripleRun(ids, n, histogram, wild, valid / 3, entry);
        case kFamilyTripleRunWithPairs:
            return NextFamilyTripleRunWithPairs(ids, n, histogram, wild, valid / 5, entry);
        case kFamilyStraightFlush:
            return NextFamilyStraightFlush(ids, n, histogram, wild, entry);
        default:
            return NextFamilyFourJokers(ids, n, histogram, wild, entry);
        }
    };
    bool found = false;
    // Values rise strictly, so the loop ends. For five-card straights, a wild card with 6, 7, 8
    // and 9 reads first from 5 as 105, then from 6 as 106, and the second is kept. Kinds without
    // keepHighest stop at their first, lowest reading.
    while (search()) {
        found = true;
        if (!keepHighest)
            break;
    }
    if (found)
        ++list.count;
    return found;
}

// Like the named readers after it, this only fixes the kind; FindCombinations calls ReadFamilyKind
// directly.
bool CCardRules::ReadFamilySingle(const int* ids, int n, CardComboList& list)
{
    return ReadFamilyKind(ids, n, list, kFamilySingle);
}

bool CCardRules::ReadFamilyPair(const int* ids, int n, CardComboList& list)
{
    return ReadFamilyKind(ids, n, list, kFamilyPair);
}

bool CCardRules::ReadFamilyTriple(const int* ids, int n, CardComboList& list)
{
    return ReadFamilyKind(ids, n, list, kFamilyTriple);
}

bool CCardRules::ReadFamilyBomb(const int* ids, int n, CardComboList& list)
{
    return ReadFamilyKind(ids, n, list, kFamilyBomb);
}

bool CCardRules::ReadFamilyBigBomb(const int* ids, int n, CardComboList& list)
{
    return ReadFamilyKind(ids, n, list, kFamilyBigBomb);
}

bool CCardRules::ReadFamilyTripleWithPair(const int* ids, int n, CardComboList& list)
{
    return ReadFamilyKind(ids, n, list, kFamilyTripleWithPair);
}

bool CCardRules::ReadFamilyStraight(const int* ids, int n, CardComboList& list)
{
    return ReadFamilyKind(ids, n, list, kFamilyStraight);
}

bool CCardRules::ReadFamilyPairRun(const int* ids, int n, CardComboList& list)
{
    return ReadFamilyKind(ids, n, list, kFamilyPairRun);
}

bool CCardRules::ReadFamilyTripleRun(const int* ids, int n, CardComboList& list)
{
    return ReadFamilyKind(ids, n, list, kFamilyTripleRun);
}

bool CCardRules::ReadFamilyTripleRunWithPairs(const int* ids, int n, CardComboList& list)
{
    return ReadFamilyKind(ids, n, list, kFamilyTripleRunWithPairs);
}

bool CCardRules::ReadFamilyStraightFlush(const int* ids, int n, CardComboList& list)
{
    return ReadFamilyKind(ids, n, list, kFamilyStraightFlush);
}

bool CCardRules::ReadFamilyFourJokers(const int* ids, int n, CardComboList& list)
{
    return ReadFamilyKind(ids, n, list, kFamilyFourJokers);
}

// Accepts any non-empty list without checking the ids and keeps their order. Cards past
// kComboMaxCards are cut off, and the value is a constant 1, so two such readings do not beat each
// other.
bool CCardRules::ReadFamilyAnyCards(const int* ids, int n, CardComboList& list)
{
    if (list.count < 0 || list.count >= kComboListCapacity || !ids || n <= 0)
        return false;
    CardCombo& entry = list.entries[list.count];
    BeginReading(entry, kFamilyAnyCards, 1);
    entry.count = std::min(n, kComboMaxCards);
    std::memcpy(entry.cards, ids, sizeof(int) * entry.count);
    ++list.count;
    return true;
}

// `flags` is a mask of the kinds to try. Entries are appended to what the list already holds, so
// true can also mean that it was not empty before. Once the list is full, further readers add
// nothing.
bool CCardRules::FindCombinations(int /*seat*/, const int* ids, int n, CardComboList& list, int flags)
{
    // This order sets the position of the entries, which matters later because picking keeps the
    // earlier one on a tie.
    static constexpr int kReadOrder[] = {
        kFamilySingle,         kFamilyPair,       kFamilyTriple,  kFamilyBomb,      kFamilyBigBomb,
        kFamilyTripleWithPair, kFamilyStraight,   kFamilyPairRun, kFamilyTripleRun, kFamilyTripleRunWithPairs,
        kFamilyStraightFlush,  kFamilyFourJokers,
    };
    for (int type : kReadOrder)
        if (flags & type)
            ReadFamilyKind(ids, n, list, type);
    if (flags & kFamilyAnyCards)
        ReadFamilyAnyCards(ids, n, list);
    return list.count > 0;
}

// ---- Comparing and picking.

bool CCardRules::CanBeat(const CardCombo& last, const CardCombo& candidate) const
{
    return Answers(candidate, last.type, last.value);
}

// Walks the list once, and an entry must beat the best one so far to replace it. A list with fewer
// than two entries is left as it is.
bool CCardRules::PickStrongestCombination(CardComboList& list) const
{
    int count = std::min(list.count, kComboListCapacity);
    if (count <= 1)
        return true;
    int best = 0;
    for (int i = 1; i < count; ++i)
        if (Answers(list.entries[i], list.entries[best].type, list.entries[best].value))
            best = i;
    if (best != 0) {
        CopyReading(list.entries[0], list.entries[best]);
        list.count = 1;
    }
    return true;
}

// Reduces the list to one entry that answers `last`, using the caller's test. The running best
// starts as `last` itself, so the first entry taken must answer it and later ones must answer the
// entry taken before. Against a pair worth 5, pairs worth 7, 6 and 9 lead to 7, skip 6 and end at
// 9.
bool CCardRules::PickAnsweringChain(const CardCombo& last, CardComboList& list, AnswersBest answers)
{
    int count = std::min(list.count, kComboListCapacity);
    if (count <= 0)
        return false;
    CardCombo best;
    ClearCombo(best);
    best.type = last.type;
    best.value = last.value;
    best.beatMask = list.entries[0].beatMask;
    bool taken = false;
    for (int i = 0; i < count; ++i) {
        const CardCombo& entry = list.entries[i];
        // The mask check applies whatever test is passed in; the test also receives `last`, so a
        // rule can look at the original play as well as the running best.
        if ((entry.beatMask & best.type) == 0 || !answers(entry, best, last))
            continue;
        CopyReading(best, entry);
        taken = true;
    }
    // Without an answer the list keeps its entries and count.
    if (!taken)
        return false;
    CopyReading(list.entries[0], best);
    list.count = 1;
    return true;
}

// Uses the same strict comparison as CanBeat, applied to the running best, so the result is the
// end of a rising chain and not just the first entry that beats `last`.
bool CCardRules::PickBeatingCombination(const CardCombo& last, CardComboList& list) const
{
    return PickAnsweringChain(last, list,
                              [](const CardCombo& entry, const CardCombo& best, const CardCombo&) {
                                  return Answers(entry, best.type, best.value);
                              });
}
