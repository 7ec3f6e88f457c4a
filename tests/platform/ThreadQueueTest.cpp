/*
 * Checks a message queue that other threads reach by number rather than by pointer. Posting looks
 * up the id and either queues the message with its payload or returns false and frees the payload;
 * the owner takes messages one by one, waits for them, or drains them together. Closing ends the
 * queue's life for posters, frees what is left and releases a waiting owner. A counting payload
 * makes ownership visible, and a wake handler shows when the poster calls back.
 */
#include "platform/ThreadQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>

namespace {

using platform::MakePayload;
using platform::PayloadValue;
using platform::PostToQueue;
using platform::QueuedMessage;
using platform::ThreadQueue;

// A payload that counts its own destruction.
struct Tracked {
    explicit Tracked(std::atomic<int>& freed) : freed_(&freed) {}
    // Clearing the source leaves one object responsible for the count. Otherwise the temporaries
    // moved into a payload would count as well, and one freed payload would look like several.
    Tracked(Tracked&& other) noexcept : freed_(other.freed_) { other.freed_ = nullptr; }
    ~Tracked()
    {
        if (freed_)
            ++*freed_;
    }
    std::atomic<int>* freed_;
};

TEST(ThreadQueue, PostsArriveInOrderWithParametersAndPayload)
{
    ThreadQueue queue;
    ASSERT_TRUE(PostToQueue(queue.Id(), 0x7E9, 1, -2, MakePayload(std::string("first"))));
    // The first parameter is wider than 32 bits, so a queue that narrowed it would fail the
    // comparison below.
    ASSERT_TRUE(PostToQueue(queue.Id(), 0x8550, 0x7FFFFFFFFFLL, 3));
    EXPECT_EQ(queue.Size(), 2u);

    QueuedMessage m;
    ASSERT_TRUE(queue.TryTake(m));
    EXPECT_EQ(m.message, 0x7E9u);
    EXPECT_EQ(m.param1, 1);
    EXPECT_EQ(m.param2, -2);
    ASSERT_NE(PayloadValue<std::string>(m.payload.get()), nullptr);
    EXPECT_EQ(*PayloadValue<std::string>(m.payload.get()), "first");
    EXPECT_EQ(PayloadValue<int>(m.payload.get()), nullptr);  // not of that type

    ASSERT_TRUE(queue.TryTake(m));
    EXPECT_EQ(m.message, 0x8550u);
    EXPECT_EQ(m.param1, 0x7FFFFFFFFFLL);
    // The same message object held a string a moment ago; taking a message without a payload must
    // clear it.
    EXPECT_EQ(m.payload, nullptr);
    EXPECT_FALSE(queue.TryTake(m));
}

TEST(ThreadQueue, IdsAreNonzeroAndDistinctAmongOpenQueues)
{
    std::set<uint32_t> ids;
    std::vector<std::unique_ptr<ThreadQueue>> queues;
    for (int i = 0; i < 50; ++i) {
        queues.push_back(std::make_unique<ThreadQueue>());
        EXPECT_NE(queues.back()->Id(), 0u);
        EXPECT_TRUE(platform::IsQueueOpen(queues.back()->Id()));
        ids.insert(queues.back()->Id());
    }
    // The set drops duplicates, so equal sizes mean that no two open queues share an id.
    EXPECT_EQ(ids.size(), queues.size());
    uint32_t closed = queues.front()->Id();
    queues.front()->Close();
    EXPECT_FALSE(platform::IsQueueOpen(closed));
    EXPECT_FALSE(platform::IsQueueOpen(0));
}

TEST(ThreadQueue, FailedPostsFreeTheirPayload)
{
    std::atomic<int> freed{0};
    uint32_t gone;
    {
        ThreadQueue queue;
        // The id is copied out because the queue is destroyed at the end of this block, leaving a
        // number that names nothing.
        gone = queue.Id();
    }
    ThreadQueue closed;
    closed.Close();
    EXPECT_TRUE(closed.IsClosed());

    struct Case {
        const char* what;
        uint32_t id;
    } cases[] = {{"id 0", 0}, {"destroyed queue", gone}, {"closed queue", closed.Id()}, {"never issued", 0xFFFFFFF0u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Comparing with the count before the post shows that this very post freed its payload,
        // exactly once.
        int before = freed;
        EXPECT_FALSE(PostToQueue(c.id, 1, 0, 0, MakePayload(Tracked(freed))));
        EXPECT_EQ(freed, before + 1);
    }
}

TEST(ThreadQueue, ClosingFreesWhatIsQueuedAndWakesTheOwner)
{
    std::atomic<int> freed{0};
    ThreadQueue queue;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(PostToQueue(queue.Id(), 1, i, 0, MakePayload(Tracked(freed))));
    queue.Close();
    // Counted while the queue object still exists: closing frees the payloads, not the destructor.
    EXPECT_EQ(freed, 3);
    EXPECT_EQ(queue.Size(), 0u);
    queue.Close();  // twice is harmless

    ThreadQueue waited;
    // The close may come before or during the wait; in both orders the wait must return false
    // instead of blocking for good.
    std::thread closer([&] { waited.Close(); });
    QueuedMessage m;
    EXPECT_FALSE(waited.WaitTake(m));  // returns once closed, whenever that happens
    closer.join();
}

TEST(ThreadQueue, WaitTakeGetsAPostFromAnotherThreadAndTimesOutWhenEmpty)
{
    ThreadQueue queue;
    QueuedMessage m;
    EXPECT_FALSE(queue.WaitTake(m, std::chrono::milliseconds(0)));
    EXPECT_FALSE(queue.WaitTake(m, std::chrono::milliseconds(5)));

    // Only the id is captured, as posting needs no reference to the queue. The post may come
    // before or after the wait begins.
    std::thread poster([id = queue.Id()] { PostToQueue(id, 0x854D, 42, 0); });
    ASSERT_TRUE(queue.WaitTake(m));
    EXPECT_EQ(m.message, 0x854Du);
    EXPECT_EQ(m.param1, 42);
    poster.join();
}

TEST(ThreadQueue, ConcurrentPostersKeepTheirOwnOrder)
{
    constexpr int kPosters = 4;
    constexpr int kEach = 2000;
    ThreadQueue queue;
    std::vector<std::thread> posters;
    for (int p = 0; p < kPosters; ++p)
        posters.emplace_back([p, id = queue.Id()] {
            // The first parameter names the poster and the second is its running number, which
            // lets the reader check order per poster.
            for (int i = 0; i < kEach; ++i)
                PostToQueue(id, 1, p, i);
        });
    int next[kPosters] = {};
    int total = 0;
    QueuedMessage m;
    while (total < kPosters * kEach) {
        // The limit turns a lost message into a failure instead of an endless wait.
        ASSERT_TRUE(queue.WaitTake(m, std::chrono::seconds(10)));
        // Posters may interleave freely, but each one's numbers must arrive without gaps: after
        // poster 2's message 4, its next must be 5.
        ASSERT_EQ(m.param2, next[m.param1]);
        ++next[m.param1];
        ++total;
    }
    for (auto& t : posters)
        t.join();
}

TEST(ThreadQueue, DrainTakesEverythingInOrder)
{
    ThreadQueue queue;
    for (int i = 0; i < 5; ++i)
        PostToQueue(queue.Id(), 100 + i, 0, 0);
    std::vector<QueuedMessage> all = queue.Drain();
    ASSERT_EQ(all.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(all[i].message, static_cast<uint32_t>(100 + i));
    EXPECT_TRUE(queue.Drain().empty());
}

TEST(ThreadQueue, WakeHandlerRunsOnThePosterAfterEachPost)
{
    ThreadQueue queue;
    int wakes = 0;
    size_t sizeSeen = 0;
    // The handler runs on the posting thread, here this one, before the post returns, so plain
    // variables suffice. A size of 2 seen at the second wake shows that the message is queued
    // before the handler is called.
    queue.SetWakeHandler([&] {
        ++wakes;
        sizeSeen = queue.Size();  // the queue's lock is not held
    });
    PostToQueue(queue.Id(), 1, 0, 0);
    PostToQueue(queue.Id(), 2, 0, 0);
    EXPECT_EQ(wakes, 2);
    EXPECT_EQ(sizeSeen, 2u);
    // An empty function removes the handler; the third post is still queued but wakes nobody.
    queue.SetWakeHandler({});
    PostToQueue(queue.Id(), 3, 0, 0);
    EXPECT_EQ(wakes, 2);
    // With a handler set again, neither the close nor the refused post may call it, so the count
    // stays at 2.
    queue.SetWakeHandler([&] { ++wakes; });
    queue.Close();
    PostToQueue(queue.Id(), 4, 0, 0);
    EXPECT_EQ(wakes, 2);
}

}  // namespace
