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
