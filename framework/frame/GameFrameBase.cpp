#include "framework/frame/GameFrameBase.h"

#include "framework/app/CGameAppBase.h"
#include "framework/frame/CGameFrameWnd.h"
#include "platform/ThreadQueue.h"

void GameFrameBase::ShowMessageBox(const std::string&, const EngineMessage&, const EngineMessage&, int, uint32_t,
                                   const std::string&)
{
}

void GameFrameBase::ShowTimedNotice(const std::string&, int, uint32_t, const std::string&) {}

void GameFrameBase::ShowMessageBoxEx(const std::string&, const std::string&, int, int, uint32_t,
                                     const std::string&, const std::string&, const std::string&)
{
}

std::string GameFrameBase::GetCharacterImageName(int, int)
{
    return {};
}

std::string GetCharacterImageName(int characterId, int sizeKind)
{
    CGameAppBase* app = GetApp();
    GameFrameBase* frame = app != nullptr ? app->GetFrameObject() : nullptr;
    return frame != nullptr ? frame->GetCharacterImageName(characterId, sizeKind) : std::string();
}

void GameFrameBase::OnReplayTableRebuilt()
{
    if (EngineObject* board = FindObjectByName("MainGame")) {
        EngineMessage message(GetId(), EV_REPLAY_TABLE_REBUILT, 0, 0);
        board->OnMessage(message);
    }
}

void GameFrameBase::Quit()
{
    CGameAppBase* app = GetApp();
    auto* window = app ? dynamic_cast<CGameFrameWnd*>(app->GetMainWnd()) : nullptr;
    if (window && window->LeaveTable())
        platform::PostToQueue(app->GetMainWindow(), MSG_CLOSE_WINDOW, 0, 0);
}
