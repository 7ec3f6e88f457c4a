/*
 * Exercises a byte buffer that grows at the back, takes headers at the front and drops bytes from
 * the front. Its capacity is a multiple of 1024, and appends at least double it when they outgrow
 * it, while Reserve rounds up only as far as needed. Requests that cannot be met leave the content
 * as it was.
 */
#include "framework/util/KvlBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Content(const CKvlBuffer& buffer)
{
    // An empty buffer may have a null data pointer, which must not reach the string constructor.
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
    // Neither dropping bytes nor clearing gives memory back: the capacity stays at the 2048 that
    // 1025 bytes needed.
    two.Consume(2000);
    two.Clear();
    EXPECT_EQ(two.GetSize(), 0u);
    EXPECT_EQ(two.GetCapacity(), 2048u);

    CKvlBuffer cleared;
    cleared.Clear();
    EXPECT_EQ(cleared.GetCapacity(), 1024u);
    // Rounding SIZE_MAX up to a step would overflow, so the request is refused and the capacity
    // stays.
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
    // 100 is more than the two bytes held but within the capacity, so the buffer is emptied,
    // unlike the 5000 above.
    buffer.Consume(100);
    EXPECT_EQ(buffer.GetSize(), 0u);
}

TEST(KvlBuffer, AppendsGrowGeometricallyAndReserveStaysExact)
{
    CKvlBuffer buffer;
    std::string chunk(1000, 'c');
    size_t grown = 0;
    size_t last = 0;
    for (int i = 0; i < 1000; ++i) {
        buffer.Append(chunk.data(), chunk.size());
        if (buffer.GetCapacity() != last) {
            EXPECT_EQ(buffer.GetCapacity() % CKvlBuffer::kStep, 0u);
            // Doubling from 1024 reaches 1048576 after 11 growths, enough for the 1000000 bytes
            // and within the limit of 12 below.
            EXPECT_GE(buffer.GetCapacity(), 2 * last);
            last = buffer.GetCapacity();
            ++grown;
        }
    }
    EXPECT_EQ(buffer.GetSize(), 1000u * 1000u);
    EXPECT_LE(grown, 12u);
    EXPECT_EQ(buffer.GetData(999999)[0], 'c');

    CKvlBuffer exact;
    EXPECT_TRUE(exact.Reserve(5000));
    EXPECT_EQ(exact.GetCapacity(), 5120u);
    // One byte over 5120 adds a single step and does not double.
    EXPECT_TRUE(exact.Reserve(5121));
    EXPECT_EQ(exact.GetCapacity(), 6144u);
}

TEST(KvlBuffer, DroppedFrontIsReusedWithoutLosingBytes)
{
    CKvlBuffer buffer;
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        std::string piece = std::to_string(i) + ",";
        buffer.Append(piece.data(), piece.size());
        text += piece;
        // 13890 bytes go in and 5000 are dropped along the way, so 8890 remain to compare.
        if (i % 3 == 2) {
            buffer.Consume(5);
            text.erase(0, 5);
        }
    }
    EXPECT_EQ(Content(buffer), text);
    EXPECT_LE(buffer.GetCapacity(), 16384u);

    // A header in front, padding behind, then the first bytes kept.
    CKvlBuffer layered;
    layered.Append("payload", 7);
    // Extend adds the bytes to the size at once and returns where they start, so the caller has to
    // fill them.
    uint8_t* tail = layered.Extend(3);
    ASSERT_NE(tail, nullptr);
    std::memcpy(tail, "xyz", 3);
    EXPECT_EQ(layered.Prepend("HEAD", 4), 4u);
    EXPECT_EQ(layered.Prepend("H2", 2), 2u);
    EXPECT_EQ(Content(layered), "H2HEADpayloadxyz");
    // Six bytes are the two headers "H2" and "HEAD". Truncating to 7 then cuts off the padding.
    layered.Consume(6);
    layered.Truncate(7);
    EXPECT_EQ(Content(layered), "payload");
    layered.Truncate(100);
    EXPECT_EQ(Content(layered), "payload");
    EXPECT_EQ(layered.Extend(SIZE_MAX), nullptr);
    EXPECT_EQ(Content(layered), "payload");
}

}  // namespace
