/*
 * Loads at most 27 cards into a scratch hand, from which cards are then taken by order or by id. A
 * taken entry keeps its slot but gets order -1, so both ways of taking pass over it and hand.n
 * stays unchanged.
 */
#include "rules/ComboHand.h"

#include "rules/CardList.h"
#include "rules/CardModel.h"

#include <algorithm>

int ClampComboListLength(int n)
{
    return std::clamp(n, 0, kComboHandCards);
}

void LoadComboHand(ComboHand& hand, const int* cards, int n, int level)
{
    hand.n = ClampComboListLength(n);
    for (int i = 0; i < hand.n; ++i) {
        hand.ids[i] = cards[i];
        hand.orders[i] = IsValidCardId(cards[i]) ? CardOrder(cards[i], level, 0) : -1;
    }
}

int TakeHandCards(ComboHand& hand, int order, int k, int* dest, int destLength, int* pos, bool sorted)
{
    const int start = *pos;
    int at = start;
    // Taken and invalid entries carry order -1, so a negative order would match them.
    if (order < 0)
        return 0;
    for (int i = 0; i < hand.n && at - start < k && at < destLength; ++i) {
        if (hand.orders[i] != order)
            continue;
        dest[at++] = hand.ids[i];
        hand.ids[i] = kNoCard;
        hand.orders[i] = -1;
    }
    if (sorted)
        std::sort(dest + start, dest + at);
    *pos = at;
    return at - start;
}

bool TakeHandCard(ComboHand& hand, int id)
{
    for (int i = 0; i < hand.n; ++i) {
        if (hand.ids[i] == id && hand.orders[i] >= 0) {
            hand.ids[i] = kNoCard;
            hand.orders[i] = -1;
            return true;
        }
    }
    return false;
}
