/*
 * Fixes the byte layout of both replay formats as plain structs, whose sizes and offsets feed the
 * layout tables that read a file. Each format has its own header and its own namespace of blocks,
 * while the record head is shared. Field offsets count from the start of their struct, so a place
 * in the image is the sum of the sizes before it plus that offset. The static asserts stop the
 * build when an edit moves a checked field, which would make existing files unreadable.
 */
#pragma once
// The records of the two replay file formats. A file is a header followed by the zlib
// stream of the body: the table block, one player block per seat and the records, each a
// head and its data. Little-endian 32-bit words, zero-terminated GBK texts in fixed fields.

#include <bit>
#include <cstddef>
#include <cstdint>

// The structs describe the file's words in the machine's own order, so a big-endian build would
// read each number reversed.
static_assert(std::endian::native == std::endian::little);

// The two texts fill 6 + 10 = 16 bytes, so the first word is aligned and the compiler adds no
// padding.
struct ReplayHeaderV1 {
    char magic[6];             // 0: "QvRep" and its zero
    char gameKey[10];          // 6
    int32_t gameId;            // 16
    int32_t versionMajor;      // 20
    int32_t versionMinor;      // 24
    int32_t reserved28[6];     // 28
    // Checking a file lowers this in the image when fewer whole records are present.
    int32_t recordCount;       // 52
    uint32_t lastRecordTime;   // 56: ms since the recording started
    // Counts from the start of the image, header included, and must equal the offset of a record
    // head.
    int32_t markedOffset;      // 60: -1 when none
    // Covers the table block, player blocks and records but not the header; accepted from 1 byte
    // to 64 MB.
    int32_t bodyLength;        // 64: before compression
    int32_t userId;            // 68
    // Zero-based and below the table block's seat count.
    int32_t seat;              // 72
    int32_t startDate;         // 76: yyyymmdd
    // Held as a number, so leading zeros vanish: 09:05:07 is 90507.
    int32_t startTime;         // 80: hhmmss
    int32_t saveDate;          // 84
    int32_t saveTime;          // 88
    // Four words bring the header to 92 + 16 = 108 bytes.
    int32_t reserved92[4];     // 92
};
static_assert(sizeof(ReplayHeaderV1) == 108);
static_assert(offsetof(ReplayHeaderV1, gameKey) == 6);
static_assert(offsetof(ReplayHeaderV1, gameId) == 16);
static_assert(offsetof(ReplayHeaderV1, versionMajor) == 20);
static_assert(offsetof(ReplayHeaderV1, versionMinor) == 24);
static_assert(offsetof(ReplayHeaderV1, recordCount) == 52);
static_assert(offsetof(ReplayHeaderV1, lastRecordTime) == 56);
static_assert(offsetof(ReplayHeaderV1, markedOffset) == 60);
static_assert(offsetof(ReplayHeaderV1, bodyLength) == 64);
static_assert(offsetof(ReplayHeaderV1, userId) == 68);
static_assert(offsetof(ReplayHeaderV1, seat) == 72);
static_assert(offsetof(ReplayHeaderV1, startDate) == 76);
static_assert(offsetof(ReplayHeaderV1, startTime) == 80);
static_assert(offsetof(ReplayHeaderV1, saveDate) == 84);
static_assert(offsetof(ReplayHeaderV1, saveTime) == 88);
static_assert(offsetof(ReplayHeaderV1, reserved92) == 92);

// Has no game id, so the fields from versionMajor to seat sit 4 bytes earlier than in format 1.
// The match name then pushes the dates back to 136. Code for both formats must take its offsets
// from the layout table.
struct ReplayHeaderV2 {
    // Not a C string: without a terminator, a text function would read on into gameKey.
    char magic[5];             // 0: "QvRep" without a zero
    // One byte longer than in format 1, so a key can have ten bytes and its zero.
    char gameKey[11];          // 5
    int32_t versionMajor;      // 16
    int32_t versionMinor;      // 20
    int32_t reserved24[6];     // 24
    int32_t recordCount;       // 48
    uint32_t lastRecordTime;   // 52
    int32_t markedOffset;      // 56
    int32_t bodyLength;        // 60
    int32_t userId;            // 64
    int32_t seat;              // 68
    // A Chinese character takes two bytes in GBK, so 31 of them fit with the zero.
    char matchName[64];        // 72
    int32_t startDate;         // 136
    int32_t startTime;         // 140
    int32_t saveDate;          // 144
    int32_t saveTime;          // 148
    int32_t matchId;           // 152
    int32_t reserved156[4];    // 156
};
static_assert(sizeof(ReplayHeaderV2) == 172);
static_assert(offsetof(ReplayHeaderV2, gameKey) == 5);
static_assert(offsetof(ReplayHeaderV2, versionMajor) == 16);
static_assert(offsetof(ReplayHeaderV2, versionMinor) == 20);
static_assert(offsetof(ReplayHeaderV2, recordCount) == 48);
static_assert(offsetof(ReplayHeaderV2, lastRecordTime) == 52);
static_assert(offsetof(ReplayHeaderV2, markedOffset) == 56);
static_assert(offsetof(ReplayHeaderV2, bodyLength) == 60);
static_assert(offsetof(ReplayHeaderV2, userId) == 64);
static_assert(offsetof(ReplayHeaderV2, seat) == 68);
static_assert(offsetof(ReplayHeaderV2, matchName) == 72);
static_assert(offsetof(ReplayHeaderV2, startDate) == 136);
static_assert(offsetof(ReplayHeaderV2, startTime) == 140);
static_assert(offsetof(ReplayHeaderV2, saveDate) == 144);
static_assert(offsetof(ReplayHeaderV2, saveTime) == 148);
static_assert(offsetof(ReplayHeaderV2, matchId) == 152);
static_assert(offsetof(ReplayHeaderV2, reserved156) == 156);

// Records follow each other without padding: a head at 1092 with length 20 puts the next at 1092 +
// 12 + 20 = 1124. A length that is no multiple of 4 leaves the next head unaligned.
struct ReplayRecordHead {
    uint32_t time;    // 0: ms since the recording started
    int32_t id;       // 4: the notification id
    // Signed, so a reader must refuse negative values before using it as a size. Zero is valid and
    // means a head without data.
    int32_t length;   // 8: bytes of data that follow
};
static_assert(sizeof(ReplayRecordHead) == 12);
static_assert(offsetof(ReplayRecordHead, id) == 4);
static_assert(offsetof(ReplayRecordHead, length) == 8);

// Format 1: the table and the seats' player records.
namespace replay_v1 {

// Its size is part of the first record's offset, so new fields must come out of the reserved
// words.
struct ReplayTableBlock {
    int32_t roomId;            // 0
    int32_t tableNo;           // 4
    // Lies at 108 + 8 = 116 in the image. Values from 1 to 8 are accepted, and the value decides
    // where the records begin.
    int32_t seatCount;         // 8: player blocks that follow
    int32_t reserved12;        // 12
    int32_t roomOptions;       // 16
    int32_t silverRoom;        // 20: 1 or 0
    int32_t reserved24;        // 24
    int32_t dealNumber;        // 28
    int32_t leadSeat;          // 32
    int32_t reserved36[5];     // 36
    int32_t baseScore;         // 56
    int32_t baseSilver;        // 60
    int32_t roomConfigs;       // 64
    // 37 words fill the block: 68 + 148 = 216.
    int32_t reserved68[37];    // 68
};
static_assert(sizeof(ReplayTableBlock) == 216);
static_assert(offsetof(ReplayTableBlock, seatCount) == 8);
static_assert(offsetof(ReplayTableBlock, roomOptions) == 16);
static_assert(offsetof(ReplayTableBlock, silverRoom) == 20);
static_assert(offsetof(ReplayTableBlock, dealNumber) == 28);
static_assert(offsetof(ReplayTableBlock, leadSeat) == 32);
static_assert(offsetof(ReplayTableBlock, baseScore) == 56);
static_assert(offsetof(ReplayTableBlock, baseSilver) == 60);
static_assert(offsetof(ReplayTableBlock, roomConfigs) == 64);
static_assert(offsetof(ReplayTableBlock, reserved68) == 68);

// From the seat's player record; its offsets in the comments' brackets.
struct ReplayPlayerBlock {
    int32_t userId;            // 0 [0]
    uint32_t flags;            // 4 [4]
    int32_t value8;            // 8 [8]
    // Moved forward from 144 in the source, which shifts the fields after it. The block therefore
    // has to be filled field by field, not in one copy.
    int32_t seat;              // 12 [144]
    int32_t sex;               // 16 [68]
    int32_t value72;           // 20 [72]
    int32_t status;            // 24 [76]
    char name[32];             // 28 [20]
    char secondName[16];       // 60 [52]
    int32_t silver;            // 76 [80]
    int32_t level;             // 80 [84]
    char levelText[16];        // 84 [88]
    int32_t score;             // 100 [104]
    // The source words at 108 and 116, on either side of this one, have no place in the block.
    int32_t value112;          // 104 [112]
    int32_t wins;              // 108 [120]
    int32_t losses;            // 112 [124]
    int32_t draws;             // 116 [128]
    int32_t bouts;             // 120 [132]
    int32_t seconds;           // 124 [136]
    int32_t reserved128[16];   // 128
};
// One block per seat, so the largest table of 8 seats takes 1536 bytes.
static_assert(sizeof(ReplayPlayerBlock) == 192);
static_assert(offsetof(ReplayPlayerBlock, seat) == 12);
static_assert(offsetof(ReplayPlayerBlock, sex) == 16);
static_assert(offsetof(ReplayPlayerBlock, status) == 24);
static_assert(offsetof(ReplayPlayerBlock, name) == 28);
static_assert(offsetof(ReplayPlayerBlock, secondName) == 60);
static_assert(offsetof(ReplayPlayerBlock, silver) == 76);
static_assert(offsetof(ReplayPlayerBlock, level) == 80);
static_assert(offsetof(ReplayPlayerBlock, levelText) == 84);
static_assert(offsetof(ReplayPlayerBlock, score) == 100);
static_assert(offsetof(ReplayPlayerBlock, value112) == 104);
static_assert(offsetof(ReplayPlayerBlock, wins) == 108);
static_assert(offsetof(ReplayPlayerBlock, bouts) == 120);
static_assert(offsetof(ReplayPlayerBlock, seconds) == 124);
static_assert(offsetof(ReplayPlayerBlock, reserved128) == 128);

}  // namespace replay_v1

// Format 2: fields of the match table header and the match players' records.
namespace replay_v2 {

struct ReplayTableBlock {
    int32_t roomId;            // 0 [0]
    int32_t matchId;           // 4 [4]
    int32_t tableNo;           // 8 [8]
    // Lies at 172 + 12 = 184 in the image and plays the part of format 1's seatCount, under the
    // same limit of 8.
    int32_t playerCount;       // 12 [12]: player blocks that follow
    // words[k] comes from 116 + 4 * k, so the upload flag is words[6], from 140.
    int32_t words[7];          // 16 [116] to [140]; the last is the upload flag
    char text144[16];          // 44 [144]
    // The words and both texts form one unbroken run in the source, 116 to 243, and here, 16 to
    // 143.
    char text160[84];          // 60 [160]
    // 27 words fill the block: 144 + 108 = 252.
    int32_t reserved144[27];   // 144
};
static_assert(sizeof(ReplayTableBlock) == 252);
static_assert(offsetof(ReplayTableBlock, playerCount) == 12);
static_assert(offsetof(ReplayTableBlock, words) == 16);
static_assert(offsetof(ReplayTableBlock, text144) == 44);
static_assert(offsetof(ReplayTableBlock, text160) == 60);
static_assert(offsetof(ReplayTableBlock, reserved144) == 144);

// The match table header's offsets that the block copies.
constexpr size_t kTableWordsFrom = 116;
// Follows the seven words directly: 116 + 7 * 4 = 144.
constexpr size_t kTableText144 = 144;
constexpr size_t kTableText160 = 160;

// From the seat's match player record; its offsets in the comments' brackets.
struct ReplayPlayerBlock {
    int32_t words0[5];         // 0 [0] to [16]
    char name[32];             // 20 [20]
    char secondText[16];       // 52 [52]
    int32_t value96;           // 68 [96]
    int32_t value100;          // 72 [100]
    // Taken from far behind its neighbours in the source, so it needs a copy of its own.
    int32_t value264;          // 76 [264]
    int32_t reserved80;        // 80
    // From here to the end of words196 each field lies exactly 100 bytes before its source offset.
    int32_t rank;              // 84 [184]
    int32_t score;             // 88 [188]
    int32_t silver;            // 92 [192]
    int32_t words196[5];       // 96 [196] to [212]
    int32_t reserved116[16];   // 116
};
// Smaller than format 1's 192, so four players take 720 bytes and the first record lies at 172 +
// 252 + 720 = 1144.
static_assert(sizeof(ReplayPlayerBlock) == 180);
static_assert(offsetof(ReplayPlayerBlock, name) == 20);
static_assert(offsetof(ReplayPlayerBlock, secondText) == 52);
static_assert(offsetof(ReplayPlayerBlock, value96) == 68);
static_assert(offsetof(ReplayPlayerBlock, value100) == 72);
static_assert(offsetof(ReplayPlayerBlock, value264) == 76);
static_assert(offsetof(ReplayPlayerBlock, rank) == 84);
static_assert(offsetof(ReplayPlayerBlock, score) == 88);
static_assert(offsetof(ReplayPlayerBlock, silver) == 92);
static_assert(offsetof(ReplayPlayerBlock, words196) == 96);
static_assert(offsetof(ReplayPlayerBlock, reserved116) == 116);

}  // namespace replay_v2
