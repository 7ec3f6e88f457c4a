// The game's notification payloads through their reader: the first byte picks one of
// the game's ids, the rest is the payload, in a buffer of exactly its length. Every
// record must be at least its id's size with zeros behind it.

#include "game/GamePayload.h"

#include "framework/app/CGameNotify.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::vector<int32_t>& ids = GamePayloadIds();
    const int32_t id = ids[data[0] % ids.size()];
    const std::vector<uint8_t> payload(data + 1, data + size);
    const GamePayload record = ReadGamePayload(id, payload.empty() ? nullptr : payload.data(), payload.size());
    if (record.Size() < ReadGamePayload(id, nullptr, 0).Size() || record.Received() != payload.size())
        std::abort();
    for (size_t i = record.Size(); i < kNotifyPaddedBytes + 4; ++i)
        if (record.Data()[i] != 0)
            std::abort();
    return 0;
}
