/*
 * Drives the table board through its entry points for calls, plays and passes, and checks the
 * sounds started, the plates' bubbles and labels, the cards and the table state. The first group
 * mostly calls the board with ready values; the second hands it plays and passes as raw bytes with
 * a length. Both start from a board dealt with the same seed, so card ids taken from that deal are
 * found on the table.
 */
#include "game/VamuTableBoard.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/PictureObject.h"
#include "game/PhraseTables.h"
#include "game/VamuPlayerBoard.h"
#include "tests/support/BoardHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using testing_support::BoardHarness;

class VamuTableBoardCallsTest : public BoardHarness {
protected:
    VamuTableBoardCallsTest()
    {
        AddSoundingBoardWithDeal(4);
    }
};

TEST_F(VamuTableBoardCallsTest, VoiceAndQuickCallsSpeakAndShowTheirBubble)
{
    audio->ClearCalls();
    // Voice calls count from 0 while quick calls count from 1, as the refused numbers below show:
    // 0 and 10 are outside for quick calls, -1 and 20 for voice calls. The seat must be one of the
    // table's, 0 to 3, in both.
    board->OnVoiceCall(1, 0);
    EXPECT_EQ(SoundsStarted(), 1u);
    EXPECT_TRUE(board->PlateOfSeat(1)->bubble->IsShown());
    board->OnQuickCall(2, 8);
    EXPECT_TRUE(board->PlateOfSeat(2)->bubble->IsShown());
    // Out of range: nothing spoken, no bubble.
    audio->ClearCalls();
    for (auto [seat, index] : {std::pair{3, 20}, {3, -1}, {4, 0}, {-1, 0}})
        board->OnVoiceCall(seat, index);
    for (auto [seat, index] : {std::pair{3, 0}, {3, 10}, {7, 1}})
        board->OnQuickCall(seat, index);
    EXPECT_EQ(SoundsStarted(), 0u);
    EXPECT_FALSE(board->PlateOfSeat(3)->bubble->IsShown());
}

TEST_F(VamuTableBoardCallsTest, PlaysAndPassesFollowTheSettings)
{
    PlayRecord pair{};
    pair.seat = 1;
    ClearCombo(pair.play);
    pair.play.type = 0x2;
    pair.play.count = 2;
    pair.play.cards[0] = 3;
    pair.play.cards[1] = 57;
    auto* vamu = board->GetVamuApplication();
    // With 0 a play makes its sound alone, with 1 the spoken call comes on top. The setting stays
    // 1 below, so the pass still has its call after its own sound is turned off.
    vamu->FangYan = 0;
    audio->ClearCalls();
    board->AnnouncePlay(pair);
    EXPECT_EQ(SoundsStarted(), 1u);  // the play's sound only
    vamu->FangYan = 1;
    audio->ClearCalls();
    board->AnnouncePlay(pair);
    EXPECT_EQ(SoundsStarted(), 2u);  // and its call
    vamu->RejectPassSound = 1;
    audio->ClearCalls();
    board->AnnouncePass(1);
    EXPECT_EQ(SoundsStarted(), 1u);  // the call without the pass sound
    board->ShowPassLabel(1);
    EXPECT_TRUE(board->PlateOfSeat(1)->label->IsShown());
}

TEST_F(VamuTableBoardCallsTest, BombAnimationsStandOnTheirCardAndEnd)
{
    VamuCardSprite* card = board->FindHandCardAt(0, 5);
    ASSERT_NE(card, nullptr);
    CardCombo jokers{};
    ClearCombo(jokers);
    jokers.type = 0x100;
    board->PlayBombFor(jokers, card);
    PictureObject* a = board->bombAnimationA;
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->IsShown());
    EXPECT_DOUBLE_EQ(a->GetX(), card->GetX() - card->GetWidth() / 4);
    EXPECT_DOUBLE_EQ(a->GetY(), card->GetY());
    // Waits at most 400 frames of 30 ms, twelve seconds, so an animation that does not end fails
    // the test rather than hanging it.
    for (int i = 0; i < 400 && a->IsShown(); ++i)
        Frame(30);
    EXPECT_FALSE(a->IsShown());
    // A pair shows none.
    CardCombo pair{};
    ClearCombo(pair);
    pair.type = 0x2;
    board->PlayBombFor(pair, card);
    EXPECT_FALSE(board->bombAnimationA->IsShown());
    EXPECT_FALSE(board->bombAnimationB->IsShown());
}

TEST_F(VamuTableBoardCallsTest, ShareInfoKeepsTheLastRecordWithinItsSize)
{
    std::vector<uint8_t> record(400, 0x41);
    board->OnShareInfo(record.data(), record.size());
    EXPECT_EQ(board->userInfoData.bytes[259], 0x41);
    std::vector<uint8_t> shorter(10, 0x42);
    board->OnShareInfo(shorter.data(), shorter.size());
    EXPECT_EQ(board->userInfoData.bytes[9], 0x42);
    // A shorter record replaces the whole of the earlier one: byte 10 held 0x41 and is zero now,
    // so nothing of the old record shows behind the new.
    EXPECT_EQ(board->userInfoData.bytes[10], 0);
    board->OnShareInfo(nullptr, 0);
    EXPECT_EQ(board->userInfoData.bytes[9], 0x42);
}

}  // namespace

namespace {

class VamuTableBoardPlayDisplayTest : public BoardHarness {
protected:
    VamuTableBoardPlayDisplayTest()
    {
        AddSoundingBoardWithDeal(4);
        // Seed 4 is also the board's, so these ids belong to cards in seat 0's hand on the table.
        hand = SeededDeal(4).hands[0];
    }
    static std::vector<uint8_t> PlayBytes(int seat, int32_t type, int32_t value, const std::vector<int>& ids,
                                          int nextSeat = 3)
    {
        // Zeroed and cleared first, so that fields not set here hold nothing stray when the record
        // is copied out as bytes. The ids have to fit into the play's card array.
        PlayRecord r{};
        r.seat = seat;
        r.nextSeat = nextSeat;
        r.nextSeconds = 20;
        ClearCombo(r.play);
        r.play.type = type;
        r.play.value = value;
        r.play.count = static_cast<int32_t>(ids.size());
        std::copy(ids.begin(), ids.end(), r.play.cards);
        std::vector<uint8_t> bytes(sizeof r);
        std::memcpy(bytes.data(), &r, sizeof r);
        return bytes;
    }
    std::vector<int> hand;
};

TEST_F(VamuTableBoardPlayDisplayTest, ACompositeLeavesAGapAndABombAnimationStandsOnItsMiddleCard)
{
    const std::vector<int> ids(hand.begin(), hand.begin() + 5);
    const std::vector<uint8_t> bytes = PlayBytes(0, 0x10, 305, ids);
    board->OnPlay(bytes.data(), bytes.size());
    // The composite is three cards and two, with place 2 left empty between them. Counting the
    // gap, the six places run from -1 to 4.
    const int expected[5] = {-1, 0, 1, 3, 4};
    for (size_t i = 0; i < ids.size(); ++i) {
        VamuCardSprite* card = board->FindCardById(ids[i]);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->state, CARD_IN_TRICK);
        EXPECT_EQ(card->position, expected[i]) << i;
    }
    EXPECT_TRUE(board->bombAnimationA->IsShown());
    EXPECT_EQ(board->GetTableState()->GetSnapshot()->lastPlaySeat, 0);
}

TEST_F(VamuTableBoardPlayDisplayTest, APassEndingTheTrickClearsTheLabelsAndAwardsThePoints)
{
    // The points are put into the trick by hand, so no play has to come first. They go to the
    // trick winner, seat 2, and not to seat 1, which passed.
    board->GetTableState()->GetSnapshot()->trickPoints = 10;
    board->GetTableState()->GetSnapshot()->trickPointCardCount = 0;
    PassRecord pass{};
    pass.seat = 1;
    pass.nextSeat = 0;
    pass.newTrick = 1;
    pass.trickWinner = 2;
    std::vector<uint8_t> bytes(sizeof pass);
    std::memcpy(bytes.data(), &pass, sizeof pass);
    board->OnPass(bytes.data(), bytes.size());
    EXPECT_FALSE(board->PlateOfSeat(1)->label->IsShown());
    EXPECT_EQ(board->GetTableState()->GetSnapshot()->seats[2].pointsWon, 10);
    EXPECT_EQ(board->GetTableState()->GetSnapshot()->lastPlaySeat, -1);
}

TEST_F(VamuTableBoardPlayDisplayTest, APlayOfASeatOutsideTheTablePlacesNothingButKeepsTheTurn)
{
    const std::vector<int> ids(hand.begin(), hand.begin() + 2);
    // Seat 7 lies outside the table, so the cards stay in the hand, but the next seat in the same
    // record still takes effect. It is 2 here to differ from the helper's default of 3.
    const std::vector<uint8_t> bytes = PlayBytes(7, 0x2, 0, ids, 2);
    board->OnPlay(bytes.data(), bytes.size());
    for (int id : ids)
        EXPECT_EQ(board->FindCardById(id)->state, CARD_IN_HAND);
    EXPECT_EQ(board->GetTableState()->GetTurnSeat(), 2);
}

}  // namespace
