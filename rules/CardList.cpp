/*
 * Checks seats and card ids and scans plain lists and histograms; the functions keep no state, and
 * the caller supplies lengths that fit its arrays.
 */
#include "rules/CardList.h"

#include "rules/CardModel.h"

bool IsValidSeat(int seat)
{
    return seat >= 0 && seat <= 3;
}

bool IsValidCardId(int id)
{
    return id >= 0 && id < kCardIdCount;
}

int FillMinusOne(int* list, int n)
{
    for (int i = 0; i < n; ++i)
        list[i] = kNoCard;
    return kNoCard;
}

int CountCardValues(const int* ids, int n, int* histogram, int context)
{
    int counted = 0;
    // A negative id ends the list, so cards behind a gap are not counted; CountValidIds reads all
    // n entries instead.
    for (int i = 0; i < n && ids[i] >= 0; ++i) {
        int value = CardValue(ids[i], context);
        if (value < 0)
            continue;  // not a card id: nothing to count, no index to write
        // Adds to what is there, so the caller clears the histogram before a fresh count.
        histogram[value] += 1;
        ++counted;
    }
    return counted;
}

int CountValidIds(const int* ids, int n)
{
    int valid = 0;
    for (int i = 0; i < n; ++i)
        if (IsValidCardId(ids[i]))
            ++valid;
    return valid;
}

bool IsIdInList(const int* ids, int n, int id)
{
    if (id < 0)
        return false;
    for (int i = 0; i < n; ++i)
        if (ids[i] != kNoCard && ids[i] == id)
            return true;
    return false;
}

bool AllDistinct(const int* list, int n)
{
    for (int i = 1; i < n; ++i)
        for (int j = 0; j < i; ++j)
            if (list[i] == list[j])
                return false;
    return true;
}

int SumInts(const int* list, int n)
{
    int sum = 0;
    for (int i = 0; i < n; ++i)
        sum += list[i];
    return sum;
}

bool HistogramCovers(const int* a, const int* b, int n)
{
    // Starts at 1 because face values do, leaving index 0 out of the comparison.
    for (int i = 1; i < n; ++i)
        if (b[i] != 0 && a[i] < b[i])
            return false;
    return true;
}
