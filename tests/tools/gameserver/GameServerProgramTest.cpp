// The zabrik-gameserver program: started with a scenario, it serves a version check
// and stops on SIGTERM with exit code 0.

#include "tests/tools/gameserver/WireClient.h"

#include "tests/support/TempFolder.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

extern char** environ;

namespace gameserver_test {
namespace {

// Reads the child's output up to a line starting with the prefix (5-second limit).
bool ReadLine(int fd, const std::string& prefix, std::string& line, std::string& buffer)
{
    for (;;) {
        size_t at;
        while ((at = buffer.find('\n')) != std::string::npos) {
            line = buffer.substr(0, at);
            buffer.erase(0, at + 1);
            if (line.rfind(prefix, 0) == 0)
                return true;
        }
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0)
            return false;
        char piece[512];
        ssize_t got = read(fd, piece, sizeof piece);
        if (got <= 0)
            return false;
        buffer.append(piece, static_cast<size_t>(got));
    }
}

TEST(GameServerProgramTest, ServesAVersionCheckAndStopsOnSigterm)
{
    testing_support::TempFolder folder;
    ASSERT_TRUE(platform::WriteWholeFile(folder / "s.txt", "version 3 1\n"));
    std::string scenario = folder / "s.txt";
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string program = ZABRIK_GAMESERVER_PROGRAM;
    char* argv[] = {program.data(), const_cast<char*>("--port"), const_cast<char*>("0"),
                    const_cast<char*>("--scenario"), scenario.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);

    std::string line, buffer;
    ASSERT_TRUE(ReadLine(out[0], "listening on 127.0.0.1:", line, buffer));
    int port = std::stoi(line.substr(std::string("listening on 127.0.0.1:").size()));
    ASSERT_GT(port, 0);
    {
        WireClient client;
        ASSERT_TRUE(client.Connect(static_cast<uint16_t>(port)));
        client.Request(201001, Bytes(), true);
        ASSERT_TRUE(client.ReadReplies(1));
        EXPECT_EQ(client.replies[0].word1, 10);
        EXPECT_EQ(client.replies[0].data, Words({3, 1}));
    }
    ASSERT_TRUE(ReadLine(out[0], "reply session=1 code=10", line, buffer));

    kill(child, SIGTERM);
    EXPECT_TRUE(ReadLine(out[0], "stopped: 1 requests, 0 violations", line, buffer)) << buffer;
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    close(out[0]);
}

}  // namespace
}  // namespace gameserver_test
