#include "engine/core/SectionLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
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
    std::latch left(1);           // the other thread's Unlock has returned
    std::atomic<int> ownDepth{2}; // this thread's depth, set before each of its leaves
    int depthWhenEntered = -1;
    std::thread other([&] {
        lock.Unlock();  // another thread's leave does not release it
        left.count_down();
        lock.Lock();
        depthWhenEntered = ownDepth.load();
        lock.Unlock();
    });
    left.wait();
    EXPECT_EQ(lock.GetDepth(), 2);
    ownDepth = 1;
    lock.Unlock();
    EXPECT_TRUE(lock.IsHeldByCurrentThread()); // one leave of two keeps it
    ownDepth = 0;
    lock.Unlock();
    other.join();
    EXPECT_EQ(depthWhenEntered, 0); // the other thread entered only once it was fully left
    EXPECT_FALSE(lock.IsHeldByCurrentThread());
}

TEST(SectionLock, DestroyedWhileHeld)
{
    // A module's lock may be destroyed while its thread still holds it, nested: the
    // destructor leaves it without waiting (the sanitizers watch the memory and mutex).
    std::latch destroyed(1);
    std::thread holder([&] {
        auto lock = std::make_unique<SectionLock>();
        lock->Lock();
        lock->Lock();
        EXPECT_EQ(lock->GetDepth(), 2);
        EXPECT_EQ(lock->GetHeldCount(), 2);
        lock.reset();
        destroyed.count_down();
    });
    destroyed.wait();
    holder.join();
    EXPECT_TRUE(destroyed.try_wait());
}

}  // namespace
