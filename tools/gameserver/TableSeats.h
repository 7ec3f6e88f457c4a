#pragma once
// The four seats of the test table, described once: the server seats these players
// and the hall stand-in hands the client the same names, sexes and character ids.

#include <array>
#include <cstdint>
#include <string>

namespace gameserver {

struct SeatDescription {
    int32_t seat = 0;
    int32_t userId = 0;
    std::string name;          // GBK
    int32_t sex = 0;           // 1: a female voice
    int32_t characterId = 0;   // the face picture's number
    int32_t score = 0;
    int32_t silver = 0;
    int32_t level = 0;
    bool computer = false;
};

using TableSeatList = std::array<SeatDescription, 4>;

constexpr int32_t kPersonSeat = 0;
constexpr int32_t kPersonUserId = 10001;

// Seat 0 is the person's; seats 1 to 3 are computer seats, made up as a solo table
// makes up its players (the seat's name, a sex, a face) from a fixed seed, so every
// run and every program sees the same players.
const TableSeatList& DescribeTableSeats();

}  // namespace gameserver
