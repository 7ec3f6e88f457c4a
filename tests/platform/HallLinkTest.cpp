/*
 * Runs both ends of the link between hall and client inside one process, over a Unix socket in a
 * temporary runtime folder. The hall listens and accepts, the client connects, and arriving frames
 * end up as messages in thread queues chosen by the target window. Losing the link is itself
 * reported as a queue message. The tests cover routing in both directions, closing after a
 * malformed frame, and the refusal of a folder that others can enter.
 */
#include "platform/HallLink.h"

#include "platform/ThreadQueue.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

using namespace std::chrono_literals;

// Serves both as the number in the socket's file name and as the target of messages sent to the
// hall.
constexpr uint32_t kHall = 31337;

class HallLinkTest : public ::testing::Test {
protected:
    HallLinkTest()
    {
        if (const char* old = std::getenv("XDG_RUNTIME_DIR"))
            oldRuntime_ = old;
        // Set before any link call, so the socket folder is created under the temporary folder and
        // not in the user's real runtime folder.
        setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    }
    // The variable is restored first; the temporary folder goes afterwards, when the members are
    // destroyed.
    ~HallLinkTest() override
    {
        if (oldRuntime_)
            setenv("XDG_RUNTIME_DIR", oldRuntime_->c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }

    // The next message of a queue, waiting at most a few seconds.
    static platform::QueuedMessage Next(platform::ThreadQueue& queue)
    {
        platform::QueuedMessage message;
        // On a timeout the test is marked as failed but goes on with a default message, so callers
        // see wrong values instead of hanging.
        EXPECT_TRUE(queue.WaitTake(message, 5000ms));
        return message;
    }

    testing_support::TempFolder runtime;

private:
    // Without a value the variable was not set before and has to be removed again.
    std::optional<std::string> oldRuntime_;
};

TEST_F(HallLinkTest, FramesBothWaysRoutedByTargetWindow)
{
    std::string error;
    auto listener = platform::ListenHallLink(kHall, error);
    ASSERT_TRUE(listener) << error;
    struct stat info {};
    ASSERT_EQ(stat((runtime.Path() + "zabrik").c_str(), &info), 0);
    // Only the owner may enter the folder, which the last test shows to be a condition for using
    // it.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    platform::ThreadQueue hallQueue, mainWindow, waitBar;
    // Connecting succeeds before Accept runs, because the listening socket queues the connection
    // and buffers what the client writes.
    auto client = platform::ConnectHallLink(kHall, error);
    ASSERT_TRUE(client) << error;
    client->RegisterWindow(500, mainWindow.Id());
    client->RegisterWindow(600, waitBar.Id());
    // Client to hall, sent before the hall accepts: a posted message and a status report.
    // Both travel right behind the hello and must not be lost while the link is handed over.
    ASSERT_TRUE(client->Post(kHall, 0x9105, 500, 12));
    ASSERT_TRUE(client->SendCopyData(kHall, 2, 500, std::string(188, 'r')));

    auto hall = listener->Accept(5000ms, hallQueue.Id(), error);
    ASSERT_TRUE(hall) << error;
    // Both ends live in this process, so the peer's process id is our own.
    EXPECT_EQ(hall->PeerProcessId(), static_cast<int32_t>(getpid()));
    EXPECT_TRUE(client->IsConnected());
    EXPECT_TRUE(hall->IsConnected());
    // The messages have to come out in the order in which they were sent.
    platform::QueuedMessage posted = Next(hallQueue);
    EXPECT_EQ(posted.message, 0x9105u);
    EXPECT_EQ(posted.param1, 500);
    EXPECT_EQ(posted.param2, 12);
    platform::QueuedMessage copy = Next(hallQueue);
    EXPECT_EQ(copy.message, platform::kCopyDataMessage);
    // For copy data param1 holds the sending window and param2 the target, whereas a posted
    // message carries its own two parameters there.
    EXPECT_EQ(copy.param1, 500);
    EXPECT_EQ(copy.param2, kHall);
    auto* record = platform::PayloadValue<platform::CopyData>(copy.payload.get());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->number, 2u);
    EXPECT_EQ(std::string(record->bytes.begin(), record->bytes.end()), std::string(188, 'r'));

    // Hall to client: each record reaches the queue of its window; an unknown one is dropped.
    ASSERT_TRUE(hall->SendCopyData(700, 13, 0, "nobody"));
    ASSERT_TRUE(hall->SendCopyData(600, 14, 0, std::string(288, 's')));
    ASSERT_TRUE(hall->SendCopyData(500, 1, 0, std::string(100000, 'd')));
    platform::QueuedMessage sign = Next(waitBar);
    EXPECT_EQ(platform::PayloadValue<platform::CopyData>(sign.payload.get())->number, 14u);
    platform::QueuedMessage start = Next(mainWindow);
    EXPECT_EQ(platform::PayloadValue<platform::CopyData>(start.payload.get())->bytes.size(), 100000u);
    // The window host hands such a record to its window as a copy-data event.
    struct Window : platform::WindowHandler {
        bool OnWindowEvent(const platform::WindowEvent& event) override
        {
            // Copies the two values out, so nothing of the event is needed after the call.
            if (event.kind == platform::WindowEventKind::CopyData && event.copyData) {
                number = event.copyData->number;
                size = event.copyData->bytes.size();
            }
            return true;
        }
        uintptr_t number = 0;
        size_t size = 0;
    } window;
    platform::DeliverQueuedMessage(window, start);
    EXPECT_EQ(window.number, 1u);
    EXPECT_EQ(window.size, 100000u);
    EXPECT_EQ(mainWindow.Size() + waitBar.Size(), 0u);

    // The hall closes its end: the client's link goes down.
    platform::ThreadQueue clientNews;
    // The closing message goes to the default queue, so that queue has to be set before the hall
    // closes its end.
    client->SetDefaultQueue(clientNews.Id());
    hall->Close();
    EXPECT_EQ(Next(clientNews).message, platform::MSG_HALL_LINK_CLOSED);
    EXPECT_FALSE(client->IsConnected());
    EXPECT_FALSE(client->Post(kHall, 0x9105, 0, 0));
    client->Close();
    // Closing a second time has to do nothing.
    client->Close();
}

TEST_F(HallLinkTest, AFrameThatBreaksTheRulesClosesTheLink)
{
    std::string error;
    auto listener = platform::ListenHallLink(kHall, error);
    ASSERT_TRUE(listener) << error;
    // The same listener serves three clients in turn, so one broken link must not disturb the
    // next.
    for (int variant = 0; variant < 3; ++variant) {
        // A client that speaks raw bytes: a hello, then a bad frame.
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The socket file is named after the hall number, here hall-31337.
        std::string path = runtime.Path() + "zabrik/hall-" + std::to_string(kHall);
        std::strcpy(address.sun_path, path.c_str());
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        platform::HallFrame hello;
        hello.type = platform::HALL_FRAME_HELLO;
        std::string bytes = platform::EncodeHallFrame(hello);
        ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        // Declared before the link, so the queue is destroyed after the link that posts to it.
        platform::ThreadQueue news;
        auto hall = listener->Accept(5000ms, news.Id(), error);
        ASSERT_TRUE(hall) << error;

        platform::HallFrame bad;
        bad.type = platform::HALL_FRAME_COPY_DATA;
        std::string frame = platform::EncodeHallFrame(bad);
        if (variant == 0) {
            uint32_t oversize = platform::kHallFrameMaxBytes + 1;  // more than 1 MiB announced
            // Byte 20 is the start of the sixth header word, the payload size. No payload follows,
            // so the refusal must come from the size alone.
            std::memcpy(frame.data() + 20, &oversize, 4);
        } else if (variant == 1) {
            // XOR with a nonzero value changes the byte whatever it was.
            frame[0] ^= 0x55;  // another magic
        } else {
            int32_t type = 9;  // an unknown type
            std::memcpy(frame.data() + 4, &type, 4);
        }
        ASSERT_EQ(write(fd, frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
        EXPECT_EQ(Next(news).message, platform::MSG_HALL_LINK_CLOSED) << variant;
        EXPECT_FALSE(hall->IsConnected());
        // The other end sees the link closed.
        char byte;
        // A read of 0 means an orderly end of the stream; an error would give -1 and waiting data
        // 1.
        EXPECT_EQ(read(fd, &byte, 1), 0);
        close(fd);
    }
}

TEST_F(HallLinkTest, ALinkFolderOthersMayEnterIsRefused)
{
    std::string error;
    // The call also creates the folder, which the chmod that follows relies on.
    std::string folder = platform::HallLinkFolder(error);
    ASSERT_EQ(folder, runtime.Path() + "zabrik/") << error;
    // 0755 lets group and others enter, and both ends have to refuse to work in such a folder.
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    EXPECT_EQ(platform::HallLinkFolder(error), "");
    EXPECT_NE(error.find("open to others"), std::string::npos);
    EXPECT_FALSE(platform::ListenHallLink(kHall, error));
    EXPECT_FALSE(platform::ConnectHallLink(kHall, error));
    // Restored so that the next failure comes from the missing listener and not from the folder's
    // mode.
    ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
    // No hall listening: no link.
    EXPECT_FALSE(platform::ConnectHallLink(kHall + 1, error));
}

}  // namespace
