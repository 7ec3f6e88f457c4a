#pragma once
// How the image library's GIF reader takes in one frame's LZW data: it reads sub-blocks
// as its decoder needs bits, stops once it has the frame's pixels (or at the end code,
// after which it skips the rest of the chain) and then reads whatever is left of the
// chain as top-level blocks. This follows the same steps over the bytes, without
// keeping any pixels, so a GIF whose data the library would read differently from the
// block structure can be refused before the library sees it.

#include <cstddef>
#include <cstdint>

namespace platform {

struct GifFrameRead {
    // The code stream is one a GIF encoder writes: it starts with a literal (after any
    // clear codes), names only codes already defined and never overflows the decoder.
    bool sound = false;
    // Where the library stops reading the frame's data.
    size_t end = 0;
};

// `chain` is the position of the frame's first sub-block (after the code size byte) in
// the file of `length` bytes; the frame is width x height, interlaced or not.
GifFrameRead ReadGifFrameData(const uint8_t* data, size_t length, size_t chain, int codeSize, int width,
                              int height, bool interlaced);

}  // namespace platform
