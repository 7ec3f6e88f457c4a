#include "game/VamuTableBoard.h"

#include "framework/frame/ReplayBoard.h"
#include "tests/support/BoardHarness.h"

#include <gtest/gtest.h>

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

}  // namespace
