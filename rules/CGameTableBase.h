#pragma once
// The framework's table base: the server-side state of one table under the rules
// classes.

#include "rules/TableBaseRecords.h"
#include "rules/TableBits.h"
#include "rules/TableRecords.h"

#include "framework/util/CriticalSection.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Clock;
class RandomSource;
}  // namespace platform

class CGameTableBase {
public:
    CGameTableBase();
    virtual ~CGameTableBase();
    CGameTableBase(const CGameTableBase&) = delete;
    CGameTableBase& operator=(const CGameTableBase&) = delete;

    // ---- Table state and timing; players and seats; bout start; settlement.

    static constexpr int kMaxSeats = 8;

    // Construction arguments: room id, table number, level scale, seats (1..8),
    // option word and one further value.
    CGameTableBase(int roomId, int tableNumber, int levelScale, int seats, int option, int extra,
                   int unused);

    // The clock and the random source the table uses (the system clock and one
    // OS-seeded source of its own by default). Both must outlive the table.
    void SetClock(platform::Clock& clock);
    void SetRandomSource(platform::RandomSource& random);
    platform::Clock& GetClock() const { return *clock_; }
    // Uniform in [0, n) from the table's random source; 0 for n <= 0.
    int RandomBelow(int n);

    // --- Slot group 1: configuration and reset.
    virtual void Open(const TableConfig& config);
    virtual void ClearConfig();
    virtual bool FixedBaseScoreMode() const;
    virtual void OnConstruct() {}
    virtual void Reset(bool full);
    virtual void ClearSeat(int seat);
    virtual void ClearTableState();
    virtual void FullReset() { Reset(true); }

    // --- Slot group 2: players and seats.
    // Takes the player only when it is accepted (the argument is left as it was on
    // refusal): a seated player goes to its seat, a looker-on to the looker-on map
    // of the seat it watches. Refused (-1) for a seat out of range, a taken seat or
    // a full table. An entry of the same user is replaced and destroyed, every
    // reference to it dropped. Returns the number of seated players.
    virtual int SeatPlayer(std::unique_ptr<TablePlayer>&& player);
    // A seated player: the seat is cleared and its number returned. A looker-on is
    // removed as well (from every looker-on map) and -1 returned; -1 also when the
    // user is not here. The host passes on to the lowest remaining user id. Without
    // destroy the object is handed to released (destroyed when that is null).
    virtual int RemovePlayer(int userId, bool destroy,
                             std::unique_ptr<TablePlayer>* released = nullptr);
    virtual void RemoveLookerOn(int userId, int seat);
    virtual void RemoveFromAllSeats(int userId, bool removeFromMap);
    virtual bool IsSeatedPlayer(int userId) const;
    virtual bool IsLookerOn(int userId) const;
    virtual bool IsFull() const;
    virtual bool IsEmpty() const;
    virtual bool IsFullAndConfigured() const;
    virtual bool ValidSeat(int seat) const;
    // Seated players (lookers-on are not counted).
    virtual int PlayerCount() const;
    virtual TablePlayer* FindSeatedPlayer(int userId) const;
    virtual TablePlayer* FindLookerOn(int userId) const;

    // --- Slot group 3: deal.
    virtual int StartDeal();
    virtual bool DealHook() { return true; }
    virtual void EnsureTableRecord() {}
    virtual void DealStartedHook() {}
    // 1 when the bout starts; else a refusal code (-10010, -10001, -10100, -10200,
    // -10300, -10400), the offending seat in outSeat. A refused start changes nothing.
    virtual int StartBout(int& outSeat, const BoutParams& params);
    virtual void EndDeal(int lastDealValue, int other);
    virtual int TableInfoSize() const { return static_cast<int>(sizeof(TableInfoBase)); }
    virtual int BuildTableInfo(void* out, int size);
    virtual int SnapshotSize() const { return 0; }
    virtual int BuildSnapshot(void* out, int size, int viewerSeat, bool hideAll);
    virtual int DealStartSize() const { return 0; }
    virtual int BuildDealStart(void* out, int size, int seat, bool withoutCards);
    virtual int ResultSize() const { return static_cast<int>(sizeof(DealResultBase)); }
    // Fills a result record of at least ResultSize bytes; false when size is short.
    virtual bool BuildResult(void* out, int size);
    virtual int ResultFlags() const { return 0; }
    virtual int ResultFlags2() const { return 0; }

    // --- Slot group 4: sides.
    virtual bool DealIdle() const { return (status_ & kStatusDealRunning) == 0; }
    virtual int SideCount() const;
    // Seats of the side in seat order; returns their number (out holds kMaxSeats).
    virtual int SeatsOfSide(int side, int* out) const;
    virtual int SeatsNotOfSide(int side, int* out) const;
    // Going by PreviousSeat from seat; -1 when there is none.
    virtual int NextSeatSameSide(int seat) const;
    virtual int NextSeatOtherSide(int seat) const;
    virtual void EachSeatOwnSide();
    virtual int EndOfDealHook() { return 0; }
    virtual bool SameSeat(int a, int b) const { return a == b; }
    virtual int SetFirstBoutMark(int* boutCounter);
    virtual bool FirstBoutMark() const { return firstBout_; }

    // --- Slot group 5: turn.
    virtual int TurnSeat() const { return turnSeat_; }
    virtual void SetTurn(int seat, int seconds);
    virtual void SetTurnSeat(int seat);
    virtual void StampTurnClock();
    virtual int PreviousSeat(int seat) const;
    virtual int NextSeat(int seat) const;
    virtual void GiveTurnToLead();
    virtual int FirstSeat();
    virtual int LeadSeatAfterDeal();

    // --- Slot group 6: status word (every change stamps its tick).
    virtual int AddStatus(int bits);
    virtual int ClearStatusBits(int bits);
    virtual int SetStatus(int word);
    virtual void BeginPlayPhase() { AddStatus(kStatusDealRunning); }
    virtual void StampStatus() { AddStatus(0); }
    virtual void AddExtraState() { AddStatus(kStatusExtra); }
    virtual void ClearExtraState() { ClearStatusBits(kStatusExtra); }
    int Status() const { return status_; }

    // --- Slot group 7: results.
    // The game's scoring of a deal into per-seat results in units; 0 here.
    virtual int ScoreDeal(DealResultBase& result, int32_t* results);
    virtual int LeadSideOutcome(int seat) const;
    virtual bool ResultHookA() { return true; }
    virtual bool ResultHookB() { return true; }
    virtual void SetEndCodeBroken(bool flag) { endCode_ = flag ? 8 : 4; }
    virtual void SetEndCodeAbandoned() { endCode_ = 2; }
    virtual int ConfigFixedMode() const;
    int BaseScore() const { return baseScore_; }
    int BaseSilver() const { return baseSilver_; }
    virtual int LevelOf(int64_t value, int scale) const;
    virtual void LevelsAfterDeal(const int32_t* scoresBefore, const int32_t* changes,
                                 int32_t* levels) const;
    virtual int ComputeBaseScore(int argument) const;
    virtual int ComputeBaseSilver(int basis) const;
    virtual void FillLevelTitles(DealResultBase& result) const;
    // The next deal's base settings into the result (the base silver here).
    virtual void ApplyBaseSettings(DealResultBase& result);
    virtual int64_t SumOverSeats(const int32_t* values) const;
    // Caps the losses so that nobody pays more than the rule allows, taking each
    // shortfall from the winners in proportion; returns the sum of the changes.
    virtual int64_t CapLosses(const int32_t* silver, int32_t* changes) const;
    // Fee modes 6 and 1; returns the total fee.
    virtual int64_t FeeByWin(const int32_t* silver, int32_t* changes, int32_t* fees) const;
    // Fee modes 7 to 9; returns the total fee.
    virtual int64_t TableFee(const int32_t* silver, int32_t* remaining, int32_t* fees) const;
    virtual int FeeFactorLimit() const { return 5; }
    virtual bool CheckMoneyBalance(int32_t* changes, int32_t* fees, int64_t totalFee) const;
    // Applies the result to the seated players' score, level and silver.
    virtual void RecordResult(DealResultBase& result);
    virtual void RecordNoResult(DealResultBase& result);
    // One line per seat (or per playing player); returns the number written.
    virtual int BuildResultLines(const DealResultBase& result, int callerValue, bool playingOnly,
                                 ResultLine* out, int capacity) const;
    // Whole seconds and minutes of the running bout; false with no bout start.
    virtual bool BoutElapsed(int* seconds, int* minutes) const;
    virtual int ScoreChanges(DealResultBase& result, int32_t* scoreChanges, int32_t* silverChanges);
    virtual void ResultHook(DealResultBase&) {}
    virtual void FillScoresBefore(DealResultBase& result) const;

    // --- Slot group 8: tests.
    virtual bool IsDealRunning() const { return (status_ & kStatusDealRunning) != 0; }
    virtual bool SeatLeftRecently(int seat, int seconds) const;
    virtual int TurnSeatWhenTimedOut(int seat, int seconds) const;
    virtual int SideRelation(int a, int b) const;
    // The signed loss of a seat for a number of units (negative units lose).
    virtual int64_t LossForSeat(int seat, int units, int64_t* fee) const;
    virtual int64_t ShareAmong(int a, int b, int loser, int64_t amount) const;
    virtual bool OthersAgree(int seat) const;
    // Seat count then 13 integers a seat; the title's bytes follow the level.
    virtual bool CollectSeating(int32_t* out, int capacity) const;
    virtual bool BiddingOption() const;
    virtual bool NotAllHaveProperty4() const;
    virtual bool ResultReachesLimit(const DealResultBase& result) const;
    virtual bool AnySeatProperty400() const { return AnySeatProperty(kPropertyBit400); }
    virtual bool AnySeatProperty80000() const { return AnySeatProperty(kPropertyBit80000); }
    virtual bool AnySeatProperty200() const { return AnySeatProperty(kPropertyBit200); }
    virtual bool TableWaiting() const { return (status_ & kStatusWaiting) != 0; }
    virtual bool IsIdleTooLong() const;
    virtual bool AnySecondWord1() const { return AnySecondWord(kSecondNoLevelTitles); }
    virtual bool HasPlayers() const { return PlayerCount() != 0; }
    virtual bool IsTurnTimedOut() const;
    virtual bool IsTableStalled() const;
    virtual bool SeatMarked(int seat) const;
    virtual bool SeatBit10(int seat) const;
    virtual bool IsSeatTimedOut(int seat) const;
    virtual int CountSeatEvent(int seat);
    virtual bool NoBoutYet() const { return boutCounter_ == 0; }

    // --- Slot group 9: deal end and records.
    // Builds the result record, records it (or no result), then the titles and the
    // next base settings. False when the buffer is short.
    virtual bool FinishDeal(void* result, int size, bool noResult);
    virtual void BuildResultHead(ResultHead& head, const DealResultBase* result, int callerValue,
                                 bool playingOnly) const;
    virtual void AddToTotals(const ResultLine* lines, int count);
    virtual bool WithinBoutSeconds(int seconds) const;
    virtual int MarkReady(int seat);
    virtual bool CountdownHook() const { return false; }
    virtual bool CountdownRunning() const { return countdownSeconds_ > 0; }
    virtual bool StartCountdown(int seconds);
    virtual int CountdownLength() const { return countdownSeconds_; }
    virtual int PlayersWithPositiveId() const;
    virtual int CountdownSecondsLeft() const;
    virtual void ClearCountdown();
    virtual bool ResetSeatFlags();
    // Settles a seat that leaves during a deal; updates the player unless noResult.
    virtual void SettleLeavingSeat(int seat, bool noResult, LeavingRecord& record);
    // The score and silver a leaving seat pays; nothing here.
    virtual void LeavingPenalty(int, int64_t&, int64_t&) const {}
    virtual void AddToPlayerTotal(int seat, int seconds);
    virtual int EmptySeatMask() const;

    // --- Slot group 10: settlement per player, subsidy, made-up players, online.
    static bool ClampLoss(int64_t silver, int64_t& change);
    virtual int64_t PlayerFeeByWin(int64_t silver, int64_t& change, int64_t& fee) const;
    virtual int64_t PlayerTableFee(int64_t silver, int64_t& remaining, int64_t& fee) const;
    static bool ClearWhenPositive(int64_t& a, int64_t& b);
    virtual bool AnySecondWord40() const { return AnySecondWord(kSecondBit40); }
    virtual bool AnySecondWord2() const { return AnySecondWord(kSecondBit2); }
    virtual bool AnySecondWord1000() const { return AnySecondWord(kSecondSeatCopies); }
    virtual void CopySeatData(bool all);
    virtual void CopyOneSeat(int seat);
    virtual void ApplySubsidy(int32_t* changes);
    virtual int64_t ReduceLoss(int64_t loss);
    // Chance, then with n >= 4 four weights and four percentages.
    static void SubsidyTable(int* chance, int* weights, int* percentages, int n);
    virtual bool PendingAmounts() const { return false; }
    virtual int KickTime() const;
    virtual void MakeUpPlayer(MadeUpPlayer& entry);
    // Copies the names of the in-use entries into 52-byte slots; returns the count.
    virtual int MadeUpNames(const MadeUpPlayer* entries, int n);
    virtual void MadeUpPairs(int seat, const MadeUpPlayer* entries, int n);
    virtual void MadeUpPairLookup(int seat, int other, MadeUpPlayer& entry);
    virtual void MadeUpAll(int seat, MadeUpPlayer* entries, int n);
    static std::string SeatName(int seat);
    virtual std::optional<std::string> OnlineRecord() const;
    virtual void SetOnlineRecord(std::optional<std::string> record);
    virtual int OnlineCount() const;
    virtual bool SeatOnline(int seat) const;

    // Accessors for the server and for tests.
    int RoomId() const { return roomId_; }
    int TableNumber() const { return tableNumber_; }
    int Seats() const { return seats_; }
    int Option() const { return option_; }
    void SetOption(int option) { option_ = option; }
    int HostUserId() const { return host_; }
    void SetHost(int userId) { host_ = userId; }
    bool HostChanged() const { return hostChanged_; }
    TablePlayer* SeatPlayerAt(int seat) const;
    int LookerOnCount(int seat) const;
    int BoutCounter() const { return boutCounter_; }
    int LeadSeat() const { return leadSeat_; }
    void SetLeadSeat(int seat) { leadSeat_ = seat; }
    // The seat whose outcome flag the result record carries (0 unless set).
    void SetOutcomeSeat(int seat) { outcomeSeat_ = seat; }
    int EndCode() const { return endCode_; }
    int LastDealValue() const { return lastDealValue_; }
    const char* DealId() const { return dealId_; }
    int64_t BoutStartSeconds() const { return boutStartSeconds_; }
    const BoutParams& Params() const;
    const TableConfig& Config() const;
    int SeatProperty(int seat) const;
    int SeatSecondWord(int seat) const;
    void SetSeatWords(int seat, int property, int second);
    int SeatStateWord(int seat) const;
    void SetSeatStateWord(int seat, int word);
    int SideOf(int seat) const;
    void SetSide(int seat, int side);
    int ThinkingMs(int seat) const;
    int SeatEvents(int seat) const;
    int NotReadyCount(int seat) const;
    void SetAgreement(int seat, int other, bool agreed);
    void StampLeaving(int seat);
    uint32_t TurnTimeoutMs() const { return turnTimeoutMs_; }
    int Subsidy(int seat) const;
    const SeatCopy& SeatCopyAt(int seat) const;
    void SetLevelTitle(int level, std::string title);
    const std::string* LevelTitle(int level) const;
    // The per-user records the server keeps; RemovePlayer drops a user's entries.
    void AddUserRecord(int userId, std::string bytes);
    int UserRecordCount(int userId) const;
    const char* MadeUpNameSlot(int index) const;
    const int32_t* MadeUpPairRow(int seat, int other) const;
    // The solo-table settings come from the first four characters of this name and
    // "svr.ini"; the program's file name, "VaMuSvr" unless set.
    static void SetProgramFileName(std::string name);
    static std::string SoloSettingsFile();

    CriticalSection& TableLock() { return tableLock_; }

protected:
    uint32_t Now() const;
    bool AnySeatProperty(int bit) const;
    bool AnySecondWord(int bit) const;
    bool IsPlaying(int seat) const;
    // Whether a seat takes part in the silver rules: a player sits there, or with
    // seat copies in use (second word 0x1000) its copy names a user.
    bool TakesPart(int seat) const;
    bool EveryPlayingHasProperty(int bit) const;
    void ApplySilverRules(DealResultBase& result);
    void BuildBaseResult(DealResultBase& result);
    void CopyTitle(int level, char* out) const;
    void ClearBoutFields();
    void MoveTurn(int seat, uint32_t now);
    int NextSeatBySide(int seat, bool sameSide) const;
    void ClearDealFields(bool keepSeatStates);

    // identity
    int roomId_ = -1;
    int tableNumber_ = -1;
    int levelScale_ = 1;
    int seats_ = 4;
    int option_ = 0;
    int extra_ = 0;

    // players
    std::map<int, std::unique_ptr<TablePlayer>> players_;
    std::map<int, TablePlayer*> lookersOn_[kMaxSeats];
    TablePlayer* seatPlayer_[kMaxSeats] = {};
    int host_ = 0;
    bool hostChanged_ = false;
    std::multimap<int, std::string> userRecords_;

    // per seat
    int property_[kMaxSeats] = {};
    int second_[kMaxSeats] = {};
    int side_[kMaxSeats] = {};
    uint32_t leaveTick_[kMaxSeats] = {};
    bool leftOnce_[kMaxSeats] = {};
    int64_t thinkingMs_[kMaxSeats] = {};
    uint32_t seatTurnStart_[kMaxSeats] = {};
    bool seatHadTurn_[kMaxSeats] = {};
    int events_[kMaxSeats] = {};
    int state_[kMaxSeats] = {};
    bool agreement_[kMaxSeats][kMaxSeats] = {};
    int notReady_[kMaxSeats] = {};
    int subsidy_[kMaxSeats] = {};

    // bout
    bool allHave2_ = false;
    bool allHave4_ = false;
    bool allHave4000_ = false;
    int boutCounter_ = 0;
    bool firstBout_ = false;
    int leadSeat_ = 0;
    int lastDealValue_ = 0;

    // deal
    char dealId_[32] = {};
    int status_ = 0;
    uint32_t statusTick_ = 0;
    int turnSeat_ = -1;
    uint32_t turnStart_ = 0;
    bool turnStarted_ = false;
    uint32_t lastActivity_ = 0;
    uint32_t turnTimeoutMs_ = 0;
    uint32_t boutStartTick_ = 0;
    bool boutStarted_ = false;
    int64_t boutStartSeconds_ = 0;
    uint32_t tableStartTick_ = 0;
    int baseScore_ = 0;
    int baseSilver_ = 0;
    int endCode_ = 0;
    int extraResult_ = -1;
    int outcomeSeat_ = 0;
    uint32_t countdownStart_ = 0;
    int countdownSeconds_ = 0;

private:
    void DropReferences(const TablePlayer* player);
    void PassHostOn();

    platform::Clock* clock_;
    platform::RandomSource* random_ = nullptr;
    std::unique_ptr<platform::RandomSource> ownRandom_;
    std::unique_ptr<TableConfig> config_;
    std::unique_ptr<BoutParams> params_;
    std::unique_ptr<SeatCopy[]> seatCopies_;
    std::map<int, std::string> levelTitles_;
    std::unique_ptr<char[]> madeUpNames_;
    std::unique_ptr<int32_t[]> madeUpPairs_;
    std::optional<std::string> onlineRecord_;
    mutable CriticalSection tableLock_;
    mutable CriticalSection onlineLock_;
};

// Level thresholds: 0 for value <= 0, else the highest i with value >= scale x T[i].
int GetLevelIndex(int64_t value, int scale);
