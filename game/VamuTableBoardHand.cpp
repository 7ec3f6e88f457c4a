/*
 * Keeps the cards of each seat in order and answers questions about hands and selections. There is
 * no separate hand container: a hand is whatever sprites in the shared cards array have the
 * in-hand state and the right owner, so changing either field moves a card in or out of it. Layout
 * numbers and sorts the other seats' cards, but leaves the positions of the own hand as they are,
 * because they hold the player's chosen arrangement.
 */
#include "game/VamuTableBoard.h"

#include "game/VamuCardSprite.h"
#include "game/VamuPlayerBoard.h"
#include "rules/CVamuRules.h"
#include "rules/CardList.h"
#include "rules/CardModel.h"

#include <algorithm>
#include <vector>

namespace {

// Empty slots fail this test, so loops that use it need no null check of their own.
bool InHandOf(const VamuCardSprite* card, int seat)
{
    return card != nullptr && card->state == CARD_IN_HAND && card->owner == seat;
}

}  // namespace

void VamuTableBoard::RelayoutSeatCards(int seat)
{
    LayoutSeat(seat, true);
}

// Used after each dealt card; sorting is left to the relayout at the end of the deal.
void VamuTableBoard::LayoutDealtCards(int seat)
{
    LayoutSeat(seat, false);
}

// Needs two passes, because each card must know the size of the whole hand before it is updated.
// Example: after two rounds, another seat 2 holds slots 2 and 6, which get positions 0 and 1 and
// groupCount 2.
void VamuTableBoard::LayoutSeat(int seat, bool sortOthers)
{
    if (seat < 0 || seat >= seatCount)
        return;
    int n = 0;
    for (VamuCardSprite* card : cards)
        if (InHandOf(card, seat))
            ++n;
    const bool own = SeatToView(seat) == 0;
    int k = 0;
    for (VamuCardSprite* card : cards) {
        if (!InHandOf(card, seat))
            continue;
        if (!own)
            card->position = k++;
        card->groupCount = n;
        card->Update();
    }
    // Comes after the numbering above, since sorting replaces those positions with ranks.
    if (!own && sortOthers)
        SortSeatCards(seat);
    PlaceSeatMarker(seat, n);
}

void VamuTableBoard::SortSeatCards(int seat)
{
    // The level face feeds CardOrder, so the same hand can sort differently at another level.
    const int level = CVamuRules::BoardRules().GetLevelFace();
    std::vector<VamuCardSprite*> hand;
    for (VamuCardSprite* card : cards)
        if (InHandOf(card, seat))
            hand.push_back(card);
    // Lowest order first; an unknown id counts as 0; equal orders by card id, then by
    // card object.
    auto order = [level](const VamuCardSprite* card) {
        return IsValidCardId(card->cardId) ? CardOrder(card->cardId, level, 0) : 0;
    };
    // When order and id are both equal the stable sort keeps slot order, so face-down cards, all
    // with id -1, do not change places between layouts.
    std::stable_sort(hand.begin(), hand.end(), [&](const VamuCardSprite* a, const VamuCardSprite* b) {
        const int oa = order(a), ob = order(b);
        return oa != ob ? oa < ob : a->cardId < b->cardId;
    });
    for (size_t rank = 0; rank < hand.size(); ++rank) {
        hand[rank]->position = static_cast<int>(rank);
        hand[rank]->Update();
    }
}

// Retires the trick cards of one seat, or of the whole table when seat is -1, and clears the
// matching labels.
void VamuTableBoard::ClearTrick(int seat)
{
    for (VamuCardSprite* card : cards)
        if (card != nullptr && card->state == CARD_IN_TRICK && (seat == -1 || card->owner == seat)) {
            card->state = CARD_PLAYED;
            card->Update();
        }
    for (int view = 0; view < seatCount; ++view) {
        VamuPlayerBoard* plate = PlateAtView(view);
        // The -1 test must come first: SeatToView wraps, so with own seat 0 and four seats it
        // would turn -1 into view 3.
        if (plate != nullptr && (seat == -1 || view == SeatToView(seat))) {
            plate->HideLabel();
            plate->ClearLabel();
        }
    }
}

VamuCardSprite* VamuTableBoard::FindCardById(int id)
{
    // Face-down cards carry -1, so without this check a search for -1 would return one of them.
    if (!IsValidCardId(id))
        return nullptr;
    for (VamuCardSprite* card : cards)
        if (card != nullptr && card->cardId == id)
            return card;
    return nullptr;
}

// Prefers the card with the given id but falls back to the first card in the hand. Hidden hands
// hold no ids, so any of their cards can stand for the one asked for. Null means the hand is
// empty.
VamuCardSprite* VamuTableBoard::FindHandCard(int seat, int id)
{
    VamuCardSprite* first = nullptr;
    for (VamuCardSprite* card : cards) {
        if (!InHandOf(card, seat))
            continue;
        if (IsValidCardId(id) && card->cardId == id)
            return card;
        if (first == nullptr)
            first = card;
    }
    return first;
}

VamuCardSprite* VamuTableBoard::FindHandCardAt(int seat, int position)
{
    for (VamuCardSprite* card : cards)
        if (InHandOf(card, seat) && card->position == position)
            return card;
    return nullptr;
}

namespace {

// The own hand's ids (only the selected ones when asked) from the rightmost card left.
int OwnIds(const std::array<VamuCardSprite*, kBoardCardSlots>& cards, int seat, bool selectedOnly, int* out,
           int capacity)
{
    // Positions 0, 1 and 2 with ids 7, 20 and 33 come out as 33, 20, 7. With capacity 2 only 33
    // and 20 are written and 2 is returned, so the result is the number written, not the hand
    // size.
    std::vector<const VamuCardSprite*> hand;
    for (const VamuCardSprite* card : cards)
        if (InHandOf(card, seat) && (!selectedOnly || card->selected))
            hand.push_back(card);
    std::stable_sort(hand.begin(), hand.end(),
                     [](const VamuCardSprite* a, const VamuCardSprite* b) { return a->position > b->position; });
    int n = 0;
    for (const VamuCardSprite* card : hand) {
        if (out == nullptr || n >= capacity)
            break;
        // Ids are copied unchecked, so -1 can appear in the list; CountFaces skips it.
        out[n++] = card->cardId;
    }
    return n;
}

}  // namespace

int VamuTableBoard::GetSelectedIds(int* out, int capacity)
{
    return OwnIds(cards, OwnSeat(), true, out, capacity);
}

int VamuTableBoard::GetHandIds(int* out, int capacity)
{
    return OwnIds(cards, OwnSeat(), false, out, capacity);
}

// The histogram needs room for 16 entries and is zeroed first. Ids that are invalid or have a
// value outside 0 to 15 are skipped, so the result can be less than n: two cards of one value plus
// a -1 return 2.
int VamuTableBoard::CountFaces(const int* ids, int n, int* histogram)
{
    if (ids == nullptr || histogram == nullptr)
        return 0;
    std::fill(histogram, histogram + 16, 0);
    int counted = 0;
    for (int i = 0; i < n; ++i) {
        const int value = IsValidCardId(ids[i]) ? CardValue(ids[i], 0) : -1;
        if (value >= 0 && value < 16) {
            ++histogram[value];
            ++counted;
        }
    }
    return counted;
}
