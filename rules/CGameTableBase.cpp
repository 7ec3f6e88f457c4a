/*
 * Keeps the seat, side, turn, status and countdown state of one game table and answers timing
 * questions about it. Open stores the configuration and sets the table waiting; Reset and
 * ClearTableState blank it to different depths through the same two clearing helpers. Turn changes
 * pass through MoveTurn, which books thinking time, and status changes stamp a tick; the timeout,
 * stall and idle tests compare such stamps with a replaceable clock. Tick differences are taken as
 * unsigned 32-bit values, so they stay right across one wrap of the counter. The turn limit comes
 * from SetTurn, so call it before relying on the turn timeout tests.
 */
#include "rules/CGameTableBase.h"

#include "rules/CardList.h"

#include "platform/Clock.h"
#include "platform/RandomSource.h"

#include <algorithm>
#include <cstring>

CGameTableBase::CGameTableBase() : CGameTableBase(-1, -1, 1, 4, 0, 0, 3) {}

// The seat count is clamped to 1..kMaxSeats, which lets later loops over seats_ index the fixed
// per-seat arrays without a further check. The clock and the three allocations must exist before
// the body runs, because Reset reads the clock and writes through params_ and seatCopies_.
CGameTableBase::CGameTableBase(int roomId, int tableNumber, int levelScale, int seats, int option,
                               int extra, int /*unused*/)
    : roomId_(roomId),
      tableNumber_(tableNumber),
      levelScale_(levelScale),
      seats_(std::clamp(seats, 1, kMaxSeats)),
      option_(option),
      extra_(extra),
      clock_(&platform::SystemClock()),
      config_(std::make_unique<TableConfig>()),
      params_(std::make_unique<BoutParams>()),
      seatCopies_(std::make_unique<SeatCopy[]>(kMaxSeats))
{
    extraResult_ = -1;
    OnConstruct();
    // Qualified because virtual dispatch does not reach a derived override while the base is still
    // being constructed.
    CGameTableBase::Reset(true);
    CGameTableBase::ClearConfig();
    std::memset(seatCopies_.get(), 0, sizeof(SeatCopy) * kMaxSeats);
}

CGameTableBase::~CGameTableBase() = default;

void CGameTableBase::SetClock(platform::Clock& clock)
{
    clock_ = &clock;
}

void CGameTableBase::SetRandomSource(platform::RandomSource& random)
{
    random_ = &random;
}

// A missing source is created on the first draw with n above 0 and then kept, so a source set
// earlier through SetRandomSource is used without building one here.
int CGameTableBase::RandomBelow(int n)
{
    if (n <= 0)
        return 0;
    if (!random_) {
        ownRandom_ = std::make_unique<platform::RandomSource>();
        random_ = ownRandom_.get();
    }
    return static_cast<int>(random_->Below(static_cast<uint32_t>(n)));
}

uint32_t CGameTableBase::Now() const
{
    return clock_->TickCount();
}

const BoutParams& CGameTableBase::Params() const
{
    return *params_;
}

const TableConfig& CGameTableBase::Config() const
{
    return *config_;
}

// ---- Configuration and reset.

void CGameTableBase::Open(const TableConfig& config)
{
    *config_ = config;
    // The counter starts from the configuration, so NoBoutYet is false right after opening if that
    // field is not zero.
    boutCounter_ = config_->Field(kConfigInitialBouts);
    lastActivity_ = Now();
    statusTick_ = lastActivity_;
    status_ = kStatusWaiting;
}

// Zeroes the bytes in place and keeps the allocation, so TableConfig has to remain a type that may
// be cleared with memset.
void CGameTableBase::ClearConfig()
{
    std::memset(config_.get(), 0, sizeof(TableConfig));
}

bool CGameTableBase::FixedBaseScoreMode() const
{
    return config_->Field(kConfigFixedMode) != 0;
}

int CGameTableBase::ConfigFixedMode() const
{
    return config_->Field(kConfigFixedMode);
}

// Clearing boutCounter_ makes NoBoutYet true again, and clearing firstBout_ is what ends a mark
// left by SetFirstBoutMark.
void CGameTableBase::ClearBoutFields()
{
    allHave2_ = allHave4_ = allHave4000_ = false;
    *params_ = BoutParams{};
    baseScore_ = 0;
    baseSilver_ = 0;
    firstBout_ = false;
    boutCounter_ = 0;
    leadSeat_ = 0;
    tableStartTick_ = Now();
}

void CGameTableBase::ClearDealFields(bool keepSeatStates)
{
    status_ = 0;
    statusTick_ = Now();
    // -1 means nobody has the turn. Together with turnStarted_ being false, it keeps the next
    // MoveTurn from booking time against a seat of the previous deal.
    turnSeat_ = -1;
    lastActivity_ = 0;
    turnStart_ = 0;
    turnStarted_ = false;
    boutStartTick_ = 0;
    boutStarted_ = false;
    turnTimeoutMs_ = 0;
    for (int seat = 0; seat < kMaxSeats; ++seat) {
        thinkingMs_[seat] = 0;
        seatTurnStart_[seat] = 0;
        seatHadTurn_[seat] = false;
        events_[seat] = 0;
        subsidy_[seat] = 0;
        if (!keepSeatStates)
            state_[seat] = 0;
        for (bool& agreed : agreement_[seat])
            agreed = false;
    }
    endCode_ = 0;
    extraResult_ = -1;
    countdownStart_ = 0;
    countdownSeconds_ = 0;
    boutStartSeconds_ = 0;
}

// A partial reset clears the deal, its id, the seat copies and the online record, but leaves
// players, sides, property words and bout fields. A full reset also destroys the players and
// empties the seats.
void CGameTableBase::Reset(bool full)
{
    if (full) {
        players_.clear();  // seat pointers and looker-on entries are reset below
        for (auto& lookers : lookersOn_)
            lookers.clear();
        for (int seat = 0; seat < kMaxSeats; ++seat) {
            seatPlayer_[seat] = nullptr;
            property_[seat] = 0;
            second_[seat] = 0;
            side_[seat] = -1;
            leaveTick_[seat] = 0;
            leftOnce_[seat] = false;
            notReady_[seat] = 0;
        }
        host_ = 0;
        hostChanged_ = false;
        ClearBoutFields();
        lastDealValue_ = 0;
        madeUpNames_.reset();
        madeUpPairs_.reset();
    }
    std::memset(dealId_, 0, sizeof dealId_);
    ClearDealFields(false);
    std::memset(seatCopies_.get(), 0, sizeof(SeatCopy) * kMaxSeats);
    // onlineRecord_ has its own lock, separate from the table lock.
    ScopedLock lock(onlineLock_);
    onlineRecord_.reset();
}

void CGameTableBase::ClearTableState()
{
    // Players, seats, their state words and the deal id stay.
    ClearBoutFields();
    ClearDealFields(true);
}

// ---- Per-seat accessors.

int CGameTableBase::SeatProperty(int seat) const
{
    return ValidSeat(seat) ? property_[seat] : 0;
}

int CGameTableBase::SeatSecondWord(int seat) const
{
    return ValidSeat(seat) ? second_[seat] : 0;
}

void CGameTableBase::SetSeatWords(int seat, int property, int second)
{
    if (!ValidSeat(seat))
        return;
    property_[seat] = property;
    second_[seat] = second;
}

int CGameTableBase::SeatStateWord(int seat) const
{
    return ValidSeat(seat) ? state_[seat] : 0;
}

void CGameTableBase::SetSeatStateWord(int seat, int word)
{
    if (ValidSeat(seat))
        state_[seat] = word;
}

int CGameTableBase::SideOf(int seat) const
{
    return ValidSeat(seat) ? side_[seat] : -1;
}

void CGameTableBase::SetSide(int seat, int side)
{
    if (ValidSeat(seat))
        side_[seat] = side;
}

int CGameTableBase::ThinkingMs(int seat) const
{
    if (!ValidSeat(seat))
        return 0;
    // The total is kept in 64 bits and capped here, so a very long sum reads as INT32_MAX instead
    // of turning negative.
    return static_cast<int>(std::min<int64_t>(thinkingMs_[seat], INT32_MAX));
}

int CGameTableBase::SeatEvents(int seat) const
{
    return ValidSeat(seat) ? events_[seat] : 0;
}

int CGameTableBase::NotReadyCount(int seat) const
{
    return ValidSeat(seat) ? notReady_[seat] : 0;
}

void CGameTableBase::SetAgreement(int seat, int other, bool agreed)
{
    // The entry has a direction: seat agreeing with other does not set the reverse entry.
    if (ValidSeat(seat) && ValidSeat(other))
        agreement_[seat][other] = agreed;
}

void CGameTableBase::StampLeaving(int seat)
{
    if (!ValidSeat(seat))
        return;
    leaveTick_[seat] = Now();
    // A separate flag is needed because 0 is also a possible tick value, so leaveTick_ alone
    // cannot show that nobody has left.
    leftOnce_[seat] = true;
}

int CGameTableBase::Subsidy(int seat) const
{
    return ValidSeat(seat) ? subsidy_[seat] : 0;
}

// An invalid seat yields the copy of seat 0, since a reference must refer to something; check the
// seat first if the difference matters.
const SeatCopy& CGameTableBase::SeatCopyAt(int seat) const
{
    return seatCopies_[ValidSeat(seat) ? seat : 0];
}

bool CGameTableBase::AnySeatProperty(int bit) const
{
    for (int seat = 0; seat < seats_; ++seat)
        if (property_[seat] & bit)
            return true;
    return false;
}

bool CGameTableBase::AnySecondWord(int bit) const
{
    for (int seat = 0; seat < seats_; ++seat)
        if (second_[seat] & bit)
            return true;
    return false;
}

// ---- Sides.

int CGameTableBase::SideCount() const
{
    // Holds the distinct sides met so far. Sides 0, 1, 0, 1 give 2; a seat with a negative side
    // has none and is skipped.
    int seen[kMaxSeats];
    int n = 0;
    for (int seat = 0; seat < seats_; ++seat) {
        if (side_[seat] < 0)
            continue;
        if (std::find(seen, seen + n, side_[seat]) == seen + n)
            seen[n++] = side_[seat];
    }
    return n;
}

int CGameTableBase::SeatsOfSide(int side, int* out) const
{
    int n = 0;
    for (int seat = 0; seat < seats_; ++seat)
        if (side_[seat] == side)
            out[n++] = seat;
    return n;
}

// Seats without a side (-1) are included when side is 0 or more.
int CGameTableBase::SeatsNotOfSide(int side, int* out) const
{
    int n = 0;
    for (int seat = 0; seat < seats_; ++seat)
        if (side_[seat] != side)
            out[n++] = seat;
    return n;
}

// Steps through at most seats_ - 1 other seats, so the starting seat is never its own answer. With
// four seats on sides 0, 1, 0, 1, seat 0 first reaches seat 3, the answer for the other side, then
// seat 2, the answer for its own.
int CGameTableBase::NextSeatBySide(int seat, bool sameSide) const
{
    if (!ValidSeat(seat))
        return -1;
    int next = seat;
    for (int i = 1; i < seats_; ++i) {
        next = PreviousSeat(next);
        if ((side_[next] == side_[seat]) == sameSide)
            return next;
    }
    return -1;
}

int CGameTableBase::NextSeatSameSide(int seat) const
{
    return NextSeatBySide(seat, true);
}

int CGameTableBase::NextSeatOtherSide(int seat) const
{
    return NextSeatBySide(seat, false);
}

void CGameTableBase::EachSeatOwnSide()
{
    for (int seat = 0; seat < seats_; ++seat)
        side_[seat] = seat;
}

// The mark is set while the counter is 1 and then stays, even if the counter moves on, until the
// bout fields are cleared.
int CGameTableBase::SetFirstBoutMark(int* boutCounter)
{
    if (boutCounter_ == 1)
        firstBout_ = true;
    if (boutCounter)
        *boutCounter = boutCounter_;
    return firstBout_ ? 1 : 0;
}

// ---- Turn.

void CGameTableBase::MoveTurn(int seat, uint32_t now)
{
    // The outgoing seat is charged before turnStart_ is overwritten. The cast keeps the difference
    // in 32 bits: a start of 0xFFFFFF00 and a now of 0x100 give 512 ms.
    if (ValidSeat(turnSeat_) && turnStarted_)
        thinkingMs_[turnSeat_] += static_cast<uint32_t>(now - turnStart_);
    turnSeat_ = seat;
    turnStart_ = now;
    turnStarted_ = true;
    lastActivity_ = now;
}

// Restarts the turn even when the seat already has it, booking the time used so far, and sets a
// new limit; SetTurnSeat does neither.
void CGameTableBase::SetTurn(int seat, int seconds)
{
    const uint32_t now = Now();
    MoveTurn(seat, now);
    if (ValidSeat(seat)) {
        seatTurnStart_[seat] = now;
        seatHadTurn_[seat] = true;
    }
    // One second is added to the allowance: 30 gives 31000 ms, and zero or a negative value gives
    // 1000 ms. The 64-bit product is capped so that it cannot wrap into a short limit.
    const int64_t ms = 1000 * static_cast<int64_t>(std::max(seconds, 0)) + 1000;
    turnTimeoutMs_ = static_cast<uint32_t>(std::min<int64_t>(ms, UINT32_MAX));
}

// Leaves the timeout and the seat's own turn start as they were, and does nothing if the seat
// already has the turn.
void CGameTableBase::SetTurnSeat(int seat)
{
    if (seat != turnSeat_)
        MoveTurn(seat, Now());
}

// Moves only the activity stamp that TurnSeatWhenTimedOut reads; the turn's start stays, so the
// turn limit is not extended.
void CGameTableBase::StampTurnClock()
{
    lastActivity_ = Now();
}

int CGameTableBase::PreviousSeat(int seat) const
{
    if (seat < 0)
        return -1;
    // Adding seats_ first keeps the left operand of % from going negative: with four seats, seat 0
    // gives 3.
    return (seat + seats_ - 1) % seats_;
}

int CGameTableBase::NextSeat(int seat) const
{
    if (seat < 0)
        return -1;
    return (seat + 1) % seats_;
}

void CGameTableBase::GiveTurnToLead()
{
    SetTurnSeat(leadSeat_);
}

int CGameTableBase::FirstSeat()
{
    return RandomBelow(seats_);
}

// Only draws a seat; storing it as the lead is left to the caller.
int CGameTableBase::LeadSeatAfterDeal()
{
    return RandomBelow(seats_);
}

// ---- Status word.

int CGameTableBase::AddStatus(int bits)
{
    status_ |= bits;
    // The stamp is renewed even if no bit changes, which is how StampStatus, adding 0, restarts
    // the idle and stall periods.
    statusTick_ = Now();
    return status_;
}

int CGameTableBase::ClearStatusBits(int bits)
{
    status_ &= ~bits;
    statusTick_ = Now();
    return status_;
}

int CGameTableBase::SetStatus(int word)
{
    status_ = word;
    statusTick_ = Now();
    return status_;
}

// ---- Timing tests.

bool CGameTableBase::IsTurnTimedOut() const
{
    // With no limit set yet, turnTimeoutMs_ is 0 and this is true at once.
    return static_cast<uint32_t>(Now() - turnStart_) >= turnTimeoutMs_;
}

bool CGameTableBase::IsSeatTimedOut(int seat) const
{
    if (!ValidSeat(seat))
        return false;
    if (state_[seat] & kSeatStateTimedOut)
        return true;
    // A seat that never had the turn has no turn start to measure from.
    if (!seatHadTurn_[seat])
        return false;
    // Measured against the table's current limit, which the latest SetTurn may have set for
    // another seat.
    return static_cast<uint32_t>(Now() - seatTurnStart_[seat]) > turnTimeoutMs_;
}

bool CGameTableBase::IsTableStalled() const
{
    const uint32_t now = Now();
    // A running deal gets twice the turn limit plus ten seconds: 31000 ms gives 72000 ms. The 2ull
    // makes the sum 64-bit, so a large limit cannot wrap. Otherwise two minutes without a status
    // stamp count as stalled.
    if (IsDealRunning())
        return static_cast<uint32_t>(now - turnStart_) >= 2ull * turnTimeoutMs_ + 10000;
    return static_cast<uint32_t>(now - statusTick_) > 120000;
}

bool CGameTableBase::IsIdleTooLong() const
{
    return config_->Field(kConfigIdleCheck) != 0 && static_cast<uint32_t>(Now() - statusTick_) > 60000;
}

// Answers with the turn seat in place of the given one once the table has been silent for longer
// than the given seconds; that is -1 if nobody has the turn.
int CGameTableBase::TurnSeatWhenTimedOut(int seat, int seconds) const
{
    const int64_t limit = 1000 * static_cast<int64_t>(seconds);
    if (seat != turnSeat_ && static_cast<int64_t>(static_cast<uint32_t>(Now() - lastActivity_)) > limit)
        return turnSeat_;
    return seat;
}

// True only between deals, before any bout is counted, with the configuration field set and after
// a recorded leaving that is still within the given seconds.
bool CGameTableBase::SeatLeftRecently(int seat, int seconds) const
{
    if (!ValidSeat(seat) || IsDealRunning() || !NoBoutYet())
        return false;
    if (config_->Field(kConfigKeepLeftSeat) == 0 || !leftOnce_[seat])
        return false;
    return static_cast<int64_t>(static_cast<uint32_t>(Now() - leaveTick_[seat])) <
           1000 * static_cast<int64_t>(seconds);
}

bool CGameTableBase::WithinBoutSeconds(int seconds) const
{
    if (seconds == 0 || !boutStarted_)
        return false;
    return static_cast<int64_t>(static_cast<uint32_t>(Now() - boutStartTick_)) <
           1000 * static_cast<int64_t>(seconds);
}

bool CGameTableBase::BoutElapsed(int* seconds, int* minutes) const
{
    int s = 0;
    int m = 0;
    bool running = boutStarted_;
    if (running) {
        s = static_cast<int>(static_cast<uint32_t>(Now() - boutStartTick_) / 1000);
        // The limit caps the elapsed seconds: a larger value is not a real bout.
        const int limit = params_->boutTimeLimit > 0 ? params_->boutTimeLimit : 60000;
        if (s > limit)
            s = 0;
        // Minutes are the whole elapsed time, not a remainder: 125 seconds give s = 125 and m = 2.
        // Past the limit both are 0, yet the result is still true.
        m = s / 60;
    }
    if (seconds)
        *seconds = s;
    if (minutes)
        *minutes = m;
    return running;
}

int CGameTableBase::SideRelation(int a, int b) const
{
    if (a == b)
        return -a;
    return SideOf(a) != SideOf(b) ? 1 : 0;
}

bool CGameTableBase::SeatMarked(int seat) const
{
    return ValidSeat(seat) && (state_[seat] & kSeatStateMarked) != 0;
}

bool CGameTableBase::SeatBit10(int seat) const
{
    return ValidSeat(seat) && (state_[seat] & kSeatStateBit10) != 0;
}

int CGameTableBase::CountSeatEvent(int seat)
{
    if (!ValidSeat(seat))
        return 0;
    return ++events_[seat];
}

int CGameTableBase::MarkReady(int seat)
{
    if (ValidSeat(seat))
        state_[seat] |= kSeatStateReady;
    return seat;
}

// ---- Countdown.

bool CGameTableBase::StartCountdown(int seconds)
{
    // Refused while one is running, and running means a nonzero length, not time left: an expired
    // countdown blocks a new one until it is cleared. The base hook returns false, so a derived
    // class has to enable countdowns.
    if (!CountdownHook() || seconds <= 0 || CountdownRunning())
        return false;
    countdownStart_ = Now();
    countdownSeconds_ = seconds;
    return true;
}

int CGameTableBase::CountdownSecondsLeft() const
{
    const int since = static_cast<int>(static_cast<uint32_t>(Now() - countdownStart_) / 1000);
    // At least one second counts as gone, so a countdown of 10 shows 9 from the start. Once
    // nothing is left the answer is 2, never 0 or less.
    const int left = countdownSeconds_ - std::max(1, since);
    return left > 0 ? left : 2;
}

void CGameTableBase::ClearCountdown()
{
    countdownStart_ = 0;
    countdownSeconds_ = 0;
}
