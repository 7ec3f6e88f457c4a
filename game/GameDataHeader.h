#pragma once
// The head of the game's own short messages: request 229510 and notification 229500
// carry it in front of their data, told apart by the sub-code.

#include <cstddef>
#include <cstdint>

struct GameDataHeader {
    int32_t roomId;      // 0
    int32_t userId;      // 4
    int32_t subCode;     // 8: 19840324 to 19840345
    int32_t reserved12;  // 12: 0
    int32_t dataLength;  // 16: the bytes that follow the head
};
static_assert(sizeof(GameDataHeader) == 20);
static_assert(offsetof(GameDataHeader, roomId) == 0);
static_assert(offsetof(GameDataHeader, userId) == 4);
static_assert(offsetof(GameDataHeader, subCode) == 8);
static_assert(offsetof(GameDataHeader, reserved12) == 12);
static_assert(offsetof(GameDataHeader, dataLength) == 16);

constexpr int32_t kRequestGameData = 229510;
constexpr int32_t kNotifyGameData = 229500;
