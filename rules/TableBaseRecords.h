#pragma once
// The table base's records: the player object, the configuration and bout
// parameters, made-up players, result lines and heads, leaving records and seat
// copies, in their server layout.

#include "rules/TableRecords.h"

#include <cstddef>
#include <cstdint>

// The server platform's player object; the table owns the objects it holds.
class TablePlayer {
public:
    virtual ~TablePlayer() = default;
    virtual bool IsOnline() const { return online; }

    int32_t userId = 0;
    int32_t seat = -1;
    int32_t lookerOn = 0;
    int32_t sitsOut = 0; // 1 while the player does not take part in the bout
    int32_t score = 0;
    int32_t silver = 0;
    int32_t level = 0;
    int32_t runningTotal = 0;
    int32_t boutsHere = 0;
    int32_t flags = 0; // bit 0x1: the loss subsidy applies
    int32_t seedA = 0;
    int32_t seedB = 0;
    bool online = true;
};

// The table configuration record the server copies in when the table opens.
struct TableConfig {
    int32_t words[61];
    // The 32-bit field at a byte offset; 0 for an offset off the record or its words.
    int Field(int offset) const
    {
        if (offset < 0 || offset % 4 != 0 || offset >= static_cast<int>(sizeof words))
            return 0;
        return words[offset / 4];
    }
};
static_assert(sizeof(TableConfig) == 244);
constexpr int kConfigFixedMode = 4;
constexpr int kConfigInitialBouts = 120;
constexpr int kConfigFixedBaseScore = 124;
constexpr int kConfigKeepLeftSeat = 132;
constexpr int kConfigIdleCheck = 136;

// The bout parameters, in argument order 2 to 19.
struct BoutParams {
    int32_t silverBasis = 0;       // 2
    int32_t minSilver = 0;         // 3
    int32_t feeFactor = 0;         // 4
    int32_t lossCap = 0;           // 5
    int32_t lossFeePercent = 0;    // 6
    int32_t resultLimit = 0;       // 7
    int32_t feeMode = 0;           // 8
    int32_t fixedFee = 0;          // 9
    int32_t baseSilverCap = 0;     // 10
    int32_t boutTimeLimit = 0;     // 11
    int32_t baseScoreArg = 0;      // 12
    int32_t minScore = 0;          // 13
    int32_t maxScore = 0;          // 14
    int32_t maxBoutsPerPlayer = 0; // 15
    int32_t maxTableBouts = 0;     // 16
    int32_t fewestReady = 0;       // 17
    int32_t feeRate = 0;           // 18
    int32_t feeThreshold = 0;      // 19
};

// A made-up player of a solo table (136 bytes).
struct MadeUpPlayer {
    int32_t reserved0;
    int32_t flag; // 4
    int32_t reserved8[2];
    int32_t seat;      // 16
    int32_t sex;       // 20
    int32_t picture;   // 24
    int32_t value;     // 28
    int32_t face;      // 32
    char name[32];     // 36
    int32_t zero68[4]; // 68
    int32_t score;     // 84: 1000
    int32_t level;     // 88
    int32_t silver;    // 92: 100
    int32_t zero96[6]; // 96
    int32_t inUse;     // 120
    int32_t reserved124[3];
};
static_assert(sizeof(MadeUpPlayer) == 136);
static_assert(offsetof(MadeUpPlayer, seat) == 16);
static_assert(offsetof(MadeUpPlayer, name) == 36);
static_assert(offsetof(MadeUpPlayer, score) == 84);
static_assert(offsetof(MadeUpPlayer, level) == 88);

// One seat's line after a deal (116 bytes).
struct ResultLine {
    int32_t userId;                    // 0
    int32_t roomId;                    // 4
    int32_t tableNumber;               // 8
    int32_t seat;                      // 12
    int32_t callerValue;               // 16
    int32_t baseScore;                 // 20
    int32_t baseSilver;                // 24
    int32_t scoreBefore;               // 28
    int32_t silverBefore;              // 32
    int32_t seconds;                   // 36
    int32_t minutes;                   // 40
    int32_t one;                       // 44
    int32_t zero;                      // 48
    int32_t won;                       // 52
    int32_t lost;                      // 56
    int32_t drawn;                     // 60
    int32_t scoreChange;               // 64
    int32_t silverChange;              // 68
    int32_t levelAfter;                // 72
    char levelTitle[kLevelTitleBytes]; // 76
    int32_t fee;                       // 92
    int32_t reserved96[5];             // 96
};
static_assert(sizeof(ResultLine) == 116);
static_assert(offsetof(ResultLine, levelTitle) == 76);
static_assert(offsetof(ResultLine, fee) == 92);

struct ResultHead {
    int32_t count;       // 0
    int32_t roomId;      // 4
    int32_t callerValue; // 8
    int32_t reserved12;
    int32_t flags; // 16
    int32_t reserved20;
    uint32_t startTick; // 24
    int32_t reserved28;
};
static_assert(sizeof(ResultHead) == 32);
static_assert(offsetof(ResultHead, flags) == 16);
static_assert(offsetof(ResultHead, startTick) == 24);

struct LeavingRecord {
    int32_t userId;
    int32_t seat;
    int32_t boutNumber;
    int32_t score;
    int32_t silver;
    int32_t baseScore;
    int32_t baseSilver;
    int32_t scoreChange;
    int32_t silverChange;
    int32_t fee;
    int32_t level;
    char title[kLevelTitleBytes];
};

// The table's copy of a seat's player data (72 bytes).
struct SeatCopy {
    int32_t userId;
    int32_t seat;
    int32_t score;
    int32_t silver;
    int32_t level;
    int32_t sitsOut;
    int32_t runningTotal;
    int32_t boutsHere;
    int32_t flags;
    int32_t reserved[9];
};
static_assert(sizeof(SeatCopy) == 72);
