/*
 * Checks the ring that holds a module's waiting messages: growth, wrap-around, and moving or
 * removing messages by target or type. Each test pops the ring afterwards, because first-in,
 * first-out order has to survive these operations.
 */
#include "engine/core/MessageRing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The data is ten times the type, so a test can see that both travel together.
ModuleMessage Message(uint32_t type)
{
    return ModuleMessage{1, type, type * 10u, 0};
}

TEST(MessageRing, GrowsBeforeItFillsAndKeepsOrder)
{
    MessageRing ring;
    for (uint32_t i = 0; i < 14; ++i)
        ring.Push(Message(i));
    EXPECT_EQ(ring.GetCapacity(), 16u);
    ring.Push(Message(14));  // count reached capacity - 1
    EXPECT_EQ(ring.GetCapacity(), 16u);
    // The ring grows before an insertion once 15 of 16 places are taken, so this sixteenth message
    // doubles it and one place stays free.
    ring.Push(Message(15));
    EXPECT_EQ(ring.GetCapacity(), 32u);
    EXPECT_EQ(ring.GetSize(), 16u);
    ModuleMessage m;
    for (uint32_t i = 0; i < 16; ++i) {
        ASSERT_TRUE(ring.Pop(m));
        EXPECT_EQ(m.type, i);
        EXPECT_EQ(m.data, i * 10u);
    }
    EXPECT_FALSE(ring.Pop(m));
}

TEST(MessageRing, WrapAroundThenGrow)
{
    MessageRing ring;
    ModuleMessage m;
    // 10 in and 8 out leave 2 messages near the middle; 20 more run past the end, so growing has
    // to put both parts back in order.
    for (uint32_t i = 0; i < 10; ++i)
        ring.Push(Message(i));
    for (uint32_t i = 0; i < 8; ++i)
        ring.Pop(m);
    for (uint32_t i = 10; i < 30; ++i)  // wraps past the end, then grows
        ring.Push(Message(i));
    EXPECT_EQ(ring.GetSize(), 22u);
    for (uint32_t i = 8; i < 30; ++i) {
        ASSERT_TRUE(ring.Pop(m));
        EXPECT_EQ(m.type, i);
    }
    ring.Clear();
    EXPECT_EQ(ring.GetSize(), 0u);
}

TEST(MessageRing, MoveMatchingTakesOnlyItsTarget)
{
    std::list<ModuleMessage> queued = {{1, 10, 0, 0}, {2, 20, 0, 0}, {1, 11, 0, 0}, {0, 30, 0, 0}};
    MessageRing ring;
    // Moves the messages for target 1 and leaves the others in the list in their old order.
    ring.MoveMatching(1, queued);
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued.front().type, 20u);
    EXPECT_EQ(queued.back().type, 30u);
    ModuleMessage m;
    ASSERT_TRUE(ring.Pop(m));
    EXPECT_EQ(m.type, 10u);
    ASSERT_TRUE(ring.Pop(m));
    EXPECT_EQ(m.type, 11u);
}

TEST(MessageRing, RemoveTypeKeepsTheOrderOfTheRest)
{
    MessageRing ring;
    ModuleMessage m;
    // Each round pops the previous message and pushes the next, so just 11 remains, far enough
    // along for the next nine to wrap.
    for (uint32_t i = 0; i < 12; ++i)
        ring.Pop(m), ring.Push(Message(i));  // wraps around the end
    for (uint32_t i = 0; i < 9; ++i)
        ring.Push(Message(i % 3 == 0 ? 99 : i));
    // i = 0, 3 and 6 were pushed as 99, which makes three to remove on both sides of the wrap.
    EXPECT_EQ(ring.RemoveType(99), 3u);
    EXPECT_EQ(ring.RemoveType(99), 0u);
    std::vector<uint32_t> left;
    while (ring.Pop(m))
        left.push_back(m.type);
    EXPECT_EQ(left, (std::vector<uint32_t>{11, 1, 2, 4, 5, 7, 8}));
}

}  // namespace
