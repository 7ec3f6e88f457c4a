/*
 * Runs a real communication thread and checks what it does with each queued message: network
 * messages are dropped or forwarded to a window queue, wait texts go to a recording wait bar. The
 * tests act only by posting to the thread's queue, wait until the bar has logged a call, and then
 * read the window queue or a snapshot of the bar. Messages are handled in posting order, so a
 * marker text posted last shows that the earlier ones are done. The fixture starts the thread
 * before each test and quits and joins it afterwards; the last two tests run a thread of their own
 * to look at its end.
 */
#include "framework/app/CGameCommThread.h"

#include "framework/net/KvlMessage.h"
#include "platform/WindowHost.h"
#include "platform/headless/FakeClock.h"
#include "tests/support/RecordingWaitBar.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace {

using testing_support::RecordingWaitBar;
using namespace std::chrono_literals;

// A payload that counts its own destruction.
struct Tracked {
    explicit Tracked(std::atomic<int>& freed) : freed_(&freed) {}
    // The source gives up its counter, so a payload moved through several holders counts once,
    // when the last holder dies. The counter itself has to outlive the payload.
    Tracked(Tracked&& other) noexcept : freed_(other.freed_) { other.freed_ = nullptr; }
    ~Tracked()
    {
        if (freed_)
            ++*freed_;
    }
    std::atomic<int>* freed_;
};

// The bar and the clock are declared before the thread, so they are built before it and destroyed
// after it. SetUp waits for "create", which makes that the first entry in each test's call list.
class CommThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(thread.Start());
        ASSERT_TRUE(bar.WaitForCall("create"));
    }
    void TearDown() override
    {
        platform::PostToQueue(thread.GetQueueId(), MSG_COMM_QUIT, 0, 0);
        thread.Join();
    }

    bool Post(uint32_t message, int64_t param1, std::unique_ptr<platform::QueuePayload> payload = nullptr)
    {
        return platform::PostToQueue(thread.GetQueueId(), message, param1, 0, std::move(payload));
    }
    // Every message posted before this one has been handled once the bar shows it.
    void Sync(const std::string& marker)
    {
        // The running number keeps a wait from being met by an earlier marker: two calls of
        // Sync("kept") wait for "kept#1" and then "kept#2".
        std::string unique = marker + "#" + std::to_string(++syncs_);
        ASSERT_TRUE(Post(MSG_COMM_WAIT_TEXT, 0, platform::MakePayload(unique)));
        ASSERT_TRUE(bar.WaitForCall("show " + unique + " 0"));
    }
    int syncs_ = 0;

    RecordingWaitBar bar;
    platform::FakeClock clock;
    CGameCommThread thread{bar, clock};
    platform::ThreadQueue window;  // the main window's queue
};

KvlPostedMessage StateRecord(int32_t peerId)
{
    return MakeStateMessage(KVL_STATE_CLOSED, 7, peerId);
}

TEST_F(CommThreadTest, NetMessagesBeforeTheTargetAreFreedAndNothingIsForwarded)
{
    std::atomic<int> freed{0};
    // This payload is not a KvlPostedMessage at all, so the count shows that dropping a message
    // frees whatever it carries.
    EXPECT_TRUE(Post(WM_KVL_MESSAGE, 0, platform::MakePayload(Tracked(freed))));
    EXPECT_TRUE(Post(WM_KVL_MESSAGE, 0, platform::MakePayload(StateRecord(1))));  // the leak check sees it freed
    Sync("sync");
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(window.Size(), 0u);
    EXPECT_EQ(thread.GetTargetWindow(), 0u);
}

TEST_F(CommThreadTest, AfterTheTargetEveryMessageIsForwardedOnceAndUnchanged)
{
    ASSERT_TRUE(Post(MSG_COMM_SET_TARGET, window.Id()));
    std::vector<const OriginBlock*> origins;
    for (int i = 1; i <= 3; ++i) {
        KvlPostedMessage posted = StateRecord(i);
        // The address is taken before the move, because afterwards the record in the queue owns
        // the block and this local one no longer does.
        origins.push_back(posted.origin.get());
        ASSERT_TRUE(platform::PostToQueue(thread.GetQueueId(), WM_KVL_MESSAGE, 11, 22,
                                          platform::MakePayload(std::move(posted))));
    }
    Sync("sync");
    EXPECT_EQ(thread.GetTargetWindow(), window.Id());
    std::vector<platform::QueuedMessage> forwarded = window.Drain();
    ASSERT_EQ(forwarded.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(forwarded[i].message, WM_KVL_MESSAGE);
        EXPECT_EQ(forwarded[i].param1, 11);
        EXPECT_EQ(forwarded[i].param2, 22);
        auto* posted = platform::PayloadValue<KvlPostedMessage>(forwarded[i].payload.get());
        ASSERT_NE(posted, nullptr);
        EXPECT_EQ(posted->origin.get(), origins[i]);  // the same blocks, not copies
        EXPECT_EQ(posted->origin->peerId, i + 1);
    }
}

TEST_F(CommThreadTest, AForwardToAClosedWindowFreesItsBlocks)
{
    std::atomic<int> freed{0};
    // The id outlives its queue: the inner block destroys the queue, so the thread gets a target
    // to which a post fails. The payload must then be freed on the way, not kept.
    uint32_t closed;
    {
        platform::ThreadQueue gone;
        closed = gone.Id();
    }
    ASSERT_TRUE(Post(MSG_COMM_SET_TARGET, closed));
    ASSERT_TRUE(Post(WM_KVL_MESSAGE, 0, platform::MakePayload(Tracked(freed))));
    Sync("sync");
    EXPECT_EQ(freed, 1);
}

TEST_F(CommThreadTest, WaitTextsShowUntilTheNextAndNoTextHides)
{
    ASSERT_TRUE(Post(MSG_COMM_WAIT_TEXT, 0, platform::MakePayload(std::string("正在连接游戏服务器......"))));
    // The count includes "create" from SetUp, so the first text is call 2.
    ASSERT_TRUE(bar.WaitForCalls(2));
    RecordingWaitBar::State s = bar.Snapshot();
    EXPECT_TRUE(s.visible);
    EXPECT_EQ(s.text, "正在连接游戏服务器......");

    ASSERT_TRUE(Post(MSG_COMM_WAIT_TEXT, 0, platform::MakePayload(std::string("second"))));
    ASSERT_TRUE(bar.WaitForCalls(3));
    EXPECT_EQ(bar.Snapshot().text, "second");

    // A wait text without a payload is the request to hide the bar.
    ASSERT_TRUE(Post(MSG_COMM_WAIT_TEXT, 0));
    ASSERT_TRUE(bar.WaitForCalls(4));
    s = bar.Snapshot();
    EXPECT_FALSE(s.visible);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"create", "show 正在连接游戏服务器...... 0", "show second 0", "hide"}));
}

TEST_F(CommThreadTest, TheHideTimerRunsOnTheThreadsClock)
{
    // Five seconds on the fake clock: 4000 + 999 = 4999 ms still shows the bar, and one more
    // millisecond makes the timer due.
    ASSERT_TRUE(Post(MSG_COMM_WAIT_TEXT, 5, platform::MakePayload(std::string("five"))));
    ASSERT_TRUE(bar.WaitForCalls(2));
    clock.AdvanceMilliseconds(4000);
    // A second text within the time, without seconds, keeps the first hide timer.
    Sync("kept");
    EXPECT_TRUE(bar.Snapshot().visible);
    clock.AdvanceMilliseconds(999);
    Sync("kept");
    EXPECT_TRUE(bar.Snapshot().visible);
    clock.AdvanceMilliseconds(1);
    ASSERT_TRUE(Post(0, 0));  // any message wakes the loop to look at its timers
    ASSERT_TRUE(bar.WaitForCall("timer 100"));
    RecordingWaitBar::State s = bar.Snapshot();
    EXPECT_EQ(s.calls.back(), "timer 100");
    EXPECT_FALSE(s.visible);
    // The timer was killed: no second tick.
    clock.AdvanceMilliseconds(10000);
    // The marker wakes the loop with the clock ten seconds further on, so a timer that was still
    // live would have had its chance to log a second tick.
    Sync("after");
    s = bar.Snapshot();
    EXPECT_EQ(std::count(s.calls.begin(), s.calls.end(), "timer 100"), 1);
}

TEST_F(CommThreadTest, OnlyTheSignAnswerKindReachesTheWaitBar)
{
    platform::CopyData answer;
    answer.number = 14;
    answer.bytes.assign(280, 7);
    ASSERT_TRUE(Post(MSG_COMM_COPY_DATA, 0, platform::MakePayload(std::move(answer))));
    platform::CopyData other;
    other.number = 5;
    other.bytes.assign(10, 1);
    ASSERT_TRUE(Post(MSG_COMM_COPY_DATA, 0, platform::MakePayload(std::move(other))));
    ASSERT_TRUE(Post(MSG_COMM_COPY_DATA, 0, platform::MakePayload(std::string("not a record"))));
    Sync("sync");
    RecordingWaitBar::State s = bar.Snapshot();
    EXPECT_EQ(std::count(s.calls.begin(), s.calls.end(), "copy 14 280"), 1);
    // Counts by prefix, so a copy call with any other number or size would show up too.
    EXPECT_EQ(std::count_if(s.calls.begin(), s.calls.end(), [](const std::string& c) { return c.rfind("copy", 0) == 0; }),
              1);
}

TEST(CommThread, QuitEndsTheLoopAtOnceAndFreesWhatIsStillQueued)
{
    RecordingWaitBar bar;
    CGameCommThread thread(bar);
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(bar.WaitForCall("create"));
    std::atomic<int> freed{0};
    // Taken now because it is needed after the thread has ended.
    uint32_t id = thread.GetQueueId();
    ASSERT_TRUE(platform::PostToQueue(id, MSG_COMM_QUIT, 0, 0));
    // The results of these posts are left unchecked, since the thread may already have closed its
    // queue. Either way each payload must be freed: by the refused post or with the queue. That is
    // why the count is 3 however the two threads interleave.
    for (int i = 0; i < 3; ++i)
        platform::PostToQueue(id, MSG_COMM_WAIT_TEXT, 0, 0, platform::MakePayload(std::string("late")));
    for (int i = 0; i < 3; ++i)
        platform::PostToQueue(id, WM_KVL_MESSAGE, 0, 0, platform::MakePayload(Tracked(freed)));
    thread.Join();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(freed, 3);
    RecordingWaitBar::State s = bar.Snapshot();
    EXPECT_EQ(s.calls, (std::vector<std::string>{"create", "destroy"}));
    EXPECT_FALSE(platform::PostToQueue(id, MSG_COMM_WAIT_TEXT, 0, 0));  // the queue is gone
}

TEST(CommThread, DestroyingARunningThreadEndsAndJoinsIt)
{
    RecordingWaitBar bar;
    {
        CGameCommThread thread(bar);
        ASSERT_TRUE(thread.Start());
        EXPECT_NE(thread.GetQueueId(), 0u);
        EXPECT_FALSE(thread.Start());  // already running
    }
    // No wait is needed here: the destructor has joined the thread, so the bar's last call is
    // already logged.
    EXPECT_TRUE(bar.Snapshot().destroyed);
}

}  // namespace
