#pragma once
// A test server started in-process from scenario text, and clients for it.

#include "tests/tools/gameserver/WireClient.h"
#include "tools/gameserver/GameServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace gameserver_test {

class GameServerFixture : public ::testing::Test {
protected:
    ~GameServerFixture() override { server.Stop(); }

    // Starts the server on a free port with the scenario; false (and a failure) when
    // the scenario does not parse or the server cannot start.
    bool StartServer(const std::string& scenarioText = "", bool manualClock = false)
    {
        gameserver::GameServerOptions options;
        std::string error;
        if (!gameserver::ParseScenario(scenarioText, "test", "", options.scenario, error)) {
            ADD_FAILURE() << error;
            return false;
        }
        options.manualClock = manualClock;
        if (!server.Start(std::move(options), error)) {
            ADD_FAILURE() << error;
            return false;
        }
        return true;
    }

    // A connected client whose greeting the server has taken.
    std::unique_ptr<WireClient> Client()
    {
        auto client = std::make_unique<WireClient>();
        EXPECT_TRUE(client->Connect(server.Port()));
        EXPECT_TRUE(server.WaitForGreeting(++greeted_, 5000));
        return client;
    }

    gameserver::GameServer server;
    int greeted_ = 0;
};

}  // namespace gameserver_test
