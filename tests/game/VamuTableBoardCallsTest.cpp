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
    EXPECT_EQ(board->userInfoData.bytes[10], 0);
    board->OnShareInfo(nullptr, 0);
    EXPECT_EQ(board->userInfoData.bytes[9], 0x42);
}

}  // namespace
