// zabrik-gameserver: the test game server for running by hand.
//   zabrik-gameserver [--port N] [--scenario FILE] [--keys FILE]
//                     [--table [--seed N] [--think MS] [--deal-ms MS] [--show-partner]]
// Listens on 127.0.0.1 (port 0: any free port), prints "listening on
// 127.0.0.1:PORT", then every request, reply, notification, trace line and
// violation, and stops on SIGTERM or SIGINT. With --table it keeps a table of four
// seats: seat 0 for the client, three computer seats that play after MS of
// thinking (1000 unless given); --seed makes the deals repeatable. The throw times
// come from "VaMuSvr.ini" in the program folder.

#include "tools/gameserver/GameServer.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int)
{
    g_stop = 1;
}

int Usage()
{
    std::fprintf(stderr, "usage: zabrik-gameserver [--port N] [--scenario FILE] [--keys FILE]\n"
                         "                         [--table [--seed N] [--think MS] [--deal-ms MS] [--show-partner]]\n");
    return 2;
}

// A decimal number from 0 to most.
bool ReadNumber(const std::string& text, long most, long& out)
{
    char* end = nullptr;
    out = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0' && out >= 0 && out <= most;
}

}  // namespace

int main(int argc, char** argv)
{
    gameserver::GameServerOptions options;
    std::string scenarioPath, keysPath;
    long port = 0;
    bool table = false;
    gameserver::TableOptions tableOptions;
    tableOptions.thinkMs = 1000;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--table") {
            table = true;
            continue;
        }
        if (arg == "--show-partner") {
            tableOptions.showPartner = true;
            continue;
        }
        if (i + 1 >= argc)
            return Usage();
        std::string value = argv[++i];
        if (arg == "--port") {
            if (!ReadNumber(value, 65535, port))
                return Usage();
        } else if (arg == "--seed") {
            char* end = nullptr;
            unsigned long long seed = std::strtoull(value.c_str(), &end, 10);
            if (value.empty() || value[0] == '-' || *end != '\0')
                return Usage();
            tableOptions.seed = seed;
        } else if (arg == "--think" || arg == "--deal-ms") {
            long ms = 0;
            if (!ReadNumber(value, 600000, ms))
                return Usage();
            (arg == "--think" ? tableOptions.thinkMs : tableOptions.dealAnimationMs) = static_cast<int32_t>(ms);
        } else if (arg == "--scenario") {
            scenarioPath = value;
        } else if (arg == "--keys") {
            keysPath = value;
        } else {
            return Usage();
        }
    }
    if (table)
        options.table = tableOptions;
    options.port = static_cast<uint16_t>(port);

    std::string error;
    if (!scenarioPath.empty() && !gameserver::LoadScenario(scenarioPath, options.scenario, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // The same key file the client reads: the program folder's, or the one given.
    if (!ChannelKeyTable::Load(options.keys, error, keysPath.empty() ? kChannelKeyIniName : keysPath)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::mutex printing;
    options.log = [&printing](const std::string& line) {
        std::lock_guard<std::mutex> lock(printing);
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };

    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    gameserver::GameServer server;
    if (!server.Start(std::move(options), error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    {
        std::lock_guard<std::mutex> lock(printing);
        std::printf("listening on 127.0.0.1:%u\n", static_cast<unsigned>(server.Port()));
        std::fflush(stdout);
    }
    while (!g_stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    server.Stop();
    std::printf("stopped: %zu requests, %zu violations\n", server.Transcript().size(),
                server.Violations().size());
    return 0;
}
