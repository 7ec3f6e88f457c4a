// zabrik-hall: the hall stand-in for tests and for running the client by hand.
//   zabrik-hall --client PATH [--server HOST:PORT] [--user N] [--table N] [--seat N] [--lookon]
//               [--game-id N] [--room N] [--title TEXT] [--hall-window N] [--fields N] [--match]
//               [--start normal|none|mismatch|short] [--sign answer|none|other-user|late]
//               [--cue looker|left|detail|nothing|close@MS]... [--relaunch-on-switch]
//               [--hall-folder DIR] [--system-folder DIR] [--client-home DIR] [--client-log FILE]
//               [--scenario FILE]
// A scenario file (directives in tools/hallstandin/HallScenario.h) is read first; the other
// options then change what it set. Without players a table of four is made up.
// Sets the stage (hall folder, system folder with wnhb.ini, KvlChannel.ini in the client's
// folder), listens on the hall link, starts the client (its output appended to the client
// log when given), answers it and prints what arrives, a line at a time; ends with the
// client's exit status. Started without arguments (as the client starts the
// hall) it writes the marker file "hall-started" beside itself and exits 0.

#include "platform/Files.h"
#include "platform/Process.h"
#include "tools/hallstandin/HallScenario.h"
#include "tools/hallstandin/HallStandIn.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: zabrik-hall --client PATH [--server HOST:PORT] [--user N] [--table N] [--seat N]\n"
                 "       [--lookon] [--game-id N] [--room N] [--title TEXT] [--hall-window N] [--fields N]\n"
                 "       [--match] [--start normal|none|mismatch|short] [--sign answer|none|other-user|late]\n"
                 "       [--cue looker|left|detail|nothing|close@MS]... [--relaunch-on-switch]\n"
                 "       [--hall-folder DIR] [--system-folder DIR] [--client-home DIR] [--client-log FILE]\n"
                 "       [--scenario FILE]\n");
    return 2;
}

bool ToInt(const std::string& text, int& out)
{
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0')
        return false;
    out = static_cast<int>(value);
    return true;
}

bool ParseCue(const std::string& text, hallstandin::Cue& cue)
{
    size_t at = text.find('@');
    std::string kind = text.substr(0, at);
    int delay = 0;
    if (at != std::string::npos && !ToInt(text.substr(at + 1), delay))
        return false;
    cue.delayMs = delay;
    return hallstandin::ParseCueKind(kind, cue.kind);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 1) {
        std::string self = argv[0];
        size_t slash = self.rfind('/');
        std::string folder = slash == std::string::npos ? std::string("./") : self.substr(0, slash + 1);
        return platform::WriteWholeFile(folder + "hall-started", "started without arguments\n") ? 0 : 1;
    }
    // Each line reaches a log file as it is printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    hallstandin::StandInOptions options;
    hallstandin::StageOptions stage;
    options.fields.userId = 1001;
    options.fields.title = "Zabrik";
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--scenario") {
            std::string error;
            if (!hallstandin::LoadHallScenario(argv[i + 1], options, error)) {
                std::fprintf(stderr, "zabrik-hall: %s\n", error.c_str());
                return 1;
            }
        }
    }
    bool lookOn = options.fields.lookOn != 0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--lookon") {
            lookOn = true;
            continue;
        }
        if (arg == "--match") {
            options.match = true;
            continue;
        }
        if (arg == "--relaunch-on-switch") {
            options.relaunchOnRoomSwitch = true;
            continue;
        }
        if (i + 1 >= argc)
            return Usage();
        std::string value = argv[++i];
        int number = 0;
        if (arg == "--client") {
            options.clientProgram = value;
        } else if (arg == "--server") {
            size_t colon = value.rfind(':');
            if (colon == std::string::npos || !ToInt(value.substr(colon + 1), options.fields.port))
                return Usage();
            options.fields.host = value.substr(0, colon);
        } else if (arg == "--user" && ToInt(value, number)) {
            options.fields.userId = number;
        } else if (arg == "--table" && ToInt(value, number)) {
            options.fields.table = number;
        } else if (arg == "--seat" && ToInt(value, number)) {
            options.fields.seat = number;
        } else if (arg == "--game-id" && ToInt(value, number)) {
            options.fields.gameId = number;
        } else if (arg == "--room" && ToInt(value, number)) {
            options.fields.roomId = number;
        } else if (arg == "--hall-window" && ToInt(value, number)) {
            options.fields.hallWindow = static_cast<uint32_t>(number);
        } else if (arg == "--fields" && ToInt(value, number)) {
            options.fieldCount = number;
        } else if (arg == "--title") {
            options.fields.title = value;
        } else if (arg == "--start") {
            using hallstandin::StartMode;
            options.startMode = value == "none"       ? StartMode::None
                                : value == "mismatch" ? StartMode::OwnMismatch
                                : value == "short"    ? StartMode::CutShort
                                                      : StartMode::Normal;
        } else if (arg == "--sign") {
            using hallstandin::SignMode;
            options.signMode = value == "none"         ? SignMode::None
                               : value == "other-user" ? SignMode::OtherUser
                               : value == "late"       ? SignMode::Late
                                                       : SignMode::Answer;
        } else if (arg == "--cue") {
            hallstandin::Cue cue;
            if (!ParseCue(value, cue))
                return Usage();
            options.cues.push_back(cue);
        } else if (arg == "--hall-folder") {
            stage.hallFolder = value;
        } else if (arg == "--system-folder") {
            stage.systemFolder = value;
        } else if (arg == "--client-home") {
            stage.clientHome = value;
        } else if (arg == "--client-log") {
            options.clientLog = value;
        } else if (arg == "--scenario") {
            // read above
        } else {
            return Usage();
        }
    }
    if (options.clientProgram.empty())
        return Usage();
    if (stage.clientHome.empty()) {
        std::string client = options.clientProgram;
        size_t slash = client.rfind('/');
        stage.clientHome = slash == std::string::npos ? std::string("./") : client.substr(0, slash + 1);
    }
    options.fields.lookOn = lookOn ? 1 : 0;
    stage.userId = options.fields.userId;
    stage.hallProgram = platform::ExecutablePath();

    // Without a scenario's players: the test game server's table of four, the own player
    // at the own seat and the server's computer players elsewhere.
    const int32_t own = options.fields.userId;
    const bool madeUp = options.game.players.empty();
    if (madeUp) {
        hallstandin::HallFields seated = options.fields;
        if (lookOn)
            seated.userId = own + 100 + seated.seat;
        options.game.players = hallstandin::TableStartData(seated).players;
        if (lookOn)
            options.game.lookers.push_back(hallstandin::MakePlayer(own, options.fields.seat, "me", 1));
        options.matchData.own = hallstandin::MakePlayer(own, 0, "me");
    }
    if (options.game.room.roomId == 0)
        options.game.room.roomId = options.fields.roomId;
    options.game.table.tableNo = options.fields.table;
    if (options.matchData.room.roomId == 0)
        options.matchData.room.roomId = options.fields.roomId;
    options.matchData.table.tableNo = options.fields.table;
    for (hallstandin::Cue& cue : options.cues) {
        if (cue.userId != 0)
            continue;  // the scenario named the cue's player
        cue.player = hallstandin::MakePlayer(own + 200, 0, "looker", 1);
        const int32_t nextSeat = ((options.fields.seat + 1) % 4 + 4) % 4;
        cue.userId = madeUp ? options.game.players[static_cast<size_t>(nextSeat)].userId : own + 100 + nextSeat;
        cue.table = options.fields.table;
        cue.seat = nextSeat;
    }

    std::string error;
    if (!hallstandin::PrepareStage(stage, options.stage, error)) {
        std::fprintf(stderr, "zabrik-hall: %s\n", error.c_str());
        return 1;
    }
    hallstandin::HallStandIn hall(options);
    if (!hall.Start(error) || !hall.StartClient(error)) {
        std::fprintf(stderr, "zabrik-hall: %s\n", error.c_str());
        return 1;
    }
    int status = 1;
    if (!hall.WaitClient(std::chrono::hours(24), status))
        std::fprintf(stderr, "zabrik-hall: the client could not be waited for\n");
    std::printf("hall: the client ended with status %d\n", status);
    hall.Stop();
    return status;
}
