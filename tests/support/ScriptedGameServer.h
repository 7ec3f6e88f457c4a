#pragma once
// The test game server restarted with a scenario and a client connected to it on
// loopback, the client's notifications going to the queue.

#include "framework/app/CGameClient.h"
#include "tools/gameserver/GameServer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

namespace testing_support {

// Scenario text is UTF-8 (the server sends its texts as GBK).
inline testing::AssertionResult ConnectToScenario(gameserver::GameServer& server, CGameClient& client,
                                                  uint32_t notifyQueue, const char8_t* scenario)
{
    client.Disconnect();
    server.Stop();
    gameserver::GameServerOptions options;
    std::string error;
    if (!gameserver::ParseScenario(reinterpret_cast<const char*>(scenario), "test", "", options.scenario, error))
        return testing::AssertionFailure() << error;
    if (!server.Start(std::move(options), error))
        return testing::AssertionFailure() << error;
    client.InitCodec();
    client.SetNotifyThread(notifyQueue);
    bool proxyFailed = false;
    if (!client.Connect("test", "127.0.0.1", server.Port(), proxyFailed))
        return testing::AssertionFailure() << "no connection to the test game server";
    return testing::AssertionSuccess();
}

}  // namespace testing_support
