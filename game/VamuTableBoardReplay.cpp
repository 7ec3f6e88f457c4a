// The table board's replay board: made when the board is built, loaded with the
// command line's replay file, and kept at the centre of the board.

#include "framework/frame/ReplayBoard.h"
#include "game/CVamuApp.h"
#include "game/VamuTableBoard.h"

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
