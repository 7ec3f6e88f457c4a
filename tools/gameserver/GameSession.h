#pragma once
// One client connection of the test server: reads the greeting, cuts and checks the
// units, hands each request to its handler, and writes replies and notifications
// with the faults the scenario asks for. Runs on the server's thread only.

#include "tools/gameserver/ClientStream.h"
#include "tools/gameserver/OutgoingUnits.h"
#include "tools/gameserver/Scenario.h"
#include "tools/gameserver/TimerList.h"
#include "tools/gameserver/Transcript.h"

#include "platform/Socket.h"

#include <deque>
#include <functional>
#include <optional>

namespace gameserver {

class GameSession;
using RequestHandler = std::function<void(GameSession&, const RequestEntry&)>;

// What a session needs of its server.
class SessionHost {
public:
    virtual ~SessionHost() = default;
    virtual int64_t NowMs() const = 0;
    virtual const Scenario& GetScenario() const = 0;
    virtual const KvlCodecParams& CodecParams() const = 0;
    virtual void RecordRequest(const RequestEntry& entry) = 0;
    virtual void RecordSent(const SentEntry& entry) = 0;
    virtual void RecordViolation(int session, const std::string& what) = 0;
    virtual void RecordGreeting(int session) = 0;
    // A handler set for the id (the table mode's), or null for the default handling.
    virtual const RequestHandler* HandlerFor(int32_t id) const = 0;
    virtual void NotifyAll(int32_t id, const Bytes& data) = 0;
};

class GameSession : private ClientStreamEvents {
public:
    GameSession(int id, platform::TcpSocket socket, SessionHost& host);
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    int Id() const { return id_; }
    bool Greeted() const { return stream_.Greeted(); }
    bool Closed() const { return !socket_.IsOpen(); }
    const platform::TcpSocket& Socket() const { return socket_; }

    // For handlers: a reply to the request (none unless it expects one), delayed
    // by delayMs; a notification to this session; closing after what is queued.
    void Reply(const RequestEntry& request, int32_t code, const Bytes& data, int32_t delayMs = 0);
    void Notify(int32_t id, const Bytes& data);
    void CloseAfterWrites();
    void SetFault(const Fault& fault) { fault_ = fault; }

    // The default handling of a request: the scenario's rule, else the table's reply.
    void HandleByDefault(const RequestEntry& request);

    // Driven by the server's loop.
    void OnReadable();
    void OnWritable(int64_t realMs);
    bool WantsWrite(int64_t realMs) const;
    bool HasPendingWrites() const { return !writes_.empty(); }
    // The earliest server time at which a timer is due, or -1.
    int64_t NextTimerMs() const;
    void RunDueTimers(int64_t nowMs);
    void Close();

private:
    // ClientStreamEvents
    void OnGreeting() override;
    void OnRequest(RequestEntry request) override;
    void OnViolation(const std::string& what) override { Violation(what); }

    void DefaultReply(const RequestEntry& request, int32_t delayMs);
    void SendReply(const RequestEntry& request, int32_t code, const Bytes& data);
    // The data as a pending short-data fault leaves it (the fault then used up).
    Bytes ShortenedByFault(const Bytes& data, bool isReply);
    void Transmit(std::vector<Bytes> units, bool isReply, int32_t word1, int32_t serial, const Bytes& data);
    void Enqueue(std::vector<WriteItem> items);
    void AfterAnswered(int32_t id);
    void RunStep(const Step& step);
    void Violation(const std::string& what);
    void At(int64_t dueMs, std::function<void()> run);
    Bytes Resolve(const DataSpec& spec, const RequestEntry* request) const;

    int id_;
    platform::TcpSocket socket_;
    SessionHost& host_;
    ClientStream stream_;
    int64_t greetedAtMs_ = 0;

    int32_t outChunkSerial_ = 0;
    int32_t notifySerial_ = 0;
    std::optional<Fault> fault_;
    Bytes held_;
    std::deque<WriteItem> writes_;
    size_t writtenOfFront_ = 0;
    int64_t nextSeparateWriteMs_ = 0;

    TimerList timers_;
    std::vector<bool> stepDone_;
};

}  // namespace gameserver
