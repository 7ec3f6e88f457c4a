// The zabrik-gameserver program: started with a scenario, it serves a version check
// and stops on SIGTERM with exit code 0.

#include "tests/tools/gameserver/WireClient.h"

#include "platform/Files.h"
#include "platform/headless/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace gameserver_test {
namespace {

TEST(GameServerProgramTest, ServesAVersionCheckAndStopsOnSigterm)
{
    testing_support::TempFolder folder;
    ASSERT_TRUE(platform::WriteWholeFile(folder / "s.txt", "version 3 1\n"));
    std::string scenario = folder / "s.txt";
    platform::ChildProcess server;
    // Port 0 leaves the choice of a free port to the system, so the test has to read the real one
    // from the program's output.
    ASSERT_TRUE(server.Start({ZABRIK_GAMESERVER_PROGRAM, "--port", "0", "--scenario", scenario}));

    std::string line;
    ASSERT_TRUE(server.ReadLineStartingWith("listening on 127.0.0.1:", line));
    // stoi stops at the first character after the digits and throws if there are none.
    int port = std::stoi(line.substr(std::string("listening on 127.0.0.1:").size()));
    ASSERT_GT(port, 0);
    {
        WireClient client;
        ASSERT_TRUE(client.Connect(static_cast<uint16_t>(port)));
        client.Request(201001, Bytes(), true);
        ASSERT_TRUE(client.ReadReplies(1));
        EXPECT_EQ(client.replies[0].word1, 10);
        // The pair comes from the scenario's "version 3 1"; the built-in default is 2 and 0, so
        // this also shows that the file was read.
        EXPECT_EQ(client.replies[0].data, Words({3, 1}));
    }
    // Waiting for the logged reply before terminating keeps the signal from overtaking the request
    // that the closing summary must count.
    ASSERT_TRUE(server.ReadLineStartingWith("reply session=1 code=10", line));

    server.Terminate();
    EXPECT_TRUE(server.ReadLineStartingWith("stopped: 1 requests, 0 violations", line)) << server.Output();
    EXPECT_EQ(server.Wait(), 0);
}

}  // namespace
}  // namespace gameserver_test
