#pragma once
// The notification bodies that the side bars turn into chat lines, read from their bytes:
// little-endian 32-bit words at fixed offsets, missing bytes read as 0, texts up to their
// first zero and never past the body's end.

#include <cstddef>
#include <cstdint>
#include <string>

// The body of event 80000021 (notification 211600).
struct SilverChangeNotice {
    enum Kind : int32_t { TAKEN = 1, SAVED = 2, SUBSIDY = 3, REWARD = 4 };
    int32_t userId = 0;
    int32_t kind = 0;
    int32_t amount = 0;
    int32_t held = 0;
    int32_t baseSilver = 0;  // 0 or less: not reported
};

// The body of event 80000104 (notification 211930).
struct TopUpNotice {
    enum Destination : int32_t { SAFE_BOX = 0, BACKUP_BOX = 1, GAME = 2 };
    enum Kind : int32_t { SILVER = 0, SCORE = 1, COINS = 2 };
    static constexpr int32_t kTopUpFlag = 0x1;
    static constexpr int32_t kActivityRewardFlag = 0x2;
    int32_t userId = 0;
    int32_t destination = 0;
    int32_t kind = 0;
    int32_t gameId = 0;
    int32_t balance = 0;
    int32_t amount = 0;
    int32_t flags = 0;
};

// 211900: bit 0 of the flags says the members' amulets fired; per seat a user and the
// points given back.
struct AmuletNotice {
    static constexpr int kSeats = 8;
    int32_t flags = 0;
    int32_t users[kSeats] = {};
    int32_t amounts[kSeats] = {};
};

// 214100 and 214101: the server's own text, else the counters.
struct LotteryStateNotice {
    int32_t notifyId = 0;
    int32_t left = 0;
    int32_t played = 0;
    int32_t dealsPerDraw = 0;
    int32_t maximum = 0;
    int32_t used = 0;
    std::string text;
};

// 214102.
struct LotteryResultNotice {
    int32_t value4 = 0;
    int32_t value8 = 0;
    int32_t left = 0;
    int32_t used = 0;
    int32_t played = 0;
    int32_t dealsPerDraw = 0;
    int32_t maximum = 0;
    std::string prize;  // +32
    std::string code;   // +48
};

// 214103.
struct LotteryBroadcastNotice {
    int32_t kind = 0;
    std::string sender;   // +20
    std::string message;  // +52
};

// 60031 (text at +16) and 214110 (+32 the result, text at +8).
struct ServerTextNotice {
    int32_t result = 0;
    std::string text;
};

// 201210: another player's chat line.
struct PlayerChatNotice {
    int32_t userId = 0;
    std::string text;
};

// 211200: a table notice of a kind.
struct TableNotice {
    static constexpr int32_t kTextKind = 2;
    static constexpr int32_t kChatKind = 8;
    int32_t userId = 0;
    int32_t kind = 0;
    std::string text;
};

SilverChangeNotice ReadSilverChangeNotice(const uint8_t* data, size_t size);
TopUpNotice ReadTopUpNotice(const uint8_t* data, size_t size);
AmuletNotice ReadAmuletNotice(const uint8_t* data, size_t size);
LotteryStateNotice ReadLotteryState(const uint8_t* data, size_t size);
// The second layout orders its counters otherwise and holds its text at +24.
LotteryStateNotice ReadLotteryState2(const uint8_t* data, size_t size);
LotteryResultNotice ReadLotteryResult(const uint8_t* data, size_t size);
LotteryBroadcastNotice ReadLotteryBroadcast(const uint8_t* data, size_t size);
ServerTextNotice ReadServerText(const uint8_t* data, size_t size);
ServerTextNotice ReadTaskAwardFailed(const uint8_t* data, size_t size);
PlayerChatNotice ReadPlayerChat(const uint8_t* data, size_t size);
TableNotice ReadTableNotice(const uint8_t* data, size_t size);
