#pragma once
// What travels on a game connection: the greeting, and units of
//   int32 L (bytes that follow, 56 + body length), the 52-byte TransportHeader,
//   int32 body length, the body (one chunk of a message, at most 4000 bytes).
// All integers are 32-bit, signed, little-endian.

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int32_t kKvlUnitKindMessage = 1;  // a request or a notification
constexpr int32_t kKvlUnitKindReply = 2;
constexpr int kKvlMaxChunk = 4000;
constexpr size_t kKvlUnitOverhead = 56;                    // header and body length
constexpr size_t kKvlMaxUnitLength = kKvlMaxChunk + kKvlUnitOverhead;  // 4056
constexpr size_t kKvlShortUnitLength = 24;                 // passes the length test
constexpr size_t kKvlReadPiece = 4096;

struct TransportHeader {
    int32_t kind = 0;
    int32_t chunkSerial = 0;
    int32_t crcFlag = 0;
    int32_t crc32 = 0;
    int32_t reserved1 = 0;
    int32_t reserved2 = 0;
    int32_t requestSerial = 0;
    int32_t chunkNumber = 0;
    int32_t lastChunk = 0;
    int32_t reserved3 = 0;
    int32_t replyExpected = 0;
    int32_t reserved4 = 0;
    int32_t reserved5 = 0;
};
static_assert(sizeof(TransportHeader) == 52);
static_assert(offsetof(TransportHeader, crcFlag) == 8);
static_assert(offsetof(TransportHeader, crc32) == 12);
static_assert(offsetof(TransportHeader, requestSerial) == 24);
static_assert(offsetof(TransportHeader, chunkNumber) == 28);
static_assert(offsetof(TransportHeader, lastChunk) == 32);
static_assert(offsetof(TransportHeader, replyExpected) == 40);
static_assert(offsetof(TransportHeader, reserved5) == 48);

// Reads the header words from up to 52 bytes; missing words read as 0.
TransportHeader ReadTransportHeader(const uint8_t* bytes, size_t available);
void WriteTransportHeader(const TransportHeader& header, uint8_t out[52]);

// The connection's opening block: int32 21, "Hello! Game Channel." and its zero.
std::vector<uint8_t> BuildGreeting();

// One unit with the body; with crc the CRC-32 over all L + 4 bytes (flag and CRC
// words 0 while computing) is stored with the flag set. Empty for a body over 4000.
std::vector<uint8_t> BuildUnit(TransportHeader header, const uint8_t* body, size_t bodyLength, bool crc);

// Checks a whole unit (its L + 4 bytes): L below 24, from 25 to 56, or above
// maxChunk + 56 is refused; a set CRC flag needs a matching CRC-32.
bool ValidateUnit(const uint8_t* unit, size_t unitSize, int maxChunk);
// Whether a length prefix can start a unit (the length test of ValidateUnit).
bool UnitLengthAcceptable(int32_t length, int maxChunk);
