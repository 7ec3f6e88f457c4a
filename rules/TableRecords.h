#pragma once
// The table records the server sends and the rules object works on, in their wire
// layout (little-endian 32-bit fields at fixed offsets).

#include "rules/CardCombo.h"

#include <cstddef>
#include <cstdint>

constexpr int kSeats = 4;
constexpr int kSeatWords = 8;
constexpr int kHandSize = 27;
constexpr int kPointCardLog = 24;
constexpr int kHistoryDeals = 30;

struct PointCardEntry {
    int32_t seat;
    int32_t cardId;
};

struct DealStartRecord {
    char dealId[32];                 // 30 hexadecimal characters and a zero
    int32_t boutNumber;              // 32
    int32_t baseSilver;              // 36
    int32_t baseScore;               // 40
    int32_t allHaveFlag4;            // 44
    int32_t allHaveFlag4000;         // 48
    int32_t leadSeat;                // 52
    int32_t turnSeat;                // 56
    int32_t tableStatus;             // 60
    int32_t turnSeconds;             // 64
    int32_t reserved68;              // 68
    int32_t constant90;              // 72
    int32_t constant3;               // 76
    int32_t handLength;              // 80
    int32_t hand[kHandSize];         // 84
    int32_t partnerHandLength;       // 192
    int32_t partnerHand[kHandSize];  // 196
    int32_t showPartner;             // 304
    int32_t turnedCard;              // 308
    int32_t turnedCardSeat;          // 312
    int32_t reserved316;             // 316
    PointCardEntry pointLog[kPointCardLog];  // 320
    int32_t pointLogCount;           // 512
    int32_t turnElapsedSeconds;      // 516
    int32_t reserved520[3];          // 520
};
static_assert(sizeof(DealStartRecord) == 532);
static_assert(offsetof(DealStartRecord, boutNumber) == 32);
static_assert(offsetof(DealStartRecord, turnSeconds) == 64);
static_assert(offsetof(DealStartRecord, constant90) == 72);
static_assert(offsetof(DealStartRecord, hand) == 84);
static_assert(offsetof(DealStartRecord, partnerHandLength) == 192);
static_assert(offsetof(DealStartRecord, partnerHand) == 196);
static_assert(offsetof(DealStartRecord, showPartner) == 304);
static_assert(offsetof(DealStartRecord, turnedCardSeat) == 312);
static_assert(offsetof(DealStartRecord, pointLog) == 320);
static_assert(offsetof(DealStartRecord, pointLogCount) == 512);
static_assert(offsetof(DealStartRecord, turnElapsedSeconds) == 516);

struct CardRecord {
    int32_t id;        // -1 when hidden from the viewer
    int32_t value;
    int32_t suit;
    int32_t face;
    int32_t state;     // 0 not dealt, 1 in a hand, 2 on the trick, 3 played earlier
    int32_t owner;     // -1 before the deal
    int32_t position;
    int32_t playCount;
};
static_assert(sizeof(CardRecord) == 32);

struct SeatBlock {
    int32_t unused0;
    int32_t turnSeconds;      // 4
    int32_t usedSeconds;      // 8
    int32_t handCount;        // 12
    int32_t flaggedPlays;     // 16
    int32_t pointsWon;        // 20
    int32_t unused24[4];      // 24
};
static_assert(sizeof(SeatBlock) == 40);

struct TableSnapshot {
    DealStartRecord header;                          // 0
    int32_t lastPlaySeat;                            // 532
    CardCombo lastPlay;                              // 536
    int32_t cardsDealt;                              // 808
    int32_t levelFace;                               // 812
    int32_t seatState[kSeatWords];                   // 816
    CardRecord cards[108];                           // 848
    int32_t outFlags[kSeats];                        // 4304
    int32_t finishPositions[kSeats];                 // 4320
    int32_t history[kSeatWords][kHistoryDeals];      // 4336
    int32_t historyTotals[kSeatWords];               // 5296
    int32_t latestPlay[kSeats][kHandSize];           // 5328
    int32_t passCount[kSeats];                       // 5760
    int32_t newTrick;                                // 5776
    int32_t trickPoints;                             // 5780
    int32_t trickPointCards[kPointCardLog];          // 5784
    int32_t trickPointCardCount;                     // 5880
    int32_t reserved5884[4];                         // 5884
    SeatBlock seats[kSeats];                         // 5900
    int32_t reserved6060[4];                         // 6060
};
static_assert(sizeof(TableSnapshot) == 6076);
static_assert(offsetof(TableSnapshot, lastPlaySeat) == 532);
static_assert(offsetof(TableSnapshot, lastPlay) == 536);
static_assert(offsetof(TableSnapshot, cardsDealt) == 808);
static_assert(offsetof(TableSnapshot, levelFace) == 812);
static_assert(offsetof(TableSnapshot, seatState) == 816);
static_assert(offsetof(TableSnapshot, cards) == 848);
static_assert(offsetof(TableSnapshot, outFlags) == 4304);
static_assert(offsetof(TableSnapshot, finishPositions) == 4320);
static_assert(offsetof(TableSnapshot, history) == 4336);
static_assert(offsetof(TableSnapshot, historyTotals) == 5296);
static_assert(offsetof(TableSnapshot, latestPlay) == 5328);
static_assert(offsetof(TableSnapshot, passCount) == 5760);
static_assert(offsetof(TableSnapshot, newTrick) == 5776);
static_assert(offsetof(TableSnapshot, trickPoints) == 5780);
static_assert(offsetof(TableSnapshot, trickPointCards) == 5784);
static_assert(offsetof(TableSnapshot, trickPointCardCount) == 5880);
static_assert(offsetof(TableSnapshot, seats) == 5900);

constexpr size_t kTableSnapshotSize = sizeof(TableSnapshot);
constexpr size_t kSnapshotGamePartOffset = offsetof(TableSnapshot, lastPlaySeat);

// Does nothing for null; else zeroes the record and sets the fields that start
// other than 0 (last-play seat -1, level face 1, hand and trick cards -1, turn
// seconds 30, latest plays -1, new-trick flag 1).
void InitTableRecord(TableSnapshot* snapshot);
