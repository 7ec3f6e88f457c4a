/*
 * Prepares an empty table snapshot and turns received bytes into play and pass records. Both
 * readers clear the output first and copy no more than the record holds, so short input leaves
 * defined values and long input can't overrun it.
 */
#include "rules/TableRecords.h"

#include "rules/CardList.h"
#include "rules/CardModel.h"

#include <algorithm>
#include <cstring>

void InitTableRecord(TableSnapshot* snapshot)
{
    if (!snapshot)
        return;
    std::memset(snapshot, 0, sizeof *snapshot);
    snapshot->lastPlaySeat = -1;
    snapshot->levelFace = 1;
    FillMinusOne(snapshot->header.hand, kHandSize);
    FillMinusOne(snapshot->trickPointCards, kPointCardLog);
    for (SeatBlock& seat : snapshot->seats)
        seat.turnSeconds = 30;
    for (auto& play : snapshot->latestPlay)
        FillMinusOne(play, kHandSize);
    snapshot->newTrick = 1;
}

size_t PlayRequestSize(int count)
{
    if (count < 0)
        count = 0;
    if (count > kComboMaxCards)
        count = kComboMaxCards;
    // The 16 bytes are the combo's fields before its cards: 5 cards need 48 + 16 + 20 = 84 bytes.
    return offsetof(PlayRecord, play) + 16 + 4 * static_cast<size_t>(count);
}

bool ReadPlayRequest(const unsigned char* bytes, size_t size, PlayRecord& out)
{
    std::memset(&out, 0, sizeof out);
    FillMinusOne(out.play.cards, kComboMaxCards);
    // Everything before the first card entry is required; a request without cards is valid.
    const size_t head = offsetof(PlayRecord, play) + offsetof(CardCombo, cards);
    if (!bytes || size < head)
        return false;
    const size_t n = std::min(size, sizeof out);
    std::memcpy(&out, bytes, n);
    // Card entries cut off in the middle or missing altogether are empty.
    for (int i = 0; i < kComboMaxCards; ++i)
        if (head + 4 * static_cast<size_t>(i) + 4 > n)
            out.play.cards[i] = kNoCard;
    return true;
}

bool ReadPassRequest(const unsigned char* bytes, size_t size, PassRecord& out)
{
    std::memset(&out, 0, sizeof out);
    // The seat ends at byte 12, so 12 bytes are enough.
    if (!bytes || size < offsetof(PassRecord, seat) + 4)
        return false;
    std::memcpy(&out, bytes, std::min(size, sizeof out));
    return true;
}
