#include "game/VamuTableBoard.h"

#include "engine/widgets/NumberText.h"
#include "framework/frame/LookOnRequestBox.h"
#include "framework/frame/ReplayBoard.h"
#include "game/CVamuNotify.h"
#include "game/GameDataHeader.h"
#include "game/VamuPlayerBoard.h"
#include "platform/TextCodec.h"
#include "tests/support/BoardHarness.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

using testing_support::BoardHarness;

// Game data notifications enter through the application's notification object.
class VamuTableBoardGameDataTest : public BoardHarness {
protected:
    void SetUp() override
    {
        AddBoard();
        SeatPlates();
    }
    // A game data notification: the head (with the length it names) and the data words.
    static constexpr int32_t kWordsLength = INT32_MIN;
    void GameData(int32_t subCode, const std::vector<int32_t>& words, int32_t namedLength = kWordsLength)
    {
        const GameDataHeader head{9, 5001, subCode, 0,
                                  namedLength != kWordsLength ? namedLength
                                                              : static_cast<int32_t>(words.size() * 4)};
        std::vector<uint8_t> bytes(sizeof head + words.size() * 4);
        std::memcpy(bytes.data(), &head, sizeof head);
        if (!words.empty())
            std::memcpy(bytes.data() + sizeof head, words.data(), words.size() * 4);
        app.Notify().Dispatch(kNotifyGameData, bytes.data(), bytes.size());
    }
    void Notify(int32_t id, const std::vector<int32_t>& words)
    {
        std::vector<uint8_t> bytes(words.size() * 4);
        std::memcpy(bytes.data(), words.data(), bytes.size());
        app.Notify().Dispatch(id, bytes.data(), bytes.size());
    }
};

TEST_F(VamuTableBoardGameDataTest, SubCodesAreRoutedByTheirRanges)
{
    struct Case {
        int32_t subCode;
        std::vector<int32_t> words;
        int32_t namedLength;
        int autoPlay;  // the own seat's auto-play afterwards
    };
    const Case cases[] = {
        {GAME_DATA_AUTO_PLAY_ON, {0}, kWordsLength, 1},
        {GAME_DATA_AUTO_PLAY_OFF, {0}, kWordsLength, 0},
        {GAME_DATA_AUTO_PLAY_ON, {9}, kWordsLength, 0},     // a seat outside 0..3
        {GAME_DATA_AUTO_PLAY_ON, {-1}, kWordsLength, 0},
        {GAME_DATA_AUTO_PLAY_ON, {0}, 0, 0},      // the head names no data
        {GAME_DATA_AUTO_PLAY_ON, {0}, -5, 0},     // a negative length reads as none
        {19840333, {0}, kWordsLength, 0},                   // between the ranges: dropped
        {19840334, {0}, kWordsLength, 0},
        {19840335, {0}, kWordsLength, 0},                   // the game's range, nothing to do
        {19840336, {0}, kWordsLength, 0},
        {GAME_DATA_AUTO_PLAY_ON, {0}, 1000, 1},   // a length past the notification is clamped
    };
    for (const Case& c : cases) {
        board->SetAutoPlay(0);
        GameData(c.subCode, c.words, c.namedLength);
        EXPECT_EQ(board->autoPlay, c.autoPlay) << c.subCode << " " << c.namedLength;
    }
}

TEST_F(VamuTableBoardGameDataTest, APlayerGoesOfflineAndComesBack)
{
    VamuPlayerBoard* plate = board->PlateOfSeat(2);
    ASSERT_NE(plate, nullptr);
    // Back for a seat that is not offline changes nothing.
    GameData(GAME_DATA_PLAYER_BACK, {2});
    EXPECT_TRUE(chatLines.empty());
    // 211240 names the user of seat 2; a user not seated and a missing id change nothing.
    Notify(211240, {4711});
    Notify(211240, {0});
    EXPECT_TRUE(chatLines.empty());
    Notify(211240, {testing_support::BoardApp::kFirstUserId + 2});
    EXPECT_EQ(plate->IsOffline(), 1);
    EXPECT_TRUE(ChatHas(u8"P2掉线了!"));
    // Back while it has the turn: the line, the mark cleared, the clock at its seconds.
    app.TableState().SetTableStatus(kStatusPlaying);
    board->SetTurn(2, 17);
    board->clockDigits->SetValue(3);
    board->clockDigits->Hide();
    chatLines.clear();
    GameData(GAME_DATA_PLAYER_BACK, {2});
    EXPECT_EQ(plate->IsOffline(), 0);
    EXPECT_TRUE(ChatHas(u8"P2重新回到了游戏!"));
    EXPECT_TRUE(board->clockDigits->IsShown());
    EXPECT_EQ(board->ClockValue(), 17);
    // A seat outside the table is nobody.
    chatLines.clear();
    GameData(GAME_DATA_PLAYER_BACK, {7});
    EXPECT_TRUE(chatLines.empty());
}

TEST_F(VamuTableBoardGameDataTest, AnAskerWhoseRecordRefusesCardViewsIsNotHeard)
{
    auto boxes = [this] {
        int n = 0;
        for (uint32_t id = 1; id < 5000; ++id)
            n += dynamic_cast<LookOnRequestBox*>(objects->FindById(id)) != nullptr ? 1 : 0;
        return n;
    };
    app.GetSeatPlayer(1).cardViewRefused = 1;
    Notify(229550, {testing_support::BoardApp::kFirstUserId + 1});
    EXPECT_EQ(boxes(), 0);
    app.GetSeatPlayer(1).cardViewRefused = 0;
    Notify(229550, {testing_support::BoardApp::kFirstUserId + 1});
    EXPECT_EQ(boxes(), 1);
}

TEST_F(VamuTableBoardGameDataTest, TheOwnSeatOfflineTellsTheServerItIsOnline)
{
    table.Start(app.Client(), u8"");
    Notify(211240, {testing_support::BoardApp::kFirstUserId});
    EXPECT_EQ(board->PlateOfSeat(0)->IsOffline(), 0);
    EXPECT_TRUE(chatLines.empty());
    const gameserver::RequestEntry sent = table.Request(kRequestGameData);
    EXPECT_EQ(testing_support::BodyWord(sent, 8), GAME_DATA_PLAYER_ONLINE);
}

TEST_F(VamuTableBoardGameDataTest, AReplyIsDispatchedAsGameData)
{
    // The reply: a head with auto-play on for the own seat 0.
    table.Start(app.Client(), u8"on 229510 reply 10 hex 090000008913000049bd2e01000000000400000000000000\n"
                              u8"on 229511 reply 10\n");
    board->SetAutoPlay(0);
    EXPECT_EQ(board->SendGameData(19840331, nullptr, 0, true), 10);
    EXPECT_EQ(board->autoPlay, 1);
}

TEST_F(VamuTableBoardGameDataTest, AReplyWithoutDataDispatchesNothing)
{
    table.Start(app.Client(), u8"on 229510 reply 12\n");
    board->SetAutoPlay(0);
    EXPECT_EQ(board->SendGameData(19840331, nullptr, 0, true), 12);
    EXPECT_EQ(board->autoPlay, 0);
}

}  // namespace

namespace {

using testing_support::BoardHarness;

// The board's replay board, made when the board is built.
class VamuTableBoardReplayTest : public BoardHarness {};

TEST_F(VamuTableBoardReplayTest, AReplayFileMakesACentredReplayBoard)
{
    app.SetReplayFile(1);
    AddBoard();
    ReplayBoard* replay = board->GetReplayBoard();
    ASSERT_NE(replay, nullptr);
    EXPECT_TRUE(replay->IsShown());
    EXPECT_DOUBLE_EQ(replay->GetX(), kTableWidth / 2.0);
    EXPECT_DOUBLE_EQ(replay->GetY(), kTableHeight / 2.0);
}

TEST_F(VamuTableBoardReplayTest, WithoutRecordingOrAFileThereIsNoReplayBoard)
{
    AddBoard();
    EXPECT_EQ(board->GetReplayBoard(), nullptr);
    // The recording hook then records nothing and does not fail.
    const uint8_t data[16] = {};
    board->OnNotifyRecord(211040, data, sizeof data);
}

}  // namespace
