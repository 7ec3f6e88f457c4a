/*
 * Walks the blocks of a GIF without decoding its pictures into an image, collecting one delay per
 * frame, the largest frame sizes and whether the structure holds together. Extensions supply the
 * delay for the image that follows; each image is checked against the screen and its data handed
 * to ReadGifFrameData. A broken or truncated block ends the walk, but the delays gathered so far
 * are still returned. wellFormed is assigned only on reaching the trailer.
 */
#include "platform/GifDelays.h"

#include "platform/ByteOrder.h"
#include "platform/GifFrameData.h"

namespace platform {
namespace {

// Skips a chain of data sub-blocks starting at pos; false when it runs past the end.
bool SkipSubBlocks(const uint8_t* data, size_t length, size_t& pos)
{
    while (pos < length) {
        const size_t n = data[pos++];
        if (n == 0)
            return true;
        // Compared by subtraction so that it cannot overflow. The bytes 02 AA BB 00 move pos by 4,
        // past the closing zero.
        if (length - pos < n)
            return false;
        pos += n;
    }
    return false;
}

// Whether a byte in [from, to) starts a block (extension, image or trailer).
bool BlockIntroducerBetween(const uint8_t* data, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i)
        if (data[i] == 0x21 || data[i] == 0x2C || data[i] == 0x3B)
            return true;
    return false;
}

size_t ColourTableBytes(uint8_t packed)
{
    // The low three bits give the entry count as a power of two, at 3 bytes each: 0x87 means 256
    // colours and 768 bytes, and a clear top bit means no table.
    return (packed & 0x80) ? 3u * (size_t{1} << ((packed & 7) + 1)) : 0;
}

}  // namespace

GifLayout ReadGifLayout(const uint8_t* data, size_t length)
{
    GifLayout layout;
    std::vector<uint32_t>& delays = layout.delays;
    // 13 bytes cover the signature and the screen descriptor, so the fixed offsets up to 10 can be
    // read below.
    if (data == nullptr || length < 13 || data[0] != 'G' || data[1] != 'I' || data[2] != 'F')
        return layout;
    const int screenWidth = GetU16(data + 6);
    const int screenHeight = GetU16(data + 8);
    layout.maxWidth = screenWidth;
    layout.maxHeight = screenHeight;
    bool framesInside = true;
    size_t pos = 13 + ColourTableBytes(data[10]);
    uint32_t pendingDelay = 0;
    while (pos < length) {
        const uint8_t block = data[pos++];
        if (block == 0x3B) {
            layout.wellFormed = framesInside;
            break;
        }
        if (block == 0x21) {
            if (pos >= length)
                break;
            const uint8_t label = data[pos++];
            // pos stays on the block's size byte for SkipSubBlocks. The delay is little-endian in
            // hundredths of a second: 0A 00 is 10, or 0.1 s.
            if (label == 0xF9 && pos + 5 <= length && data[pos] >= 4)
                pendingDelay = uint32_t(data[pos + 2]) | uint32_t(data[pos + 3]) << 8;
            if (!SkipSubBlocks(data, length, pos))
                break;
        } else if (block == 0x2C) {
            if (length - pos < 9)
                break;
            const uint8_t packed = data[pos + 8];
            const int left = GetU16(data + pos);
            const int top = GetU16(data + pos + 2);
            const int width = GetU16(data + pos + 4);
            const int height = GetU16(data + pos + 6);
            // A frame at left 20 and 90 wide ends at 110, outside a screen of 100. The walk goes
            // on for the delays, while maxWidth, which ignores the offset, stays 100.
            if (left + GetU16(data + pos + 4) > screenWidth || top + GetU16(data + pos + 6) > screenHeight)
                framesInside = false;
            if (GetU16(data + pos + 4) > layout.maxWidth)
                layout.maxWidth = GetU16(data + pos + 4);
            if (GetU16(data + pos + 6) > layout.maxHeight)
                layout.maxHeight = GetU16(data + pos + 6);
            pos += 9;
            const size_t table = ColourTableBytes(packed);
            // The extra byte is the code size that follows the table.
            if (length - pos < table + 1)
                break;
            pos += table;
            const uint8_t codeSize = data[pos++];
            if (codeSize < 2 || codeSize > 8)
                framesInside = false;
            // Stored before the data is skipped, so a frame with truncated data still has its
            // entry. The reset keeps a delay from reaching a later image without its own.
            delays.push_back(pendingDelay);
            pendingDelay = 0;
            const size_t chain = pos;
            if (!SkipSubBlocks(data, length, pos))
                break;
            // The library must read the frame's data as the chain it is: its decoder sound,
            // and nothing it reads as blocks behind the point where it stops.
            if (framesInside) {
                // Reached only while the checks so far have passed, so the code size is 2 to 8 and
                // the frame lies within the screen.
                const GifFrameRead read =
                    ReadGifFrameData(data, length, chain, codeSize, width, height, (packed & 0x40) != 0);
                if (!read.sound || BlockIntroducerBetween(data, read.end, pos))
                    framesInside = false;
            }
        } else {
            break;
        }
    }
    return layout;
}

}  // namespace platform
