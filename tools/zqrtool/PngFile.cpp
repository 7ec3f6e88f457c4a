/*
 * Turns picture files into plain RGBA bytes and RGBA bytes into PNG files. Reading picks a format
 * from the leading bytes, lets the platform decoder do the work, then flattens its frames into one
 * tall picture with transparency folded into alpha. Writing builds the PNG chunks by hand and
 * leaves compression and checksums to zlib.
 */
#include "tools/zqrtool/PngFile.h"

#include "platform/ImageDecoder.h"
#include "platform/media/SystemMedia.h"

#include <zlib.h>

#include <cstring>

namespace zqrtool {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// High byte first, the order PNG uses for its numbers.
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// The length counts the body alone, while the checksum covers type and body: a 13-byte IHDR stores
// 13 but sums 17 bytes. `type` must have at least four characters.
void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body)
{
    Put32(out, uint32_t(body.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    const uLong crc = crc32(0, out.data() + start, uInt(out.size() - start));
    Put32(out, uint32_t(crc));
}

}  // namespace

bool DecodePicture(const uint8_t* data, size_t length, RgbaImage* image, int* frames,
                   std::vector<uint32_t>* delays, std::string* error)
{
    // The format by the file's first bytes (GIF frames need the GIF reader).
    platform::ImageFormat format = platform::ImageFormat::Tga;
    // TGA has no signature at its start, so it is the fallback when none of these tests match;
    // other unknown data is then left for the decoder to refuse.
    if (length >= 8 && std::memcmp(data, kSignature, 8) == 0)
        format = platform::ImageFormat::Png;
    else if (length >= 4 && std::memcmp(data, "GIF8", 4) == 0)
        format = platform::ImageFormat::Gif;
    else if (length >= 2 && data[0] == 'B' && data[1] == 'M')
        format = platform::ImageFormat::Bmp;
    else if (length >= 2 && data[0] == 0xff && data[1] == 0xd8)
        format = platform::ImageFormat::Jpg;
    platform::DecodedImage decoded;
    const bool ok = platform::SdlImageDecoderInstance().Decode(data, length, format, decoded);
    // Tested before the general failure to give size its own message. Both failure returns come
    // before the outputs are touched.
    if (!ok && decoded.tooLarge) {
        *error = "the picture is too large for the image decoder";
        return false;
    }
    if (!ok || decoded.frames.empty() || decoded.width <= 0 || decoded.height <= 0) {
        *error = "not a picture the image decoder reads";
        return false;
    }
    const size_t pixels = size_t(decoded.width) * size_t(decoded.height);
    image->width = uint32_t(decoded.width);
    // Frames are stacked, so three frames of 32 rows give a height of 96.
    image->height = uint32_t(decoded.height) * uint32_t(decoded.frames.size());
    image->pixels.clear();
    image->pixels.reserve(pixels * decoded.frames.size() * 4);
    delays->clear();
    for (const platform::DecodedFrame& frame : decoded.frames) {
        for (size_t i = 0; i < pixels; ++i) {
            // A frame with too few colours is filled up with 0, which is black, and transparent
            // when the decoder's alpha counts.
            const uint32_t c = i < frame.colours.size() ? frame.colours[i] : 0;
            uint8_t alpha = decoded.alphaValid ? uint8_t(c >> 24) : 255;
            if (decoded.transparent) {
                // With a palette the index decides, so another entry of the same colour stays
                // visible. Without one, the pixel's colour is compared with the transparent
                // colour, ignoring its alpha byte.
                if (!decoded.palette.empty() && i < frame.indices.size() && frame.indices[i] == decoded.transIndex)
                    alpha = 0;
                const platform::PaletteColour& t = decoded.transColour;
                if (decoded.palette.empty() &&
                    (c & 0xffffff) == (uint32_t(t.red) << 16 | uint32_t(t.green) << 8 | t.blue))
                    alpha = 0;
            }
            image->pixels.insert(image->pixels.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), alpha});
        }
        // Hundredths of a second to milliseconds: 5 becomes 50. One entry per frame, still
        // pictures included.
        delays->push_back(frame.delayHundredths * 10);
    }
    *frames = int(decoded.frames.size());
    return true;
}

std::vector<uint8_t> EncodePng(const RgbaImage& image)
{
    std::vector<uint8_t> out(kSignature, kSignature + 8);
    std::vector<uint8_t> header;
    Put32(header, image.width);
    Put32(header, image.height);
    // 8 bits per channel, colour type 6 (RGBA), then the standard compression and filter methods
    // and no interlacing.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    PutChunk(out, "IHDR", header);

    const size_t rowBytes = size_t(image.width) * 4;
    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * image.height);
    for (uint32_t y = 0; y < image.height; ++y) {
        // PNG wants a filter byte before each row; 0 means the row is stored unfiltered. A row 2
        // pixels wide thus takes 1 + 8 bytes.
        raw.push_back(0);
        raw.insert(raw.end(), image.pixels.begin() + y * rowBytes, image.pixels.begin() + (y + 1) * rowBytes);
    }
    // compressBound gives the worst-case size; compress then sets packedSize to the real one, and
    // the buffer is cut to it.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    compress(packed.data(), &packedSize, raw.data(), uLong(raw.size()));
    packed.resize(packedSize);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", {});
    return out;
}

RgbaImage ArgbToRgba(const uint32_t* argb, uint32_t width, uint32_t height)
{
    RgbaImage image;
    image.width = width;
    image.height = height;
    const size_t count = size_t(width) * size_t(height);
    image.pixels.reserve(count * 4);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = argb[i];
        image.pixels.insert(image.pixels.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)});
    }
    return image;
}

}  // namespace zqrtool
