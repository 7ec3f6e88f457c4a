#pragma once
// One play and a short list of plays, in their wire layout.

#include <cstddef>
#include <cstdint>

constexpr int kComboMaxCards = 64;
constexpr int kComboListCapacity = 5;

struct CardCombo {
    int32_t type;                  // one play-type bit; 0 in an empty record
    int32_t beatMask;              // type bits of the plays this one may answer
    int32_t value;                 // compare value within the type
    int32_t count;                 // number of cards
    int32_t cards[kComboMaxCards]; // card ids; entries beyond count hold -1
};
static_assert(sizeof(CardCombo) == 272);
static_assert(offsetof(CardCombo, beatMask) == 4);
static_assert(offsetof(CardCombo, value) == 8);
static_assert(offsetof(CardCombo, count) == 12);
static_assert(offsetof(CardCombo, cards) == 16);

struct CardComboList {
    CardCombo entries[kComboListCapacity];
    int32_t count;
};
static_assert(sizeof(CardComboList) == 1364);
static_assert(offsetof(CardComboList, count) == 1360);

// An empty play: type, mask, value and count 0, every card slot -1.
void ClearCombo(CardCombo& combo);
// Every byte zero, the count included.
void ZeroComboList(CardComboList& list);
// Sets the header and empties every card slot (-1); the count starts at 0.
void StartCombo(CardCombo& combo, int type, int beatMask, int value);
// Appends a card id at the count (nothing when all 64 slots are used); false when full.
bool AppendComboCard(CardCombo& combo, int id);

// The parts of a composite value (low + 10000 x high), read unsigned as the
// comparisons do.
inline uint32_t CompositeLowPart(int32_t value)
{
    return static_cast<uint32_t>(value) % 10000u;
}
inline uint32_t CompositeHighPart(int32_t value)
{
    return static_cast<uint32_t>(value) / 10000u;
}
inline int32_t CompositeValue(int low, int high)
{
    return low + 10000 * high;
}
