/*
 * Makes the table view's replay board, passes notifications to it and forgets it when its link
 * goes. replayBoard_ is null before a successful CreateReplayBoard and after OnLinkDropped, so at
 * most one board is held at a time and RecordForReplay does nothing without one.
 */
#include "framework/frame/GameViewBase.h"

#include "framework/app/CGameAppBase.h"
#include "framework/frame/ReplayBoardV1.h"
#include "framework/frame/ReplayBoardV2.h"

namespace {

// The view owns, moves and hides its replay board.
constexpr uint32_t kReplayBoardLinks = LINK_OWNED | LINK_MOVE | LINK_HIDE;

}  // namespace

void GameViewBase::CreateReplayBoard()
{
    CGameAppBase* app = GetApp();
    if (app == nullptr || replayBoard_ != nullptr || (!app->IsRecordingReplay() && !app->IsReplayFile()))
        return;
    ReplayBoard* board = nullptr;
    if (app->IsMatch())
        board = new ReplayBoardV2(*app);
    else
        board = new ReplayBoardV1(*app);
    AddObject(board);
    // An unattached board has no owner, so it is deleted here and a later call can try again.
    if (!board->IsAttached()) {
        delete board;
        return;
    }
    AddChild(board, kReplayBoardLinks);
    board->BringToTop();
    board->SetDepth(kReplayBoardDepth);
    board->SetMaxStepDelay(kReplayMaxStepDelay);
    if (app->IsReplayFile())
        board->Show();
    else
        board->Hide();
    board->Invalidate();
    replayBoard_ = board;
}

void GameViewBase::RecordForReplay(int32_t id, const uint8_t* data, size_t length)
{
    if (replayBoard_ != nullptr)
        replayBoard_->RecordNotification(id, data, length);
}

void GameViewBase::OnLinkDropped(EngineObject* child)
{
    if (child == replayBoard_)
        replayBoard_ = nullptr;
    AreaObject::OnLinkDropped(child);
}
