/*
 * Carries points through a trick: CollectTrickPoints adds a play's point cards to the snapshot's
 * pending sum and slots, and AwardTrickPoints credits them to the winner and empties both.
 * LayoutPointCards then turns the resulting log into display places. The award has to come after
 * the trick's last play and before the next trick's first, or points of two tricks mix.
 */
#include "game/TrickPoints.h"

#include "game/GameAreaBox.h"
#include "rules/CardList.h"
#include "rules/CardModel.h"

#include <algorithm>

namespace {

int Clamp(int32_t count, int limit)
{
    return std::clamp<int32_t>(count, 0, limit);
}

}  // namespace

int PendingPointCardCount(const TableSnapshot& snapshot)
{
    return Clamp(snapshot.trickPointCardCount, kPointCardLog);
}

int PointLogCount(const DealStartRecord& deal)
{
    return Clamp(deal.pointLogCount, kPointCardLog);
}

// With 23 slots in use, a play of two cards worth 5 and 10 stores the first id alone, yet adds and
// answers 15. Cards without points and invalid ids are passed over.
int CollectTrickPoints(TableSnapshot& snapshot, const CardCombo& play)
{
    const int count = Clamp(play.count, kComboMaxCards);
    int used = PendingPointCardCount(snapshot);
    int sum = 0;
    for (int i = 0; i < count; ++i) {
        const int id = play.cards[i];
        const int points = IsValidCardId(id) ? CardPoints(id, 0) : 0;
        if (points <= 0)
            continue;
        if (used < kPointCardLog)
            snapshot.trickPointCards[used++] = id;
        sum += points;
    }
    snapshot.trickPointCardCount = used;
    snapshot.trickPoints += sum;
    return sum;
}

int AwardTrickPoints(TableSnapshot& snapshot, int seat)
{
    const bool valid = IsValidSeat(seat);
    const int points = valid ? snapshot.trickPoints : 0;
    if (valid && points > 0)
        snapshot.seats[seat].pointsWon += points;
    // Cleared for an invalid seat too, so an unawarded trick does not leak into the next one.
    snapshot.trickPoints = 0;
    if (valid && points > 0) {
        DealStartRecord& deal = snapshot.header;
        int logged = PointLogCount(deal);
        const int pending = PendingPointCardCount(snapshot);
        // With 22 entries logged and 3 cards pending, the first two enter and the third is
        // dropped; its points were already credited above.
        for (int i = 0; i < pending && logged < kPointCardLog; ++i) {
            const int id = snapshot.trickPointCards[i];
            if (!IsValidCardId(id))
                continue;
            deal.pointLog[logged++] = PointCardEntry{seat, id};
        }
        deal.pointLogCount = logged;
    }
    std::fill(std::begin(snapshot.trickPointCards), std::end(snapshot.trickPointCards), kNoCard);
    snapshot.trickPointCardCount = 0;
    return points > 0 ? points : 0;
}

// Two passes: the entries are counted by seat first, because each place carries its owner's total
// as well as its own position. Place k belongs to log entry k, so a skipped entry leaves an unused
// place instead of moving later ones up.
std::array<PointCardPlace, kPointCardLog> LayoutPointCards(const DealStartRecord& deal)
{
    std::array<PointCardPlace, kPointCardLog> places{};
    const int count = PointLogCount(deal);
    int perSeat[kSeats] = {};
    for (int k = 0; k < count; ++k)
        if (IsValidSeat(deal.pointLog[k].seat))
            ++perSeat[deal.pointLog[k].seat];
    int seen[kSeats] = {};
    for (int k = 0; k < count; ++k) {
        const PointCardEntry& entry = deal.pointLog[k];
        if (!IsValidSeat(entry.seat) || !IsValidCardId(entry.cardId))
            continue;
        places[k] = PointCardPlace{entry.cardId, entry.seat, seen[entry.seat]++, perSeat[entry.seat]};
    }
    return places;
}

// The views mean different sides by seat count: view 2 lies on the right with three seats and at
// the top with four. In a box at (0, 0) of 800 by 600, view 0 of four seats gives (470, 450).
EnginePoint PointsTarget(int view, int seatCount, const EngineRect& area)
{
    const auto [L, T, W, H] = GameAreaBox::Of(area);
    if (seatCount == 3) {
        switch (view) {
        case 0:
            return {L + W / 2, T + 3 * H / 4};
        case 1:
            return {L + W / 4, T + H / 2 + 10};
        case 2:
            return {L + 3 * W / 4, T + H / 2 + 10};
        default:
            return {0, 0};
        }
    }
    switch (view) {
    case 0:
        return {L + W / 2 + 70, T + 3 * H / 4};
    case 1:
        return {L + W / 4, T + H / 2 + 30};
    case 2:
        return {L + W / 2 + 70, T + H / 4};
    case 3:
        return {L + 3 * W / 4, T + H / 2 + 30};
    default:
        return {0, 0};
    }
}
