/*
 * Plays the hall's side of the link to a game client and keeps a log of what the client sends. One
 * thread accepts clients and gives each a Link with its own queue and serving thread. Serve takes
 * messages from that queue, Handle records each one and answers at once or puts the answer on a
 * timed list, and Serve sends those entries when they fall due. The log and the list of links are
 * shared between threads under one lock, which the waiting and reading methods also take. Stop
 * ends the threads in a fixed order before the listener goes.
 */
#include "tools/hallstandin/HallStandIn.h"

#include "framework/app/HallCipher.h"
#include "framework/util/GbkText.h"
#include "platform/HallLink.h"
#include "platform/Process.h"
#include "platform/ThreadQueue.h"
#include "platform/WindowHost.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace hallstandin {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// One linked client. It is held by pointer so that its address stays the same while the list
// grows, since the serving thread keeps a reference to it.
struct HallStandIn::Link {
    std::unique_ptr<platform::HallLink> link;
    platform::ThreadQueue queue;
    std::thread thread;
};

// Something to send later: a sign answer when isSign is set, which uses waitBar, token and userId,
// or otherwise the cue. The list of these is local to one serving thread and needs no lock.
struct HallStandIn::Timed {
    Clock::time_point due;
    bool isSign = false;
    Cue cue;
    uint32_t waitBar = 0;
    uint32_t token = 0;
    int32_t userId = 0;
};

// The lock guards arrivals, links and lastPid. The stop flag is atomic because the acceptor polls
// it without the lock. The listener is set before the acceptor starts and released after it has
// ended.
struct HallStandIn::Shared {
    mutable std::mutex lock;
    std::condition_variable changed;
    std::vector<Arrival> arrivals;
    std::vector<std::unique_ptr<Link>> links;
    int32_t lastPid = 0;
    std::atomic<bool> stop{false};
    std::unique_ptr<platform::HallLinkListener> listener;
    std::thread acceptor;
};

namespace {

std::string Hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// Copies instead of casting, so the bytes need no alignment. Input that is too short leaves the
// rest of the record zero, and extra bytes are ignored.
template <class Record>
Record ReadRecord(const std::string& bytes)
{
    Record record{};
    std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));
    return record;
}

template <class Record>
std::string RecordBytes(const Record& record)
{
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

}  // namespace

// Expects plain to be deciphered already, which Handle does before it records the arrival.
std::string Arrival::Describe() const
{
    if (kind == Kind::Closed)
        return "link closed";
    if (kind == Kind::Post) {
        std::string to = target == 0 ? "hall frame" : "hall";
        return "post " + Hex(number) + " to the " + to + " wParam=" + std::to_string(wParam) +
               " lParam=" + std::to_string(lParam);
    }
    std::string line = "copy data kind " + std::to_string(number) + " wParam=" + std::to_string(wParam) + " (" +
                       std::to_string(plain.size()) + " bytes)";
    // These kinds are unpacked for the log. A short record shows zeros for the fields it lacks.
    if (number == 2 || number == 5) {
        auto report = ReadRecord<HallStatusReport>(plain);
        line += ": window " + std::to_string(report.mainWindow) + ", user " + std::to_string(report.userId) +
                ", table " + std::to_string(report.tableNo) + ", seat " + std::to_string(report.seat) +
                ", required " + std::to_string(report.requiredMajor) + "." + std::to_string(report.requiredMinor) +
                ", room " + std::to_string(report.roomId);
    } else if (number == 11) {
        auto page = ReadRecord<HallWebPageRecord>(plain);
        line += ": page " + std::string(FieldText(page.url));
    } else if (number == 15) {
        auto room = ReadRecord<HallRoomSwitchRecord>(plain);
        line += ": room " + std::to_string(room.currentRoom) + " -> " + std::to_string(room.targetRoom);
    }
    return line;
}

HallStandIn::HallStandIn(StandInOptions options)
    : options_(std::move(options)), spawner_(&platform::SystemSpawner()), shared_(std::make_unique<Shared>())
{
    if (options_.fields.hallWindow == 0)
        options_.fields.hallWindow = 20000 + static_cast<uint32_t>(platform::CurrentProcessId() % 40000);
    std::string error;
    // Joined without a separator, so clientHome has to end in a slash, as PrepareStage leaves it.
    std::string keys = options_.stage.clientHome.empty() ? std::string("KvlChannel.ini")
                                                         : options_.stage.clientHome + "KvlChannel.ini";
    // A broken key setting is reported but does not stop the construction.
    if (!LoadHallRecordKey(key_, error, keys))
        Print("the hall key setting is broken: " + error);
}

HallStandIn::~HallStandIn()
{
    // The threads use this object, so they have to be joined before its members go.
    Stop();
}

// Called from the acceptor and the serving threads as well as from the owner, so a print_ callback
// must cope with calls from several threads.
void HallStandIn::Print(const std::string& line)
{
    if (print_)
        print_(line);
    else
        std::printf("hall: %s\n", line.c_str());
}

// The listener exists before this returns, so a client started afterwards has something to link
// to. On failure no thread is started.
bool HallStandIn::Start(std::string& error)
{
    shared_->listener = platform::ListenHallLink(options_.fields.hallWindow, error);
    if (!shared_->listener)
        return false;
    Print("listening as hall window " + std::to_string(options_.fields.hallWindow));
    shared_->acceptor = std::thread([this] { AcceptLoop(); });
    return true;
}

void HallStandIn::Stop()
{
    shared_->stop = true;
    // The acceptor goes first. After that no link can be added, and the thread member of each link
    // has been assigned.
    if (shared_->acceptor.joinable())
        shared_->acceptor.join();
    // The list is taken out under the lock but joined without it. A serving thread may be waiting
    // for the same lock in Record or SendCue, and joining it while holding the lock would hang
    // both.
    std::vector<std::unique_ptr<Link>> links;
    {
        std::lock_guard<std::mutex> guard(shared_->lock);
        links.swap(shared_->links);
    }
    for (auto& link : links) {
        // Closing the queue is what makes Serve return. The link itself is closed after its thread
        // has ended, so no send is under way.
        link->queue.Close();
        if (link->thread.joinable())
            link->thread.join();
        link->link->Close();
    }
    shared_->listener.reset();
}

void HallStandIn::AcceptLoop()
{
    while (!shared_->stop) {
        std::string error;
        auto link = std::make_unique<Link>();
        // The short timeout lets the loop notice stop. The queue's id ties the new link to this
        // queue. An empty result is taken as no client yet, and the error is dropped.
        link->link = shared_->listener->Accept(100ms, link->queue.Id(), error);
        if (!link->link)
            continue;
        // Moving the unique_ptr into the list does not move the Link, so this pointer stays valid.
        Link* raw = link.get();
        {
            std::lock_guard<std::mutex> guard(shared_->lock);
            shared_->lastPid = raw->link->PeerProcessId();
            shared_->links.push_back(std::move(link));
        }
        shared_->changed.notify_all();
        Print("client linked, process " + std::to_string(raw->link->PeerProcessId()));
        // Started after the link is in the list, so that a cue sent from this thread can find it.
        raw->thread = std::thread([this, raw] { Serve(*raw); });
    }
}

// Waits until the earliest timed entry is due, or for a second when there is none, handles one
// message if one came, then sends what is due. With an entry due in 250 ms the wait is about 250
// ms.
void HallStandIn::Serve(Link& link)
{
    std::vector<Timed> later;
    for (;;) {
        auto wait = 1000ms;
        if (!later.empty()) {
            auto next = std::min_element(later.begin(), later.end(),
                                         [](const Timed& a, const Timed& b) { return a.due < b.due; });
            wait = std::chrono::duration_cast<std::chrono::milliseconds>(next->due - Clock::now());
            // An entry already overdue gives a negative time, which becomes a poll without
            // waiting.
            if (wait < 0ms)
                wait = 0ms;
        }
        platform::QueuedMessage message;
        bool got = link.queue.WaitTake(message, wait);
        // Timed entries still pending are dropped when the queue closes.
        if (!got && link.queue.IsClosed())
            return;
        if (got) {
            const std::string* bytes = nullptr;
            std::string copy;
            uint32_t kind = 0;
            if (message.message == platform::kCopyDataMessage) {
                // The bytes are copied out of the payload. If the payload is not CopyData, bytes
                // stays null and Handle drops the message.
                if (auto* record = platform::PayloadValue<platform::CopyData>(message.payload.get())) {
                    copy.assign(record->bytes.begin(), record->bytes.end());
                    kind = static_cast<uint32_t>(record->number);
                    bytes = &copy;
                }
            }
            Handle(link, message.message, message.param1, message.param2, bytes, kind, later);
        }
        auto now = Clock::now();
        // The index stands still after an erase, because the next entry moves into its place.
        // Entries due in the same pass go out in list order, not by due time.
        for (size_t i = 0; i < later.size();) {
            if (later[i].due > now) {
                ++i;
                continue;
            }
            // A copy, since erasing would invalidate a reference.
            Timed due = later[i];
            later.erase(later.begin() + static_cast<std::ptrdiff_t>(i));
            if (due.isSign)
                SendSign(link, due.waitBar, due.token, due.userId);
            else
                SendCue(due.cue);
        }
    }
}

// Turns one message into an Arrival, records it and then reacts as the options say. The copy data
// bytes are null for other messages.
void HallStandIn::Handle(Link& link, uint32_t message, int64_t param1, int64_t param2, const std::string* bytes,
                         uint32_t kind, std::vector<Timed>& later)
{
    // Recorded without an answer. The serving thread and the Link stay until Stop.
    if (message == platform::MSG_HALL_LINK_CLOSED) {
        Arrival closed;
        closed.kind = Arrival::Kind::Closed;
        Record(closed);
        return;
    }
    Arrival arrival;
    arrival.wParam = static_cast<int32_t>(param1);
    if (message == platform::kCopyDataMessage) {
        if (!bytes)
            return;
        arrival.kind = Arrival::Kind::CopyData;
        arrival.target = static_cast<uint32_t>(param2);
        arrival.number = kind;
        // Web page and room switch records arrive enciphered; the other kinds are taken as they
        // are.
        arrival.plain = (kind == HALL_KIND_WEB_PAGE || kind == HALL_KIND_ROOM_SWITCH)
                            ? DecipherHallRecord(*bytes, key_)
                            : *bytes;
    } else {
        arrival.kind = Arrival::Kind::Post;
        arrival.number = message;
        arrival.lParam = static_cast<int32_t>(param2);
        // Both windows' posts come to this queue; the frame window's are known by number.
        arrival.target = message == MSG_HALL_CHANGE_CLOTHING || message == MSG_HALL_BECOME_MEMBER
                             ? 0
                             : options_.fields.hallWindow;
    }
    // Recorded before any answer, because SendCue finds the client's window in the log. A thread
    // in WaitForArrivals can therefore wake before the answer is sent.
    Record(arrival);

    // For the posts answered below, wParam carries the window that the answer goes to.
    const uint32_t window = static_cast<uint32_t>(arrival.wParam);
    if (arrival.kind == Arrival::Kind::Post) {
        if (message == MSG_HALL_GAME_WINDOW || message == MSG_HALL_MATCH_WINDOW) {
            if (options_.startMode != StartMode::None)
                SendStartData(link, window);
            // The delays count from now, after the start data was sent. Every further window post
            // schedules the whole list again.
            for (const Cue& cue : options_.cues) {
                Timed timed;
                timed.due = Clock::now() + std::chrono::milliseconds(cue.delayMs);
                timed.cue = cue;
                later.push_back(timed);
            }
        } else if (message == MSG_HALL_SIGN_REQUEST) {
            ++signCount_;
            // OtherUser answers for the next id, so user 1000 gets a sign made out to 1001.
            int32_t user = options_.fields.userId + (options_.signMode == SignMode::OtherUser ? 1 : 0);
            if (options_.signMode == SignMode::Late) {
                Timed timed;
                timed.due = Clock::now() + std::chrono::milliseconds(options_.lateSignMs);
                timed.isSign = true;
                timed.waitBar = window;
                // The client's token is kept so that the late answer carries the same one.
                timed.token = static_cast<uint32_t>(arrival.lParam);
                timed.userId = user;
                later.push_back(timed);
            } else if (options_.signMode != SignMode::None) {
                SendSign(link, window, static_cast<uint32_t>(arrival.lParam), user);
            }
        } else if (message == MSG_HALL_PLAYER_DETAIL) {
            // An unknown user still gets an answer: a record that is zero apart from the id asked
            // for.
            PlayerRecord record{};
            record.userId = arrival.lParam;
            if (const PlayerRecord* known = FindPlayer(arrival.lParam))
                record = *known;
            Send(link, window, HALL_KIND_PLAYER_DETAIL, RecordBytes(record));
        }
        return;
    }
    if (kind == HALL_KIND_ROOM_SWITCH && options_.relaunchOnRoomSwitch) {
        auto room = ReadRecord<HallRoomSwitchRecord>(arrival.plain);
        // The room has to change before StartClient, which builds the new client's argument from
        // these fields.
        options_.fields.roomId = room.targetRoom;
        std::string error;
        if (!StartClient(error))
            Print("the client could not be started again: " + error);
    }
}

// Searches players, then lookers, then the own match record, and returns the first hit. The
// pointer leads into options_, so callers copy the record.
const PlayerRecord* HallStandIn::FindPlayer(int32_t userId) const
{
    for (const auto* list : {&options_.game.players, &options_.game.lookers})
        for (const PlayerRecord& player : *list)
            if (player.userId == userId)
                return &player;
    if (options_.matchData.own.userId == userId)
        return &options_.matchData.own;
    return nullptr;
}

// Enciphers each record before sending. An empty cipher result counts as a failure and nothing is
// sent.
bool HallStandIn::Send(Link& link, uint32_t target, uint32_t kind, const std::string& plain)
{
    std::string sent = EncipherHallRecord(plain, true, key_);
    bool ok = !sent.empty() && link.link->SendCopyData(target, kind, 0, sent);
    Print("sent kind " + std::to_string(kind) + " to window " + std::to_string(target) + (ok ? "" : " (failed)"));
    return ok;
}

bool HallStandIn::SendStartData(Link& link, uint32_t mainWindow)
{
    std::string plain;
    if (options_.match) {
        plain = options_.matchData.Bytes();
    } else {
        // Works on a copy, so the flipped flag goes out in the start data while later detail
        // answers still use the scenario's own records.
        GameStartData data = options_.game;
        if (options_.startMode == StartMode::OwnMismatch) {
            // The user's own entry changes sides: a player is marked as looking on and a looker as
            // playing.
            for (auto* list : {&data.players, &data.lookers})
                for (PlayerRecord& player : *list)
                    if (player.userId == options_.fields.userId)
                        player.lookOn = player.lookOn ? 0 : 1;
        }
        plain = data.Bytes();
    }
    // Applies to game and match data alike, before enciphering, so the record deciphers properly
    // but ends early. An odd length rounds down: 101 bytes become 50.
    if (options_.startMode == StartMode::CutShort)
        plain.resize(plain.size() / 2);
    return Send(link, mainWindow, HALL_KIND_START_DATA, plain);
}

bool HallStandIn::SendSign(Link& link, uint32_t waitBar, uint32_t token, int32_t userId)
{
    HallSignAnswer answer{};
    answer.userId = userId;
    answer.token = token;
    // The count is read when the answer is sent. The first request of user 1000 gives sign-1000-1,
    // but two late requests both waiting would each carry 2.
    CopyToField(answer.sign, "sign-" + std::to_string(userId) + "-" + std::to_string(signCount_));
    Print("answered sign request " + std::to_string(token));
    return Send(link, waitBar, HALL_KIND_SIGN_ANSWER, RecordBytes(answer));
}

// Sends to the newest link, which after a relaunch may be another client than the one whose thread
// timed the cue. Returns false when there is no link.
bool HallStandIn::SendCue(const Cue& cue)
{
    Link* link = nullptr;
    {
        // The lock is released before Arrivals is called below, because that takes it again and
        // the mutex is not recursive.
        std::lock_guard<std::mutex> guard(shared_->lock);
        if (!shared_->links.empty())
            link = shared_->links.back().get();
    }
    if (!link)
        return false;
    uint32_t mainWindow = 0;
    // The last window reported wins, whichever link it came from. Without one the target stays 0.
    for (const Arrival& arrival : Arrivals())
        if (arrival.kind == Arrival::Kind::Post &&
            (arrival.number == MSG_HALL_GAME_WINDOW || arrival.number == MSG_HALL_MATCH_WINDOW))
            mainWindow = static_cast<uint32_t>(arrival.wParam);
    switch (cue.kind) {
    case Cue::Kind::LookerOnJoined:
        return Send(*link, mainWindow, HALL_KIND_LOOKER_ON_JOINED, RecordBytes(cue.player));
    case Cue::Kind::PlayerLeft: {
        HallPlayerLeft left{options_.fields.hallWindow, cue.userId, cue.table, cue.seat};
        return Send(*link, mainWindow, HALL_KIND_PLAYER_LEFT, RecordBytes(left));
    }
    case Cue::Kind::PlayerDetail:
        return Send(*link, mainWindow, HALL_KIND_PLAYER_DETAIL, RecordBytes(cue.player));
    case Cue::Kind::Nothing:
        return Send(*link, mainWindow, HALL_KIND_NOTHING, std::string(16, '\0'));
    case Cue::Kind::CloseLink:
        Print("closing the link");
        link->link->Close();
        return true;
    }
    return false;
}

bool HallStandIn::StartClient(std::string& error)
{
    platform::SpawnRequest request;
    request.program = options_.clientProgram;
    // The client gets its start fields as one argument, joined up to fieldCount.
    request.arguments.push_back(options_.fields.Join(options_.fieldCount));
    request.outputFile = options_.clientLog;
    if (!options_.stage.clientHome.empty())
        request.environment.emplace_back("ZABRIK_HOME", options_.stage.clientHome);
    if (!options_.stage.systemFolder.empty())
        request.environment.emplace_back("ZABRIK_SYSTEM_DIR", options_.stage.systemFolder);
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"))
        request.environment.emplace_back("XDG_RUNTIME_DIR", runtime);
    // Replaces the earlier process id, so after a relaunch WaitClient waits for the new client.
    clientPid_ = spawner_->Spawn(request);
    if (clientPid_ < 0) {
        error = "cannot start " + options_.clientProgram;
        return false;
    }
    Print("started the client, process " + std::to_string(clientPid_));
    return true;
}

bool HallStandIn::WaitClient(std::chrono::milliseconds timeout, int& status)
{
    return platform::WaitForChild(clientPid_, timeout, status);
}

void HallStandIn::Record(Arrival arrival)
{
    // Printed before the lock is taken, so a slow print_ callback does not hold up other threads,
    // and before the arrival is moved away.
    Print(arrival.Describe());
    {
        std::lock_guard<std::mutex> guard(shared_->lock);
        shared_->arrivals.push_back(std::move(arrival));
    }
    shared_->changed.notify_all();
}

// Returns a copy, so callers can walk the log while clients go on adding to it.
std::vector<Arrival> HallStandIn::Arrivals() const
{
    std::lock_guard<std::mutex> guard(shared_->lock);
    return shared_->arrivals;
}

// The count is the total since the start and not the number of new arrivals, so a total already
// reached returns at once. False means the timeout ran out first.
bool HallStandIn::WaitForArrivals(size_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(shared_->lock);
    return shared_->changed.wait_for(lock, timeout, [&] { return shared_->arrivals.size() >= count; });
}

// Links closed by either side stay counted until Stop empties the list.
int HallStandIn::LinkCount() const
{
    std::lock_guard<std::mutex> guard(shared_->lock);
    return static_cast<int>(shared_->links.size());
}

// Zero until the first client has linked.
int32_t HallStandIn::LastClientProcess() const
{
    std::lock_guard<std::mutex> guard(shared_->lock);
    return shared_->lastPid;
}

}  // namespace hallstandin
