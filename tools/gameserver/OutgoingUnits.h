#pragma once
// What the server writes: the units of one reply or notification, and the one-shot
// faults that damage them on the way out.

#include "tools/gameserver/Scenario.h"

#include "framework/net/GameChannel.h"

#include <cstdint>
#include <vector>

namespace gameserver {

// One write to the socket; separate writes go out in their own send calls, a
// short while apart.
struct WriteItem {
    Bytes bytes;
    bool separate = false;
    bool closeAfter = false;
};

// The units of one message: the payload {AppHeader with word1, data length, data}
// through the codec, cut into chunks of at most 4000 bytes, kind and request serial
// on every unit, chunk serials from chunkSerial (raised before each unit), chunk
// numbers from 1, reply-expected 0, CRC on.
std::vector<Bytes> BuildOutgoingUnits(int32_t kind, int32_t requestSerial, int32_t word1, const Bytes& data,
                                      const KvlCodecParams& params, int32_t& chunkSerial);

// How a message goes out after a fault was applied.
struct WritePlan {
    std::vector<WriteItem> items;
    bool drop = false;       // nothing is written
    bool hold = false;       // kept back for the next message's write
    int32_t delayMs = 0;     // written this much later
};

// The writes of a message's units: one write for them all when no fault applies.
WritePlan PlanWrites(std::vector<Bytes> units, const Fault* fault);

// Stores the CRC-32 of the whole unit (flag set), as a sender does.
void SealUnit(Bytes& unit);

}  // namespace gameserver
