#include "rules/TableRecords.h"

#include "rules/CardList.h"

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
    return offsetof(PlayRecord, play) + 16 + 4 * static_cast<size_t>(count);
}
