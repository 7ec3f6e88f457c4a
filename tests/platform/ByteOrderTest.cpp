/*
 * Checks the byte readers and writers against fixed patterns, so the results do not depend on the
 * byte order of the machine.
 */
#include "platform/ByteOrder.h"

#include <gtest/gtest.h>

namespace {

TEST(ByteOrder, ReadsBothOrdersAndWritesLittleEndian)
{
    // The last byte has its top bit set, so the little-endian 32-bit value is negative when read
    // as signed.
    const uint8_t bytes[] = {0x01, 0x02, 0x03, 0xF4};
    EXPECT_EQ(GetU16(bytes), 0x0201);
    EXPECT_EQ(GetU32(bytes), 0xF4030201u);
    EXPECT_EQ(GetI32(bytes), static_cast<int32_t>(0xF4030201u));
    EXPECT_EQ(GetBe16(bytes), 0x0102);
    EXPECT_EQ(GetBe32(bytes), 0x010203F4u);

    uint8_t out[4] = {};
    PutI32(out, -2);
    EXPECT_EQ(GetI32(out), -2);
    // -2 is 0xFFFFFFFE, so its low byte 0xFE has to come first.
    EXPECT_EQ(out[0], 0xFE);
    EXPECT_EQ(out[3], 0xFF);
    PutU32(out, 0x80000000u);
    EXPECT_EQ(GetU32(out), 0x80000000u);
    EXPECT_EQ(GetI32(out), INT32_MIN);
}

} // namespace
