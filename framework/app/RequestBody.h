#pragma once
// Writing request bodies: words and texts at their offsets inside a zero-filled block.

#include "framework/util/GbkText.h"
#include "platform/ByteOrder.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// A little-endian word at the offset; nothing when it does not fit.
inline void PutBodyWord(std::vector<uint8_t>& body, size_t offset, int32_t value)
{
    if (offset + 4 <= body.size())
        PutI32(body.data() + offset, value);
}

// The text in a field, cut on a whole character and ending in a zero.
inline void PutBodyText(std::vector<uint8_t>& body, size_t offset, size_t fieldSize, std::string_view text)
{
    if (offset + fieldSize <= body.size())
        CopyToField(reinterpret_cast<char*>(body.data() + offset), fieldSize, text);
}
