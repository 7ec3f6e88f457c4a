#pragma once
// The frame delays of a GIF file as written in it (hundredths of a second, 0 when a
// frame has none), read from the file's block structure. Stops at the first block that
// does not fit in the data.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

std::vector<uint32_t> ReadGifFrameDelays(const uint8_t* data, size_t length);

}  // namespace platform
