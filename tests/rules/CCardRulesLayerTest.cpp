/*
 * Exercises the rules object around the cards themselves: message code filtering, creation of the
 * table record on demand, seat and count helpers, the bidding sequence and the status bits that
 * gate a play. Most tests build their own object, while the bidding tests share the fixture's
 * table_ and feed it through one helper. The order of calls matters throughout, since each bid,
 * reset or status change sets up what the next expectation reads.
 */
#include "rules/CCardRules.h"
#include "rules/CVamuRules.h"

#include "tests/rules/TableFixture.h"

#include <gtest/gtest.h>

namespace {

TEST(CardRulesLayer, MessageCodeRanges)
{
    struct Case {
        int code;
        bool layer;
        bool game;
    };
    // The codes sit on both sides of each range edge. The layer takes 19840324 to 19840332 and
    // 19840335 to 19840337; the game takes those and also 19840340 to 19840345.
    const Case cases[] = {
        {19840323, false, false}, {19840324, true, true},   {19840332, true, true},
        {19840333, false, false}, {19840334, false, false}, {19840335, true, true},
        {19840337, true, true},   {19840338, false, false}, {19840339, false, false},
        {19840340, false, true},  {19840345, false, true},  {19840346, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CCardRules::IdRangeCheck(c.code), c.layer) << c.code;
        EXPECT_EQ(CVamuRules::IsGameMessage(c.code), c.game) << c.code;
    }
}

TEST(CardRulesLayer, ARulesObjectMakesItsRecordOnlyOnUse)
{
    CVamuRules rules;
    EXPECT_FALSE(rules.HasTableRecord());
    // Neither kind of reset nor clearing the state may create the record; the first real read,
    // GetLevelFace, does.
    rules.Reset(true);
    rules.Reset(false);
    rules.ClearTableState();
    EXPECT_FALSE(rules.HasTableRecord());
    EXPECT_EQ(rules.GetLevelFace(), 1);
    EXPECT_TRUE(rules.HasTableRecord());
}

TEST(CardRulesLayer, CountsAndSeats)
{
    CVamuRules rules;
    // Ids 0, 107 and 54 count; 108 is one past the last card of two 54-card decks, and negative
    // ids are empty slots.
    const int ids[] = {0, 107, 108, -1, 54, -5};
    EXPECT_EQ(rules.CountIds(ids, 6), 3);
    EXPECT_EQ(rules.PartnerSeat(0), 2);
    EXPECT_EQ(rules.PartnerSeat(3), 1);
    EXPECT_EQ(rules.CardsInHand(0), 0);
    EXPECT_EQ(rules.CardsInHand(9), 0);
    rules.SetStatus(kStatusThrowing | kStatusBidding);
    EXPECT_EQ(rules.ClearStatus(), 0);
    rules.BeginPlayPhase();
    EXPECT_EQ(rules.Status(), kStatusThrowing);
    EXPECT_EQ(rules.ResultSize(), 976);
}

class Bidding : public table_test::TableTest<CVamuRules> {
protected:
    Bidding()
    {
        table_.SetTurnSeat(0);
    }
    // A negative value stands for a pass and is stored as 0 with the pass flag set, so a real bid
    // of 0 stays distinct from a pass.
    int Bid(int seat, int value, bool* done)
    {
        BidRecord bid{};
        bid.seat = seat;
        bid.pass = value < 0;
        bid.value = value < 0 ? 0 : value;
        return table_.PlaceBid(bid, done);
    }
};

TEST_F(Bidding, HighestBidWinsAfterEverySeatHasBid)
{
    table_.SetOption(0x100000);
    bool done = true;
    EXPECT_EQ(Bid(0, 150, &done), 1);
    EXPECT_FALSE(done);
    // The turn runs downwards, from seat 0 to 3, 2 and 1.
    EXPECT_EQ(table_.TurnSeat(), 3);
    Bid(3, -1, &done);
    Bid(2, 200, &done);
    EXPECT_FALSE(done);
    Bid(1, -1, &done);
    EXPECT_TRUE(done);
    EXPECT_EQ(table_.WinningBid(), 200);
    EXPECT_EQ(table_.LeadSeat(), 2);
    table_.AddStatus(kStatusBidding);
    table_.EndBidding();
    EXPECT_EQ(table_.Status() & (kStatusBidding | kStatusThrowPhase), kStatusThrowPhase);
    EXPECT_EQ(table_.TurnSeat(), 2);

    // When all four seats pass, the winning bid falls back to 100.
    table_.Reset(false);
    for (int seat : {0, 3, 2, 1})
        Bid(seat, -1, &done);
    EXPECT_TRUE(done);
    EXPECT_EQ(table_.WinningBid(), 100);
}

TEST_F(Bidding, TopAndBottomBidsEndAtOnce)
{
    bool done = false;
    Bid(0, 400, &done);
    EXPECT_TRUE(done);
    EXPECT_EQ(table_.LeadSeat(), 0);
    table_.Reset(false);
    // With both option bits the lowest bid wins, so 0 cannot be undercut and ends the bidding at
    // once. The options outlive Reset(false), which is why 60 wins the next round.
    table_.SetOption(0x200000 | 0x100000);
    Bid(1, 0, &done);
    EXPECT_TRUE(done);
    EXPECT_EQ(table_.WinningBid(), 0);
    table_.Reset(false);
    Bid(0, 90, &done);
    Bid(3, 60, &done);
    Bid(2, 60, &done);  // a later equal bid replaces the earlier one
    Bid(1, 80, &done);
    EXPECT_TRUE(done);
    EXPECT_EQ(table_.WinningBid(), 60);
    EXPECT_EQ(table_.LeadSeat(), 2);
}

TEST_F(Bidding, TheBidListNeverOverflows)
{
    bool done = true;
    // Seats bid upwards here, against the turn order, and are still accepted: PlaceBid does not
    // check whose turn it is.
    for (int i = 0; i < CCardRules::kMaxBids; ++i)
        ASSERT_EQ(Bid(i % 4, 10, &done), 1);
    EXPECT_EQ(table_.BidCount(), 32);
    EXPECT_EQ(Bid(0, 10, &done), 0);
    EXPECT_FALSE(done);
    EXPECT_EQ(table_.BidCount(), 32);
    EXPECT_EQ(Bid(7, 10, &done), 0);  // no such seat
}

TEST(CardRulesLayer, TheLayersPlayOperations)
{
    CCardRules layer(CVamuRules::GameCallbacks());
    layer.SetTurnSeat(0);
    PlayRecord play{};
    play.seat = 0;
    ClearCombo(play.play);
    EXPECT_FALSE(layer.IsTurnOf(play));  // no throw phase
    layer.AddStatus(kStatusThrowPhase);
    EXPECT_TRUE(layer.IsTurnOf(play));
    PassRecord pass{};
    pass.seat = 1;
    EXPECT_FALSE(layer.IsTurnOf(pass));
    play.play.count = 1;
    play.play.cards[0] = 5;
    EXPECT_FALSE(layer.ValidatePlay(play));  // the layer keeps no card records
    EXPECT_EQ(layer.ApplyPlay(play), 0);
    EXPECT_EQ(layer.Status(), kStatusThrowing);
    EXPECT_EQ(layer.AfterPlay(play), 1);
    EXPECT_EQ(layer.Pass(pass), 1);
    EXPECT_EQ(layer.ResultSize(), 456);
    EXPECT_EQ(layer.TableInfoSize(), 1096);
    layer.SetLeadSeat(3);
    EXPECT_EQ(layer.FirstSeat(), 3);  // not the first bout
    EXPECT_EQ(layer.LeadSeatAfterDeal(), 3);
}

}  // namespace

namespace {

TEST(CardRulesLayer, TheClientsRulesObjects)
{
    CVamuRules& board = CVamuRules::BoardRules();
    EXPECT_EQ(&board, &CVamuRules::BoardRules());
    EXPECT_NE(&board, &CVamuRules::SpareRules());
    {
        // Its destruction at the end of the block must leave the shared callbacks in place, as the
        // CardValue call afterwards checks.
        CVamuRules temporary;  // as the board builds them when it decides about a throw
        EXPECT_FALSE(temporary.HasTableRecord());
        EXPECT_EQ(temporary.GetLevelFace(), board.GetLevelFace());
    }
    EXPECT_EQ(CardValue(53, 0), 15);  // the callbacks stay installed
}

}  // namespace
