#include "game/VamuTableBoard.h"

#include "framework/frame/ReplayBoard.h"
#include "game/GameDataHeader.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "tests/support/BoardHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using testing_support::BoardHarness;

// Notifications dispatched while the application records reach the replay board by the
// rules of the room's kind.
class VamuTableBoardRecordingTest : public BoardHarness {
protected:
    void Dispatch(const std::vector<int32_t>& ids)
    {
        const std::vector<uint8_t> data(64, 0);
        for (int32_t id : ids)
            app.Notify().Dispatch(id, data.data(), data.size());
    }
};

TEST_F(VamuTableBoardRecordingTest, EachRoomKindRecordsItsOwnNotifications)
{
    struct Case {
        const char* what;
        int matchAtCreation;  // the room kind when the board (and its replay board) was made
        int matchNow;
        std::vector<int32_t> ids;
        int32_t records;
        int recording;
    };
    const Case cases[] = {
        // A game room: the deal start begins, plays, passes and game data follow; a
        // snapshot is not recorded.
        {"game room", 0, 0, {221170, 211040, 221170, 223100, 229500, 211160, 201160}, 4, 1},
        {"game room, table players begin", 0, 0, {211028, 223100}, 2, 1},
        // A match: the match table begins without a record of its own; deal start,
        // snapshot and game data are recorded, plays and passes not.
        {"match", 1, 1, {211040, 211150, 211040, 221170, 223100, 211160, 229500}, 3, 1},
        // A replay board of the other room kind's format records nothing.
        {"game-room board in a match", 0, 1, {211150, 211040, 221170}, 0, 0},
        {"match board in a game room", 1, 0, {211040, 221170}, 0, 0},
    };
    for (const Case& c : cases) {
        app.recording = 1;
        app.SetMatch(c.matchAtCreation);
        AddBoard();
        ReplayBoard* replay = board->GetReplayBoard();
        ASSERT_NE(replay, nullptr) << c.what;
        EXPECT_EQ(replay->GetFormat(), c.matchAtCreation ? REPLAY_FORMAT_2 : REPLAY_FORMAT_1) << c.what;
        app.SetMatch(c.matchNow);
        Dispatch(c.ids);
        EXPECT_EQ(replay->GetRecordCount(), c.records) << c.what;
        EXPECT_EQ(replay->IsRecording(), c.recording) << c.what;
        objects->RemoveObject(board->GetId());
        board = nullptr;
    }
}

TEST_F(VamuTableBoardRecordingTest, WhileAReplayFilePlaysNothingIsRecorded)
{
    app.recording = 1;
    app.SetReplayFile(1);
    AddBoard();
    ReplayBoard* replay = board->GetReplayBoard();
    ASSERT_NE(replay, nullptr);
    Dispatch({211040, 221170});
    EXPECT_EQ(replay->IsRecording(), 0);
    EXPECT_EQ(replay->GetRecordCount(), 0);
}

// The replay files of a deal recorded at this table, then played back from the command
// line; the hall's folder (where replays are saved) is a folder of the test's own.
class VamuTableBoardReplayFileTest : public BoardHarness {
protected:
    VamuTableBoardReplayFileTest()
    {
        platform::WriteWholeFile(system / "wnhb.ini", "[SYSTEM]\nExePath=" + hall.Path() + "hall.exe\n");
    }
    ~VamuTableBoardReplayFileTest() override { platform::SetProgramArguments(std::vector<std::string>{}); }
    // Every replay file under the folder (program paths).
    static std::vector<std::string> ReplayFiles(const std::string& folder)
    {
        std::vector<std::string> found;
        for (const std::string& name : platform::ListDirectory(folder)) {
            const std::string path = folder + "/" + name;
            if (name.size() > 6 && name.compare(name.size() - 6, 6, ".qvrep") == 0)
                found.push_back(path);
            else if (platform::PathExists(path, true))
                for (const std::string& inner : ReplayFiles(path))
                    found.push_back(inner);
        }
        return found;
    }

    testing_support::TempFolder hall;
};

TEST_F(VamuTableBoardReplayFileTest, ADealRecordedHereIsPlayedBackFromTheCommandLine)
{
    // A deal recorded: its start, the own seat's auto-play, its result.
    app.recording = 1;
    AddBoard();
    const SeededRecords deal = SeededTable(7, 0);
    app.Notify().Dispatch(kNotifyDealStart, deal.dealStart.data(), deal.dealStart.size());
    const GameDataHeader autoPlay{9, 5001, GAME_DATA_AUTO_PLAY_ON, 0, 4};
    std::vector<uint8_t> gameData(sizeof autoPlay + 4, 0);
    std::memcpy(gameData.data(), &autoPlay, sizeof autoPlay);
    app.Notify().Dispatch(kNotifyGameData, gameData.data(), gameData.size());
    const std::vector<uint8_t> result(976, 0);
    app.Notify().Dispatch(211080, result.data(), result.size());
    const std::vector<std::string> files = ReplayFiles(hall.Path() + "replays");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(ChatHas(u8"游戏录像已保存到"));

    // A fresh start with the file on the command line plays it back.
    objects->RemoveObject(board->GetId());
    board = nullptr;
    app.recording = 0;
    const std::vector<uint8_t> none(deal.dealStart.size(), 0);
    StoreDealStart(none);
    platform::SetProgramArguments(std::vector<std::string>{files[0]});
    app.ParseReplayCommandLine();
    ASSERT_EQ(app.IsReplayFile(), 1);
    AddBoard();
    ReplayBoard* replay = board->GetReplayBoard();
    ASSERT_NE(replay, nullptr);
    EXPECT_TRUE(replay->IsShown());
    EXPECT_EQ(replay->GetRecordCount(), 3);
    // Loading handed on the first record: the deal start, as the server sent it.
    EXPECT_EQ(replay->GetStepIndex(), 1);
    EXPECT_EQ(std::memcmp(&DealHead(), deal.dealStart.data(), sizeof(DealStartRecord)), 0);
    // The next step takes the game data's path.
    board->SetAutoPlay(0);
    replay->OnNextStep();
    EXPECT_EQ(board->autoPlay, 1);
}

}  // namespace
