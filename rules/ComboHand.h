#pragma once
// The scratch copy of a card list that the combination searches take cards from,
// with the order of each entry computed once.

#include "rules/ComboTypes.h"

struct ComboHand {
    int ids[kComboHandCards];
    int orders[kComboHandCards]; // -1 for entries that are not card ids
    int n;
};

// Copies the first min(n, 27) entries; n <= 0 gives an empty hand.
void LoadComboHand(ComboHand& hand, const int* cards, int n, int level);
// Moves up to k cards of the order, in hand order, to dest[*pos...] (bounded by
// destLength), marks them taken and sorts the moved ones by id when sorted is set.
// Advances *pos; returns how many were moved.
int TakeHandCards(ComboHand& hand, int order, int k, int* dest, int destLength, int* pos, bool sorted);
// Removes the first entry with this id; false when it is not there.
bool TakeHandCard(ComboHand& hand, int id);
// The number of entries a search reads: n clamped to 0..27.
int ClampComboListLength(int n);
