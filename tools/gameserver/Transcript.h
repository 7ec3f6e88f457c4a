#pragma once
// What the server saw and did: requests, messages sent and protocol violations.

#include "tools/gameserver/ServerRecords.h"

#include <cstdint>
#include <string>

namespace gameserver {

struct RequestEntry {
    int session = 0;
    int32_t id = 0;
    int32_t serial = 0;
    int32_t bodyBytes = 0;
    int32_t wait = 0;     // the unit's reply-expected flag
    int64_t timeMs = 0;   // server time
    Bytes body;
};

struct SentEntry {
    int session = 0;
    int32_t kind = 0;     // 1 notification, 2 reply
    int32_t word1 = 0;    // notification id or reply code
    int32_t serial = 0;   // request serial of the units
    int32_t dataBytes = 0;
    int64_t timeMs = 0;
    Bytes data;
};

struct ViolationEntry {
    int session = 0;
    std::string what;
    int64_t timeMs = 0;
};

std::string Describe(const RequestEntry& e);
std::string Describe(const SentEntry& e);
std::string Describe(const ViolationEntry& e);

}  // namespace gameserver
