// The card-rules layer's combination family: the readers, which read a selection
// as each combination it can be.

#include "rules/CCardRules.h"

#include "rules/CardFamilyReading.h"
#include "rules/CardList.h"

#include <algorithm>
#include <cstring>

using card_family::BeginReading;

// Reads a selection of cards as the combinations it can form and appends one entry for each kind
// that fits. FindCombinations walks the kinds named in its flags; ReadFamilyKind counts the cards,
// checks that their number suits the kind and runs the matching search on the next free entry.
// Each successful search overwrites that entry with a higher reading, so repeating it climbs to
// the highest one. The list count grows only after a success, which leaves a failed attempt's slot
// free for the next kind.
bool CCardRules::ReadFamilyKind(const int* ids, int n, CardComboList& list, int type)
{
    // Checked first, because the entry at list.count is zeroed and written further down.
    if (list.count < 0 || list.count >= kComboListCapacity)
        return false;
    int histogram[kFamilyHistogramSize];
    int wild = 0;
    int valid = CountValuesWithWild(ids, n, histogram, kFamilyHistogramSize, &wild);
    bool fits = false;
    // Set for kinds where the highest reading is wanted. One suit's 4, 5, 6, 7 in value numbers
    // plus a wild card is a straight flush from 3 (key 103) and then from 4 (key 104); the second
    // one stays.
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
        // No upper limit here; NextFamilyBomb refuses sizes above four cards per deck.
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
        // The search gets valid / 2 as the run length, so an odd card would be dropped silently
        // without this test. Eight cards make a run of four pairs.
        fits = valid >= 4 && valid % 2 == 0;
        break;
    case kFamilyTripleRun:
        fits = valid >= 6 && valid % 3 == 0;
        break;
    case kFamilyTripleRunWithPairs:
        // Five cards per step, three for the triple and two for the pair, with at least two steps:
        // ten cards give length 2.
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

    CardCombo& entry = list.entries[list.count];
    // The searches take their lower bound from the entry's type and value, so leftovers from an
    // earlier use would hide low readings.
    std::memset(&entry, 0, sizeof entry);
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
    // The loop ends because each hit must rank above the entry it replaces. A final miss leaves
    // the last hit in the entry.
    while (search()) {
        found = true;
        if (!keepHighest)
            break;
    }
    if (found)
        ++list.count;
    return found;
}

// This and the following one-kind readers share ReadFamilyKind's rules: false means the count, the
// cards or a full list ruled the kind out, and the list count is unchanged.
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

bool CCardRules::ReadFamilyAnyCards(const int* ids, int n, CardComboList& list)
{
    if (list.count < 0 || list.count >= kComboListCapacity || !ids || n <= 0)
        return false;
    CardCombo& entry = list.entries[list.count];
    // Any selection gets the same value 1, so two such readings never beat each other by value.
    BeginReading(entry, kFamilyAnyCards, 1);
    // Ids are copied in the given order and without a validity check; those beyond kComboMaxCards
    // are cut off.
    entry.count = std::min(n, kComboMaxCards);
    std::memcpy(entry.cards, ids, sizeof(int) * entry.count);
    ++list.count;
    return true;
}

bool CCardRules::FindCombinations(int /*seat*/, const int* ids, int n, CardComboList& list, int flags)
{
    // This order is the order of the entries in the list, whatever the order of the bits in flags.
    static constexpr int kReadOrder[] = {
        kFamilySingle,         kFamilyPair,       kFamilyTriple,  kFamilyBomb,      kFamilyBigBomb,
        kFamilyTripleWithPair, kFamilyStraight,   kFamilyPairRun, kFamilyTripleRun, kFamilyTripleRunWithPairs,
        kFamilyStraightFlush,  kFamilyFourJokers,
    };
    // A reader's result can be ignored, since a kind that does not fit adds nothing and a full
    // list makes the remaining readers refuse.
    for (int type : kReadOrder)
        if (flags & type)
            ReadFamilyKind(ids, n, list, type);
    if (flags & kFamilyAnyCards)
        ReadFamilyAnyCards(ids, n, list);
    // Entries that were in the list before the call count too, so callers should pass an empty
    // list to learn about this selection.
    return list.count > 0;
}
