// The card-rules layer's own operations: message codes, card counts, the generic
// play check, bidding, and its replacements of table-base operations.

#include "rules/CCardRules.h"

#include "rules/CardList.h"

#include <algorithm>
#include <cstring>

// Provides the table operations that card games share: per-seat face counts, the check of a play,
// deal headers and bidding. A play passes through phase and turn, shape, ownership and finally
// FindCombinations, which must read it as the type it declares. PlaceBid records bids and settles
// winningBid_ and leadSeat_, reporting the end through its done flag; EndBidding is a separate
// step that opens the throw phase and hands the turn to the lead. Reset clears counts and bids
// before the next deal.
bool CCardRules::IdRangeCheck(int code)
{
    return (code >= 19840324 && code <= 19840332) || (code >= 19840335 && code <= 19840337);
}

void CCardRules::Reset(bool full)
{
    CGameTableBase::Reset(full);
    std::memset(faceCounts_, 0, sizeof faceCounts_);
    std::memset(bids_, 0, sizeof bids_);
    bidCount_ = 0;
    // The winning bid starts from the standing bid, the same value PlaceBid falls back to when
    // everybody passes.
    winningBid_ = standingBid_;
}

int CCardRules::FaceCount(int seat, int value) const
{
    if (seat < 0 || seat >= kMaxSeats || value < 0 || value >= 16)
        return 0;
    return faceCounts_[seat][value];
}

void CCardRules::CountFace(int seat, int id, int delta)
{
    // Option bits are passed as 0, so the slots do not depend on the table's options.
    const int value = CardValue(id, 0);
    if (seat < 0 || seat >= kMaxSeats || value < 0 || value >= 16)
        return;
    // Clamping at zero means that removing more cards than were counted leaves 0, so CardsInHand
    // cannot sum negative slots.
    faceCounts_[seat][value] = std::max(0, faceCounts_[seat][value] + delta);
}

int CCardRules::CardsInHand(int seat) const
{
    if (seat < 0 || seat >= kMaxSeats)
        return 0;
    int n = 0;
    for (int count : faceCounts_[seat])
        n += count;
    return n;
}

int CCardRules::PartnerSeat(int seat) const
{
    // Two steps back around the table; with four seats this is the seat opposite.
    return PreviousSeat(PreviousSeat(seat));
}

int CCardRules::CountIds(const int* ids, int n) const
{
    int count = 0;
    for (int i = 0; i < n; ++i)
        if (ids[i] >= 0 && ids[i] < totalCards_)
            ++count;
    return count;
}

bool CCardRules::AllInHandOfSeat(int seat, const int* ids, int n)
{
    for (int i = 0; i < n; ++i) {
        // Padding entries of -1 are skipped, so a list with nothing else in it passes;
        // ValidatePlay rejects empty plays earlier through PlayShapeValid.
        if (ids[i] == -1)
            continue;
        const CardRecord* record = FindCardRecord(ids[i]);
        if (!record || record->owner != seat || record->state != 1)
            return false;
    }
    return true;
}

bool CCardRules::PlayShapeValid(const CardCombo& play)
{
    if (play.count < 1 || play.count > kHandSize)
        return false;
    for (int i = 0; i < play.count; ++i) {
        if (!IsValidCardId(play.cards[i]))
            return false;
        for (int j = 0; j < i; ++j)
            if (play.cards[j] == play.cards[i])
                return false;
    }
    // Slots behind the count must be -1, because ValidatePlay later counts ids over the full array
    // and expects the same number.
    for (int i = play.count; i < kComboMaxCards; ++i)
        if (play.cards[i] != -1)
            return false;
    return true;
}

bool CCardRules::IsTurnOf(const PlayRecord& play)
{
    return (status_ & kStatusThrowPhase) != 0 && ValidSeat(play.seat) && play.seat == turnSeat_;
}

bool CCardRules::IsTurnOf(const PassRecord& pass)
{
    return (status_ & kStatusThrowPhase) != 0 && ValidSeat(pass.seat) && pass.seat == turnSeat_;
}

bool CCardRules::ValidatePlay(const PlayRecord& play)
{
    if (!(status_ & kStatusThrowPhase) || !ValidSeat(play.seat) || play.seat != turnSeat_)
        return false;
    const CardCombo& c = play.play;
    if (!PlayShapeValid(c) || !AllInHandOfSeat(play.seat, c.cards, c.count))
        return false;
    if (CountIds(c.cards, kComboMaxCards) != c.count)
        return false;
    CardComboList found{};
    // The declared type doubles as the filter for the readers, so just that kind is searched. The
    // loop below then wants an entry with exactly this type, since a non-empty list alone does not
    // prove it.
    if (!FindCombinations(play.seat, c.cards, c.count, found, c.type))
        return false;
    bool readable = false;
    for (int i = 0; i < found.count && i < kComboListCapacity; ++i)
        if (found.entries[i].type == c.type)
            readable = true;
    return readable && AllDistinct(c.cards, c.count);
}

int CCardRules::ApplyPlay(const PlayRecord&)
{
    SetStatus(kStatusThrowing);
    return 0;
}

int CCardRules::BuildHeaderOnly(void* out, int size)
{
    if (!out || size < static_cast<int>(sizeof(DealStartRecord)))
        return 0;
    // The whole buffer is zeroed, not just the header, because the full size is returned as the
    // length written.
    std::memset(out, 0, static_cast<size_t>(size));
    BuildDealHeader(*static_cast<DealStartRecord*>(out));
    return size;
}

int CCardRules::BuildSnapshot(void* out, int size, int, bool)
{
    return BuildHeaderOnly(out, size);
}

int CCardRules::BuildDealStart(void* out, int size, int, bool)
{
    return BuildHeaderOnly(out, size);
}

int CCardRules::FirstSeat()
{
    // The first bout draws its starting seat at random; later ones start from leadSeat_, which
    // bidding can change.
    if (boutCounter_ == 1)
        return RandomBelow(seats_);
    return leadSeat_;
}

// Returns 0 when the bid is refused and 1 when it is recorded, while done tells whether bidding is
// over.
int CCardRules::PlaceBid(const BidRecord& bid, bool* done)
{
    if (done)
        *done = false;
    if (bidCount_ >= kMaxBids || !ValidSeat(bid.seat))
        return 0;
    bids_[bidCount_++] = Bid{bid.seat, bid.pass ? 1 : 0, bid.value};
    const bool lowestWins = (option_ & 0x200000) != 0;
    bool finished = false;
    // A bid that reaches the limit ends bidding at once. With the lowest-wins bit the limit is
    // lowestBid_ and is reached from above; otherwise it is highestBid_.
    if (!bid.pass && (lowestWins ? bid.value <= lowestBid_ : bid.value >= highestBid_)) {
        winningBid_ = bid.value;
        leadSeat_ = bid.seat;
        finished = true;
    } else if ((option_ & 0x100000) && bidCount_ >= seats_) {
        finished = true;
        int best = -1;
        // For bids 2, pass, 3, 3 with highest wins, best moves from entry 0 to 2 and then 3, so
        // the last bidder leads.
        for (int i = 0; i < seats_; ++i) {
            if (bids_[i].pass)
                continue;
            // A later equal bid replaces an earlier one.
            if (best < 0 || (lowestWins ? bids_[i].value <= bids_[best].value
                                        : bids_[i].value >= bids_[best].value))
                best = i;
        }
        if (best >= 0) {
            winningBid_ = bids_[best].value;
            leadSeat_ = bids_[best].seat;
        } else {
            // Everybody passed, so leadSeat_ keeps its earlier seat.
            winningBid_ = standingBid_;
        }
    }
    // The turn moves on only while bidding is open; a negative turnSeat_ is replaced by the
    // bidder's seat as the starting point.
    if (!finished)
        SetTurnSeat(PreviousSeat(turnSeat_ >= 0 ? turnSeat_ : bid.seat));
    if (done)
        *done = finished;
    return 1;
}

void CCardRules::EndBidding()
{
    ClearStatusBits(kStatusBidding);
    AddStatus(kStatusThrowPhase);
    // The phase bits change before the turn is given, and the hook runs last, so it sees both
    // already updated.
    GiveTurnToLead();
    BiddingHook();
}
