/*
 * Reads words and texts at byte offsets, checking each offset against the arrived length before
 * touching memory.
 */
#include "game/PayloadFields.h"

#include <algorithm>
#include <cstring>

int32_t PayloadWord(const uint8_t* payload, size_t length, size_t at)
{
    int32_t value = 0;
    // Testing at first keeps the subtraction from wrapping. With length 8 and at 6, two bytes
    // remain and the result is 0.
    if (payload != nullptr && at <= length && length - at >= sizeof value)
        std::memcpy(&value, payload + at, sizeof value);
    return value;
}

std::string PayloadText(const uint8_t* payload, size_t length, size_t at, size_t field)
{
    if (payload == nullptr || at >= length || field == 0)
        return {};
    // With length 40, at 36 and a field of 256, only 4 bytes are searched for the zero.
    const size_t room = std::min(length - at, field - 1);
    const uint8_t* begin = payload + at;
    const uint8_t* end = std::find(begin, begin + room, uint8_t{0});
    return std::string(reinterpret_cast<const char*>(begin), static_cast<size_t>(end - begin));
}
