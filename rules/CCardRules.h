#pragma once
// The card-game rules layer over the table base.

#include "rules/CGameTableBase.h"
#include "rules/CardCombo.h"
#include "rules/CardModel.h"

class CCardRules : public CGameTableBase {
public:
    // Installs the six card callbacks behind the forwarding functions.
    explicit CCardRules(const CardCallbacks& callbacks);
    ~CCardRules() override = default;

    // ---- Generic combination family of the card-rules layer.
    // Histograms are indexed by face value (16 entries); orders come from ValueOrder
    // with GetLevelFace() and the table option word as context. Valid ids are 0 to
    // total cards - 1. Wild cards count as wild only with table option bit 0x1.

    // The level face of the orders; the layer has none (0).
    virtual int GetLevelFace();

    // Zeroes the histogram (histogramLength entries) and counts the valid ids by
    // face value; with option bit 0x1 wild cards go to *wildCount instead, unless
    // every valid card is wild. Returns the number of valid ids.
    virtual int CountValuesWithWild(const int* ids, int n, int* histogram, int histogramLength,
                                    int* wildCount);
    virtual bool IsWildCard(int id);
    virtual bool IsWildValue(int value);
    // Sum of the counts of the wild values other than excludedValue.
    virtual int CountWildValueCards(const int* histogram, int n, int excludedValue);
    // The value with cards whose count plus wild reaches need and whose order is
    // highest; -1 when none.
    virtual int HighestValueWithCount(const int* histogram, int n, int need, int wild);
    // Among the values with cards whose count plus wild reaches need, the one with
    // the lowest key above `above` (key: the order; for need 5 and more
    // 10000 x (need - 4) + order); -1 when none.
    virtual int LowestValueWithCount(const int* histogram, int n, int need, int wild, int above);
    // Two different values with cards, a giving needA and b giving needB with the
    // wild cards shared, with the lowest key 10000 x order(a) + order(b) above
    // `above`. False when there are none (the outputs are then unchanged).
    virtual bool LowestTwoValues(const int* histogram, int n, int needA, int needB, int wild, int above,
                                 int* a, int* b);
    // The highest-order value that can give need cards; consumes them from the
    // histogram (wild cards make up a shortfall) and returns it, or -1.
    virtual int TakeHighestValue(int* histogram, int n, int need, int* wild);
    // Runs the readers of the type bits in flags (single, pair, triple, bomb, big
    // bomb, triple with pair, straight, runs of pairs, of triples, of triples with
    // pairs, straight flush, four jokers, any cards). The list is not cleared.
    // True when it holds an entry afterwards. The seat is not read.
    virtual bool FindCombinations(int seat, const int* ids, int n, CardComboList& list, int flags);
    // The last play's type is in the candidate's beatMask, and the types differ or
    // the candidate's value is greater (unsigned). A last play of type 0 is not
    // answered.
    virtual bool CanBeat(const CardCombo& last, const CardCombo& candidate) const;
    // Reduces the list to its strongest reading. Always true, an empty list
    // included: callers test the count. When no entry beats entry 0 the list is
    // left as it is (count included).
    virtual bool PickStrongestCombination(CardComboList& list) const;
    // Reduces the list to the last link of the chain of entries that each answer
    // the previous pick, starting from the last play. False (list unchanged) when
    // no entry answers.
    virtual bool PickBeatingCombination(const CardCombo& last, CardComboList& list) const;
    // The value with cards whose order is the lowest above `above`; -1 when none.
    virtual int LowestValueAbove(const int* histogram, int n, int above);
    // Moves k cards of the face value (and of the suit unless it is -1) from the
    // source to the destination from its first -1 on: first cards that are not
    // wild, then wild cards for a shortfall (those of the value first). Moved
    // source entries become -1; the moved cards are sorted by id. Returns how many.
    virtual int TakeCardsOfValue(int* dest, int destLength, int* source, int sourceLength, int value, int k,
                                 int suit);

    // Readers append the reading of the whole card set when the list holds fewer
    // than five entries and the number of valid cards fits; true when appended.
    // Searches find the lowest combination of their kind above the candidate; on
    // success the candidate holds it, else it is unchanged. The histogram and wild
    // count are those of CountValuesWithWild; the card list is only read.
    virtual bool ReadFamilySingle(const int* ids, int n, CardComboList& list);
    virtual bool NextFamilySingle(const int* ids, int n, const int* histogram, int wild,
                                  CardCombo& candidate);
    virtual bool ReadFamilyPair(const int* ids, int n, CardComboList& list);
    virtual bool NextFamilyPair(const int* ids, int n, const int* histogram, int wild, CardCombo& candidate);
    virtual bool ReadFamilyTriple(const int* ids, int n, CardComboList& list);
    virtual bool NextFamilyTriple(const int* ids, int n, const int* histogram, int wild,
                                  CardCombo& candidate);
    // size 0: the first size from 4 to 4 x decks that gives a bomb.
    virtual bool ReadFamilyBomb(const int* ids, int n, CardComboList& list);
    virtual bool NextFamilyBomb(const int* ids, int n, const int* histogram, int wild, int size,
                                CardCombo& candidate);
    // size 0: the first size from 6 to 10 that gives a big bomb.
    virtual bool ReadFamilyBigBomb(const int* ids, int n, CardComboList& list);
    virtual bool NextFamilyBigBomb(const int* ids, int n, const int* histogram, int wild, int size,
                                   CardCombo& candidate);
    virtual bool ReadFamilyTripleWithPair(const int* ids, int n, CardComboList& list);
    virtual bool NextFamilyTripleWithPair(const int* ids, int n, const int* histogram, int wild,
                                          CardCombo& candidate);
    virtual bool ReadFamilyStraight(const int* ids, int n, CardComboList& list);
    virtual bool NextFamilyStraight(const int* ids, int n, const int* histogram, int wild,
                                    CardCombo& candidate);
    // Runs of `length` consecutive face values.
    virtual bool ReadFamilyPairRun(const int* ids, int n, CardComboList& list);
    virtual bool NextFamilyPairRun(const int* ids, int n, const int* histogram, int wild, int length,
                                   CardCombo& candidate);
    virtual bool ReadFamilyTripleRun(const int* ids, int n, CardComboList& list);
    virtual bool NextFamilyTripleRun(const int* ids, int n, const int* histogram, int wild, int length,
                                     CardCombo& candidate);
    virtual bool ReadFamilyTripleRunWithPairs(const int* ids, int n, CardComboList& list);
    virtual bool NextFamilyTripleRunWithPairs(const int* ids, int n, const int* histogram, int wild,
                                              int length, CardCombo& candidate);
    virtual bool ReadFamilyStraightFlush(const int* ids, int n, CardComboList& list);
    virtual bool NextFamilyStraightFlush(const int* ids, int n, const int* histogram, int wild,
                                         CardCombo& candidate);
    virtual bool ReadFamilyFourJokers(const int* ids, int n, CardComboList& list);
    virtual bool NextFamilyFourJokers(const int* ids, int n, const int* histogram, int wild,
                                      CardCombo& candidate);
    // The whole list as one entry (at most 64 cards).
    virtual bool ReadFamilyAnyCards(const int* ids, int n, CardComboList& list);

protected:
    // Whether an entry answers the running best of a pick (the last play is passed
    // along for rules that look at it).
    using AnswersBest = bool (*)(const CardCombo& entry, const CardCombo& best, const CardCombo& last);
    // The answering pick: starts from the last play's type and value (beatMask from
    // entry 0) and takes, in list order, every entry that answers the running best.
    // The last one taken goes to entry 0 (type, beatMask, value, cards) and the count
    // becomes 1; false, list unchanged, when none is taken.
    static bool PickAnsweringChain(const CardCombo& last, CardComboList& list, AnswersBest answers);

    // The layer's card counts; the family reads the table's option word.
    int totalCards_ = 108;
    int decks_ = 2;

private:
    bool IsValidFamilyId(int id) const { return id >= 0 && id < totalCards_; }
    bool IsWildInPlay(int id);
    int FamilyOrder(int value);
    bool NextFamilySameValue(const int* ids, int n, const int* histogram, int wild, int type, int size,
                             CardCombo& candidate);
    bool NextFamilyRun(const int* ids, int n, const int* histogram, int wild, int type, int perValue,
                       int length, CardCombo& candidate);
    // Takes perValue cards of each of `length` values from start on into the reading.
    int TakeRunCards(CardCombo& reading, int* scratch, int scratchLength, int start, int length,
                     int perValue);
    bool ReadFamilyKind(const int* ids, int n, CardComboList& list, int type);

public:
    // ---- Operations of the card-rules layer (slot order).
    // Message codes of the card-game layer: 19840324..19840332 and 19840335..19840337.
    static bool IdRangeCheck(int code);
    virtual void BuildDealHeader(DealStartRecord&) {}
    virtual int DealCard(int) { return 0; }
    virtual bool MoveCard(int, int, int) { return true; }
    virtual void AddTrickPoints(int) {}
    virtual int AwardTrick(int) { return 0; }
    virtual bool SetCardState(int, int, int) { return false; }
    virtual void RetirePlayOfSeat(int) {}
    virtual void RetireTrick() {}
    virtual int UnusedSlot() { return 0; }
    virtual CardRecord* FindCardRecord(int) { return nullptr; }
    // The seat's cards in hand into list (27 entries, -1 padded); returns the count.
    virtual int CardsOfSeat(int, int*) { return 0; }
    // Every id other than -1 is a card in the seat's hand (state 1).
    virtual bool AllInHandOfSeat(int seat, const int* ids, int n);
    virtual bool IsTurnOf(const PlayRecord& play);
    virtual bool IsTurnOf(const PassRecord& pass);
    virtual bool ValidatePlay(const PlayRecord& play);
    virtual int ApplyPlay(const PlayRecord& play);
    virtual int ChargeClock(int, int) { return 0; }
    virtual void PlayHookA() {}
    virtual void PlayHookB() {}
    virtual void EnterThrowPhase() { SetStatus(kStatusThrowing); }
    virtual int AfterPlay(PlayRecord&) { return 1; }
    virtual int Pass(PassRecord&) { return 1; }
    virtual void SetLevelFace(int) {}
    // The number of entries v with 0 <= v < total cards.
    virtual int CountIds(const int* ids, int n) const;
    virtual int CardsInHand(int seat) const;
    virtual int PartnerSeat(int seat) const;
    // Bid record: seat at 12, pass flag at 16, value at 20. Returns 1, or 0 when the
    // record is refused (a full bid list, a bad seat).
    virtual int PlaceBid(const BidRecord& bid, bool* done);
    virtual void EndBidding();
    virtual int BiddingHook() { return 1; }

    // Replacements of table-base operations.
    void Reset(bool full) override;
    int TableInfoSize() const override { return static_cast<int>(sizeof(TableInfoRecord)); }
    int BuildSnapshot(void* out, int size, int viewerSeat, bool hideAll) override;
    int BuildDealStart(void* out, int size, int seat, bool withoutCards) override;
    int ResultSize() const override { return 456; }
    int FirstSeat() override;
    int LeadSeatAfterDeal() override { return leadSeat_; }
    void BeginPlayPhase() override { AddStatus(kStatusThrowing); }
    virtual int ClearStatus() { return SetStatus(0); }

    int WinningBid() const { return winningBid_; }
    int BidCount() const { return bidCount_; }
    int FaceCount(int seat, int value) const;

    static constexpr int kMaxBids = 32;

protected:
    // True when the play's count is 1..27, its first count entries are distinct
    // valid ids and every later entry is -1.
    static bool PlayShapeValid(const CardCombo& play);
    void CountFace(int seat, int id, int delta);
    // The snapshot and deal start of the layer: the zeroed buffer with the header.
    int BuildHeaderOnly(void* out, int size);

    int cardsPerHand_ = 27;
    int furtherValues_[4] = {0, 16, 13, 0};
    unsigned char ruleBlock_[64] = {};
    bool hasRuleBlock_ = false;
    int turnSeconds_ = 30;
    int twoValues_[2] = {4, 2};
    int highestBid_ = 400;
    int lowestBid_ = 0;
    int standingBid_ = 100;
    int faceCounts_[kMaxSeats][16] = {};
    struct Bid {
        int32_t seat;
        int32_t pass;
        int32_t value;
    };
    Bid bids_[kMaxBids] = {};
    int bidCount_ = 0;
    int winningBid_ = 100;
};
