/*
 * Runs one loop thread that owns the listening socket and the client sessions, while callers on
 * other threads reach it through state guarded by mutex_: a queue of commands and the recorded
 * lists. A public call such as Notify posts a closure, the loop runs it between polls, and the
 * session reports back what it sent. The record methods append under mutex_ and signal changed_,
 * which wakes the WaitFor calls. Start has to finish its setup before the thread exists, because
 * options_, table_ and handlers_ are read there without a lock.
 */
#include "tools/gameserver/GameServer.h"

#include "framework/net/GameChannel.h"
#include "framework/net/KvlWire.h"
#include "platform/Clock.h"

#include <algorithm>
#include <chrono>

namespace gameserver {

namespace {

constexpr int kLoopSliceMs = 10;  // the longest the loop sleeps before it looks at commands
constexpr int kBacklog = 16;

// Independent of the manual clock: write pacing uses this time, so paced output keeps moving while
// server time stands still.
int64_t RealMs()
{
    return platform::SystemClock().NowMicroseconds() / 1000;
}

}  // namespace

GameServer::GameServer() = default;

GameServer::~GameServer()
{
    Stop();
}

void GameServer::SetHandler(int32_t id, RequestHandler handler)
{
    handlers_[id] = std::move(handler);
}

bool GameServer::Start(GameServerOptions options, std::string& error)
{
    // thread_ stays joinable until Stop joins it, so a second Start cannot replace options_ under
    // a running loop.
    if (thread_.joinable()) {
        error = "the server runs already";
        return false;
    }
    options_ = std::move(options);
    // This channel lives only until Start returns; it turns the scenario's key index and
    // compression flag into the codec parameters that sessions later read through CodecParams.
    CGameChannel channel(nullptr, 0, 0, 0, options_.keys);
    if (!channel.SelectKey(options_.scenario.keyIndex, 0x100, options_.scenario.compress ? 0x400 : 0)) {
        error = "no channel key with index " + std::to_string(options_.scenario.keyIndex);
        return false;
    }
    params_ = channel.CodecParams();
    if (!listener_.Create() || !listener_.BindLoopback(options_.port)) {
        error = "cannot bind 127.0.0.1:" + std::to_string(options_.port);
        listener_.Close();
        return false;
    }
    // A bound socket that does not listen refuses every connect.
    if (!options_.scenario.refuseConnections && !listener_.Listen(kBacklog)) {
        error = "cannot listen on 127.0.0.1:" + std::to_string(options_.port);
        listener_.Close();
        return false;
    }
    // Read back from the socket because with port 0 the system chooses the number.
    port_ = listener_.LocalPort();
    table_.reset();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        trace_.clear();  // each table's trace starts with it
    }
    tableFaults_ = TableFaults(options_.scenario.tableFaults);
    if (options_.table) {
        // TableHost is a private base, so the conversion must happen here inside the class;
        // make_unique could not do it from a plain *this.
        table_ = std::make_unique<CardTable>(*options_.table, static_cast<TableHost&>(*this));
        // An id that already has a handler is left alone, which is how one set through SetHandler
        // wins over the table.
        for (int32_t id : CardTable::RequestIds())
            if (!handlers_.count(id))
                handlers_[id] = [this](GameSession& session, const RequestEntry& request) {
                    table_->OnRequest(session.Id(), request);
                };
    }
    stopping_ = false;
    thread_ = std::thread([this] { Run(); });
    return true;
}

// The loop sees the flag at the top of its next pass, so the join waits for the current poll and
// the work in hand. Once joined, no loop is left to touch sessions_, hence no lock for clearing
// it. A repeated call finds nothing to join. It must not be called on the server's own thread,
// which cannot join itself.
void GameServer::Stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    if (thread_.joinable())
        thread_.join();
    sessions_.clear();
    listener_.Close();
}

void GameServer::Post(Command command)
{
    std::lock_guard<std::mutex> lock(mutex_);
    commands_.push_back(std::move(command));
}

void GameServer::RunCommands()
{
    // The queue is swapped out so that commands run without mutex_: a Notify command ends in
    // RecordSent, which takes the same non-recursive mutex. Commands posted meanwhile wait for the
    // next call.
    std::vector<Command> commands;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        commands.swap(commands_);
    }
    for (Command& c : commands)
        c();
}

void GameServer::Run()
{
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_)
                break;
        }
        // Runs ahead of the timers so that a clock step takes effect in the same pass. Two queued
        // steps of 100 and 200 ms are both added before a timer is looked at, so timers then see a
        // clock 300 ms further on.
        RunCommands();
        for (auto& s : sessions_)
            s->RunDueTimers(NowMs());
        if (table_) {
            table_->RunDueTimers(NowMs());
            // The table must hear of a closed session now, because the erase below removes the
            // last object that knows its id.
            for (auto& s : sessions_)
                if (s->Closed())
                    table_->OnSessionClosed(s->Id());
        }
        // While the loop runs, closed sessions are destroyed only here, outside their own calls. A
        // session can therefore close itself in the middle of reading or running a timer, and the
        // socket pointers gathered below stay valid through the poll.
        sessions_.erase(std::remove_if(sessions_.begin(), sessions_.end(),
                                       [](const std::unique_ptr<GameSession>& s) { return s->Closed(); }),
                        sessions_.end());

        int64_t real = RealMs();
        int timeout = kLoopSliceMs;
        std::vector<platform::SocketPoll> polls;
        if (!options_.scenario.refuseConnections)
            polls.push_back({&listener_, platform::TcpSocket::kReadable, 0});
        for (auto& s : sessions_) {
            int events = platform::TcpSocket::kReadable;
            if (s->WantsWrite(real))
                events |= platform::TcpSocket::kWritable;
            else if (s->HasPendingWrites())
                timeout = std::min(timeout, 1);  // a paced write is due soon
            // Shortens the sleep to the next timer: due in 4 ms gives 4, due in 50 ms keeps the
            // slice of 10, overdue gives 0. With the manual clock only a command moves time, so a
            // timer is no reason to wake early.
            int64_t next = s->NextTimerMs();
            if (next >= 0 && !options_.manualClock)
                timeout = static_cast<int>(std::clamp<int64_t>(next - NowMs(), 0, timeout));
            polls.push_back({&s->Socket(), events, 0});
        }
        if (table_ && table_->NextTimerMs() >= 0 && !options_.manualClock)
            timeout = static_cast<int>(std::clamp<int64_t>(table_->NextTimerMs() - NowMs(), 0, timeout));
        platform::PollSockets(polls.data(), polls.size(), timeout);
        // Commands posted before a client's bytes arrived act before those bytes are read.
        RunCommands();

        size_t first = 0;
        if (!options_.scenario.refuseConnections) {
            if (polls[0].ready)
                AcceptAll();
            // With the listener in slot 0 the sessions are shifted by one, so polls[3] belongs to
            // sessions_[2].
            first = 1;
        }
        // Read again because the poll may have slept, and a paced write may have come due since.
        real = RealMs();
        // AcceptAll may have added sessions behind the polled ones.
        for (size_t i = first; i < polls.size(); ++i) {
            GameSession& s = *sessions_[i - first];
            if (polls[i].ready & (platform::TcpSocket::kReadable | platform::TcpSocket::kError))
                s.OnReadable();
            // Tries the write without looking at the poll result, so a reply queued by OnReadable
            // just above can leave in this same pass.
            if (!s.Closed() && s.WantsWrite(real))
                s.OnWritable(real);
        }
    }
    // Close discards what is still queued, so stopping does not flush unsent output.
    for (auto& s : sessions_)
        s->Close();
}

void GameServer::AcceptAll()
{
    for (;;) {
        platform::TcpSocket accepted = listener_.Accept();
        if (!accepted.IsOpen())
            return;
        // The id is used up even when the connection is dropped at once, so ids number the
        // accepted connections, starting at 1.
        int id = nextSession_++;
        if (options_.scenario.closeBeforeGreeting) {
            if (options_.log)
                options_.log("session " + std::to_string(id) + " closed before the greeting");
            continue;  // closed as it goes out of scope
        }
        if (options_.log)
            options_.log("session " + std::to_string(id) + " connected");
        // Sessions are held by pointer because their timers capture this; growing the vector moves
        // the pointers but not the sessions.
        sessions_.push_back(std::make_unique<GameSession>(id, std::move(accepted), *this));
    }
}

// Walks sessions_ without a lock, so it belongs on the server's thread. Session 0 can mean
// everyone because real ids start at 1. A session that has not greeted yet is skipped, and nothing
// is kept for it to receive later.
template <class F>
void GameServer::ForSession(int session, F f)
{
    for (auto& s : sessions_)
        if (!s->Closed() && s->Greeted() && (session == 0 || s->Id() == session))
            f(*s);
}

void GameServer::Notify(int session, int32_t id, Bytes data)
{
    // The closure owns a copy of the data, since it runs after the caller has returned.
    Post([this, session, id, data] { ForSession(session, [&](GameSession& s) { s.Notify(id, data); }); });
}

void GameServer::InjectFault(int session, Fault fault)
{
    Post([this, session, fault] { ForSession(session, [&](GameSession& s) { s.SetFault(fault); }); });
}

void GameServer::CloseSession(int session)
{
    Post([this, session] { ForSession(session, [](GameSession& s) { s.CloseAfterWrites(); }); });
}

void GameServer::AdvanceTime(int64_t ms)
{
    // Posted rather than added directly, which leaves manualMs_ to the server's thread and keeps
    // it in order with the other commands.
    Post([this, ms] { manualMs_ += ms; });
}

int64_t GameServer::NowMs() const
{
    return options_.manualClock ? manualMs_ : RealMs();
}

void GameServer::NotifyAll(int32_t id, const Bytes& data)
{
    ForSession(0, [&](GameSession& s) { s.Notify(id, data); });
}

const RequestHandler* GameServer::HandlerFor(int32_t id) const
{
    // The pointer stays good while the loop runs because map nodes do not move and handlers are
    // set before Start.
    auto it = handlers_.find(id);
    return it == handlers_.end() ? nullptr : &it->second;
}

void GameServer::RecordRequest(const RequestEntry& entry)
{
    if (options_.log)
        options_.log(Describe(entry));
    // Comes before the lock below because RecordTrace takes mutex_ itself. It also means a waiter
    // woken by the transcript entry already finds the trace line. The seat is the one held before
    // the request is handled.
    if (table_)
        RecordTrace(TraceOfRequest(entry, table_->SeatOfSession(entry.session)));
    std::lock_guard<std::mutex> lock(mutex_);
    transcript_.push_back(entry);
    changed_.notify_all();
}

void GameServer::RecordSent(const SentEntry& entry)
{
    if (options_.log)
        options_.log(Describe(entry));
    if (table_) {
        TraceEntry trace = TraceOfSent(entry, table_->SeatOfSession(entry.session));
        // word1 is a notification id only in a message; in a reply it is the reply code, so the
        // kind is checked first to keep an equal number from matching.
        if (entry.kind == kKvlUnitKindMessage &&
            (entry.word1 == kNotifyDealStart || entry.word1 == kNotifyPlay || entry.word1 == kNotifyPass)) {
            trace.hands = table_->Hands();
            trace.hasHands = true;
        }
        RecordTrace(std::move(trace));
    }
    std::lock_guard<std::mutex> lock(mutex_);
    sent_.push_back(entry);
    changed_.notify_all();
}

void GameServer::RecordTrace(TraceEntry entry)
{
    if (options_.log)
        options_.log("trace " + Describe(entry));
    std::lock_guard<std::mutex> lock(mutex_);
    trace_.push_back(std::move(entry));
}

void GameServer::Deliver(const TableUnit& unit)
{
    for (auto& s : sessions_) {
        if (s->Closed() || s->Id() != unit.session)
            continue;
        // Asked only once an open session with the id is found, so a unit for a departed client
        // does not reach the fault rules.
        const TableFaults::Decision decision =
            tableFaults_.Before(unit.request.has_value(), !unit.request && unit.word1 == kNotifyPlayId);
        if (!decision.send)
            return;
        // Set before the unit is handed over, so that this unit is the one that can take the
        // fault.
        if (decision.fault)
            s->SetFault(*decision.fault);
        if (unit.request)
            s->Reply(*unit.request, unit.word1, unit.data);
        else
            s->Notify(unit.word1, unit.data);
        if (decision.closeAfter)
            s->CloseAfterWrites();
        return;
    }
}

void GameServer::RecordViolation(int session, const std::string& what)
{
    ViolationEntry entry{session, what, NowMs()};
    if (options_.log)
        options_.log(Describe(entry));
    std::lock_guard<std::mutex> lock(mutex_);
    violations_.push_back(std::move(entry));
    changed_.notify_all();
}

void GameServer::RecordGreeting(int session)
{
    if (options_.log)
        options_.log("session " + std::to_string(session) + " greeted");
    std::lock_guard<std::mutex> lock(mutex_);
    ++greetings_;
    changed_.notify_all();
}

bool GameServer::WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(mutex_);
    // The condition is tested before sleeping, so something already recorded returns at once. It
    // runs with mutex_ held and must read the lists directly; calling Transcript or Sent from it
    // would lock the mutex twice.
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), done);
}

bool GameServer::WaitForRequest(int32_t id, int timeoutMs, int count)
{
    return WaitFor(
        [&] {
            // Counts the whole transcript, not just what arrives after the call; to wait for a
            // second request with the same id, pass 2.
            return std::count_if(transcript_.begin(), transcript_.end(),
                                 [&](const RequestEntry& e) { return e.id == id; }) >= count;
        },
        timeoutMs);
}

bool GameServer::WaitForGreeting(int count, int timeoutMs)
{
    return WaitFor([&] { return greetings_ >= count; }, timeoutMs);
}

bool GameServer::WaitForSent(int32_t kind, int32_t word1, int timeoutMs, int count)
{
    // For a reply word1 is the reply code, for a message the notification id. An entry appears
    // when its bytes are queued or held, which can be before they reach the socket.
    return WaitFor(
        [&] {
            return std::count_if(sent_.begin(), sent_.end(), [&](const SentEntry& e) {
                       return e.kind == kind && e.word1 == word1;
                   }) >= count;
        },
        timeoutMs);
}

std::vector<RequestEntry> GameServer::Transcript() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return transcript_;
}

std::vector<SentEntry> GameServer::Sent() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return sent_;
}

std::vector<ViolationEntry> GameServer::Violations() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return violations_;
}

std::vector<TraceEntry> GameServer::Trace() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return trace_;
}

std::vector<std::string> GameServer::TraceLines() const
{
    std::vector<std::string> lines;
    // Trace returns a copy, so the formatting runs without holding up the server's thread.
    for (const TraceEntry& entry : Trace())
        lines.push_back(Describe(entry));
    return lines;
}

}  // namespace gameserver
