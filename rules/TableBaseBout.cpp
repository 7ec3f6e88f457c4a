// Bout start, deal end and the result records of the table base.

#include "rules/CGameTableBase.h"

#include "framework/util/KvlUtil.h"

#include <algorithm>
#include <cstring>

namespace {

// Saturates instead of wrapping: 2147483647 plus 5 stays 2147483647. Callers widen to 64 bits
// before they add, because an int32_t sum would overflow before it got here.
int32_t Clamp32(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

int CGameTableBase::StartDeal()
{
    leadSeat_ = FirstSeat();
    return leadSeat_;
}

// Seats that are empty or sitting out are passed over, so the result is also true when no seat is
// playing.
bool CGameTableBase::EveryPlayingHasProperty(int bit) const
{
    for (int seat = 0; seat < seats_; ++seat)
        if (IsPlaying(seat) && !(property_[seat] & bit))
            return false;
    return true;
}

// Returns 1 on success and a negative code on refusal. outSeat is written only when one seat
// causes the refusal; too few ready players (fewer mode) and the table's bout limit leave it
// untouched.
int CGameTableBase::StartBout(int& outSeat, const BoutParams& p)
{
    // Every check runs before anything changes, so a refused start leaves the
    // bout counters, the players and the seats as they were.
    const bool fewerMode = AnySecondWord(kSecondSeatCopies) && !AnySecondWord(kSecondBit2);
    // In this mode empty seats are allowed and only the number of ready players counts; otherwise
    // the first empty seat refuses the start.
    if (fewerMode) {
        int ready = 0;
        for (int seat = 0; seat < seats_; ++seat)
            if (seatPlayer_[seat] && (state_[seat] & kSeatStateReady))
                ++ready;
        if (ready < p.fewestReady)
            return -10010;
    } else {
        for (int seat = 0; seat < seats_; ++seat) {
            if (!seatPlayer_[seat]) {
                outSeat = seat;
                return -10010;
            }
        }
    }

    // Who plays this bout, as the seat flag reset below will mark it.
    bool plays[kMaxSeats] = {};
    // sitsOut still holds the values of the previous bout here, so IsPlaying cannot answer this
    // yet. The test mirrors ResetSeatFlags: in fewer mode a player who is not ready sits out.
    for (int seat = 0; seat < seats_; ++seat)
        plays[seat] = seatPlayer_[seat] && !(fewerMode && !(state_[seat] & kSeatStateReady));

    // One playing seat without the property, or option bit 0x400000, turns silver play off for the
    // bout; baseSilver then stays 0 and minSilver is not checked.
    bool every4 = true;
    for (int seat = 0; seat < seats_; ++seat)
        if (plays[seat] && !(property_[seat] & kPropertySilverPlay))
            every4 = false;
    const bool silverPlay = every4 && !(option_ & 0x400000);
    int baseSilver = 0;
    if (silverPlay) {
        // The swap is undone before the silver check can return, so a refusal leaves the old
        // parameters in place.
        const BoutParams saved = *params_;
        *params_ = p;  // the base silver rule reads the fee mode and the cap
        baseSilver = ComputeBaseSilver(p.silverBasis);
        *params_ = saved;
        for (int seat = 0; seat < seats_; ++seat) {
            if (plays[seat] && seatPlayer_[seat]->silver < p.minSilver) {
                outSeat = seat;
                return -10001;
            }
        }
    }
    for (int seat = 0; seat < seats_; ++seat) {
        // A minimum of 0 switches the check off, but a negative one is enforced: with minScore
        // -500 a player at -600 is refused. The maximum counts only when it is positive.
        if (plays[seat] && p.minScore != 0 && seatPlayer_[seat]->score < p.minScore) {
            outSeat = seat;
            return -10100;
        }
        if (plays[seat] && p.maxScore > 0 && seatPlayer_[seat]->score > p.maxScore) {
            outSeat = seat;
            return -10200;
        }
    }
    for (int seat = 0; seat < seats_; ++seat) {
        // The bout about to start is included: with a limit of 10, a player with 10 bouts gives 11
        // > 10 and is refused. The sum is widened so that it cannot overflow.
        if (plays[seat] && p.maxBoutsPerPlayer > 0 &&
            static_cast<int64_t>(seatPlayer_[seat]->boutsHere) + 1 > p.maxBoutsPerPlayer) {
            outSeat = seat;
            return -10300;
        }
    }
    if (p.maxTableBouts > 0 && static_cast<int64_t>(boutCounter_) + 1 > p.maxTableBouts)
        return -10400;

    // No refusal is possible from here on, so the table's state may change.
    ++boutCounter_;
    boutStartTick_ = Now();
    boutStarted_ = true;
    baseScore_ = ComputeBaseScore(p.baseScoreArg);
    boutStartSeconds_ = GetNowSeconds();

    bool all2 = true;
    bool all4 = true;
    bool all4000 = true;
    // These three flags cover every taken seat, including players who will sit the bout out,
    // whereas every4 above looked only at those who play.
    for (int seat = 0; seat < seats_; ++seat) {
        if (!seatPlayer_[seat])
            continue;  // only the taken seats when some are empty
        all2 = all2 && (property_[seat] & kPropertyNoTableFactor);
        all4 = all4 && (property_[seat] & kPropertySilverPlay);
        all4000 = all4000 && (property_[seat] & kPropertyBit4000);
    }
    allHave2_ = all2;
    allHave4_ = all4;
    allHave4000_ = all4000;

    *params_ = p;
    ClearCountdown();
    ResetSeatFlags();
    baseSilver_ = baseSilver;
    // Players who sit the bout out are counted too, so maxBoutsPerPlayer limits bouts started
    // while seated rather than bouts played.
    for (int seat = 0; seat < seats_; ++seat)
        if (seatPlayer_[seat])
            ++seatPlayer_[seat]->boutsHere;

    // Has to follow ResetSeatFlags and the count above, because the copies include sitsOut and
    // boutsHere.
    CopySeatData(false);
    EnsureTableRecord();
    StartDeal();
    DealHook();
    BeginPlayPhase();
    GiveTurnToLead();
    EachSeatOwnSide();
    SetFirstBoutMark(nullptr);
    MakeRandomHexId(dealId_);
    return 1;
}

// The lead is replaced before the hooks run, so they already see the value from LeadSeatAfterDeal.
// Code that needs the lead of the finished deal must read it before this call.
void CGameTableBase::EndDeal(int lastDealValue, int /*other*/)
{
    leadSeat_ = LeadSeatAfterDeal();
    ResultHookA();
    ResultHookB();
    lastDealValue_ = lastDealValue;
    Reset(false);
}

// Returns the bytes of the base record, or 0 with the buffer untouched when it is missing or too
// small. The whole buffer is cleared, so any space behind the record reads as zero.
int CGameTableBase::BuildTableInfo(void* out, int size)
{
    if (!out || size < static_cast<int>(sizeof(TableInfoBase)))
        return 0;
    std::memset(out, 0, static_cast<size_t>(size));
    auto* info = static_cast<TableInfoBase*>(out);
    info->roomId = roomId_;
    info->tableNumber = tableNumber_;
    info->seats = seats_;
    info->baseScore = baseScore_;
    info->baseSilver = baseSilver_;
    // Runs to kMaxSeats rather than seats_, so the record's array is filled even for a smaller
    // table.
    for (int seat = 0; seat < kMaxSeats; ++seat)
        info->seatState[seat] = state_[seat];
    info->boutNumber = boutCounter_;
    info->kickTime = KickTime();
    return static_cast<int>(sizeof(TableInfoBase));
}

// Supplies no data here: a usable buffer is zeroed and the return value is 0 either way.
int CGameTableBase::BuildSnapshot(void* out, int size, int, bool)
{
    if (out && size > 0)
        std::memset(out, 0, static_cast<size_t>(size));
    return 0;
}

int CGameTableBase::BuildDealStart(void* out, int size, int, bool)
{
    if (out && size > 0)
        std::memset(out, 0, static_cast<size_t>(size));
    return 0;
}

// The buffer must hold ResultSize() bytes. Only that many are cleared, and the base part is then
// filled at the front; a refused call writes nothing.
bool CGameTableBase::BuildResult(void* out, int size)
{
    if (!out || size < ResultSize())
        return false;
    std::memset(out, 0, static_cast<size_t>(ResultSize()));
    BuildBaseResult(*static_cast<DealResultBase*>(out));
    return true;
}

// Adds nothing to the results, which keep the zeros BuildResult put there.
int CGameTableBase::ScoreDeal(DealResultBase&, int32_t*)
{
    return 0;
}

int CGameTableBase::ScoreChanges(DealResultBase&, int32_t*, int32_t*)
{
    return 0;
}

int CGameTableBase::LeadSideOutcome(int seat) const
{
    // An endCode_ of 0 becomes -1, which has every bit set, so the 0x1 test wins and the lead's
    // side gets 1. Code 0x4 gives 1 to the seats not on that side, and code 0x2 gives 0 to all.
    const int code = endCode_ != 0 ? endCode_ : -1;
    if (code & 0x1)
        return SideOf(seat) == SideOf(leadSeat_) ? 1 : 0;
    if (code & (0x4 | 0x8))
        return SideOf(seat) != SideOf(leadSeat_) ? 1 : 0;
    return 0;
}

void CGameTableBase::FillScoresBefore(DealResultBase& result) const
{
    // With seat copies on, the values come from the last CopySeatData, so a seat emptied since
    // then still reports its former player's score and silver.
    const bool copies = AnySecondWord(kSecondSeatCopies);
    for (int seat = 0; seat < seats_; ++seat) {
        if (copies) {
            result.scoreBefore[seat] = seatCopies_[seat].score;
            result.silverBefore[seat] = seatCopies_[seat].silver;
        } else if (seatPlayer_[seat]) {
            result.scoreBefore[seat] = seatPlayer_[seat]->score;
            result.silverBefore[seat] = seatPlayer_[seat]->silver;
        } else {
            result.scoreBefore[seat] = 0;
            result.silverBefore[seat] = 0;
        }
    }
}

void CGameTableBase::BuildBaseResult(DealResultBase& result)
{
    result.endCode = endCode_ != 0 ? endCode_ : -1;
    result.seats = seats_;
    result.boutNumber = boutCounter_;
    result.leadSeat = leadSeat_;
    for (int seat = 0; seat < kMaxSeats; ++seat)
        result.sides[seat] = side_[seat];
    result.baseScore = baseScore_;
    result.baseSilver = baseSilver_;
    FillScoresBefore(result);
    // The order matters from here: the scoring calls receive a result whose end code, sides, base
    // values and earlier scores are already set.
    ScoreDeal(result, result.results);
    result.outcome = LeadSideOutcome(outcomeSeat_);
    ScoreChanges(result, result.scoreChange, result.silverChange);
    ResultHook(result);
    // baseSilver_ is 0 when StartBout found no silver play, which skips these rules even if the
    // properties match now.
    if (EveryPlayingHasProperty(kPropertySilverPlay) && baseSilver_ != 0)
        ApplySilverRules(result);
    // Levels come after the hook and the silver rules, since both are handed the result and
    // scoreChange has to be final when it is read.
    LevelsAfterDeal(result.scoreBefore, result.scoreChange, result.levelAfter);
    result.flags = ResultFlags();
    result.emptySeatMask = EmptySeatMask();
}

// False means that the buffer was refused and no player was changed. With noResult the record is
// still built, but its changes are then cleared instead of being added to the players.
bool CGameTableBase::FinishDeal(void* result, int size, bool noResult)
{
    if (!BuildResult(result, size))
        return false;
    auto& r = *static_cast<DealResultBase*>(result);
    if (noResult)
        RecordNoResult(r);
    else
        RecordResult(r);
    // Needs the final levelAfter values, which RecordNoResult may just have rewritten.
    FillLevelTitles(r);
    ApplyBaseSettings(r);
    return true;
}

void CGameTableBase::RecordResult(DealResultBase& result)
{
    for (int seat = 0; seat < seats_; ++seat) {
        TablePlayer* p = seatPlayer_[seat];
        if (!p)
            continue;
        p->score = Clamp32(static_cast<int64_t>(p->score) + result.scoreChange[seat]);
        // Silver stops at zero, so 50 with a change of -80 leaves 0. The score above has no such
        // floor and may go negative.
        p->silver = Clamp32(std::max<int64_t>(0, static_cast<int64_t>(p->silver) + result.silverChange[seat]));
        p->level = result.levelAfter[seat];
    }
}

// The players keep their score, silver and level; the record shows zero changes and the level each
// player already has, or 0 for an empty seat.
void CGameTableBase::RecordNoResult(DealResultBase& result)
{
    for (int seat = 0; seat < seats_; ++seat) {
        result.scoreChange[seat] = 0;
        result.silverChange[seat] = 0;
        result.fees[seat] = 0;
        result.levelAfter[seat] = seatPlayer_[seat] ? seatPlayer_[seat]->level : 0;
    }
}

// Only gains are compared, so a large loss alone does not reach the limit. A limit of 0 or less
// switches the test off.
bool CGameTableBase::ResultReachesLimit(const DealResultBase& result) const
{
    if (params_->resultLimit <= 0)
        return false;
    for (int seat = 0; seat < seats_; ++seat)
        if (result.scoreChange[seat] >= params_->resultLimit)
            return true;
    return false;
}

// Looks at empty seats as well. ClearSeat zeroes their properties, so one cleared seat is enough
// to make this true.
bool CGameTableBase::NotAllHaveProperty4() const
{
    for (int seat = 0; seat < seats_; ++seat)
        if (!(property_[seat] & kPropertySilverPlay))
            return true;
    return false;
}

bool CGameTableBase::BiddingOption() const
{
    return (option_ & 0x1000000) != 0 || AnySeatProperty(kPropertyBit100000);
}

void CGameTableBase::BuildResultHead(ResultHead& head, const DealResultBase* result, int callerValue,
                                     bool playingOnly) const
{
    std::memset(&head, 0, sizeof head);
    int count = seats_;
    if (playingOnly) {
        count = 0;
        for (int seat = 0; seat < seats_; ++seat)
            if (IsPlaying(seat))
                ++count;
    }
    head.count = count;
    head.roomId = roomId_;
    head.callerValue = callerValue;
    if (playingOnly ? EveryPlayingHasProperty(kPropertySilverPlay) : NotAllHaveProperty4())
        head.flags |= 0x1;
    // The result is optional; without one this bit stays clear.
    if (result && ResultReachesLimit(*result))
        head.flags |= 0x2;
    if (playingOnly && extra_ != 0)
        head.flags |= 0x200;
    head.startTick = tableStartTick_;
}

// Lines are packed without gaps, so the index in out is not the seat: with seats 0 and 2 taken,
// out[1] is seat 2. Returns the number of lines written and stops silently at capacity.
int CGameTableBase::BuildResultLines(const DealResultBase& result, int callerValue, bool playingOnly,
                                     ResultLine* out, int capacity) const
{
    int seconds = 0;
    int minutes = 0;
    BoutElapsed(&seconds, &minutes);
    int n = 0;
    for (int seat = 0; seat < seats_ && n < capacity; ++seat) {
        if (playingOnly ? !IsPlaying(seat) : !seatPlayer_[seat])
            continue;
        ResultLine& line = out[n++];
        std::memset(&line, 0, sizeof line);
        line.userId = seatPlayer_[seat]->userId;
        line.roomId = roomId_;
        line.tableNumber = tableNumber_;
        line.seat = seat;
        line.callerValue = callerValue;
        line.baseScore = result.baseScore;
        line.baseSilver = result.baseSilver;
        line.scoreBefore = result.scoreBefore[seat];
        line.silverBefore = result.silverBefore[seat];
        line.seconds = seconds;
        line.minutes = minutes;
        line.one = 1;
        // Exactly one of won, lost and drawn is 1, decided by the score change alone and not by
        // silver.
        line.won = result.scoreChange[seat] > 0;
        line.lost = result.scoreChange[seat] < 0;
        line.drawn = result.scoreChange[seat] == 0;
        line.scoreChange = result.scoreChange[seat];
        line.silverChange = result.silverChange[seat];
        line.levelAfter = result.levelAfter[seat];
        std::memcpy(line.levelTitle, result.levelTitles[seat], kLevelTitleBytes);
        // The copy above takes the full field width, so the end of the text is forced here.
        line.levelTitle[kLevelTitleBytes - 1] = '\0';
        line.fee = result.fees[seat];
    }
    return n;
}

void CGameTableBase::AddToPlayerTotal(int seat, int seconds)
{
    if (ValidSeat(seat) && seatPlayer_[seat])
        seatPlayer_[seat]->runningTotal = Clamp32(static_cast<int64_t>(seatPlayer_[seat]->runningTotal) + seconds);
}

// The user id must still match, so the time is not added to somebody who has taken the seat since
// the line was built.
void CGameTableBase::AddToTotals(const ResultLine* lines, int count)
{
    for (int i = 0; i < count; ++i)
        if (ValidSeat(lines[i].seat) && seatPlayer_[lines[i].seat] &&
            seatPlayer_[lines[i].seat]->userId == lines[i].userId)
            AddToPlayerTotal(lines[i].seat, lines[i].seconds);
}

void CGameTableBase::SettleLeavingSeat(int seat, bool noResult, LeavingRecord& record)
{
    std::memset(&record, 0, sizeof record);
    if (!ValidSeat(seat) || !seatPlayer_[seat])
        return;
    TablePlayer& p = *seatPlayer_[seat];
    int64_t scoreChange = 0;
    int64_t silverChange = 0;
    LeavingPenalty(seat, scoreChange, silverChange);
    int64_t fee = 0;
    if (EveryPlayingHasProperty(kPropertySilverPlay) && baseSilver_ != 0 && silverChange < 0) {
        ClampLoss(p.silver, silverChange);
        // The cap limits the size of the loss: with a lossCap of 200, a change of -500 becomes
        // -200.
        if (params_->lossCap > 0)
            silverChange = std::max<int64_t>(silverChange, -static_cast<int64_t>(params_->lossCap));
        const int64_t percent = std::clamp(params_->lossFeePercent, 0, 100);
        // Taken from the capped loss and rounded down: a loss of 205 at 10 percent gives 2050 /
        // 100 = 20.
        fee = -silverChange * percent / 100;
    }
    record.userId = p.userId;
    record.seat = seat;
    record.boutNumber = boutCounter_;
    // Score and silver are stored as they were before the penalty; the changes have fields of
    // their own.
    record.score = p.score;
    record.silver = p.silver;
    record.baseScore = baseScore_;
    record.baseSilver = baseSilver_;
    record.fee = Clamp32(fee);
    record.level = LevelOf(static_cast<int64_t>(p.score) + scoreChange, levelScale_);
    // Without a result the player object stays as it is, and the record's two change fields keep
    // the zeros from the memset.
    if (!noResult) {
        record.scoreChange = Clamp32(scoreChange);
        record.silverChange = Clamp32(silverChange);
        p.score = Clamp32(static_cast<int64_t>(p.score) + scoreChange);
        p.level = record.level;
        p.silver = Clamp32(std::max<int64_t>(0, p.silver + silverChange));
    }
    if (!AnySecondWord(kSecondNoLevelTitles))
        CopyTitle(record.level, record.title);
}
