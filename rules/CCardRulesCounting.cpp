// The card-rules layer's combination family: counting with wild cards, the value
// helpers and taking cards.

#include "rules/CCardRules.h"

#include "rules/CardFamilyReading.h"
#include "rules/CardList.h"

#include <algorithm>

using card_family::Shortfall;

// Counts cards by value with wild cards held apart, picks a value those counts can serve, and
// moves the matching cards between lists. CountValuesWithWild fills a histogram and a wild
// reserve; the selection methods read both and give back a value, or -1 when none fits;
// TakeCardsOfValue then pulls the real cards. As written here the level face is 0 and no card or
// value is wild, so the reserve stays empty while these answers hold. Candidates are ranked
// through FamilyOrder, so the bounds passed in must be orders or keys built from orders, not face
// values.
int CCardRules::GetLevelFace()
{
    return 0;
}

bool CCardRules::IsWildCard(int /*id*/)
{
    return false;
}

bool CCardRules::IsWildValue(int /*value*/)
{
    return false;
}

// With the option bit off, a card that IsWildCard accepts is counted and taken as a plain card of
// its own value.
bool CCardRules::IsWildInPlay(int id)
{
    return (option_ & kFamilyOptionWildCards) != 0 && IsWildCard(id);
}

int CCardRules::FamilyOrder(int value)
{
    return ValueOrder(value, GetLevelFace(), option_);
}

// Returns the number of valid ids, wild ones included. Two plain cards of value 7 and one wild
// card give histogram[7] = 2, a wild count of 1 and a result of 3.
int CCardRules::CountValuesWithWild(const int* ids, int n, int* histogram, int histogramLength,
                                    int* wildCount)
{
    if (wildCount)
        *wildCount = 0;
    if (!histogram || histogramLength < 0)
        histogramLength = 0;
    for (int i = 0; i < histogramLength; ++i)
        histogram[i] = 0;
    if (!ids || n <= 0)
        return 0;

    auto countValue = [&](int id) {
        int value = CardValue(id, option_);
        // A value outside the histogram is not stored, yet its card still counts as valid, so the
        // slots plus the wild count can add up to less than the result.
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
    // Two wild cards alone end up in their own value's slots with a reserve of 0, so the selection
    // methods, which want a natural card, can still find them.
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

int CCardRules::CountWildValueCards(const int* histogram, int n, int excludedValue)
{
    int sum = 0;
    for (int value = 1; value < n; ++value)
        if (value != excludedValue && IsWildValue(value))
            sum += histogram[value];
    return sum;
}

int CCardRules::HighestValueWithCount(const int* histogram, int n, int need, int wild)
{
    int best = -1;
    int bestOrder = 0;
    for (int value = 1; value < n; ++value) {
        // Wild cards only top up a value that has a natural card. With need 3 and wild 1, a count
        // of 2 qualifies; a count of 0 fails however large the reserve is.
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
        // From five cards up the size dominates the key: need 6 with order 9 gives 20009, above
        // any five-card key while orders stay below 10000. The bound must use the same scale.
        int key = need < 5 ? order : 10000 * (need - 4) + order;
        if (key > above && (best < 0 || key < bestKey)) {
            best = value;
            bestKey = key;
        }
    }
    return best;
}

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
            // The first value is charged to the reserve before the second, which may use just the
            // rest. With wild 2 and one card missing for va, vb may lack at most one.
            if (vb == va || histogram[vb] <= 0 || Shortfall(histogram[vb], needB) > wild - wildA)
                continue;
            int orderB = FamilyOrder(vb);
            if (orderB < 0)
                continue;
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

int CCardRules::TakeHighestValue(int* histogram, int n, int need, int* wild)
{
    int reserve = wild ? *wild : 0;
    int value = HighestValueWithCount(histogram, n, need, reserve);
    if (value < 0)
        return -1;
    int used = std::min(histogram[value], need);
    histogram[value] -= used;
    // Natural cards go first and the reserve covers the rest: need 3 with two in the histogram and
    // wild 2 leaves a reserve of 1.
    if (wild)
        *wild = reserve - (need - used);
    return value;
}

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

int CCardRules::TakeCardsOfValue(int* dest, int destLength, int* source, int sourceLength, int value, int k,
                                 int suit)
{
    if (!dest || !source || k <= 0)
        return 0;
    int start = 0;
    // New cards go behind those already in dest, so unused slots must hold kNoCard before the
    // first call.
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
            bool take = pass == 0 ? !wild && matches(id) : pass == 1 ? wild && matches(id) : wild;
            if (!take)
                continue;
            dest[end++] = id;
            // Blanking the slot keeps later passes and later calls on the same source from taking
            // this card twice.
            source[i] = kNoCard;
        }
    }
    // Sorting just the new stretch leaves groups from earlier calls in place. The result can be
    // below k when cards or room run out, so callers must compare it.
    std::sort(dest + start, dest + end);
    return end - start;
}
