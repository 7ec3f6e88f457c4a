#include "engine/core/SectionLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(SectionLock, RecursiveWithHeldCounter)
{
    SectionLock lock;
    lock.Unlock();  // not held: nothing happens
    EXPECT_EQ(lock.GetDepth(), 0);
    lock.Lock();
    lock.Lock();
    EXPECT_EQ(lock.GetHeldCount(), 2);
    EXPECT_EQ(lock.GetDepth(), 2);
    lock.Unlock();
    EXPECT_EQ(lock.GetHeldCount(), 0);
    EXPECT_TRUE(lock.IsHeldByCurrentThread());
    lock.Unlock();
    EXPECT_FALSE(lock.IsHeldByCurrentThread());
}

TEST(SectionLock, ExcludesOtherThreadsUntilFullyLeft)
{
    SectionLock lock;
    lock.Lock();
    lock.Lock();
    std::atomic<bool> entered{false};
    std::thread other([&] {
        lock.Unlock();  // another thread's leave does not release it
        lock.Lock();
        entered = true;
        lock.Unlock();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered);
    lock.Unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered);
    lock.Unlock();
    other.join();
    EXPECT_TRUE(entered);
}

TEST(SectionLock, DestroyedWhileHeld)
{
    auto lock = std::make_unique<SectionLock>();
    lock->Lock();
    lock.reset();
    SUCCEED();
}

}  // namespace
