#pragma once
// The hall's record of the table. Wire layout: little-endian 32-bit words.

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little);

struct TableRecord {
    int32_t tableNo;          // 0
    int32_t reserved4;        // 4
    int32_t playerCount;      // 8
    int32_t lookerOnCount;    // 12
    int32_t reserved16[40];   // 16
};
static_assert(sizeof(TableRecord) == 176);
static_assert(offsetof(TableRecord, playerCount) == 8);
static_assert(offsetof(TableRecord, lookerOnCount) == 12);
