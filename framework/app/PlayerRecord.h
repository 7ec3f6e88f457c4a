/*
 * Describes two fixed memory layouts of a player, a long one of 320 bytes and a short one of 136.
 * Their members are 32-bit words and char arrays whose sizes are multiples of four, so the fields
 * follow each other without padding. The number beside a field is its byte offset, and the
 * assertions stop the build when a checked offset or a total size moves.
 */
#pragma once
// A seated player's or a looker-on's record as the hall and the server give it, and
// the server's shorter player entry. Wire layout: little-endian 32-bit words and
// zero-padded GBK texts at fixed offsets.

#include <bit>
#include <cstddef>
#include <cstdint>

// The words have no byte swapping of their own, so the structs match the wire layout just on a
// little-endian machine.
static_assert(std::endian::native == std::endian::little);

// Separate bits of the flags word, so one player can have both: 0x1001.
constexpr uint32_t kPlayerFlagMember = 0x1;
constexpr uint32_t kPlayerFlagAdmin = 0x1000;

struct PlayerRecord {
    int32_t userId;            // 0; 0 marks a free looker-on entry
    uint32_t flags;            // 4
    int32_t value8;            // 8
    int32_t reserved12[2];     // 12
    // Bytes 20 to 51, room for at most 16 two-byte characters.
    char name[32];             // 20
    char secondName[16];       // 52
    int32_t sex;               // 68: nonzero is a female voice
    int32_t value72;           // 72
    int32_t status;            // 76: the character id
    int32_t silver;            // 80
    int32_t level;             // 84
    char levelText[16];        // 88
    int32_t score;             // 104
    // 3900 in seconds corresponds to 65 here.
    int32_t minutes;           // 108: the seconds counter / 60
    int32_t value112;          // 112
    int32_t value116;          // 116
    int32_t wins;              // 120
    int32_t losses;            // 124
    int32_t draws;             // 128
    int32_t bouts;             // 132
    int32_t seconds;           // 136
    int32_t tableNo;           // 140
    int32_t seat;              // 144
    int32_t lookOn;            // 148
    int32_t reserved152[3];    // 152
    int32_t cardViewRefused;   // 164
    int32_t reserved168[2];    // 168
    // Fills the record to its full size: 176 + 36 * 4 = 320.
    int32_t reserved176[36];   // 176
};
static_assert(sizeof(PlayerRecord) == 320);
static_assert(offsetof(PlayerRecord, name) == 20);
static_assert(offsetof(PlayerRecord, secondName) == 52);
static_assert(offsetof(PlayerRecord, sex) == 68);
static_assert(offsetof(PlayerRecord, status) == 76);
static_assert(offsetof(PlayerRecord, silver) == 80);
static_assert(offsetof(PlayerRecord, levelText) == 88);
static_assert(offsetof(PlayerRecord, score) == 104);
static_assert(offsetof(PlayerRecord, wins) == 120);
static_assert(offsetof(PlayerRecord, seconds) == 136);
static_assert(offsetof(PlayerRecord, seat) == 144);
static_assert(offsetof(PlayerRecord, lookOn) == 148);
static_assert(offsetof(PlayerRecord, cardViewRefused) == 164);

// Holds many of the same values as PlayerRecord but in another order (tableNo is at 12 here and at
// 140 there), so one can't be copied over the other as a block; values must go field by field.
struct NetPlayerRecord {
    int32_t userId;          // 0
    uint32_t flags;          // 4
    int32_t value8;          // 8
    int32_t tableNo;         // 12
    int32_t seat;            // 16
    int32_t sex;             // 20
    int32_t value24;         // 24
    int32_t value28;         // 28
    int32_t status;          // 32
    char name[32];           // 36
    char secondName[16];     // 68
    int32_t silver;          // 84
    int32_t level;           // 88
    int32_t score;           // 92
    int32_t value96;         // 96
    int32_t wins;            // 100
    int32_t losses;          // 104
    int32_t draws;           // 108
    int32_t bouts;           // 112
    int32_t seconds;         // 116
    int32_t reserved120[4];  // 120
};
// The last four words start at 120 and end the entry at 136.
static_assert(sizeof(NetPlayerRecord) == 136);
static_assert(offsetof(NetPlayerRecord, name) == 36);
static_assert(offsetof(NetPlayerRecord, secondName) == 68);
static_assert(offsetof(NetPlayerRecord, silver) == 84);
static_assert(offsetof(NetPlayerRecord, value96) == 96);
static_assert(offsetof(NetPlayerRecord, seconds) == 116);
