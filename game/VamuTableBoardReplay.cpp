// The table board's replay board: made when the board is built, loaded with the
// command line's replay file, kept at the centre of the board, and fed by the
// recording hook with the notifications of the room's kind.

#include "framework/frame/ReplayBoard.h"
#include "game/CVamuApp.h"
#include "game/VamuTableBoard.h"

namespace {

// The replay board when it writes the format.
ReplayBoard* BoardOfFormat(ReplayBoard* board, ReplayFormat format)
{
    return board != nullptr && board->GetFormat() == format ? board : nullptr;
}

}  // namespace

void CardTableBoard::OnNotifyRecord(int32_t id, const uint8_t* data, size_t length)
{
    CGameAppBase* app = GetApplication();
    if (app == nullptr || GetReplayBoard() == nullptr)
        return;
    if (app->IsMatch())
        RecordMatchRoomMessage(id, data, length);
    else
        RecordGameRoomMessage(id, data, length);
}

void CardTableBoard::RecordGameRoomMessage(int32_t id, const uint8_t* data, size_t length)
{
    if (ReplayBoard* board = BoardOfFormat(GetReplayBoard(), REPLAY_FORMAT_1))
        board->RecordNotification(id, data, length);
}

void CardTableBoard::RecordMatchRoomMessage(int32_t id, const uint8_t* data, size_t length)
{
    if (ReplayBoard* board = BoardOfFormat(GetReplayBoard(), REPLAY_FORMAT_2))
        board->RecordNotification(id, data, length);
}

void VamuTableBoard::OpenReplay()
{
    CreateReplayBoard();
    CVamuApp* app = GetVamuApplication();
    ReplayBoard* replay = GetReplayBoard();
    if (app == nullptr || replay == nullptr || !app->IsReplayFile() || app->GetReplayPath().empty())
        return;
    replay->LoadFile(app->GetReplayPath());
    CentreReplayBoard();
}
