#pragma once
// What a GIF file's block structure says, read without decoding it: the frame delays as
// written (hundredths of a second, 0 when a frame has none) and the largest size it
// declares (the logical screen or any frame). Stops at the first block that does not fit
// in the data.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

struct GifLayout {
    std::vector<uint32_t> delays;  // one per frame
    int maxWidth = 0;
    int maxHeight = 0;
};

GifLayout ReadGifLayout(const uint8_t* data, size_t length);
inline std::vector<uint32_t> ReadGifFrameDelays(const uint8_t* data, size_t length)
{
    return ReadGifLayout(data, length).delays;
}

}  // namespace platform
