/*
 * Checks the bytes of the greeting and of transport units, the unit lengths that are accepted, and
 * the cases in which the CRC matters. Offsets are written out as numbers, so a layout change fails
 * here even if builder and reader change together.
 */
#include "framework/net/KvlWire.h"

#include "framework/net/Crc32.h"
#include "platform/ByteOrder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(KvlWire, GreetingIsTheLengthAndTheTextWithItsZero)
{
    std::vector<uint8_t> greeting = BuildGreeting();
    ASSERT_EQ(greeting.size(), 25u);
    EXPECT_EQ(GetI32(greeting.data()), 21);
    EXPECT_EQ(std::memcmp(greeting.data() + 4, "Hello! Game Channel.", 21), 0);
}

TEST(KvlWire, UnitLayoutAndCrcOverTheWholeUnit)
{
    TransportHeader header;
    header.kind = 1;
    header.chunkSerial = 3;
    header.requestSerial = 2;
    header.chunkNumber = 1;
    header.lastChunk = 1;
    header.replyExpected = 1;
    const uint8_t body[] = {9, 8, 7};
    std::vector<uint8_t> unit = BuildUnit(header, body, sizeof body, true);
    // 4 bytes of length, 56 of header and 3 of body. The stored length is 59 because it leaves out
    // its own 4 bytes.
    ASSERT_EQ(unit.size(), 63u);
    EXPECT_EQ(GetI32(unit.data()), 59);
    EXPECT_EQ(GetI32(unit.data() + 4), 1);
    EXPECT_EQ(GetI32(unit.data() + 8), 3);
    EXPECT_EQ(GetI32(unit.data() + 12), 1);  // CRC flag
    EXPECT_EQ(GetI32(unit.data() + 28), 2);
    EXPECT_EQ(GetI32(unit.data() + 32), 1);
    EXPECT_EQ(GetI32(unit.data() + 36), 1);
    EXPECT_EQ(GetI32(unit.data() + 44), 1);
    EXPECT_EQ(GetI32(unit.data() + 56), 3);
    EXPECT_EQ(unit[62], 7);
    std::vector<uint8_t> zeroed = unit;
    // The CRC is computed with the flag and the CRC word, bytes 12 to 19, set to zero, so both are
    // cleared before it is computed again.
    std::memset(zeroed.data() + 12, 0, 8);
    EXPECT_EQ(GetU32(unit.data() + 16), Crc32(Crc32DefaultTable(), zeroed.data(), zeroed.size()));
    EXPECT_TRUE(ValidateUnit(unit.data(), unit.size(), kKvlMaxChunk));

    // Byte 61 is the second body byte, after the 60 bytes of length and header.
    unit[61] ^= 1;
    EXPECT_FALSE(ValidateUnit(unit.data(), unit.size(), kKvlMaxChunk));
    // Without the CRC flag nothing is checked.
    std::vector<uint8_t> plain = BuildUnit(header, body, sizeof body, false);
    plain[61] ^= 1;
    EXPECT_TRUE(ValidateUnit(plain.data(), plain.size(), kKvlMaxChunk));
    EXPECT_TRUE(BuildUnit(header, body, kKvlMaxChunk + 1, false).empty());
}

TEST(KvlWire, UnitLengthsAcceptedAndRefused)
{
    // Accepted are 24, a short header alone, and 57 to 4056, a full header with 1 to 4000 body
    // bytes. A full header without a body, 56, is refused.
    struct Case {
        int32_t length;
        bool accepted;
    } cases[] = {{-1, false}, {0, false}, {23, false}, {24, true},    {25, false},  {56, false},
                 {57, true},  {4056, true}, {4057, false}, {INT32_MAX, false}, {INT32_MIN, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(UnitLengthAcceptable(c.length, kKvlMaxChunk), c.accepted) << c.length;
        if (c.length > 0 && c.length <= 5000) {
            // The zeros leave the CRC flag clear, so the length alone decides. The range above
            // keeps negative and huge lengths away from the allocation.
            std::vector<uint8_t> unit(static_cast<size_t>(c.length) + 4, 0);
            PutI32(unit.data(), c.length);
            EXPECT_EQ(ValidateUnit(unit.data(), unit.size(), kKvlMaxChunk), c.accepted) << c.length;
        }
    }
    // A short header reads its missing words as 0.
    uint8_t six[24] = {};
    PutI32(six, 1);
    TransportHeader header = ReadTransportHeader(six, sizeof six);
    EXPECT_EQ(header.kind, 1);
    EXPECT_EQ(header.requestSerial, 0);
}

}  // namespace
