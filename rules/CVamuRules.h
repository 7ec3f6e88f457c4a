#pragma once
// The game's rules class.

#include "rules/CCardRules.h"
#include "rules/TableRecords.h"

#include <memory>

class CVamuRules : public CCardRules {
public:
    CVamuRules();
    ~CVamuRules() override;

    // The card model's view of the rules object: the level face lives in the own
    // table record, which is made on first use.
    void SetLevelFace(int face) override;
    int GetLevelFace() override;

    void EnsureTableRecord() override;
    TableSnapshot* OwnRecord();
    // The record from its game part on (byte 532).
    unsigned char* OwnGamePart();
    SeatBlock* OwnSeatBlock(int seat);

    bool HasTableRecord() const { return record_ != nullptr; }

    static const CardCallbacks& GameCallbacks();

    // ---- Combinations: types, recognition, searches, composite plays and hints.

    // Type bit (beatMask 0) or beat mask (beatMask 1) of N of a kind (3..8) and of
    // N jokers (2..4); 0 for other N.
    static int SameFaceMask(int n, int beatMask);
    static int JokerMask(int n, int beatMask);

    // Adds 1 at the order of every valid id; the caller zeroes the histogram.
    // Orders at or beyond the length are not counted. Returns the number counted.
    int CountByOrder(const int* cards, int n, int* histogram, int histogramLength);
    // Moves the first k scratch cards of the order (in scratch order) to the
    // destination from its first -1 on, sets them to -1 in the scratch list and sorts
    // the moved ones by id. Returns how many were moved.
    int TakeCardsOfOrder(int* dest, int destLength, int* scratch, int scratchLength, int order, int k);

    // Kind searches: the next reading of the card list above the candidate (from the
    // lowest when the candidate is of another type). The histogram is the list's
    // order histogram (30 entries). On success the candidate holds the reading and
    // the result is true; otherwise the candidate is unchanged. The list is only read
    // (at most its first 27 entries).
    bool NextSingle(const int* cards, int n, const int* histogram, CardCombo& candidate);
    bool NextPair(const int* cards, int n, const int* histogram, CardCombo& candidate);
    bool NextStraight(const int* cards, int n, const int* histogram, CardCombo& candidate, int length);
    bool NextPairRun(const int* cards, int n, const int* histogram, CardCombo& candidate, int pairs);
    bool Next510K(const int* cards, int n, const int* histogram, CardCombo& candidate);
    bool NextSameFace(const int* cards, int n, const int* histogram, CardCombo& candidate, int size);
    bool NextJokers(const int* cards, int n, const int* histogram, CardCombo& candidate, int size);
    // Two bomb parts above the candidate, which must not be empty; a composite
    // candidate is passed part by part. The histogram is not changed.
    bool NextComposite(const int* cards, int n, const int* histogram, CardCombo& candidate);

    // Kind readers: append the reading of the whole card set (validCount valid cards)
    // as that kind, when there is one and the list has room. True when appended.
    bool ReadSingle(const int* cards, int n, int validCount, CardComboList& list);
    bool ReadPair(const int* cards, int n, int validCount, CardComboList& list);
    bool ReadStraight(const int* cards, int n, int validCount, CardComboList& list, int length);
    bool ReadPairRun(const int* cards, int n, int validCount, CardComboList& list, int pairs);
    bool Read510K(const int* cards, int n, int validCount, CardComboList& list);
    bool ReadSameFace(const int* cards, int n, int validCount, CardComboList& list, int size);
    bool ReadJokers(const int* cards, int n, int validCount, CardComboList& list, int size);
    // The composite of all the cards above the last play.
    bool ReadComposite(const int* cards, int n, int validCount, CardComboList& list,
                       const CardCombo& lastPlay);

    // Appends every reading of the card set whose type bit is in flags, in a fixed
    // order: single, pair, straights 3..12, pair runs 3..12, N of a kind 3..8, 510K,
    // jokers 2..4, composite (above the last play). The list is not cleared. True
    // when the list holds an entry afterwards. The seat is not read.
    virtual bool FindAllCombinations(int seat, const int* cards, int n, CardComboList& list,
                                     CardCombo lastPlay, int flags);

    // The bomb parts of the card set (values as in a composite), at most capacity;
    // pass 0..2 chooses how fives, tens and kings go to 510Ks or same-face groups.
    int ListCompositeParts(const int* cards, int n, int* parts, int capacity, int pass);
    // The best 510K among the fives, tens and kings not in usedIds (6 entries, -1
    // free); its ids are recorded in the free entries. Returns 430..434, or 0.
    int PickBest510K(const int* cards, int n, int* usedIds);
    // Moves the first scratch entry equal to id into the first destination entry that
    // is not a card id. True when moved.
    static bool TakeCardById(int* dest, int destLength, int* scratch, int scratchLength, int id);

    // Hint protocol: the next play of the hand after the current one, trying the
    // kinds in ladder order (single, pair, straights, pair runs, the bombs from three
    // of a kind to four jokers, the composite only when answering); a kind is tried
    // when the current type is 0 or one it may answer. False when none is left.
    bool NextHintPlay(const int* hand, int n, const int* histogram, CardCombo& current,
                      bool answering);

    // ---- Comparing and picking plays.

    // True when the candidate may be played on the last play: the candidate's
    // beatMask holds the last play's type; for the same type a straight or pair run
    // must have the last play's card count, a composite a greater low part, and the
    // value must be greater (values compare unsigned; equal values never answer).
    bool CanBeat(const CardCombo& last, const CardCombo& candidate) const override;
    // Leading: the layer's pick. It answers true for every list, an empty one
    // included, so callers test the count before using entry 0.
    using CCardRules::PickStrongestCombination;
    // Answering: walks the list in order from the last play's type and value; an
    // entry whose beatMask holds the running best's type is taken when its type
    // differs, when it is a composite with both parts greater or with high part 0, or
    // when its value is greater (straights and pair runs: with the last play's card
    // count). The last entry taken goes to entry 0 and the count becomes 1; false,
    // with the list unchanged, when none is taken. A composite with high part 0 (the
    // split code of one large group) may be taken where CanBeat refuses it, so
    // confirm a pick with CanBeat before playing it.
    bool PickBeatingCombination(const CardCombo& last, CardComboList& list) const override;

    // ---- Table records, deal, turns and tricks, end-of-deal scoring, layer operations.
    // The client's two process-wide rules objects: the one its table board uses for
    // recognition, comparison and hints, and a spare one. Made on first use and
    // destroyed at exit. Short-lived objects on the stack behave the same; building
    // one makes no record and reads no file.
    static CVamuRules& BoardRules();
    static CVamuRules& SpareRules();

    // Message codes of the game: the layer's and 19840340..19840345.
    static bool IsGameMessage(int code);
    // The server settings file in the program folder.
    static std::string ServerIniPath();

    // Records: sizes and builders. Each builder answers the bytes written, 0 when
    // the buffer is too small.
    int BuildTableInfo(void* out, int size) override;
    int SnapshotSize() const override { return static_cast<int>(sizeof(TableSnapshot)); }
    int BuildSnapshot(void* out, int size, int viewerSeat, bool hideAll) override;
    int DealStartSize() const override { return static_cast<int>(sizeof(DealStartRecord)); }
    int BuildDealStart(void* out, int size, int seat, bool withoutCards) override;
    int ResultSize() const override { return static_cast<int>(sizeof(DealResultRecord)); }
    bool BuildResult(void* out, int size) override;
    void BuildDealHeader(DealStartRecord& header) override;

    // Reset without the full flag re-initialises the deal in the own record and
    // keeps its score history, its totals, the level face and each seat block's
    // seconds allowed. Neither form makes the record when it does not exist.
    void Reset(bool full) override;
    void ClearTableState() override;
    int StartDeal() override;
    int PreviousSeat(int seat) const override;
    int DealCard(int seat) override;
    bool MoveCard(int fromSeat, int toSeat, int id) override;
    void AddTrickPoints(int id) override;
    int AwardTrick(int seat) override;
    bool SetCardState(int id, int owner, int state) override;
    void RetirePlayOfSeat(int seat) override;
    void RetireTrick() override;
    CardRecord* FindCardRecord(int id) override;
    int CardsOfSeat(int seat, int* list) override;
    bool IsTurnOf(const PlayRecord& play) override;
    bool IsTurnOf(const PassRecord& pass) override;
    bool ValidatePlay(const PlayRecord& play) override;
    int ApplyPlay(const PlayRecord& play) override;
    int ChargeClock(int seat, int turnSeconds) override;
    // 1 when the deal is over.
    int AfterPlay(PlayRecord& play) override;
    // A pass may be made only on a trick that has a play (not while leading).
    bool ValidatePass(const PassRecord& pass);
    // 1 when the deal is over, 0 when it goes on, -1 for a pass while leading.
    int Pass(PassRecord& pass) override;
    int SeatOfPosition(int position) const;
    bool CheckDeck() const;

    // End-of-deal scoring. The result records passed here are the base part of a
    // whole DealResultRecord (976 bytes), whose game part they also fill.
    bool CheckEarlyEnd(int trickWinner);
    void DecideNextStartSeat();
    int ScoreDeal(DealResultBase& result, int32_t* results) override;
    void ApplyBaseSettings(DealResultBase& result) override;
    void RecordResult(DealResultBase& result) override;
    int ScoreChanges(DealResultBase& result, int32_t* scoreChanges, int32_t* silverChanges) override;

    // The shuffle's generator (one of its own, OS-seeded, unless set). It must
    // outlive the rules object.
    void SetShuffleSource(platform::RandomSource& random);
    bool ShowPartner() const { return (property_[0] & kPropertyShowPartner) != 0; }
    int SidePoints(int seat);
    int ResultKind() const { return resultKind_; }
    int WinningSeat() const { return winningSeat_; }
    int StartSeat() const { return startSeat_; }
    int NextStartSeat() const { return nextStartSeat_; }
    void SetNextStartSeat(int seat) { nextStartSeat_ = seat; }
    int TurnedCard() const { return turnedCard_; }
    int TurnedCardSeat() const { return turnedCardSeat_; }
    int FirstPlaySeconds() const { return firstPlaySeconds_; }
    int TurnSeconds() const { return turnSeconds_; }
    bool WinnerFlag(int seat) const { return seat >= 0 && seat < 4 && winnerFlags_[seat] != 0; }

private:
    // The next composite above the candidate's parts; a split code as candidate is
    // read as its parts (low part the code, high part 0).
    bool NextCompositeAbove(const int* cards, int n, CardCombo& candidate);
    void ShuffleInto(TableSnapshot& record);
    // The own record as a full reset leaves it: initialised, with an empty point-card log.
    static void StartFullRecord(TableSnapshot& record);
    int FirstSeatOut() const;
    void PassTurnTo(int seat);

    int firstPlaySeconds_ = 40;
    int startSeat_ = -1;
    int nextStartSeat_ = -1;
    int turnedCard_ = -1;
    int turnedCardSeat_ = -1;
    int resultKind_ = -1;
    int winningSeat_ = -1;
    int winnerFlags_[4] = {};
    platform::RandomSource* shuffleRandom_ = nullptr;
    std::unique_ptr<platform::RandomSource> ownShuffleRandom_;

public:

private:
    std::unique_ptr<TableSnapshot> record_;
};
