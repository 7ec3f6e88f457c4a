#pragma once
// The test game server: listens on 127.0.0.1, speaks the game channel's wire
// protocol with each client (greeting, CRC-protected units, chunks, the cipher of
// the channel key table's entry), answers the framework's requests as a scenario
// says, sends notifications on cue and damages its output on request. One thread
// runs every session and every timed step; the API below may be called from any
// thread.

#include "tools/gameserver/CardTable.h"
#include "tools/gameserver/GameSession.h"
#include "tools/gameserver/Scenario.h"
#include "tools/gameserver/TableFaults.h"
#include "tools/gameserver/TableTrace.h"
#include "tools/gameserver/Transcript.h"

#include "framework/net/ChannelKeyTable.h"

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace gameserver {

struct GameServerOptions {
    uint16_t port = 0;  // 0: any free port
    Scenario scenario;
    ChannelKeyTable keys = ChannelKeyTable::Defaults();
    // Server time stands still except for AdvanceTime (delays and timed steps
    // then happen exactly when a test says).
    bool manualClock = false;
    // Each transcript, trace and violation line as it happens (on the server's thread).
    std::function<void(const std::string&)> log;
    // A table of four seats with three computer seats answers the enter, ready, play
    // and pass requests (handlers set with SetHandler come first).
    std::optional<TableOptions> table;
};

class GameServer : public SessionHost, private TableHost {
public:
    GameServer();
    ~GameServer() override;
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // A handler of its own for a request id, in place of the default handling
    // (before Start).
    void SetHandler(int32_t id, RequestHandler handler);

    bool Start(GameServerOptions options, std::string& error);
    uint16_t Port() const { return port_; }
    // Joins the server's thread and closes every connection.
    void Stop();

    // Wait until the count-th request with the id (or greeting, or sent message)
    // was seen; false when the time ran out first.
    bool WaitForRequest(int32_t id, int timeoutMs, int count = 1);
    bool WaitForGreeting(int count, int timeoutMs);
    bool WaitForSent(int32_t kind, int32_t word1, int timeoutMs, int count = 1);

    // Sends a notification to one session, or to every greeted one with session 0.
    void Notify(int session, int32_t id, Bytes data);
    // Damages what the session (0: every session) sends next.
    void InjectFault(int session, Fault fault);
    void CloseSession(int session);
    // Moves the manual clock on.
    void AdvanceTime(int64_t ms);

    std::vector<RequestEntry> Transcript() const;
    std::vector<SentEntry> Sent() const;
    std::vector<ViolationEntry> Violations() const;
    // With a table: every unit a client sent or was sent, in order.
    std::vector<TraceEntry> Trace() const;
    std::vector<std::string> TraceLines() const;

private:
    using Command = std::function<void()>;

    void Run();
    void Post(Command command);
    void RunCommands();
    void AcceptAll();
    template <class F>
    void ForSession(int session, F f);
    bool WaitFor(const std::function<bool()>& done, int timeoutMs);

    // SessionHost
    int64_t NowMs() const override;
    const Scenario& GetScenario() const override { return options_.scenario; }
    const KvlCodecParams& CodecParams() const override { return params_; }
    void RecordRequest(const RequestEntry& entry) override;
    void RecordSent(const SentEntry& entry) override;
    void RecordViolation(int session, const std::string& what) override;
    void RecordGreeting(int session) override;
    const RequestHandler* HandlerFor(int32_t id) const override;
    void NotifyAll(int32_t id, const Bytes& data) override;

    // TableHost
    void Deliver(const TableUnit& unit) override;
    void RecordTrace(TraceEntry entry);

    GameServerOptions options_;
    std::unique_ptr<CardTable> table_;
    TableFaults tableFaults_;  // server thread only
    KvlCodecParams params_;
    std::map<int32_t, RequestHandler> handlers_;
    platform::TcpSocket listener_;
    uint16_t port_ = 0;
    std::thread thread_;
    int64_t manualMs_ = 0;  // server thread only
    std::vector<std::unique_ptr<GameSession>> sessions_;
    int nextSession_ = 1;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    std::vector<Command> commands_;
    std::vector<RequestEntry> transcript_;
    std::vector<SentEntry> sent_;
    std::vector<ViolationEntry> violations_;
    std::vector<TraceEntry> trace_;
    int greetings_ = 0;
};

}  // namespace gameserver
