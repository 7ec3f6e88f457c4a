/*
 * Lays out the table state, the start and result of a deal, and the players' requests as plain
 * structs whose memory is the message itself. The static_asserts pin sizes and offsets, so an edit
 * that shifts a pinned field stops the build instead of garbling the exchange. TableSnapshot
 * begins with a DealStartRecord, while the information and result records begin with a base part
 * that can be filled without knowledge of what follows. InitTableRecord gives a snapshot its
 * starting values, and the two readers turn input of varying length into complete records.
 */
#pragma once
// The table records the server sends and the rules object works on, in their wire
// layout (little-endian 32-bit fields at fixed offsets).

#include "rules/CardCombo.h"

#include <bit>
#include <cstddef>
#include <cstdint>

// The records are read and written in place: the host must be little-endian.
static_assert(std::endian::native == std::endian::little);

constexpr int kSeats = 4;
// Some per-seat arrays have this many entries and others only kSeats. A seat index that fits
// seatState can therefore be out of range for passCount or seats, so check which constant sizes an
// array before looping over it.
constexpr int kSeatWords = 8;
// Four hands of 27 use up the 108 cards of the snapshot.
constexpr int kHandSize = 27;
constexpr int kPointCardLog = 24;
// Sizes the history in both the snapshot and the table information; changing it moves the fields
// behind it in both records.
constexpr int kHistoryDeals = 30;

struct PointCardEntry {
    int32_t seat;
    int32_t cardId;
};

// Has room for one hand and one partner hand, so it can't describe all four seats at once. It also
// serves as the first 532 bytes of TableSnapshot, which means that any change of its size moves
// the whole snapshot.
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
    // InitTableRecord fills this with -1, because 0 would read as a card id.
    int32_t hand[kHandSize];         // 84
    int32_t partnerHandLength;       // 192
    // Unlike hand, this starts as zeros after InitTableRecord, so partnerHandLength and not the
    // entries must tell whether partner cards are present.
    int32_t partnerHand[kHandSize];  // 196
    int32_t showPartner;             // 304
    int32_t turnedCard;              // 308
    int32_t turnedCardSeat;          // 312
    int32_t reserved316;             // 316
    // Starts as zeros, and a zero entry looks like card 0 from seat 0; only the first
    // pointLogCount entries should be read.
    PointCardEntry pointLog[kPointCardLog];  // 320
    int32_t pointLogCount;           // 512
    int32_t turnElapsedSeconds;      // 516
    // Reserved fields hold their place in the layout: these 12 bytes bring the record from 520 to
    // 532.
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

// One entry for each card of the snapshot. At 32 bytes each, the 108 entries take 3456 bytes, from
// offset 848 to 4304.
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

// Per-seat clock and counters. InitTableRecord starts turnSeconds at 30 and everything else at 0.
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

// The complete state of a table, made of plain fields only, so it can be cleared with memset and
// copied as bytes. Zero is not a neutral value everywhere, which is why a new snapshot should go
// through InitTableRecord and not just be zeroed.
struct TableSnapshot {
    DealStartRecord header;                          // 0
    // -1 stands for nobody, since 0 is a real seat.
    int32_t lastPlaySeat;                            // 532
    // The combo takes 272 bytes here, 536 to 808, and the same in PlayRecord, so a change to
    // CardCombo trips the checks of both.
    CardCombo lastPlay;                              // 536
    int32_t cardsDealt;                              // 808
    int32_t levelFace;                               // 812
    int32_t seatState[kSeatWords];                   // 816
    CardRecord cards[108];                           // 848
    int32_t outFlags[kSeats];                        // 4304
    int32_t finishPositions[kSeats];                 // 4320
    // Indexed by seat first, then by deal: 8 * 30 values of 4 bytes are 960 bytes, which puts the
    // totals at 5296.
    int32_t history[kSeatWords][kHistoryDeals];      // 4336
    int32_t historyTotals[kSeatWords];               // 5296
    // Unused entries are -1 from InitTableRecord on, so a seat that has not played shows no cards.
    int32_t latestPlay[kSeats][kHandSize];           // 5328
    int32_t passCount[kSeats];                       // 5760
    // Starts at 1, because the first play of a deal has no earlier play to follow.
    int32_t newTrick;                                // 5776
    int32_t trickPoints;                             // 5780
    // Unused entries are -1; trickPointCardCount starts at 0 to match.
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
// Splits the snapshot into the deal start before offset 532 and the remaining 5544 bytes, so the
// two parts can be addressed separately.
constexpr size_t kSnapshotGamePartOffset = offsetof(TableSnapshot, lastPlaySeat);

// Does nothing for null; else zeroes the record and sets the fields that start
// other than 0 (last-play seat -1, level face 1, hand and trick cards -1, turn
// seconds 30, latest plays -1, new-trick flag 1).
void InitTableRecord(TableSnapshot* snapshot);

// The table base's part of the table information record (88 bytes).
struct TableInfoBase {
    int32_t roomId;                  // 0
    int32_t tableNumber;             // 4
    int32_t seats;                   // 8
    int32_t baseScore;               // 12
    int32_t baseSilver;              // 16
    int32_t seatState[kSeatWords];   // 20
    int32_t boutNumber;              // 52
    int32_t kickTime;                // 56
    int32_t reserved60[7];           // 60
};
static_assert(sizeof(TableInfoBase) == 88);
static_assert(offsetof(TableInfoBase, seatState) == 20);
static_assert(offsetof(TableInfoBase, boutNumber) == 52);
static_assert(offsetof(TableInfoBase, kickTime) == 56);

// The history and its totals have the same shape and order as in TableSnapshot, 992 bytes in both,
// although they start at 88 here and at 4336 there.
struct TableInfoRecord {
    TableInfoBase base;                              // 0
    int32_t history[kSeatWords][kHistoryDeals];      // 88
    int32_t historyTotals[kSeatWords];               // 1048
    int32_t reserved1080[4];                         // 1080
};
static_assert(sizeof(TableInfoRecord) == 1096);
static_assert(offsetof(TableInfoRecord, history) == 88);
static_assert(offsetof(TableInfoRecord, historyTotals) == 1048);

// Leaves 15 bytes of text and a terminating zero, which CopyTitle guarantees by clearing the field
// first. Eight titles take the 128 bytes from 288 to 416.
constexpr int kLevelTitleBytes = 16;

// The table base's part of the deal result record (432 bytes).
struct DealResultBase {
    int32_t endCode;                                 // 0
    int32_t flags;                                   // 4
    int32_t seats;                                   // 8
    int32_t boutNumber;                              // 12
    int32_t leadSeat;                                // 16
    int32_t sides[kSeatWords];                       // 20
    int32_t outcome;                                 // 52
    int32_t results[kSeatWords];                     // 56, in units
    int32_t baseScore;                               // 88
    int32_t baseSilver;                              // 92
    int32_t scoreBefore[kSeatWords];                 // 96
    // The holdings that losses and fees are limited by, so they must be filled in before
    // ApplySilverRules runs.
    int32_t silverBefore[kSeatWords];                // 128
    int32_t scoreChange[kSeatWords];                 // 160
    // Holds the raw win or loss before ApplySilverRules and the net amount afterwards, with the
    // fee already taken off. Subtracting fees again would charge the seat twice.
    int32_t silverChange[kSeatWords];                // 192
    // Must be zero before ApplySilverRules, because the fee steps add to it.
    int32_t fees[kSeatWords];                        // 224
    int32_t levelAfter[kSeatWords];                  // 256
    char levelTitles[kSeatWords][kLevelTitleBytes];  // 288
    int32_t nextBaseSilver;                          // 416
    int32_t emptySeatMask;                           // 420
    int32_t reserved424[2];                          // 424
};
static_assert(sizeof(DealResultBase) == 432);
static_assert(offsetof(DealResultBase, outcome) == 52);
static_assert(offsetof(DealResultBase, results) == 56);
static_assert(offsetof(DealResultBase, baseScore) == 88);
static_assert(offsetof(DealResultBase, scoreBefore) == 96);
static_assert(offsetof(DealResultBase, silverBefore) == 128);
static_assert(offsetof(DealResultBase, scoreChange) == 160);
static_assert(offsetof(DealResultBase, silverChange) == 192);
static_assert(offsetof(DealResultBase, fees) == 224);
static_assert(offsetof(DealResultBase, levelAfter) == 256);
static_assert(offsetof(DealResultBase, levelTitles) == 288);
static_assert(offsetof(DealResultBase, nextBaseSilver) == 416);
static_assert(offsetof(DealResultBase, emptySeatMask) == 420);

// Puts the base part at offset 0 and the game's own fields behind it, so functions that take a
// DealResultBase can work directly on base.
struct DealResultRecord {
    DealResultBase base;                     // 0
    int32_t finishPositions[kSeats];         // 432
    // A full hand of 27 entries is reserved for every seat, 432 bytes in all, whatever handCounts
    // says.
    int32_t handsLeft[kSeats][kHandSize];    // 448
    int32_t handCounts[kSeats];              // 880
    int32_t constant5;                       // 896
    int32_t nextBaseScore;                   // 900
    int32_t pointsWon[kSeats];               // 904
    int32_t sideTotals[2];                   // 920: even seats, odd seats
    int32_t sideTransfers[2];                // 928
    int32_t reserved936[4];                  // 936
    int32_t winningSeat;                     // 952
    int32_t resultKind;                      // 956
    int32_t reserved960[4];                  // 960
};
static_assert(sizeof(DealResultRecord) == 976);
static_assert(offsetof(DealResultRecord, finishPositions) == 432);
static_assert(offsetof(DealResultRecord, handsLeft) == 448);
static_assert(offsetof(DealResultRecord, handCounts) == 880);
static_assert(offsetof(DealResultRecord, constant5) == 896);
static_assert(offsetof(DealResultRecord, nextBaseScore) == 900);
static_assert(offsetof(DealResultRecord, pointsWon) == 904);
static_assert(offsetof(DealResultRecord, sideTotals) == 920);
static_assert(offsetof(DealResultRecord, sideTransfers) == 928);
static_assert(offsetof(DealResultRecord, winningSeat) == 952);
static_assert(offsetof(DealResultRecord, resultKind) == 956);

// A play as it travels; a request is cut after its used card entries.
struct PlayRecord {
    int32_t userId;          // 0
    int32_t roomId;          // 4
    int32_t tableNumber;     // 8
    int32_t seat;            // 12
    int32_t reserved16;      // 16
    int32_t nextSeat;        // 20
    int32_t finishPosition;  // 24
    int32_t nextSeconds;     // 28
    int32_t reserved32[4];   // 32
    // The last field, so that a request can end after its used cards. The fields before it take 48
    // bytes and the combo's own head 16, which gives the 64 bytes every request needs.
    CardCombo play;          // 48
};
static_assert(sizeof(PlayRecord) == 320);
static_assert(offsetof(PlayRecord, seat) == 12);
static_assert(offsetof(PlayRecord, nextSeat) == 20);
static_assert(offsetof(PlayRecord, finishPosition) == 24);
static_assert(offsetof(PlayRecord, nextSeconds) == 28);
static_assert(offsetof(PlayRecord, play) == 48);

// The size of a play request with count card entries (64 + 4 x count bytes).
size_t PlayRequestSize(int count);
// Reads a play request as it arrives (cut after its used card entries): every card
// entry not received in full reads -1, bytes beyond 320 are ignored. False (and an
// empty record with every card entry -1) when the first 64 bytes are missing.
bool ReadPlayRequest(const unsigned char* bytes, size_t size, PlayRecord& out);

// Shorter than a play and with other offsets: the seat is at 8 here but at 12 in PlayRecord and
// BidRecord, so the bytes of one can't be read as another.
struct PassRecord {
    int32_t reserved0[2];    // 0
    int32_t seat;            // 8: the passing seat
    int32_t reserved12;      // 12
    int32_t nextSeat;        // 16
    int32_t newTrick;        // 20
    int32_t trickWinner;     // 24
    int32_t trickPoints;     // 28
    int32_t nextSeconds;     // 32
};
static_assert(sizeof(PassRecord) == 36);
static_assert(offsetof(PassRecord, seat) == 8);
static_assert(offsetof(PassRecord, nextSeat) == 16);
static_assert(offsetof(PassRecord, nextSeconds) == 32);

// Reads a pass request; missing bytes read as 0. False when the seat (bytes 8..11)
// is missing.
bool ReadPassRequest(const unsigned char* bytes, size_t size, PassRecord& out);

// A bid as the layer's bidding reads it.
struct BidRecord {
    int32_t reserved0[3];
    int32_t seat;   // 12
    int32_t pass;   // 16: 1 for a pass
    int32_t value;  // 20
};
static_assert(offsetof(BidRecord, seat) == 12);
static_assert(offsetof(BidRecord, value) == 20);
