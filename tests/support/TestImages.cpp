/*
 * Builds complete image files in memory, so decoder tests need no files on disk. Each maker
 * appends header fields through the two little-endian helpers, then the pixel data in the row
 * order and padding its format wants. Sizes and offsets are computed before the bytes they
 * describe are written, so a changed header length has to be carried into those sums. Pixel and
 * index vectors must hold at least width x height entries, since the makers do not check them.
 */
#include "tests/support/TestImages.h"

namespace testing_support {
namespace {

// Low byte first; bits above the lowest 16 are dropped, so 0x1234 becomes 34 12.
void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// LZW with 8-bit roots and 9-bit codes only: a clear code every 200 literals keeps the
// table from growing to 10-bit codes.
std::vector<uint8_t> GifLzw(const std::vector<uint8_t>& indices)
{
    std::vector<uint8_t> bytes;
    uint32_t acc = 0;
    int bits = 0;
    // Codes are packed from the low bit up. The opening 256 fills 9 bits: byte 00 goes out and a 1
    // stays behind; index 5 then gives 1 | 5 << 1 = 0B. At most 7 bits are left over between
    // calls, so the accumulator never needs more than 16.
    auto emit = [&](uint32_t code) {
        acc |= code << bits;
        bits += 9;
        while (bits >= 8) {
            bytes.push_back(uint8_t(acc));
            acc >>= 8;
            bits -= 8;
        }
    };
    emit(256);
    for (size_t i = 0; i < indices.size(); ++i) {
        // A decoder adds one table entry per literal after the first, starting at 258, so 200
        // literals reach about 457, still below the 512 where codes would widen.
        if (i > 0 && i % 200 == 0)
            emit(256);
        emit(indices[i]);
    }
    // The end code, after which the remaining bits are flushed as a last, zero-padded byte.
    emit(257);
    if (bits > 0)
        bytes.push_back(uint8_t(acc));
    return bytes;
}

}  // namespace

std::vector<uint8_t> MakeGif(int width, int height, const std::vector<Rgb>& palette,
                             const std::vector<GifFrame>& frames)
{
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    Put16(out, width);
    Put16(out, height);
    out.push_back(0xF7);  // global table of 256 entries
    out.push_back(0);
    out.push_back(0);
    for (int i = 0; i < 256; ++i) {
        // The header promises 256 entries, so a shorter palette is filled up with black and a
        // longer one is cut.
        Rgb c = i < int(palette.size()) ? palette[i] : Rgb{0, 0, 0};
        out.insert(out.end(), {c.r, c.g, c.b});
    }
    for (const GifFrame& f : frames) {
        out.insert(out.end(), {0x21, 0xF9, 4});
        // Gives 5 for a frame with a transparent index and 4 for one without; the index byte below
        // counts only when the low bit is set.
        out.push_back(uint8_t(1 << 2 | (f.transparentIndex >= 0 ? 1 : 0)));  // keep the frame
        Put16(out, f.delayHundredths);
        out.push_back(uint8_t(f.transparentIndex >= 0 ? f.transparentIndex : 0));
        out.push_back(0);
        out.push_back(0x2C);
        Put16(out, 0);
        Put16(out, 0);
        Put16(out, width);
        Put16(out, height);
        out.push_back(0);
        out.push_back(8);
        std::vector<uint8_t> data = GifLzw(f.indices);
        // GIF data travels in blocks with a one-byte length, so 600 bytes become 255, 255 and 90.
        // The zero after the loop ends the chain.
        for (size_t i = 0; i < data.size(); i += 255) {
            size_t n = data.size() - i < 255 ? data.size() - i : 255;
            out.push_back(uint8_t(n));
            out.insert(out.end(), data.begin() + i, data.begin() + i + n);
        }
        out.push_back(0);
    }
    out.push_back(0x3B);
    return out;
}

std::vector<uint8_t> MakeBmp(int width, int height, const std::vector<uint32_t>& rgb)
{
    // Rows are padded to a multiple of 4 bytes: width 3 needs 9 and takes 12, width 5 needs 15 and
    // takes 16.
    const uint32_t rowBytes = (uint32_t(width) * 3 + 3) & ~3u;
    const uint32_t imageBytes = rowBytes * height;
    std::vector<uint8_t> out = {'B', 'M'};
    Put32(out, 54 + imageBytes);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, width);
    Put32(out, height);
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, imageBytes);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    // A positive height in the header means the bottom row is stored first, while the input starts
    // with the top row. Each pixel goes out blue, green, red.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            uint32_t p = rgb[size_t(y) * width + x];
            out.insert(out.end(), {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16)});
        }
        for (uint32_t pad = uint32_t(width) * 3; pad < rowBytes; ++pad)
            out.push_back(0);
    }
    return out;
}

std::vector<uint8_t> MakeTga(int width, int height, const std::vector<uint32_t>& argb)
{
    std::vector<uint8_t> out = {0, 0, 2, 0, 0, 0, 0, 0};
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, width);
    Put16(out, height);
    out.push_back(32);
    out.push_back(0x28);  // top-left origin, 8 alpha bits
    // Little-endian order turns 0xAARRGGBB into the bytes blue, green, red, alpha that the format
    // expects.
    for (uint32_t p : argb)
        Put32(out, p);
    return out;
}

std::vector<uint8_t> MakePcx(int width, int height, const std::vector<Rgb>& palette,
                             const std::vector<uint8_t>& indices)
{
    // PCX lines have an even length, so a width of 3 is stored as 4 bytes with a zero at the end.
    const int bytesPerLine = (width + 1) & ~1;
    std::vector<uint8_t> out = {10, 5, 1, 8};
    Put16(out, 0);
    Put16(out, 0);
    // The window holds the last coordinates, not the sizes: a width of 10 is stored as 9.
    Put16(out, width - 1);
    Put16(out, height - 1);
    Put16(out, 72);
    Put16(out, 72);
    out.resize(out.size() + 48, 0);
    out.push_back(0);
    out.push_back(1);  // planes
    Put16(out, bytesPerLine);
    Put16(out, 1);
    out.resize(128, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < bytesPerLine; ++x)
            out.insert(out.end(), {0xC1, x < width ? indices[size_t(y) * width + x] : uint8_t(0)});
    // Marks the 256-colour palette that closes the file; readers look for it 769 bytes before the
    // end.
    out.push_back(0x0C);
    for (int i = 0; i < 256; ++i) {
        Rgb c = i < int(palette.size()) ? palette[i] : Rgb{0, 0, 0};
        out.insert(out.end(), {c.r, c.g, c.b});
    }
    return out;
}

std::vector<uint8_t> MakeIco(int width, int height, const std::vector<uint32_t>& argb)
{
    // Mask rows hold one bit a pixel and are padded to 32 bits: width 16 takes 4 bytes, width 33
    // takes 8.
    const uint32_t maskRow = ((uint32_t(width) + 31) / 32) * 4;
    const uint32_t bitmapBytes = 40 + uint32_t(width) * height * 4 + maskRow * height;
    std::vector<uint8_t> out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, 1);
    // The directory has one byte for each side, so 256 wraps to 0, which is how ICO writes 256.
    out.push_back(uint8_t(width));
    out.push_back(uint8_t(height));
    out.push_back(0);
    out.push_back(0);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, bitmapBytes);
    // The bitmap starts after the 6-byte header and one 16-byte directory entry.
    Put32(out, 22);
    Put32(out, 40);
    Put32(out, width);
    // The height in an icon's bitmap header covers the colour rows and the mask rows together,
    // hence the doubling.
    Put32(out, height * 2);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0);
    Put32(out, uint32_t(width) * height * 4);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x)
            Put32(out, argb[size_t(y) * width + x]);
    // The AND mask: pixels of alpha 0 are transparent.
    for (int y = height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(maskRow, 0);
        for (int x = 0; x < width; ++x)
            if ((argb[size_t(y) * width + x] >> 24) == 0)
                row[x / 8] |= uint8_t(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

std::vector<uint8_t> MakeGreyTiff(int width, int height, const std::vector<uint8_t>& grey)
{
    std::vector<uint8_t> out = {'I', 'I', 42, 0};
    const uint16_t entries = 9;
    const uint32_t ifdOffset = 8;
    // 8 + 2 + 9 * 12 + 4 = 122: the pixels follow the directory and its closing offset directly.
    // The entry count above must match the number of entry calls below, or this offset is wrong.
    const uint32_t dataOffset = ifdOffset + 2 + entries * 12 + 4;
    Put32(out, ifdOffset);
    Put16(out, entries);
    auto entry = [&](uint16_t tag, uint16_t type, uint32_t value) {
        Put16(out, tag);
        Put16(out, type);
        Put32(out, 1);
        // A 16-bit value sits in the first half of the 4-byte value field, and the other half is
        // filled with zeros.
        if (type == 3) {
            Put16(out, value);
            Put16(out, 0);
        } else {
            Put32(out, value);
        }
    };
    // The entries have to stay in ascending tag order, as TIFF requires.
    entry(256, 4, width);
    entry(257, 4, height);
    entry(258, 3, 8);
    entry(259, 3, 1);
    entry(262, 3, 1);  // black is zero
    entry(273, 4, dataOffset);
    entry(277, 3, 1);
    entry(278, 4, height);
    entry(279, 4, uint32_t(width) * height);
    Put32(out, 0);
    out.insert(out.end(), grey.begin(), grey.end());
    return out;
}

}  // namespace testing_support
