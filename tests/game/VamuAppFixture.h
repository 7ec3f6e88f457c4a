#pragma once
// A real game application without its start-up, in a program folder of its own, with
// the hall's fields of a seated player and a loopback test game server to talk to.

#include "framework/util/KvlLog.h"
#include "game/CVamuApp.h"
#include "platform/Files.h"
#include "platform/ThreadQueue.h"
#include "platform/headless/FakeClock.h"
#include "platform/headless/ScriptedWindowHost.h"
#include "tests/framework/app/AppFixture.h"
#include "tools/gameserver/GameServer.h"
#include "tests/support/ScriptedTableServer.h"

#include <cstring>
#include <string>
#include <vector>

namespace game_test {

class TestVamuApp : public CVamuApp {
public:
    // The hall's fields of user 4711 at seat 2 of table 5 in room 12.
    void SeatPlayer(const char* name = "Own")
    {
        userId_ = 4711;
        gameId_ = 77;
        seat_ = 2;
        roomRecord_.roomId = 12;
        tableRecord_.tableNo = 5;
        seatPlayers_[2] = PlayerRecord{};
        seatPlayers_[2].userId = 4711;
        std::memcpy(seatPlayers_[2].name, name, std::min(std::strlen(name), sizeof seatPlayers_[2].name));
    }
    void SetMainWindowId(uint32_t id) { mainWindow_ = id; }
    // Back to hall mode with no replay file.
    void ClearReplay()
    {
        replayFile_ = 0;
        offline_ = 0;
        replayPath_.clear();
    }
};

class VamuAppFixture : public app_test::AppFixture {
protected:
    ~VamuAppFixture() override
    {
        app.Client().Disconnect();
        app.ExitInstance();
        server.Stop();
        KvlLogClose();
    }

    // Starts the server with the scenario (UTF-8) and connects the application's client.
    void Start(const char8_t* scenario = u8"") { table.Start(app.Client(), scenario); }
    // The last request of the id the server took, waiting for it when needed.
    gameserver::RequestEntry Request(int32_t id) { return table.Request(id); }
    // The library log's lines so far (the log writes into the program folder).
    std::string LogText()
    {
        std::string text;
        platform::ReadWholeFile(platform::ResolvePath(KvlLogFileName()), text);
        return text;
    }

    // The window host and the engine's clock outlive the application's main window.
    platform::ScriptedWindowHost host;
    platform::FakeClock clock;
    TestVamuApp app;
    testing_support::ScriptedTableServer table;
    platform::ThreadQueue& queue = table.queue;
    gameserver::GameServer& server = table.server;
};

inline int32_t Word(const gameserver::RequestEntry& e, size_t offset)
{
    return testing_support::BodyWord(e, offset);
}

}  // namespace game_test
