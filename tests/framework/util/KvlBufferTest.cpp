#include "framework/util/KvlBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Content(const CKvlBuffer& buffer)
{
    if (buffer.GetSize() == 0)
        return {};
    return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetSize());
}

TEST(KvlBuffer, CapacityGrowsInStepsOf1024AndNeverShrinks)
{
    CKvlBuffer empty;
    EXPECT_EQ(empty.GetSize(), 0u);
    EXPECT_EQ(empty.GetData(), nullptr);

    CKvlBuffer one;
    EXPECT_EQ(one.Append("x", 1), 1u);
    EXPECT_EQ(one.GetCapacity(), 1024u);

    std::string big(1025, 'b');
    CKvlBuffer two;
    two.Append(big.data(), big.size());
    EXPECT_EQ(two.GetCapacity(), 2048u);
    two.Consume(2000);
    two.Clear();
    EXPECT_EQ(two.GetSize(), 0u);
    EXPECT_EQ(two.GetCapacity(), 2048u);

    CKvlBuffer cleared;
    cleared.Clear();
    EXPECT_EQ(cleared.GetCapacity(), 1024u);
    EXPECT_FALSE(cleared.Reserve(SIZE_MAX));
    EXPECT_EQ(cleared.GetCapacity(), 1024u);
}

TEST(KvlBuffer, AppendPrependConsumeAndReadFront)
{
    CKvlBuffer buffer;
    buffer.Append("world", 5);
    EXPECT_EQ(buffer.Prepend("hello ", 6), 6u);
    EXPECT_EQ(Content(buffer), "hello world");
    EXPECT_EQ(buffer.GetData(11), buffer.GetData() + 11);  // one past the end is allowed
    EXPECT_EQ(buffer.GetData(12), nullptr);

    char out[8] = {};
    EXPECT_EQ(buffer.ReadFront(out, 6), 6u);
    EXPECT_STREQ(out, "hello ");
    EXPECT_EQ(Content(buffer), "world");

    // More than held but within the capacity: everything held.
    char rest[16] = {};
    EXPECT_EQ(buffer.ReadFront(rest, 100), 5u);
    EXPECT_STREQ(rest, "world");

    buffer.Append("abc", 3);
    buffer.Consume(5000);  // beyond the capacity: nothing happens
    EXPECT_EQ(Content(buffer), "abc");
    EXPECT_EQ(buffer.ReadFront(rest, 5000), 0u);
    EXPECT_EQ(Content(buffer), "abc");
    buffer.Consume(1);
    EXPECT_EQ(Content(buffer), "bc");
    buffer.Consume(100);
    EXPECT_EQ(buffer.GetSize(), 0u);
}

}  // namespace
