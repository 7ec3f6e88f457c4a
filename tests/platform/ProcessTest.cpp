/*
 * Checks the program's own argument text and the starting of child processes. A request names the
 * program, its arguments, extra environment and an output file; spawning yields a process id, or
 * -1 on failure, and waiting on that id fills in the exit status. The children are small system
 * tools whose exit status or output reveals what they received.
 */
#include "platform/Files.h"
#include "platform/Process.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

TEST(Process, CommandLineTextJoinsTheArgumentsQuotingThoseWithBlanks)
{
    // The blank in the second argument earns it quotes; the bars in the first do not.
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
    // The tool exits with 0 only if it gets exactly three arguments and the outer two are equal,
    // so a split at the blank or semicolon would change the status.
    request.arguments = {"a b;c", "=", "a b;c"};  // one argument each: no shell splits them
    int status = -1;
    int64_t pid = platform::SystemSpawner().Spawn(request);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(platform::WaitForChild(pid, 10s, status));
    EXPECT_EQ(status, 0);

    request.program = "/usr/bin/printenv";
    // This tool exits with 0 when the named variable exists and 1 when it does not, so the status
    // alone tells whether the environment arrived.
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

TEST(Process, OutputAndErrorsAreAppendedToTheGivenFile)
{
    testing_support::TempFolder folder;
    const std::string log = folder / "child.log";
    ASSERT_TRUE(platform::WriteWholeFile(log, "kept\n"));
    platform::SpawnRequest request;
    request.program = "/bin/sh";
    // One shell runs the two echoes in turn, which fixes the order of the lines although they use
    // different streams.
    request.arguments = {"-c", "echo out; echo err >&2"};
    request.outputFile = log;
    int status = -1;
    int64_t pid = platform::SystemSpawner().Spawn(request);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(platform::WaitForChild(pid, 10s, status));
    EXPECT_EQ(status, 0);
    std::string text;
    ASSERT_TRUE(platform::ReadWholeFile(log, text));
    EXPECT_EQ(text, "kept\nout\nerr\n");

    request.outputFile = folder / "no/such/folder/child.log";
    EXPECT_EQ(platform::SystemSpawner().Spawn(request), -1);
}

}  // namespace
