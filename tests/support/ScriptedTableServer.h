#pragma once
// The test game server in script mode with the game's client connected to it over
// loopback, and the requests it took.

#include "framework/app/CGameClient.h"
#include "tests/support/ScriptedGameServer.h"
#include "platform/ThreadQueue.h"
#include "tools/gameserver/GameServer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace testing_support {

class ScriptedTableServer {
public:
    ~ScriptedTableServer() { server.Stop(); }

    // Starts the server with the scenario (UTF-8) and connects the client; notifications
    // go to `queue`.
    void Start(CGameClient& client, const char8_t* scenario = u8"")
    {
        ASSERT_TRUE(ConnectToScenario(server, client, queue.Id(), scenario));
    }
    // The last request of the id the server took, waiting for it when needed.
    gameserver::RequestEntry Request(int32_t id, int timeoutMs = 5000)
    {
        server.WaitForRequest(id, timeoutMs);
        gameserver::RequestEntry last;
        for (const gameserver::RequestEntry& entry : server.Transcript())
            if (entry.id == id)
                last = entry;
        return last;
    }
    // How many requests of the id the server took so far.
    size_t Count(int32_t id) const
    {
        size_t n = 0;
        for (const gameserver::RequestEntry& entry : server.Transcript())
            n += entry.id == id ? 1 : 0;
        return n;
    }

    platform::ThreadQueue queue;
    gameserver::GameServer server;
};

// The 32-bit word at the offset of a request body; -12345 when the body is shorter.
inline int32_t BodyWord(const gameserver::RequestEntry& e, size_t offset)
{
    int32_t value = -12345;
    if (offset + 4 <= e.body.size())
        std::memcpy(&value, e.body.data() + offset, 4);
    return value;
}

}  // namespace testing_support
