#include "platform/Process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

TEST(Process, CommandLineTextJoinsTheArgumentsQuotingThoseWithBlanks)
{
    platform::SetProgramArguments(std::vector<std::string>{"30|host|1", "a b", "\xE5\x9B\x9E"});
    EXPECT_EQ(platform::CommandLineText(), "30|host|1 \"a b\" 回");
    platform::SetProgramArguments(std::vector<std::string>{});
    EXPECT_EQ(platform::CommandLineText(), "");
    EXPECT_FALSE(platform::ExecutablePath().empty());
}

TEST(Process, SpawnsWithArgumentsAndEnvironmentWithoutAShell)
{
    platform::SpawnRequest request;
    request.program = "/usr/bin/test";
    request.arguments = {"a b;c", "=", "a b;c"};  // one argument each: no shell splits them
    int status = -1;
    int64_t pid = platform::SystemSpawner().Spawn(request);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(platform::WaitForChild(pid, 10s, status));
    EXPECT_EQ(status, 0);

    request.program = "/usr/bin/printenv";
    request.arguments = {"ZABRIK_SPAWN_TEST"};
    request.environment = {{"ZABRIK_SPAWN_TEST", "1"}};
    pid = platform::SystemSpawner().Spawn(request);
    ASSERT_TRUE(platform::WaitForChild(pid, 10s, status));
    EXPECT_EQ(status, 0);
    request.environment.clear();
    pid = platform::SystemSpawner().Spawn(request);
    ASSERT_TRUE(platform::WaitForChild(pid, 10s, status));
    EXPECT_EQ(status, 1);  // not set

    request.program = "/nonexistent/program";
    EXPECT_EQ(platform::SystemSpawner().Spawn(request), -1);
}

}  // namespace
