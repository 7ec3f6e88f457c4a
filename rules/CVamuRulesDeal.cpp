// The deal of the game: settings, shuffle and deal, plays, passes and tricks.

#include "rules/CVamuRules.h"

#include "rules/CardList.h"
#include "rules/ComboTypes.h"

#include "platform/IniFile.h"
#include "platform/RandomSource.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kDeckCards = 108;
constexpr int kDealPasses = 27;
constexpr int kTurnedCardNumber = 15;  // the turned card is the seat's 15th card
// Added to what SetTurn receives but not to nextSeconds: with turnSeconds_ at 30 the turn is set
// to 33 while nextSeconds says 30.
constexpr int kGraceSeconds = 3;

// Unused pairs of the point-card log are {-1, -1}.
void ClearPointLog(TableSnapshot& r)
{
    for (PointCardEntry& entry : r.header.pointLog)
        entry = PointCardEntry{-1, -1};
    r.header.pointLogCount = 0;
}

}  // namespace

CVamuRules& CVamuRules::BoardRules()
{
    static CVamuRules rules;
    return rules;
}

CVamuRules& CVamuRules::SpareRules()
{
    static CVamuRules rules;
    return rules;
}

bool CVamuRules::IsGameMessage(int code)
{
    return IdRangeCheck(code) || (code >= 19840340 && code <= 19840345);
}

std::string CVamuRules::ServerIniPath()
{
    return "VaMuSvr.ini";
}

// Keeps the address without taking ownership, so the source must outlive its use here. Once set,
// it keeps ShuffleInto from making its own generator.
void CVamuRules::SetShuffleSource(platform::RandomSource& random)
{
    shuffleRandom_ = &random;
}

// Works at two depths. A full reset also restores the first-play time and forgets the chosen start
// seat; a deal reset leaves both, since StartDeal reads nextStartSeat_ later. Without a record the
// plain fields are still reset.
void CVamuRules::Reset(bool full)
{
    CCardRules::Reset(full);
    if (full) {
        firstPlaySeconds_ = 40;
        nextStartSeat_ = -1;
    }
    turnSeconds_ = 30;
    startSeat_ = -1;
    turnedCard_ = -1;
    turnedCardSeat_ = -1;
    resultKind_ = -1;
    winningSeat_ = -1;
    std::fill(std::begin(winnerFlags_), std::end(winnerFlags_), 0);
    if (!record_)
        return;
    TableSnapshot& r = *record_;
    if (full) {
        StartFullRecord(r);
        return;
    }
    // A new deal: everything of the last one goes; the history, its totals, the
    // level face and the seconds allowed per seat stay.
    int history[kSeatWords][kHistoryDeals];
    int totals[kSeatWords];
    int allowed[kSeats];
    std::memcpy(history, r.history, sizeof history);
    std::memcpy(totals, r.historyTotals, sizeof totals);
    for (int seat = 0; seat < kSeats; ++seat)
        allowed[seat] = r.seats[seat].turnSeconds;
    const int level = r.levelFace;
    // This overwrites the record, so whatever must survive is copied out above and written back
    // below; a further lasting field needs both steps.
    InitTableRecord(&r);
    std::memcpy(r.history, history, sizeof history);
    std::memcpy(r.historyTotals, totals, sizeof totals);
    for (int seat = 0; seat < kSeats; ++seat)
        r.seats[seat].turnSeconds = allowed[seat];
    r.levelFace = level;
    ClearPointLog(r);
}

void CVamuRules::StartFullRecord(TableSnapshot& record)
{
    InitTableRecord(&record);
    ClearPointLog(record);
}

void CVamuRules::ClearTableState()
{
    CCardRules::ClearTableState();
    if (record_) {
        std::memset(record_->history, 0, sizeof record_->history);
        std::memset(record_->historyTotals, 0, sizeof record_->historyTotals);
    }
    turnSeconds_ = 30;
}

int CVamuRules::PreviousSeat(int seat) const
{
    return CCardRules::PreviousSeat(seat);
}

void CVamuRules::ShuffleInto(TableSnapshot& record)
{
    if (!shuffleRandom_) {
        ownShuffleRandom_ = std::make_unique<platform::RandomSource>();
        shuffleRandom_ = ownShuffleRandom_.get();
    }
    int ids[kDeckCards];
    uint32_t keys[kDeckCards];
    for (int i = 0; i < kDeckCards; ++i) {
        ids[i] = i;
        keys[i] = shuffleRandom_->Below(108000);
    }
    // Exchange sort by descending key; equal keys are never swapped.
    for (int i = 0; i < kDeckCards; ++i)
        for (int j = i + 1; j < kDeckCards; ++j)
            if (keys[j] > keys[i]) {
                // Key and id move together. Keys 5, 9, 7 for ids 0, 1, 2 become 9, 7, 5, which
                // leaves the ids as 1, 2, 0.
                std::swap(keys[i], keys[j]);
                std::swap(ids[i], ids[j]);
            }
    for (int k = 0; k < kDeckCards; ++k) {
        CardRecord& card = record.cards[k];
        card.id = ids[k];
        card.value = CardValue(ids[k], 0);
        card.suit = CardSuit(ids[k], 0);
        card.face = CardFace(ids[k], 0);
        // A card's state rises as the deal goes on: 0 in the deck, 1 in a hand, 2 on the current
        // trick, 3 played and cleared away.
        card.state = 0;
        card.owner = -1;
        card.position = k;
        card.playCount = 0;
    }
}

// Needs a record in place. The start seat, the shuffle and the zeroed counters come before the
// deal loop, because DealCard takes the card at index cardsDealt and adds to the face counts.
// Returns the seat that leads.
int CVamuRules::StartDeal()
{
    const std::string ini = ServerIniPath();
    firstPlaySeconds_ = std::max(0, platform::IniGetInt(ini, "throwwait", "throwtime", 40));
    turnSeconds_ = std::max(0, platform::IniGetInt(ini, "throwwait", "firstthrowtime", 30));
    TableSnapshot& r = *OwnRecord();
    for (SeatBlock& block : r.seats)
        block.turnSeconds = turnSeconds_;

    r.cardsDealt = 0;
    std::memset(faceCounts_, 0, sizeof faceCounts_);
    startSeat_ = IsValidSeat(nextStartSeat_) ? nextStartSeat_ : RandomBelow(kSeats);

    ShuffleInto(r);

    // Only the first bout has a turned card, and its holder leads. Later deals leave card and seat
    // at -1 and the start seat leads.
    const bool firstDeal = boutCounter_ == 1;
    turnedCard_ = -1;
    turnedCardSeat_ = firstDeal ? RandomBelow(kSeats) : -1;
    int received[kSeats] = {};
    for (int pass = 0; pass < kDealPasses; ++pass) {
        int seat = startSeat_;
        for (int i = 0; i < kSeats; ++i) {
            const int id = DealCard(seat);
            if (++received[seat] == kTurnedCardNumber && seat == turnedCardSeat_)
                turnedCard_ = id;
            seat = PreviousSeat(seat);
        }
    }
    leadSeat_ = firstDeal ? turnedCardSeat_ : startSeat_;
    SetTurn(leadSeat_, firstPlaySeconds_ + kGraceSeconds);
    return leadSeat_;
}

int CVamuRules::DealCard(int seat)
{
    TableSnapshot& r = *OwnRecord();
    if (!IsValidSeat(seat) || r.cardsDealt < 0 || r.cardsDealt >= kDeckCards)
        return -1;
    CardRecord& card = r.cards[r.cardsDealt];
    card.state = 1;
    card.owner = seat;
    card.position = 0;
    CountFace(seat, card.id, 1);
    ++r.cardsDealt;
    return card.id;
}

// Moves a card from hand to hand, so state 1 is required and kept. The checks come before the
// first write, which means a refused move leaves owner and counts alone.
bool CVamuRules::MoveCard(int fromSeat, int toSeat, int id)
{
    CardRecord* card = FindCardRecord(id);
    if (!card || !IsValidSeat(toSeat) || card->owner != fromSeat || card->state != 1)
        return false;
    card->owner = toSeat;
    CountFace(fromSeat, id, -1);
    CountFace(toSeat, id, 1);
    return true;
}

// The records stand in shuffled order, so an id is no index and the search is linear. Writes
// through the pointer change the table itself.
CardRecord* CVamuRules::FindCardRecord(int id)
{
    if (!IsValidCardId(id))
        return nullptr;
    for (CardRecord& card : OwnRecord()->cards)
        if (card.id == id)
            return &card;
    return nullptr;
}

// Writes owner and state as given and does not adjust the face counts; a caller that moves cards
// this way has to do that.
bool CVamuRules::SetCardState(int id, int owner, int state)
{
    CardRecord* card = FindCardRecord(id);
    if (!card)
        return false;
    card->owner = owner;
    card->state = state;
    return true;
}

// The list needs room for kHandSize entries; unused ones are -1. The ids come in deal order, not
// sorted.
int CVamuRules::CardsOfSeat(int seat, int* list)
{
    FillMinusOne(list, kHandSize);
    int n = 0;
    for (const CardRecord& card : OwnRecord()->cards)
        if (card.owner == seat && card.state == 1 && n < kHandSize)
            list[n++] = card.id;
    return n;
}

void CVamuRules::AddTrickPoints(int id)
{
    const int points = CardPoints(id, 0);
    if (points <= 0)
        return;
    TableSnapshot& r = *OwnRecord();
    // A full list stops the logging but not the counting, so trickPoints stays complete when the
    // cards no longer fit.
    if (r.trickPointCardCount >= 0 && r.trickPointCardCount < kPointCardLog)
        r.trickPointCards[r.trickPointCardCount++] = id;
    r.trickPoints += points;
}

// Books the trick to the seat and empties the pile, so a second call returns 0. For an invalid
// seat the points are cleared without being booked, yet the total is still returned.
int CVamuRules::AwardTrick(int seat)
{
    TableSnapshot& r = *OwnRecord();
    const int total = r.trickPoints;
    if (IsValidSeat(seat)) {
        r.seats[seat].pointsWon += total;
        const int n = std::clamp(r.trickPointCardCount, 0, kPointCardLog);
        for (int i = 0; i < n && r.header.pointLogCount < kPointCardLog; ++i)
            r.header.pointLog[r.header.pointLogCount++] = PointCardEntry{seat, r.trickPointCards[i]};
    }
    r.trickPoints = 0;
    r.trickPointCardCount = 0;
    FillMinusOne(r.trickPointCards, kPointCardLog);
    return total;
}

// Runs when the turn reaches a seat: its earlier play leaves the trick, state 2 to 3, and becomes
// its latestPlay.
void CVamuRules::RetirePlayOfSeat(int seat)
{
    if (!IsValidSeat(seat))
        return;
    TableSnapshot& r = *OwnRecord();
    bool onTrick = false;
    for (const CardRecord& card : r.cards)
        if (card.owner == seat && card.state == 2)
            onTrick = true;
    if (!onTrick)
        return;
    // The first retirement after a won trick wipes the lists of all seats; later ones replace just
    // this seat's list.
    if (r.newTrick) {
        for (auto& list : r.latestPlay)
            FillMinusOne(list, kHandSize);
        r.newTrick = 0;
    } else {
        FillMinusOne(r.latestPlay[seat], kHandSize);
    }
    int n = 0;
    for (CardRecord& card : r.cards) {
        if (card.owner != seat || card.state != 2)
            continue;
        card.state = 3;
        if (n < kHandSize)
            r.latestPlay[seat][n++] = card.id;
    }
}

void CVamuRules::RetireTrick()
{
    for (CardRecord& card : OwnRecord()->cards)
        if (card.state == 2)
            card.state = 3;
}

// Both seats are checked before the comparison, because two unset seats of -1 would otherwise
// count as a match.
bool CVamuRules::IsTurnOf(const PlayRecord& play)
{
    return (status_ & kStatusThrowing) == kStatusThrowing && IsValidSeat(play.seat) && IsValidSeat(turnSeat_) &&
           play.seat == turnSeat_;
}

bool CVamuRules::IsTurnOf(const PassRecord& pass)
{
    return (status_ & kStatusThrowing) == kStatusThrowing && IsValidSeat(pass.seat) && IsValidSeat(turnSeat_) &&
           pass.seat == turnSeat_;
}

// The request names its own reading of the cards, and it counts only if the recognition finds the
// same type, mask, value and count. A play therefore can't claim a higher value than its cards
// give. After that it has to beat the table.
bool CVamuRules::ValidatePlay(const PlayRecord& request)
{
    if (!IsTurnOf(request))
        return false;
    const CardCombo& play = request.play;
    // The request's shape first: count 1..27, exactly that many distinct ids, the
    // rest -1; then every card must be in the seat's hand.
    if (!PlayShapeValid(play) || !AllInHandOfSeat(request.seat, play.cards, play.count))
        return false;
    if (CountValidIds(play.cards, kComboMaxCards) != play.count)
        return false;

    const TableSnapshot& r = *OwnRecord();
    int list[kHandSize];
    FillMinusOne(list, kHandSize);
    std::copy(play.cards, play.cards + play.count, list);
    CardComboList found{};
    if (!FindAllCombinations(request.seat, list, kHandSize, found, r.lastPlay, play.type))
        return false;
    bool readable = false;
    for (int i = 0; i < found.count && i < kComboListCapacity; ++i) {
        const CardCombo& e = found.entries[i];
        if (e.type == play.type && e.beatMask == play.beatMask && e.value == play.value &&
            e.count == play.count)
            readable = true;
    }
    if (!readable)
        return false;
    if (r.lastPlaySeat == -1)
        return play.type != kPlayComposite;
    if (!CanBeat(r.lastPlay, play))
        return false;
    // A run meets a run of its own kind only at equal length: three pairs (count 6) are not
    // answered by four pairs (count 8).
    const bool sameRun = (play.type == kPlayStraight || play.type == kPlayPairRun) &&
                         r.lastPlay.type == play.type;
    return !sameRun || r.lastPlay.count == play.count;
}

// Expects a play that ValidatePlay has accepted. The cards go from hand to trick here; AfterPlay
// then decides who is next.
int CVamuRules::ApplyPlay(const PlayRecord& request)
{
    const int seat = request.seat;
    if (!IsValidSeat(seat))
        return 0;
    TableSnapshot& r = *OwnRecord();
    const CardCombo& play = request.play;
    r.lastPlaySeat = seat;
    r.lastPlay = play;

    // The last four digits of a composite's value tell how many leading cards form its low part.
    // 412 gives kind 12 and 4 cards, 735 gives kind 35 and 3, 551 gives kind 51 and 5 - 2 = 3;
    // other kinds give 0.
    int lowPart = 0;
    if (play.type == kPlayComposite) {
        const int low = play.value % 10000;
        const int kind = low % 100;
        if (kind >= 1 && kind <= 29)
            lowPart = low / 100;
        else if (kind >= 30 && kind <= 39)
            lowPart = 3;
        else if (kind >= 50 && kind <= 59)
            lowPart = low / 100 - 2;
    }
    const int count = std::clamp(play.count, 0, kComboMaxCards);
    for (int i = 0; i < count && play.cards[i] != -1; ++i) {
        CardRecord* card = FindCardRecord(play.cards[i]);
        if (!card)
            continue;
        card->state = 2;
        card->owner = seat;
        // With lowPart 3 the positions run -1, 0, 1, 3, 4, so the gap at 2 falls between the two
        // parts.
        card->position = i < lowPart ? i - 1 : i;
        card->playCount = play.count;
        CountFace(seat, card->id, -1);
        AddTrickPoints(card->id);
    }
    ChargeClock(seat, turnSeconds_);
    if (state_[seat] & kSeatStateFlagged)
        ++r.seats[seat].flaggedPlays;
    SetStatus(kStatusThrowing);
    return 0;
}

int CVamuRules::ChargeClock(int seat, int turnSeconds)
{
    if (!IsValidSeat(seat))
        return 0;
    SeatBlock& block = OwnRecord()->seats[seat];
    // The unsigned cast keeps the difference right when the tick counter wraps: from 0xFFFFFF00 to
    // 0x00000700 is 2048, which counts as 2 seconds. The fraction is dropped.
    block.usedSeconds += static_cast<int>(static_cast<uint32_t>(Now() - statusTick_) / 1000);
    block.turnSeconds = turnSeconds;
    return 0;
}

int CVamuRules::SidePoints(int seat)
{
    if (!IsValidSeat(seat))
        return 0;
    const TableSnapshot& r = *OwnRecord();
    return r.seats[seat].pointsWon + r.seats[PartnerSeat(seat)].pointsWon;
}

// Also called for seats that are skipped for want of cards, so their last play leaves the trick as
// well.
void CVamuRules::PassTurnTo(int seat)
{
    SetTurn(seat, turnSeconds_ + kGraceSeconds);
    RetirePlayOfSeat(seat);
}

// Follows ApplyPlay, as it relies on the cards having left the hand. Returns 1 when the deal is
// over, otherwise 0 with the next seat filled in.
int CVamuRules::AfterPlay(PlayRecord& play)
{
    const int s = play.seat;
    if (!IsValidSeat(s))
        return 0;
    TableSnapshot& r = *OwnRecord();
    r.passCount[s] = 0;
    if (CardsInHand(s) == 0 && !r.outFlags[s]) {
        r.outFlags[s] = 1;
        int out = 0;
        for (int flag : r.outFlags)
            out += flag != 0;
        r.finishPositions[s] = out;
        play.finishPosition = out;
        const int own = SidePoints(s);
        const int other = SidePoints(PreviousSeat(s));
        // For the first seat out, 105 points against 35 end the deal but 105 against 30 do not;
        // the second seat out needs 135.
        if ((out == 1 && own >= 100 && other > 30) || (out == 2 && own >= 135 && other > 30)) {
            resultKind_ = 1;
            winningSeat_ = s;
            play.nextSeat = PreviousSeat(s);
            return 1;
        }
    }
    if (CardsInHand(s) > 0 || CardsInHand(PartnerSeat(s)) > 0) {
        int next = s;
        for (int i = 0; i < kSeats; ++i) {  // seats without cards are passed over
            next = PreviousSeat(next);
            PassTurnTo(next);
            if (CardsInHand(next) > 0)
                break;
        }
        play.nextSeat = next;
        play.nextSeconds = turnSeconds_;
        return 0;
    }
    // With both partners out of cards the trick goes to this seat at once; nobody gets to answer.
    AwardTrick(s);
    return 1;
}

bool CVamuRules::ValidatePass(const PassRecord& pass)
{
    return IsTurnOf(pass) && OwnRecord()->lastPlaySeat != -1;
}

// Gives the turn on or closes the trick. Returns 0 when play continues, 1 when the won trick ends
// the deal.
int CVamuRules::Pass(PassRecord& pass)
{
    TableSnapshot& r = *OwnRecord();
    const int s = pass.seat;
    if (!IsValidSeat(s) || !IsValidSeat(r.lastPlaySeat))
        return -1;  // nothing to pass on while leading
    ++r.passCount[s];
    const int w = r.lastPlaySeat;
    int next = s;
    bool trickWon = false;
    for (int i = 0; i < kSeats; ++i) {
        next = PreviousSeat(next);
        PassTurnTo(next);
        // The winner is tested before the hand size, so a seat that went out with the standing
        // play still takes the trick.
        if (next == w) {
            trickWon = true;
            break;
        }
        if (CardsInHand(next) > 0) {
            pass.nextSeat = next;
            pass.newTrick = 0;
            pass.nextSeconds = turnSeconds_;
            return 0;
        }
    }
    if (!trickWon)
        PassTurnTo(w);
    pass.trickWinner = w;
    pass.trickPoints = AwardTrick(w);
    if (CheckEarlyEnd(w))
        return 1;
    // -1 opens the table: ValidatePlay then asks for no beating and ValidatePass refuses.
    r.lastPlaySeat = -1;
    ClearCombo(r.lastPlay);
    // Done before the PassTurnTo below, which then finds no card of the leader to retire.
    RetireTrick();
    pass.newTrick = 1;
    r.newTrick = 1;
    int leader = w;
    if (CardsInHand(w) == 0) {
        leader = PartnerSeat(w);
        PassTurnTo(leader);
    }
    pass.nextSeat = leader;
    pass.nextSeconds = turnSeconds_;
    return 0;
}

int CVamuRules::SeatOfPosition(int position) const
{
    if (!record_ || position < 1)
        return -1;
    for (int seat = 0; seat < kSeats; ++seat)
        if (record_->finishPositions[seat] == position)
            return seat;
    return -1;
}

int CVamuRules::FirstSeatOut() const
{
    return SeatOfPosition(1);
}

// Compares by kind of card, not by id: ids that agree modulo kCardsPerDeck are copies of one card,
// and each kind has to turn up decks_ times.
bool CVamuRules::CheckDeck() const
{
    if (!record_)
        return false;
    int counts[kCardsPerDeck] = {};
    for (const CardRecord& card : record_->cards) {
        if (!IsValidCardId(card.id))
            return false;
        ++counts[card.id % kCardsPerDeck];
    }
    for (int count : counts)
        if (count != decks_)
            return false;
    return true;
}
