#pragma once
// The hall's record of the room, its neighbouring rooms and the head of their list.
// Wire layout: little-endian 32-bit words and zero-padded GBK texts at fixed offsets.

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little);

// Room option, config and flag bits.
constexpr int32_t kRoomOptionSilver = 0x4;
constexpr int32_t kRoomOptionNoQuitWhilePlaying = 0x4000;
constexpr int32_t kRoomConfigBit1 = 0x2;        // no forced exit; with bit 7 the silver-range check
constexpr int32_t kRoomConfigBit3 = 0x8;        // hidden-data room
constexpr int32_t kRoomConfigBit6 = 0x40;       // the enter request carries the own player entry
constexpr int32_t kRoomConfigBit7 = 0x80;
constexpr int32_t kRoomConfigBit12 = 0x1000;    // seat and leave notices also while playing
constexpr int32_t kRoomConfigBit24 = 0x1000000; // silver moves to and from the safe box while playing
constexpr int32_t kRoomFlagRecordReplay = 0x20000;
constexpr int32_t kRoomFlagBit18 = 0x40000;

struct RoomRecord {
    int32_t roomId;             // 0
    int32_t reserved4[2];       // 4
    int32_t areaId;             // 12
    int32_t options;            // 16
    char areaName[64];          // 20
    char advertHost[64];        // 84
    char noticeHost[64];        // 148
    char roomName[64];          // 212
    int32_t reserved276[3];     // 276
    int32_t noticePeriod;       // 288: seconds between match notice downloads
    int32_t configs;            // 292
    int32_t enterValue296;      // 296
    int32_t reserved300;        // 300
    int32_t enterValue304;      // 304
    int32_t flags;              // 308
    int32_t reserved312[2];     // 312
    int32_t levelNamesFlag;     // 320
    int32_t reserved324;        // 324
    int32_t roomsCount;         // 328
    int32_t reserved332[28];    // 332
};
static_assert(sizeof(RoomRecord) == 444);
static_assert(offsetof(RoomRecord, areaId) == 12);
static_assert(offsetof(RoomRecord, areaName) == 20);
static_assert(offsetof(RoomRecord, advertHost) == 84);
static_assert(offsetof(RoomRecord, noticeHost) == 148);
static_assert(offsetof(RoomRecord, roomName) == 212);
static_assert(offsetof(RoomRecord, noticePeriod) == 288);
static_assert(offsetof(RoomRecord, configs) == 292);
static_assert(offsetof(RoomRecord, enterValue296) == 296);
static_assert(offsetof(RoomRecord, enterValue304) == 304);
static_assert(offsetof(RoomRecord, flags) == 308);
static_assert(offsetof(RoomRecord, levelNamesFlag) == 320);
static_assert(offsetof(RoomRecord, roomsCount) == 328);

// A neighbouring room; it admits a value v when low < v <= high.
struct RoomListEntry {
    int32_t roomId;          // 0
    int32_t silverLow;       // 4
    int32_t silverHigh;      // 8
    int32_t scoreLow;        // 12
    int32_t scoreHigh;       // 16
    int32_t reserved20[11];  // 20
};
static_assert(sizeof(RoomListEntry) == 64);

// Rooms mode: which limits a room switch compares.
constexpr int32_t kRoomsModeScore = 0;
constexpr int32_t kRoomsModeSilver = 1;

struct RoomsListHead {
    int32_t reserved0[2];    // 0
    int32_t count;           // 8
    int32_t mode;            // 12
    int32_t reserved16[28];  // 16
};
static_assert(sizeof(RoomsListHead) == 128);
static_assert(offsetof(RoomsListHead, count) == 8);
static_assert(offsetof(RoomsListHead, mode) == 12);
