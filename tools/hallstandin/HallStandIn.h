#pragma once
// The hall stand-in: listens on the hall link as the hall program would, starts the
// client with a hall command line, answers its announcement with the start data, its
// sign requests and its detail requests, sends records on cue and records everything
// the client reports.

#include "framework/net/HallRecordKey.h"
#include "tools/hallstandin/HallStage.h"
#include "tools/hallstandin/StartDataBuilder.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {
class ProcessSpawner;
}

namespace hallstandin {

enum class StartMode { Normal, None, OwnMismatch, CutShort };
enum class SignMode { Answer, None, OtherUser, Late };

// Something the hall sends without being asked.
struct Cue {
    enum class Kind { LookerOnJoined, PlayerLeft, PlayerDetail, Nothing, CloseLink };
    Kind kind = Kind::Nothing;
    int delayMs = 0;        // after the announcement (when sent by the schedule)
    PlayerRecord player{};  // kinds 4 and 7
    int32_t userId = 0;     // kind 6
    int32_t table = 0;
    int32_t seat = 0;
};

// One thing that arrived from the client.
struct Arrival {
    enum class Kind { Post, CopyData, Closed };
    Kind kind = Kind::Post;
    uint32_t target = 0;   // the hall window, or 0 for the hall's frame window
    uint32_t number = 0;   // message number or copy-data kind
    int32_t wParam = 0;
    int32_t lParam = 0;
    std::string plain;     // copy data: deciphered for kinds 11 and 15, as sent otherwise

    // One line for the log (never a sign).
    std::string Describe() const;
};

struct StandInOptions {
    HallFields fields;      // the client's command line; fields.hallWindow 0: picked
    int fieldCount = 15;    // fewer fields to try the short forms
    bool match = false;
    GameStartData game;
    MatchStartData matchData;
    StartMode startMode = StartMode::Normal;
    SignMode signMode = SignMode::Answer;
    int lateSignMs = 6500;
    std::vector<Cue> cues;
    bool relaunchOnRoomSwitch = false;
    std::string clientProgram;
    std::string clientLog;  // on-disk file for the client's output; empty: the stand-in's own
    HallStage stage;
};

class HallStandIn {
public:
    explicit HallStandIn(StandInOptions options);
    ~HallStandIn();
    HallStandIn(const HallStandIn&) = delete;
    HallStandIn& operator=(const HallStandIn&) = delete;

    // Listens on the link; false with a reason.
    bool Start(std::string& error);
    void Stop();
    uint32_t HallWindow() const { return options_.fields.hallWindow; }
    const StandInOptions& Options() const { return options_; }

    // Starts the client program (through the spawner, the system's by default).
    bool StartClient(std::string& error);
    void SetSpawner(platform::ProcessSpawner* spawner) { spawner_ = spawner; }
    // Waits for the last client started; its exit status.
    bool WaitClient(std::chrono::milliseconds timeout, int& status);

    // Sends a cue on the current link now.
    bool SendCue(const Cue& cue);

    std::vector<Arrival> Arrivals() const;
    // Waits until at least `count` arrivals were recorded.
    bool WaitForArrivals(size_t count, std::chrono::milliseconds timeout);
    // How many client links were accepted so far, and the last one's process id.
    int LinkCount() const;
    int32_t LastClientProcess() const;

    // Each line of what happens (default: stdout).
    void SetPrinter(std::function<void(const std::string&)> print) { print_ = std::move(print); }

private:
    struct Link;
    struct Timed;

    void AcceptLoop();
    void Serve(Link& link);
    void Handle(Link& link, uint32_t message, int64_t param1, int64_t param2, const std::string* bytes,
                uint32_t kind, std::vector<Timed>& later);
    bool SendStartData(Link& link, uint32_t mainWindow);
    bool SendSign(Link& link, uint32_t waitBar, uint32_t token, int32_t userId);
    bool Send(Link& link, uint32_t target, uint32_t kind, const std::string& plain);
    const PlayerRecord* FindPlayer(int32_t userId) const;
    void Record(Arrival arrival);
    void Print(const std::string& line);

    StandInOptions options_;
    HallRecordKeyBytes key_{};
    platform::ProcessSpawner* spawner_;
    std::function<void(const std::string&)> print_;
    int64_t clientPid_ = -1;
    int signCount_ = 0;

    struct Shared;
    std::unique_ptr<Shared> shared_;
};

}  // namespace hallstandin
