#pragma once
// The points of the current trick and the point-card log in the table snapshot: the
// pending points and their card slots filled by plays, handed to the trick's winner,
// and the places of the point-card objects and of the points' flight. Counts read
// from the snapshot come from the server and are clamped to the arrays they index.

#include "engine/objects/HitGeometry.h"
#include "engine/paint/DrawList.h"
#include "rules/TableRecords.h"

#include <array>
#include <cstdint>

// The slots of the pending point cards in use, 0..24.
int PendingPointCardCount(const TableSnapshot& snapshot);
// The entries of the point-card log in use, 0..24.
int PointLogCount(const DealStartRecord& deal);

// Adds the play's point cards to the pending points and answers their sum. Each card
// with points takes the next free slot; with all 24 in use no id is written.
int CollectTrickPoints(TableSnapshot& snapshot, const CardCombo& play);

// Hands the pending points to the seat: its seat block's points grow by them, every
// pending point card enters the log while it holds fewer than 24 entries, and the
// slots and the pending points are cleared. Answers the points handed over; a trick
// without points, or won by a seat outside 0..3, hands over and logs nothing.
int AwardTrickPoints(TableSnapshot& snapshot, int seat);

// What one point-card object shows: the card id, owner seat, its position among the
// owner's entries and the owner's entry count; id -1 for an unused object.
struct PointCardPlace {
    int32_t cardId = -1;
    int32_t owner = -1;
    int32_t position = 0;
    int32_t count = 0;
};
std::array<PointCardPlace, kPointCardLog> LayoutPointCards(const DealStartRecord& deal);

// Where the points' flight towards view v ends in the game area; (0, 0) for views
// without a place.
EnginePoint PointsTarget(int view, int seatCount, const EngineRect& area);
