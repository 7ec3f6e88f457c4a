/*
 * Packs the application's identity and place, the failing notification and the previous one into a
 * fixed block of little-endian words. The offsets are the format, so a new word belongs in the
 * zero tail.
 */
#include "framework/app/NotifyErrorReport.h"

#include "framework/app/CGameAppBase.h"
#include "platform/ByteOrder.h"

#include <algorithm>

std::array<uint8_t, kNotifyErrorBodyBytes> BuildNotifyErrorBody(const CGameAppBase& app,
                                                                const LastNotifyRecord& last, int32_t id,
                                                                int32_t subCode, size_t length, uint32_t tick)
{
    // Zero-filled, so bytes 52 to 127 go out as zeros.
    std::array<uint8_t, kNotifyErrorBodyBytes> body{};
    uint8_t* b = body.data();
    PutI32(b + 0, app.GetUserId());
    PutI32(b + 4, app.GetRoomId());
    PutI32(b + 8, app.GetTableNo());
    PutI32(b + 12, app.GetTableNo());
    PutI32(b + 16, app.IsLookOn());
    PutI32(b + 20, id);
    PutI32(b + 24, subCode);
    // A length above INT32_MAX is sent as 2147483647 instead of turning negative in the signed
    // word.
    PutI32(b + 28, static_cast<int32_t>(std::min<size_t>(length, INT32_MAX)));
    PutU32(b + 32, tick);
    PutI32(b + 36, last.id);
    PutI32(b + 40, last.subCode);
    PutI32(b + 44, last.length);
    PutU32(b + 48, last.tick);
    return body;
}
