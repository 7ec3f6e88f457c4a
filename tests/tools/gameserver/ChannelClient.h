#pragma once
// The client's own connection class on the test server: a game channel (key entry
// 2, cipher on) whose notifications and connection states arrive on a thread queue.

#include "tests/tools/gameserver/WireClient.h"

#include "framework/net/GameChannel.h"
#include "platform/ThreadQueue.h"

#include <chrono>

namespace gameserver_test {

class ChannelClient {
public:
    ChannelClient();

    bool Connect(uint16_t port);
    // Sends the request; with wait, true only when its reply came (into reply).
    bool Request(int32_t id, const Bytes& body, bool wait, Received& reply, bool& timedOut,
                 int timeoutMs = 5000);
    // The next post of the notify queue: a notification, or a connection state
    // (word1 KVL_STATE_CLOSED or KVL_STATE_ERROR).
    bool NextPost(Received& out, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    void Close() { channel_.Close(); }
    CGameChannel& Channel() { return channel_; }

private:
    CGameChannel channel_;
    platform::ThreadQueue queue_;
};

}  // namespace gameserver_test
