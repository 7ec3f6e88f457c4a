#pragma once
// The smallest complete application for tests: four seats, and the fields a test sets
// by hand made public.

#include "framework/app/CGameAppBase.h"

#include <span>
#include <string>
#include <vector>

namespace testing_support {

class TestGameApp : public CGameAppBase {
public:
    explicit TestGameApp(std::string gameName = "vamu") : CGameAppBase(std::move(gameName), kDefaultGamePort, 2, 0) {}
    int GetSeatCount() override { return 4; }
    // The client a test connected (none by default).
    CGameClient* GetClient() override { return client; }
    CGameClient* client = nullptr;
    // The enter reply's record (empty by default).
    std::span<uint8_t> GetStartRecord() override { return startRecord; }
    std::vector<uint8_t> startRecord;

    using CGameAppBase::disconnectedWhilePlaying_;
    using CGameAppBase::gameId_;
    using CGameAppBase::hallRoomId_;
    using CGameAppBase::hallWindow_;
    using CGameAppBase::lookOn_;
    using CGameAppBase::lookerOns_;
    using CGameAppBase::match_;
    using CGameAppBase::matchRecord_;
    using CGameAppBase::offline_;
    using CGameAppBase::ownTable_;
    using CGameAppBase::playing_;
    using CGameAppBase::relaunchOnExit_;
    using CGameAppBase::replayFile_;
    using CGameAppBase::roomRecord_;
    using CGameAppBase::roomsList_;
    using CGameAppBase::roomsMode_;
    using CGameAppBase::seat_;
    using CGameAppBase::seatPlayers_;
    using CGameAppBase::title_;
    using CGameAppBase::tableRecord_;
    using CGameAppBase::userId_;
};

}  // namespace testing_support
