// The records the game's rules object builds for the clients.

#include "rules/CVamuRules.h"

#include "rules/CardList.h"

#include <algorithm>
#include <cstring>

// Sets only the fields that BuildDealStart and BuildSnapshot share, so both zero the buffer first
// and then fill in what is their own.
void CVamuRules::BuildDealHeader(DealStartRecord& h)
{
    const TableSnapshot& r = *OwnRecord();
    std::memcpy(h.dealId, dealId_, sizeof h.dealId);
    // The raw copy may fill the field to its last byte, so that byte is forced to zero to end the
    // string.
    h.dealId[sizeof h.dealId - 1] = '\0';
    h.boutNumber = boutCounter_;
    h.baseSilver = baseSilver_;
    h.baseScore = baseScore_;
    h.allHaveFlag4 = allHave4_ ? 1 : 0;
    h.allHaveFlag4000 = allHave4000_ ? 1 : 0;
    h.leadSeat = leadSeat_;
    h.turnSeat = turnSeat_;
    h.tableStatus = status_;
    h.turnSeconds = turnSeconds_;
    h.constant90 = 90;
    h.constant3 = 3;
    std::memcpy(h.pointLog, r.header.pointLog, sizeof h.pointLog);
    h.pointLogCount = std::clamp(r.header.pointLogCount, 0, kPointCardLog);
    h.showPartner = ShowPartner() ? 1 : 0;
}

int CVamuRules::BuildDealStart(void* out, int size, int seat, bool withoutCards)
{
    if (!out || size < static_cast<int>(sizeof(DealStartRecord)))
        return 0;
    // Clears all size bytes, so the part of a larger buffer beyond the record is zero too.
    std::memset(out, 0, static_cast<size_t>(size));
    DealStartRecord& h = *static_cast<DealStartRecord*>(out);
    BuildDealHeader(h);
    // Replaces the turnSeconds that BuildDealHeader has just set, so it must stay after that call.
    h.turnSeconds = firstPlaySeconds_;
    h.turnedCard = turnedCard_;
    h.turnedCardSeat = turnedCardSeat_;
    h.handLength = kHandSize;
    h.partnerHandLength = 0;
    // After the memset each slot holds 0, which is a valid card id; -1 marks it as empty. Without
    // cards, or for an invalid seat, the slots stay -1 although handLength is still kHandSize.
    FillMinusOne(h.hand, kHandSize);
    FillMinusOne(h.partnerHand, kHandSize);
    if (!withoutCards && IsValidSeat(seat)) {
        CardsOfSeat(seat, h.hand);
        if (ShowPartner()) {
            h.partnerHandLength = kHandSize;
            CardsOfSeat(PartnerSeat(seat), h.partnerHand);
        }
    }
    return static_cast<int>(sizeof(DealStartRecord));
}

int CVamuRules::BuildSnapshot(void* out, int size, int viewerSeat, bool hideAll)
{
    if (!out || size < static_cast<int>(sizeof(TableSnapshot)))
        return 0;
    std::memset(out, 0, static_cast<size_t>(size));
    TableSnapshot& s = *static_cast<TableSnapshot*>(out);
    BuildDealHeader(s.header);
    if (IsDealRunning() && IsValidSeat(turnSeat_) && turnStarted_) {
        // The clamp stops 5 seconds short of the turn length: a difference of 42000 gives 42,
        // which a turn of 30 seconds cuts to 25.
        const int elapsed = static_cast<int>(static_cast<uint32_t>(Now() - turnStart_) / 1000);
        // Never negative, even for a turn length below 5.
        s.header.turnElapsedSeconds = std::clamp(elapsed, 0, std::max(0, turnSeconds_ - 5));
    }
    const TableSnapshot& own = *OwnRecord();
    // Copies the record from the offset to its end, every card's identity included, so the masking
    // below must come after this and works on the copy alone.
    std::memcpy(reinterpret_cast<unsigned char*>(&s) + kSnapshotGamePartOffset,
                reinterpret_cast<const unsigned char*>(&own) + kSnapshotGamePartOffset,
                sizeof(TableSnapshot) - kSnapshotGamePartOffset);
    for (int seat = 0; seat < kSeats; ++seat)
        s.seats[seat].handCount = CardsInHand(seat);

    const bool viewerValid = IsValidSeat(viewerSeat);
    const int partner = viewerValid ? PartnerSeat(viewerSeat) : -1;
    // A viewer with no cards left sees the partner's hand even when ShowPartner() is false.
    const bool partnerShown = viewerValid && (CardsInHand(viewerSeat) == 0 || ShowPartner());
    for (CardRecord& card : s.cards) {
        if (card.state != 1)
            continue;
        // viewerValid is tested before the owner because partner is -1 for an invalid viewer and
        // could match a card without an owner.
        const bool visible =
            !hideAll && viewerValid && (card.owner == viewerSeat || (card.owner == partner && partnerShown));
        if (!visible) {
            // All four fields go together, since value and suit alone would still tell which card
            // it is. Owner and state stay readable.
            card.id = -1;
            card.value = -1;
            card.suit = -1;
            card.face = -1;
        }
        card.playCount = CardsInHand(card.owner);
    }
    for (int seat = 0; seat < kSeatWords; ++seat)
        s.seatState[seat] = state_[seat];
    return static_cast<int>(sizeof(TableSnapshot));
}

int CVamuRules::BuildTableInfo(void* out, int size)
{
    if (!out || size < static_cast<int>(sizeof(TableInfoRecord)))
        return 0;
    CCardRules::BuildTableInfo(out, size);
    TableInfoRecord& info = *static_cast<TableInfoRecord*>(out);
    const TableSnapshot& own = *OwnRecord();
    std::memcpy(info.history, own.history, sizeof info.history);
    std::memcpy(info.historyTotals, own.historyTotals, sizeof info.historyTotals);
    return static_cast<int>(sizeof(TableInfoRecord));
}

bool CVamuRules::BuildResult(void* out, int size)
{
    if (!out || size < static_cast<int>(sizeof(DealResultRecord)))
        return false;
    std::memset(out, 0, sizeof(DealResultRecord));
    DealResultRecord& result = *static_cast<DealResultRecord*>(out);
    DecideNextStartSeat();
    const TableSnapshot& own = *OwnRecord();
    for (int seat = 0; seat < kSeats; ++seat) {
        result.finishPositions[seat] = own.finishPositions[seat];
        result.pointsWon[seat] = own.seats[seat].pointsWon;
        result.handCounts[seat] = CardsOfSeat(seat, result.handsLeft[seat]);
    }
    result.constant5 = 5;
    // Zero would read as seat 0 and as the drawn kind that ScoreDeal writes, so -1 stands for
    // undecided.
    result.winningSeat = -1;
    result.resultKind = -1;
    BuildBaseResult(result.base);
    return true;
}
