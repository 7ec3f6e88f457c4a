// zabrik-gameserver: the test game server for running by hand.
//   zabrik-gameserver [--port N] [--scenario FILE] [--keys FILE]
// Listens on 127.0.0.1 (port 0: any free port), prints "listening on
// 127.0.0.1:PORT", then every request, reply, notification and violation, and stops
// on SIGTERM or SIGINT.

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
    std::fprintf(stderr, "usage: zabrik-gameserver [--port N] [--scenario FILE] [--keys FILE]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    gameserver::GameServerOptions options;
    std::string scenarioPath, keysPath;
    long port = 0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (i + 1 >= argc)
            return Usage();
        std::string value = argv[++i];
        if (arg == "--port") {
            char* end = nullptr;
            port = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || port < 0 || port > 65535)
                return Usage();
        } else if (arg == "--scenario") {
            scenarioPath = value;
        } else if (arg == "--keys") {
            keysPath = value;
        } else {
            return Usage();
        }
    }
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
