#include "tools/zqrtool/PngFile.h"

#include <zlib.h>

#include <cstring>

namespace zqrtool {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

uint32_t Get32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body)
{
    Put32(out, uint32_t(body.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    const uLong crc = crc32(0, out.data() + start, uInt(out.size() - start));
    Put32(out, uint32_t(crc));
}

uint8_t Paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = p > a ? p - a : a - p;
    const int pb = p > b ? p - b : b - p;
    const int pc = p > c ? p - c : c - p;
    if (pa <= pb && pa <= pc)
        return uint8_t(a);
    return uint8_t(pb <= pc ? b : c);
}

bool Fail(std::string* error, const char* why)
{
    if (error)
        *error = why;
    return false;
}

}  // namespace

bool DecodePng(const uint8_t* data, size_t length, RgbaImage* image, std::string* error)
{
    if (length < 8 || std::memcmp(data, kSignature, 8) != 0)
        return Fail(error, "not a PNG file");
    uint32_t width = 0, height = 0;
    int depth = 0, colour = -1;
    std::vector<uint8_t> palette;  // RGBA entries
    std::vector<uint8_t> packed;
    size_t pos = 8;
    bool ended = false;
    while (!ended && length - pos >= 12) {
        const uint32_t size = Get32(data + pos);
        if (size > length - pos - 12)
            return Fail(error, "chunk runs past the end of the file");
        const uint8_t* type = data + pos + 4;
        const uint8_t* body = data + pos + 8;
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (size < 13)
                return Fail(error, "short IHDR");
            width = Get32(body);
            height = Get32(body + 4);
            depth = body[8];
            colour = body[9];
            if (body[12] != 0)
                return Fail(error, "interlaced PNG files are not supported");
        } else if (std::memcmp(type, "PLTE", 4) == 0) {
            palette.clear();
            for (uint32_t i = 0; i + 3 <= size && palette.size() < 256 * 4; i += 3)
                palette.insert(palette.end(), {body[i], body[i + 1], body[i + 2], 255});
        } else if (std::memcmp(type, "tRNS", 4) == 0 && colour == 3) {
            for (uint32_t i = 0; i < size && i * 4 + 3 < palette.size(); ++i)
                palette[i * 4 + 3] = body[i];
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            packed.insert(packed.end(), body, body + size);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
        }
        pos += 12 + size;
    }
    static const int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
    if (colour < 0 || colour > 6 || kChannels[colour] == 0)
        return Fail(error, "unknown colour type");
    if (depth != 8 && !(colour == 3 && (depth == 1 || depth == 2 || depth == 4)))
        return Fail(error, "only 8-bit images (and 1, 2, 4-bit palettes) are supported");
    if (width == 0 || height == 0 || uint64_t(width) * height > (1u << 26))
        return Fail(error, "unsupported image size");
    if (colour == 3 && palette.empty())
        return Fail(error, "palette image without a palette");

    const size_t channels = size_t(kChannels[colour]);
    const size_t rowBytes = (size_t(width) * channels * size_t(depth) + 7) / 8;
    const size_t stride = channels * size_t(depth) >= 8 ? channels * size_t(depth) / 8 : 1;
    std::vector<uint8_t> raw((rowBytes + 1) * height);
    uLongf rawSize = uLongf(raw.size());
    if (uncompress(raw.data(), &rawSize, packed.data(), uLong(packed.size())) != Z_OK || rawSize != raw.size())
        return Fail(error, "damaged image data");

    std::vector<uint8_t> previous(rowBytes, 0);
    image->width = width;
    image->height = height;
    image->pixels.assign(size_t(width) * height * 4, 0);
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = raw.data() + y * (rowBytes + 1) + 1;
        const uint8_t filter = row[-1];
        for (size_t i = 0; i < rowBytes; ++i) {
            const int a = i >= stride ? row[i - stride] : 0;
            const int b = previous[i];
            const int c = i >= stride ? previous[i - stride] : 0;
            switch (filter) {
            case 0: break;
            case 1: row[i] = uint8_t(row[i] + a); break;
            case 2: row[i] = uint8_t(row[i] + b); break;
            case 3: row[i] = uint8_t(row[i] + (a + b) / 2); break;
            case 4: row[i] = uint8_t(row[i] + Paeth(a, b, c)); break;
            default: return Fail(error, "unknown row filter");
            }
        }
        std::memcpy(previous.data(), row, rowBytes);
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* out = &image->pixels[(size_t(y) * width + x) * 4];
            switch (colour) {
            case 0: out[0] = out[1] = out[2] = row[x]; out[3] = 255; break;
            case 4: out[0] = out[1] = out[2] = row[2 * x]; out[3] = row[2 * x + 1]; break;
            case 2: std::memcpy(out, row + 3 * x, 3); out[3] = 255; break;
            case 6: std::memcpy(out, row + 4 * x, 4); break;
            case 3: {
                const size_t bit = size_t(x) * size_t(depth);
                const unsigned index = (row[bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
                if (index * 4 + 3 >= palette.size())
                    return Fail(error, "palette index out of range");
                std::memcpy(out, &palette[index * 4], 4);
                break;
            }
            }
        }
    }
    return true;
}

std::vector<uint8_t> EncodePng(const RgbaImage& image)
{
    std::vector<uint8_t> out(kSignature, kSignature + 8);
    std::vector<uint8_t> header;
    Put32(header, image.width);
    Put32(header, image.height);
    header.insert(header.end(), {8, 6, 0, 0, 0});
    PutChunk(out, "IHDR", header);

    const size_t rowBytes = size_t(image.width) * 4;
    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * image.height);
    for (uint32_t y = 0; y < image.height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), image.pixels.begin() + y * rowBytes, image.pixels.begin() + (y + 1) * rowBytes);
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    compress(packed.data(), &packedSize, raw.data(), uLong(raw.size()));
    packed.resize(packedSize);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", {});
    return out;
}

}  // namespace zqrtool
