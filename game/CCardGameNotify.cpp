/*
 * Routes the card table's notifications to their handlers and then offers each one to the replay
 * recorder. Dispatch picks the handler by id and leaves the rest to the framework; the handlers
 * with a body here write to the application's table state. RecordLastNotify keeps the sub-code
 * that CCardGameClient later reads through GetLastNotify for its error report.
 */
#include "game/CCardGameNotify.h"

#include "framework/app/CGameAppBase.h"
#include "framework/app/CTableStateSink.h"
#include "framework/frame/GameViewBase.h"
#include "framework/util/BoundedBytes.h"
#include "game/CardTableBoard.h"
#include "game/GameDataHeader.h"

#include <cstddef>

namespace {

// Null when there is no application or it has no table state; the handlers then drop the
// notification.
CTableStateSink* TableState()
{
    CGameAppBase* app = GetApp();
    return app ? app->GetTableState() : nullptr;
}

}  // namespace

void CCardGameNotify::Dispatch(int32_t id, const uint8_t* data, size_t length)
{
    switch (id) {
    case 201160: HandlePlayerReady(data, length); break;
    case 211240: HandlePlayerOffline(data, length); break;
    case 211300: HandleResetSeats(data, length); break;
    case 221165: HandleTurn(data, length); break;
    case 221168: HandleThrowPhase(data, length); break;
    case 221170: HandlePlay(data, length); break;
    case 223100: HandlePass(data, length); break;
    case 229500: HandleGameData(data, length); break;
    case 229550: HandleCardViewAsk(data, length); break;
    case 229570: HandleCardViewAnswer(data, length); break;
    case 229580: HandleShowCards(data, length); break;
    default: CGameNotify::Dispatch(id, data, length); break;
    }
    // Runs after the switch, so the recorder sees a notification once its handler is done,
    // including those the framework handled.
    HandToRecorder(id, data, length);
}

void CCardGameNotify::HandToRecorder(int32_t id, const uint8_t* data, size_t length)
{
    CGameAppBase* app = GetApp();
    if (app == nullptr || app->IsReplayFile() || !app->IsRecordingReplay())
        return;
    EngineObject* mainGame = app->GetMainGame();
    // The board is tried first, so an object that is both kinds records the notification once. A
    // null main game fails both casts and records nothing.
    if (auto* board = dynamic_cast<CardTableBoard*>(mainGame))
        board->OnNotifyRecord(id, data, length);
    else if (auto* view = dynamic_cast<GameViewBase*>(mainGame))
        view->RecordForReplay(id, data, length);
}

void CCardGameNotify::RecordLastNotify(int32_t id, const uint8_t* data, size_t length)
{
    CGameNotify::RecordLastNotify(id, data, length);
    // Must follow the framework's call, which fills the same record.
    if (id == kNotifyGameData)
        last_.subCode = BoundedBytes(data, length).I32(offsetof(GameDataHeader, subCode));
}

void CCardGameNotify::HandlePlayerReady(const uint8_t* data, size_t length)
{
    if (CTableStateSink* state = TableState())
        state->MarkSeatReady(data, length);
}

void CCardGameNotify::HandleThrowPhase(const uint8_t*, size_t)
{
    if (CTableStateSink* state = TableState())
        state->SetTableStatus(kTableStatusThrowPhase);
}
