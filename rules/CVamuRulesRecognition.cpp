// Recognition of plays: the order histogram, the kind searches and readers, and
// the list of every reading of a card set.

#include "rules/CVamuRules.h"

#include "rules/CardList.h"
#include "rules/CardModel.h"
#include "rules/ComboHand.h"
#include "rules/ComboTypes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The start order "above" a candidate value, kept inside [lo, hi]: the candidate
// may come from the table (server data) and indexes the histogram.
int StartAbove(int32_t value, int lo, int hi)
{
    // Adding in 64 bits keeps the largest int from overflowing; it ends at hi, where the searches
    // find nothing more. A value of -5 becomes lo.
    return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(value) + 1, lo, hi));
}

// The value of a five, ten and king: 430 unless all three share a suit.
int Value510K(int suitFive, int suitTen, int suitKing)
{
    if (suitFive != suitTen || suitFive != suitKing)
        return k510KMixed;
    // From low to high the suits rank 1, 3, 0, 2, which is not the order of their numbers.
    switch (suitFive) {
    case 1:
        return 431;
    case 3:
        return 432;
    case 0:
        return 433;
    case 2:
        return 434;
    default:
        return k510KMixed;
    }
}

// Takes k cards of each of the orders first..first+runLength-1 into result.
bool TakeRun(ComboHand& hand, int first, int runLength, int k, CardCombo& result)
{
    // pos carries the write place from one order to the next. On failure result may hold part of a
    // run, so NextRun passes a local and not its candidate.
    int pos = 0;
    for (int order = first; order < first + runLength; ++order)
        if (TakeHandCards(hand, order, k, result.cards, kComboMaxCards, &pos, true) != k)
            return false;
    result.count = pos;
    return true;
}

// The first run of runLength consecutive orders from start up to 13 that each hold
// at least k cards; -1 when there is none.
int FindRun(const int* histogram, int start, int runLength, int k)
{
    int run = 0;
    for (int order = std::max(start, kStraightLowestOrder); order <= kStraightHighestOrder; ++order) {
        // An order with too few cards starts the count again. With orders 4, 5 and 6 filled and
        // runLength 3, the count reaches 3 at order 6 and the start is 6 - 3 + 1 = 4.
        run = histogram[order] >= k ? run + 1 : 0;
        if (run == runLength)
            return order - runLength + 1;
    }
    return -1;
}

// Takes the first k cards of the order from the list (at most its first 27
// entries) into result, in list order or sorted by id; false when there are fewer.
bool TakeFromList(const int* cards, int n, int level, int order, int k, bool sorted, CardCombo& result)
{
    const int length = ClampComboListLength(n);
    // Counting from here lets a second call append to cards already in result, as NextJokers does
    // with small and big jokers; the sort then touches the new cards only.
    const int start = result.count;
    for (int i = 0; i < length && result.count - start < k; ++i)
        if (IsValidCardId(cards[i]) && CardOrder(cards[i], level, 0) == order)
            AppendComboCard(result, cards[i]);
    if (sorted)
        std::sort(result.cards + start, result.cards + result.count);
    // With k = 0 nothing is taken and the result is true, which NextJokers relies on.
    return result.count - start == k;
}

// A play of k cards of one order: single, pair, N of a kind.
struct OrderGroup {
    int type;
    int beatMask;
    int k;
    int valueBase;  // value = valueBase + order
    int orderLimit; // orders below this
};

// The first order from start on with at least k cards gives the play.
bool NextGroupOfOrder(const int* cards, int n, const int* histogram, int level, int start,
                      const OrderGroup& group, CardCombo& candidate)
{
    for (int order = start; order < group.orderLimit; ++order) {
        // More cards than needed will do, so a pair may be split from three of a kind.
        if (histogram[order] < group.k)
            continue;
        CardCombo result;
        StartCombo(result, group.type, group.beatMask, group.valueBase + order);
        // The histogram promised enough cards. If the list does not deliver them, the search gives
        // up instead of trying the next order, and candidate stays unchanged.
        if (!TakeFromList(cards, n, level, order, group.k, true, result))
            return false;
        candidate = result;
        return true;
    }
    return false;
}

struct RunKind {
    int type;
    int beatMask;
    int perOrder; // cards of each order
};

// A straight or pair run of runLength orders above the candidate; one of another
// length is never continued.
bool NextRun(const int* cards, int n, const int* histogram, int level, const RunKind& kind, int runLength,
             CardCombo& candidate)
{
    if (runLength < kRunMinLength || runLength > kRunMaxLength)
        return false;
    const bool continues = candidate.type == kind.type;
    // The count is in cards, not orders: a pair run of length 4 continues only from a candidate of
    // 8 cards.
    if (continues && candidate.count != kind.perOrder * runLength)
        return false;
    // A run's value is its first order, so the follow-up to a straight from 5 starts at 6 or
    // higher. The cap at one past the highest order makes FindRun come back empty.
    const int start = continues ? StartAbove(candidate.value, kStraightLowestOrder, kStraightHighestOrder + 1)
                                : kStraightLowestOrder;
    const int first = FindRun(histogram, start, runLength, kind.perOrder);
    if (first < 0)
        return false;
    ComboHand hand;
    LoadComboHand(hand, cards, n, level);
    CardCombo result;
    StartCombo(result, kind.type, kind.beatMask, first);
    if (!TakeRun(hand, first, runLength, kind.perOrder, result))
        return false;
    candidate = result;
    return true;
}

} // namespace

// Gives the play type for n cards of one face or, with beatMask set, the mask that belongs to that
// type. 0 means there is no such kind, and tested against flags it matches nothing.
int CVamuRules::SameFaceMask(int n, int beatMask)
{
    static constexpr int kTypes[] = {kPlayThree, kPlayFour, kPlayFive, kPlaySix, kPlaySeven, kPlayEight};
    if (n < 3 || n > 8)
        return 0;
    const int type = kTypes[n - 3];
    return beatMask ? BeatMaskOfType(type) : type;
}

// The same lookup for two to four jokers.
int CVamuRules::JokerMask(int n, int beatMask)
{
    static constexpr int kTypes[] = {kPlayTwoJokers, kPlayThreeJokers, kPlayFourJokers};
    if (n < 2 || n > 4)
        return 0;
    const int type = kTypes[n - 2];
    return beatMask ? BeatMaskOfType(type) : type;
}

// Adds to the histogram without clearing it, so the caller passes it zeroed. Orders depend on the
// level face; a histogram counted under another level may not fit.
int CVamuRules::CountByOrder(const int* cards, int n, int* histogram, int histogramLength)
{
    const int level = GetLevelFace();
    int counted = 0;
    for (int i = 0; i < n; ++i) {
        if (!IsValidCardId(cards[i]))
            continue;
        const int order = CardOrder(cards[i], level, 0);
        if (order >= 0 && order < histogramLength) {
            histogram[order] += 1;
            ++counted;
        }
    }
    return counted;
}

// Moves up to k cards of the order from scratch to the first free place in dest. Taken cards
// become kNoCard in scratch, so a later call can't take them again. Returns how many were moved,
// which can be fewer than k.
int CVamuRules::TakeCardsOfOrder(int* dest, int destLength, int* scratch, int scratchLength, int order, int k)
{
    int start = 0;
    while (start < destLength && dest[start] != kNoCard)
        ++start;
    if (start >= destLength || k <= 0)
        return 0;
    const int level = GetLevelFace();
    int at = start;
    for (int i = 0; i < scratchLength && at - start < k && at < destLength; ++i) {
        if (IsValidCardId(scratch[i]) && CardOrder(scratch[i], level, 0) == order) {
            dest[at++] = scratch[i];
            scratch[i] = kNoCard;
        }
    }
    std::sort(dest + start, dest + at);
    return at - start;
}

// A candidate of another type starts the search from the lowest order; one of this type goes on
// above its value. NextPair works the same way with two cards.
bool CVamuRules::NextSingle(const int* cards, int n, const int* histogram, CardCombo& candidate)
{
    const int start = candidate.type == kPlaySingle ? StartAbove(candidate.value, 0, kOrderHistogramSize) : 0;
    const OrderGroup group{kPlaySingle, kBeatSingle, 1, 0, kOrderHistogramSize};
    return NextGroupOfOrder(cards, n, histogram, GetLevelFace(), start, group, candidate);
}

bool CVamuRules::NextPair(const int* cards, int n, const int* histogram, CardCombo& candidate)
{
    const int start = candidate.type == kPlayPair ? StartAbove(candidate.value, 0, kOrderHistogramSize) : 0;
    const OrderGroup group{kPlayPair, kBeatPair, 2, 0, kOrderHistogramSize};
    return NextGroupOfOrder(cards, n, histogram, GetLevelFace(), start, group, candidate);
}

bool CVamuRules::NextStraight(const int* cards, int n, const int* histogram, CardCombo& candidate, int length)
{
    return NextRun(cards, n, histogram, GetLevelFace(), {kPlayStraight, kBeatStraight, 1}, length, candidate);
}

bool CVamuRules::NextPairRun(const int* cards, int n, const int* histogram, CardCombo& candidate, int pairs)
{
    return NextRun(cards, n, histogram, GetLevelFace(), {kPlayPairRun, kBeatPairRun, 2}, pairs, candidate);
}

// The histogram goes unused: it counts by order, which depends on the level face, while this play
// is made of fixed faces.
bool CVamuRules::Next510K(const int* cards, int n, const int* /*histogram*/, CardCombo& candidate)
{
    // The fives, tens and kings in list order, by raw face.
    int ids[3][kComboHandCards];
    int suits[3][kComboHandCards];
    int found[3] = {0, 0, 0};
    int collected = 0;
    const int length = ClampComboListLength(n);
    for (int i = 0; i < length; ++i) {
        if (!IsValidCardId(cards[i]))
            continue;
        const int face = CardFace(cards[i], 0);
        const int slot = face == kFaceFive ? 0 : face == kFaceTen ? 1 : face == kFaceKing ? 2 : -1;
        if (slot < 0)
            continue;
        ids[slot][found[slot]] = cards[i];
        suits[slot][found[slot]] = CardSuit(cards[i], 0);
        ++found[slot];
        ++collected;
    }
    if (collected < 2)
        return false;
    // A candidate of another type gives the threshold 0, so a mixed 430 will do. The first value
    // above the threshold in list order is taken, which need not be the lowest one.
    const int threshold = candidate.type == kPlay510K ? candidate.value : 0;
    for (int f = 0; f < found[0]; ++f) {
        for (int t = 0; t < found[1]; ++t) {
            for (int k = 0; k < found[2]; ++k) {
                const int value = Value510K(suits[0][f], suits[1][t], suits[2][k]);
                if (value <= threshold)
                    continue;
                StartCombo(candidate, kPlay510K, kBeat510K, value);
                AppendComboCard(candidate, ids[0][f]);
                AppendComboCard(candidate, ids[1][t]);
                AppendComboCard(candidate, ids[2][k]);
                return true;
            }
        }
    }
    return false;
}

bool CVamuRules::NextSameFace(const int* cards, int n, const int* histogram, CardCombo& candidate, int size)
{
    const int type = SameFaceMask(size, 0);
    if (type == 0)
        return false;
    // value mod 100 is the order; a negative value from outside starts from 0.
    const int start = candidate.type == type ? StartAbove(candidate.value % 100, 0, kSameFaceOrderLimit) : 0;
    // Five cards of order 9 are worth 100 * 5 + 9 = 509. As a candidate, 509 mod 100 gives the 9
    // back and the search goes on at order 10.
    const OrderGroup group{type, SameFaceMask(size, 1), size, 100 * size, kSameFaceOrderLimit};
    return NextGroupOfOrder(cards, n, histogram, GetLevelFace(), start, group, candidate);
}

bool CVamuRules::NextJokers(const int* cards, int n, const int* histogram, CardCombo& candidate, int size)
{
    const int type = JokerMask(size, 0);
    if (type == 0)
        return false;
    const int small = histogram[kSmallJokerOrder];
    const int big = histogram[kBigJokerOrder];
    // The three values of a size lie side by side: for two jokers, 450 is one of each, 451 two
    // small ones and 452 two big ones.
    const int base = 100 * size + 250;
    int takeSmall = 0;
    if (candidate.type != type || candidate.value == -1) {
        if (small + big < size)
            return false;
        // The first play uses as many small jokers as it can: one small and two big give a mixed
        // pair worth 450.
        takeSmall = std::min(size, small);
    } else if (candidate.value == base) {
        // Above a mixed play, all small is tried before all big.
        if (small >= size)
            takeSmall = size;
        else if (big >= size)
            takeSmall = 0;
        else
            return false;
    } else if (candidate.value == base + 1) {
        // Above all small there is just all big, and above that nothing, which the last branch
        // covers.
        if (big < size)
            return false;
        takeSmall = 0;
    } else {
        return false;
    }
    const int takeBig = size - takeSmall;
    const int value = base + (takeBig == 0 ? 1 : 0) + (takeSmall == 0 ? 2 : 0);
    const int level = GetLevelFace();
    CardCombo result;
    StartCombo(result, type, JokerMask(size, 1), value);
    if (!TakeFromList(cards, n, level, kSmallJokerOrder, takeSmall, false, result) ||
        !TakeFromList(cards, n, level, kBigJokerOrder, takeBig, false, result))
        return false;
    candidate = result;
    return true;
}

namespace {

// The entry a reader fills: none when the list is full (or its count is out of
// range), the set is empty or its size is not the play's.
CardCombo* BeginRead(CardComboList& list, int n, bool sizeMatches)
{
    if (n <= 0 || list.count < 0 || list.count >= kComboListCapacity || !sizeMatches)
        return nullptr;
    CardCombo* entry = &list.entries[list.count];
    // A zeroed entry has type 0, which makes the searches start from the bottom instead of
    // continuing from leftovers.
    std::memset(entry, 0, sizeof *entry);
    return entry;
}

bool CommitRead(CardComboList& list, bool found)
{
    // The entry was filled in place, so raising the count is what adds it; after a failure the
    // next reader uses the same slot.
    if (found)
        ++list.count;
    return found;
}

// The common reader: a zeroed entry, the order histogram of the cards, the kind's
// search from the bottom.
template <typename Search>
bool ReadAs(CVamuRules& rules, const int* cards, int n, CardComboList& list, bool sizeMatches, Search search)
{
    CardCombo* entry = BeginRead(list, n, sizeMatches);
    if (!entry)
        return false;
    int histogram[kOrderHistogramSize] = {};
    rules.CountByOrder(cards, ClampComboListLength(n), histogram, kOrderHistogramSize);
    return CommitRead(list, search(histogram, *entry));
}

} // namespace

bool CVamuRules::ReadSingle(const int* cards, int n, int validCount, CardComboList& list)
{
    // n is tested before cards[0] is read, and the one valid card has to stand first.
    return ReadAs(*this, cards, n, list, n > 0 && validCount == 1 && IsValidCardId(cards[0]),
                  [&](const int* h, CardCombo& e) { return NextSingle(cards, n, h, e); });
}

bool CVamuRules::ReadPair(const int* cards, int n, int validCount, CardComboList& list)
{
    // With two valid cards and a search that needs two, a pair is found only if it uses the whole
    // set. The other readers compare validCount for the same reason, so that no card is left over.
    return ReadAs(*this, cards, n, list, validCount == 2,
                  [&](const int* h, CardCombo& e) { return NextPair(cards, n, h, e); });
}

bool CVamuRules::ReadStraight(const int* cards, int n, int validCount, CardComboList& list, int length)
{
    const bool lengthOk = length >= kRunMinLength && length <= kRunMaxLength;
    return ReadAs(*this, cards, n, list, lengthOk && validCount == length,
                  [&](const int* h, CardCombo& e) { return NextStraight(cards, n, h, e, length); });
}

bool CVamuRules::ReadPairRun(const int* cards, int n, int validCount, CardComboList& list, int pairs)
{
    const bool lengthOk = pairs >= kRunMinLength && pairs <= kRunMaxLength;
    return ReadAs(*this, cards, n, list, lengthOk && validCount == 2 * pairs,
                  [&](const int* h, CardCombo& e) { return NextPairRun(cards, n, h, e, pairs); });
}

bool CVamuRules::Read510K(const int* cards, int n, int validCount, CardComboList& list)
{
    return ReadAs(*this, cards, n, list, validCount == 3,
                  [&](const int* h, CardCombo& e) { return Next510K(cards, n, h, e); });
}

bool CVamuRules::ReadSameFace(const int* cards, int n, int validCount, CardComboList& list, int size)
{
    const bool sizeOk = size >= 3 && size <= 12;
    return ReadAs(*this, cards, n, list, sizeOk && validCount == size,
                  [&](const int* h, CardCombo& e) { return NextSameFace(cards, n, h, e, size); });
}

bool CVamuRules::ReadJokers(const int* cards, int n, int validCount, CardComboList& list, int size)
{
    const bool sizeOk = size >= 2 && size <= 6;
    return ReadAs(*this, cards, n, list, sizeOk && validCount == size,
                  [&](const int* h, CardCombo& e) { return NextJokers(cards, n, h, e, size); });
}

bool CVamuRules::ReadComposite(const int* cards, int n, int validCount, CardComboList& list,
                               const CardCombo& lastPlay)
{
    // This reader starts from the play on the table instead of an empty entry, so what it finds is
    // an answer to that play. A find that uses another number of cards than the set has is no
    // reading of it.
    CardCombo* entry = BeginRead(list, n, validCount >= 4);
    if (!entry)
        return false;
    *entry = lastPlay;
    // The composite search counts the cards itself; a split code on the table is
    // answered like any other composite.
    return CommitRead(list, NextCompositeAbove(cards, n, *entry) && entry->count == validCount);
}

// Appends the readings that use the whole set; flags holds the play types to try, and ValidatePlay
// passes just the claimed one. The result is also true for entries that were in the list before,
// so the caller hands in an empty list.
bool CVamuRules::FindAllCombinations(int /*seat*/, const int* cards, int n, CardComboList& list,
                                     CardCombo lastPlay, int flags)
{
    n = ClampComboListLength(n);
    const int valid = CountValidIds(cards, n);
    if (flags & kPlaySingle)
        ReadSingle(cards, n, valid, list);
    if (flags & kPlayPair)
        ReadPair(cards, n, valid, list);
    // The lengths are tried in turn, but just the one equal to the number of valid cards gets past
    // BeginRead.
    if (flags & kPlayStraight)
        for (int length = kRunMinLength; length <= kRunMaxLength; ++length)
            ReadStraight(cards, n, valid, list, length);
    if (flags & kPlayPairRun)
        for (int pairs = kRunMinLength; pairs <= kRunMaxLength; ++pairs)
            ReadPairRun(cards, n, valid, list, pairs);
    for (int size = 3; size <= 8; ++size)
        if (flags & SameFaceMask(size, 0))
            ReadSameFace(cards, n, valid, list, size);
    if (flags & kPlay510K)
        Read510K(cards, n, valid, list);
    for (int size = 2; size <= 4; ++size)
        if (flags & JokerMask(size, 0))
            ReadJokers(cards, n, valid, list, size);
    if (flags & kPlayComposite)
        ReadComposite(cards, n, valid, list, lastPlay);
    return list.count > 0;
}
