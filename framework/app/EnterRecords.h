/*
 * Lays out two request bodies as 32-bit words and one 32-byte text, so no padding arises and the
 * offsets hold. The match form inserts matchId at 12, which moves roomId through lookOn four bytes
 * up; after lookOn the two layouts differ.
 */
#pragma once
// The bodies of the enter requests: entering a game (200110) and a match (201220).

#include <cstddef>
#include <cstdint>

struct EnterGameRecord {
    int32_t userId;          // 0
    uint32_t userFlags;      // 4: the own player record's second word
    int32_t gameId;          // 8
    int32_t roomId;          // 12
    int32_t tableNo;         // 16
    int32_t seat;            // 20
    // Holds the 31 characters GetMachineId gives at most, plus a closing zero.
    char machineId[32];      // 24
    int32_t lookOn;          // 56
    int32_t reserved60[3];   // 60
    int32_t enterParam;      // 72
    int32_t reserved76[3];   // 76
    int32_t roomValue304;    // 88: the room record's word at 304
    int32_t reserved92[4];   // 92
};
// No member has a default value, so a record declared without braces carries stray bytes in its
// reserved words too.
static_assert(sizeof(EnterGameRecord) == 108);
static_assert(offsetof(EnterGameRecord, machineId) == 24);
static_assert(offsetof(EnterGameRecord, lookOn) == 56);
static_assert(offsetof(EnterGameRecord, enterParam) == 72);
static_assert(offsetof(EnterGameRecord, roomValue304) == 88);

struct EnterMatchRecord {
    int32_t userId;          // 0
    uint32_t userFlags;      // 4
    int32_t gameId;          // 8
    int32_t matchId;         // 12
    int32_t roomId;          // 16
    int32_t tableNo;         // 20
    int32_t seat;            // 24
    char machineId[32];      // 28
    int32_t lookOn;          // 60
    int32_t roomValue296;    // 64
    int32_t roomValue304;    // 68
    int32_t reserved72[26];  // 72
};
static_assert(sizeof(EnterMatchRecord) == 176);
static_assert(offsetof(EnterMatchRecord, machineId) == 28);
static_assert(offsetof(EnterMatchRecord, lookOn) == 60);
static_assert(offsetof(EnterMatchRecord, roomValue304) == 68);
