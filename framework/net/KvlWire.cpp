/*
 * Turns header structs and message chunks into little-endian wire units and checks finished units.
 * Building lays out length, header, body length and body at fixed offsets; checking applies the
 * length test first and then, when the unit's flag is set, recomputes the CRC. Both sides must
 * treat the flag and CRC words as 0 while computing, or the values would not match.
 */
#include "framework/net/KvlWire.h"

#include "framework/net/Crc32.h"
#include "platform/ByteOrder.h"

#include <cstring>

TransportHeader ReadTransportHeader(const uint8_t* bytes, size_t available)
{
    // Only whole words are read: with 10 bytes available, words 0 and 1 are filled and the other
    // eleven stay 0.
    int32_t words[13] = {};
    for (size_t i = 0; i < 13 && (i + 1) * 4 <= available; ++i)
        words[i] = GetI32(bytes + 4 * i);
    TransportHeader header;
    std::memcpy(&header, words, sizeof header);
    return header;
}

void WriteTransportHeader(const TransportHeader& header, uint8_t out[52])
{
    int32_t words[13];
    std::memcpy(words, &header, sizeof words);
    for (size_t i = 0; i < 13; ++i)
        PutI32(out + 4 * i, words[i]);
}

std::vector<uint8_t> BuildGreeting()
{
    static const char text[] = "Hello! Game Channel.";
    static_assert(sizeof text == 21);
    std::vector<uint8_t> block(4 + sizeof text);
    PutI32(block.data(), static_cast<int32_t>(sizeof text));
    std::memcpy(block.data() + 4, text, sizeof text);
    return block;
}

std::vector<uint8_t> BuildUnit(TransportHeader header, const uint8_t* body, size_t bodyLength, bool crc)
{
    if (bodyLength > static_cast<size_t>(kKvlMaxChunk) || (!body && bodyLength > 0))
        return {};
    size_t length = bodyLength + kKvlUnitOverhead;
    std::vector<uint8_t> unit(length + 4);
    // The caller's flag and CRC are dropped, because the CRC is computed while both words are 0;
    // they are filled in afterwards.
    header.crcFlag = 0;
    header.crc32 = 0;
    PutI32(unit.data(), static_cast<int32_t>(length));
    WriteTransportHeader(header, unit.data() + 4);
    PutI32(unit.data() + 56, static_cast<int32_t>(bodyLength));
    if (bodyLength > 0)
        std::memcpy(unit.data() + 60, body, bodyLength);
    if (crc) {
        uint32_t value = Crc32(Crc32DefaultTable(), unit.data(), unit.size());
        PutI32(unit.data() + 4 + 8, 1);
        PutU32(unit.data() + 4 + 12, value);
    }
    return unit;
}

bool UnitLengthAcceptable(int32_t length, int maxChunk)
{
    // A negative length becomes a huge unsigned value and fails the upper bound. With maxChunk
    // 4000, the accepted lengths are 24 and 57 to 4056.
    uint32_t l = static_cast<uint32_t>(length);
    if (l < kKvlShortUnitLength)
        return false;
    if (l == kKvlShortUnitLength)
        return true;
    if (l <= kKvlUnitOverhead)
        return false;
    return l <= static_cast<uint32_t>(maxChunk) + kKvlUnitOverhead;
}

bool ValidateUnit(const uint8_t* unit, size_t unitSize, int maxChunk)
{
    if (unitSize < 4)
        return false;
    int32_t length = GetI32(unit);
    if (!UnitLengthAcceptable(length, maxChunk) || unitSize != static_cast<size_t>(length) + 4)
        return false;
    // The shortest unit that gets here has 28 bytes, so the flag at offset 12 and the CRC at
    // offset 16 are in bounds.
    if (GetI32(unit + 4 + 8) == 0)
        return true;
    // A unit with a CRC never carries more than a whole chunk.
    if (unitSize > kKvlMaxUnitLength + 4)
        return false;
    // The CRC covers the unit with its flag and CRC words read as 0.
    static const uint8_t zeros[8] = {};
    const uint32_t* table = Crc32DefaultTable();
    uint32_t value = Crc32Update(table, unit, 4 + 8, 0xFFFFFFFFu);
    value = Crc32Update(table, zeros, sizeof zeros, value);
    value = Crc32Update(table, unit + 4 + 16, unitSize - (4 + 16), value);
    return ~value == GetU32(unit + 4 + 12);
}
