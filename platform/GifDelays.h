#pragma once
// What a GIF file's block structure says, read without decoding it: the frame delays as
// written (hundredths of a second, 0 when a frame has none) and the largest size it
// declares (the logical screen or any frame). Stops at the first block that does not fit
// in the data. `wellFormed` says whether the blocks were followed to the trailer with
// every frame inside the logical screen, every LZW code size in 2..8 and every frame's
// data read by the image library as the chain it is (GifFrameData.h); a decoder must
// not be handed a GIF that is not.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

struct GifLayout {
    std::vector<uint32_t> delays;  // one per frame
    int maxWidth = 0;
    int maxHeight = 0;
    bool wellFormed = false;
};

GifLayout ReadGifLayout(const uint8_t* data, size_t length);
inline std::vector<uint32_t> ReadGifFrameDelays(const uint8_t* data, size_t length)
{
    return ReadGifLayout(data, length).delays;
}

}  // namespace platform
