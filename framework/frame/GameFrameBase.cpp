#include "framework/frame/GameFrameBase.h"

void GameFrameBase::ShowMessageBox(const std::string&, const EngineMessage&, const EngineMessage&, int, uint32_t,
                                   const std::string&)
{
}

void GameFrameBase::ShowTimedNotice(const std::string&, int, uint32_t, const std::string&) {}

void GameFrameBase::ShowMessageBoxEx(const std::string&, const std::string&, int, int, uint32_t,
                                     const std::string&, const std::string&, const std::string&)
{
}


void GameFrameBase::OnReplayTableRebuilt()
{
    if (EngineObject* board = FindObjectByName("MainGame")) {
        EngineMessage message(GetId(), EV_REPLAY_TABLE_REBUILT, 0, 0);
        board->OnMessage(message);
    }
}
