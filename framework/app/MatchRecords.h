#pragma once
// The records of a match (tournament) room: the match table header, a match player's
// record, the match state, the ranking and the match record. Wire layout:
// little-endian 32-bit words and zero-padded GBK texts at fixed offsets.

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little);

constexpr int kMatchPlayers = 8;
constexpr int kMatchRankingEntries = 100;

struct MatchTableHeader {
    int32_t roomId;            // 0
    int32_t matchId;           // 4
    int32_t tableNo;           // 8
    int32_t playerCount;       // 12
    int32_t reserved16[31];    // 16
    int32_t replayUpload;      // 140
    int32_t reserved144[20];   // 144
    int32_t round;             // 224: the elimination round
    int32_t reserved228[4];    // 228
};
static_assert(sizeof(MatchTableHeader) == 244);
static_assert(offsetof(MatchTableHeader, replayUpload) == 140);
static_assert(offsetof(MatchTableHeader, round) == 224);

struct MatchPlayerRecord {
    int32_t userId;            // 0
    uint32_t flags;            // 4
    int32_t value8;            // 8: the player record's +68
    int32_t value12;           // 12: +72
    int32_t value16;           // 16: +76
    char name[32];             // 20
    char secondName[16];       // 52
    int32_t reserved68[5];     // 68
    int32_t seatFlag;          // 88
    int32_t reserved92;        // 92
    int32_t seatValue;         // 96: the player's level
    int32_t levelPoints;       // 100
    int32_t reserved104[20];   // 104
    int32_t rank;              // 184
    int32_t score;             // 188
    int32_t silver;            // 192
    int32_t wins;              // 196
    int32_t losses;            // 200
    int32_t draws;             // 204
    int32_t bouts;             // 208
    int32_t value212;          // 212: the player record's +112
    int32_t value216;          // 216: +136
    int32_t reserved220[11];   // 220
    int32_t value264;          // 264: the next level's points
    int32_t reserved268[5];    // 268
};
static_assert(sizeof(MatchPlayerRecord) == 288);
static_assert(offsetof(MatchPlayerRecord, name) == 20);
static_assert(offsetof(MatchPlayerRecord, secondName) == 52);
static_assert(offsetof(MatchPlayerRecord, seatFlag) == 88);
static_assert(offsetof(MatchPlayerRecord, seatValue) == 96);
static_assert(offsetof(MatchPlayerRecord, levelPoints) == 100);
static_assert(offsetof(MatchPlayerRecord, rank) == 184);
static_assert(offsetof(MatchPlayerRecord, silver) == 192);
static_assert(offsetof(MatchPlayerRecord, bouts) == 208);
static_assert(offsetof(MatchPlayerRecord, value216) == 216);
static_assert(offsetof(MatchPlayerRecord, value264) == 264);

// Match stages: below 500 not started, from 500 started, from 600 finished.
constexpr int32_t kMatchStageStarted = 500;
constexpr int32_t kMatchStageFinished = 600;

struct MatchStateBlock {
    int32_t reserved0[2];      // 0
    int32_t stage;             // 8
    int32_t reserved12[5];     // 12
    int32_t secondsToStart;    // 32: lowered by the countdown
    int32_t nextLevelPoints;   // 36
    int32_t reserved40;        // 40
    int32_t seatEventParam;    // 44: sent with the seat data's events
    int32_t reserved48[5];     // 48
};
static_assert(sizeof(MatchStateBlock) == 68);
static_assert(offsetof(MatchStateBlock, secondsToStart) == 32);
static_assert(offsetof(MatchStateBlock, seatEventParam) == 44);

struct MatchRankingEntry {
    int32_t userId;          // 0
    int32_t score;           // 4
    int32_t silver;          // 8
    int32_t rank;            // 12
    int32_t state;           // 16: -4 keeps the score shown when out
    int32_t outFlag;         // 20
    int32_t reserved24[2];   // 24
    char name[32];           // 32
};
static_assert(sizeof(MatchRankingEntry) == 64);
static_assert(offsetof(MatchRankingEntry, name) == 32);

struct MatchRankingBlock {
    int32_t reserved0;                               // 0
    int32_t count;                                   // 4
    int32_t promotedCount;                           // 8
    int32_t reserved12[2];                           // 12
    int32_t promotionFlag;                           // 20
    MatchRankingEntry entries[kMatchRankingEntries]; // 24
};
static_assert(sizeof(MatchRankingBlock) == 24 + 100 * 64);
static_assert(offsetof(MatchRankingBlock, promotionFlag) == 20);

struct MatchRecord {
    int32_t reserved0[18];     // 0
    char matchName[128];       // 72
    char awardUrlBase[256];    // 200
    int32_t reserved456[194];  // 456
    int32_t feeKind;           // 1232: 1 silver, 2 coupons
    int32_t fee;               // 1236: the sign-up fee
    int32_t reserved1240[60];  // 1240
};
static_assert(sizeof(MatchRecord) == 1480);
static_assert(offsetof(MatchRecord, matchName) == 72);
static_assert(offsetof(MatchRecord, awardUrlBase) == 200);
static_assert(offsetof(MatchRecord, fee) == 1236);

// The result of a match for one player (notification 211191).
struct MatchResultRecord {
    int32_t reserved0[3];        // 0
    int32_t userId;              // 12
    int32_t value16;             // 16: kept in the ranking entry's word at 16
    int32_t rank;                // 20
    int32_t levelPointsGained;   // 24
    int32_t couponsGained;       // 28
    int32_t silverGained;        // 32
    int32_t awardId;             // 36: 0 when none
    int32_t reserved40;          // 40
    char awardText[136];         // 44
    int32_t level;               // 180: the player's new level
    int32_t levelPoints;         // 184
    int32_t nextLevelPoints;     // 188
    int32_t reserved192[8];      // 192
};
static_assert(sizeof(MatchResultRecord) == 224);
static_assert(offsetof(MatchResultRecord, awardText) == 44);
static_assert(offsetof(MatchResultRecord, level) == 180);

// The tables still playing (notification 211220); a text follows from byte 28 to the
// body's end: a picture name with the flag, else a notice.
struct RestTablesRecord {
    int32_t reserved0[4];        // 0
    int32_t pictureFlag;         // 16
    int32_t tablesPlaying;       // 20
    int32_t promoted;            // 24
};
static_assert(sizeof(RestTablesRecord) == 28);
