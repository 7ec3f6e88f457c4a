/*
 * Tests waits that keep calling a hook, so that a thread can go on serving its interface while it
 * is blocked. A wait is cut into slices, and the hook runs between them with the caller's lock
 * released. It applies to the thread that installed it; other threads, and waits made inside the
 * hook, block plainly. The tests count hook calls and check that the lock is held again on return.
 */
#include "platform/GuiWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

class GuiWait : public ::testing::Test {
protected:
    // The hooks capture locals of the test by reference, so none may stay installed after the test
    // body has ended.
    void TearDown() override { platform::InstallGuiWaitHook({}); }

    std::mutex mutex_;
    std::condition_variable condition_;
    bool done_ = false;
};

TEST_F(GuiWait, WithoutAHookItIsAPlainWait)
{
    EXPECT_FALSE(platform::HasGuiWaitHook());
    std::unique_lock<std::mutex> lock(mutex_);
    EXPECT_FALSE(platform::GuiWaitFor(condition_, lock, 10ms, [&] { return done_; }));
    EXPECT_TRUE(lock.owns_lock());

    // The lock is still held here, so the setter blocks until the wait releases it and its
    // notification cannot come too early.
    std::thread setter([&] {
        std::lock_guard<std::mutex> guard(mutex_);
        done_ = true;
        condition_.notify_all();
    });
    EXPECT_TRUE(platform::GuiWaitFor(condition_, lock, 10s, [&] { return done_; }));
    EXPECT_TRUE(lock.owns_lock());
    // Releasing the lock before the join lets the setter finish even if the wait had timed out.
    lock.unlock();
    setter.join();
}

TEST_F(GuiWait, TheHookRunsBetweenSlicesWithTheLockReleased)
{
    int calls = 0;
    bool lockWasFree = true;
    platform::InstallGuiWaitHook([&] {
        ++calls;
        // try_to_lock reports whether the mutex is free without blocking inside the hook.
        std::unique_lock<std::mutex> probe(mutex_, std::try_to_lock);
        lockWasFree = lockWasFree && probe.owns_lock();
        if (calls == 3 && probe.owns_lock())
            done_ = true;
    });
    EXPECT_TRUE(platform::HasGuiWaitHook());
    std::unique_lock<std::mutex> lock(mutex_);
    // Nobody notifies the condition, so the wait has to test the predicate again by itself after
    // the third hook call.
    EXPECT_TRUE(platform::GuiWaitFor(condition_, lock, 30s, [&] { return done_; }));
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(lockWasFree);
    EXPECT_TRUE(lock.owns_lock());
}

TEST_F(GuiWait, TheHookRunsBetweenSlicesUntilTheWaitEnds)
{
    // The wait ends only once the hook has run three times: nothing but the slices lets it.
    int calls = 0;
    platform::InstallGuiWaitHook([&] { ++calls; });
    std::unique_lock<std::mutex> lock(mutex_);
    EXPECT_TRUE(platform::GuiWaitFor(condition_, lock, 60s, [&] { return calls >= 3; }));
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(lock.owns_lock());
    lock.unlock();

    auto start = std::chrono::steady_clock::now();
    platform::GuiSleep(130ms);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 130ms);  // never ends early
}

TEST_F(GuiWait, OtherThreadsAndWaitsInsideTheHookWaitPlainly)
{
    // Atomic because the hook would run on the other thread if the rule under test were broken.
    std::atomic<int> calls{0};
    platform::InstallGuiWaitHook([&] {
        ++calls;
        platform::GuiSleep(1ms);  // from inside the hook: no recursion
        std::lock_guard<std::mutex> guard(mutex_);
        done_ = true;
    });
    std::thread other([&] {
        EXPECT_FALSE(platform::HasGuiWaitHook());
        platform::GuiSleep(60ms);
    });
    // The other thread is finished before the main wait starts, so any call counted up to here
    // would have come from it.
    other.join();
    EXPECT_EQ(calls, 0);

    std::unique_lock<std::mutex> lock(mutex_);
    EXPECT_TRUE(platform::GuiWaitFor(condition_, lock, 30s, [&] { return done_; }));
    // One call is enough to set done_; a second would mean that the sleep inside the hook had
    // entered it again.
    EXPECT_EQ(calls, 1);
}

TEST_F(GuiWait, AHookRemovedDuringTheWaitIsNotCalledAgain)
{
    int calls = 0;
    platform::InstallGuiWaitHook([&] {
        ++calls;
        // The hook replaces itself while it is still running, so the wait has to keep the running
        // callable alive and look for the hook afresh after it.
        platform::InstallGuiWaitHook({});
    });
    platform::GuiSleep(120ms);
    EXPECT_EQ(calls, 1);
}

}  // namespace

namespace {

TEST(GuiWaitSliced, SlicesAreAtMostFiftyMillisecondsWithTheHookBetween)
{
    std::vector<std::chrono::milliseconds> slices;
    int hooks = 0;
    platform::InstallGuiWaitHook([&] { ++hooks; });
    bool done = platform::GuiWaitSliced(std::chrono::seconds(30), [&](std::chrono::milliseconds slice) {
        slices.push_back(slice);
        return slices.size() == 4;
    });
    // Removed before the assertions, since a failing ASSERT would leave the test with a hook that
    // refers to dead locals.
    platform::InstallGuiWaitHook({});
    EXPECT_TRUE(done);
    ASSERT_EQ(slices.size(), 4u);
    for (auto slice : slices)
        EXPECT_LE(slice, platform::kGuiWaitSlice);
    // Four slices have three gaps, and the last slice ends the wait, so no hook call follows it.
    EXPECT_EQ(hooks, 3);

    // Without a hook: one call with the whole timeout.
    slices.clear();
    EXPECT_FALSE(platform::GuiWaitSliced(std::chrono::milliseconds(1234), [&](std::chrono::milliseconds slice) {
        slices.push_back(slice);
        return false;
    }));
    ASSERT_EQ(slices.size(), 1u);
    EXPECT_EQ(slices[0], std::chrono::milliseconds(1234));
}

}  // namespace
