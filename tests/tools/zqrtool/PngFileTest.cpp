#include "tools/zqrtool/PngFile.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <random>

namespace {

using zqrtool::RgbaImage;

TEST(PngFile, RoundTripsRgba)
{
    RgbaImage image;
    image.width = 5;
    image.height = 3;
    std::mt19937 rng(11);
    for (int i = 0; i < 5 * 3 * 4; ++i)
        image.pixels.push_back(uint8_t(rng()));
    const std::vector<uint8_t> png = zqrtool::EncodePng(image);
    RgbaImage back;
    std::string error;
    ASSERT_TRUE(zqrtool::DecodePng(png.data(), png.size(), &back, &error)) << error;
    EXPECT_EQ(back.width, 5u);
    EXPECT_EQ(back.height, 3u);
    EXPECT_EQ(back.pixels, image.pixels);
}

// A grey 3x2 picture whose rows use the Sub and Paeth filters.
std::vector<uint8_t> FilteredGreyPng()
{
    const std::vector<uint8_t> raw = {1, 10, 5, 5, 4, 1, 2, 3};  // Sub: 10 15 20; Paeth: 11 17 23
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(size);
    compress(packed.data(), &size, raw.data(), uLong(raw.size()));
    packed.resize(size);
    auto chunk = [](std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
        for (int i = 3; i >= 0; --i)
            out.push_back(uint8_t(body.size() >> (8 * i)));
        const size_t start = out.size();
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), body.begin(), body.end());
        const uLong crc = crc32(0, out.data() + start, uInt(out.size() - start));
        for (int i = 3; i >= 0; --i)
            out.push_back(uint8_t(crc >> (8 * i)));
    };
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    chunk(png, "IHDR", {0, 0, 0, 3, 0, 0, 0, 2, 8, 0, 0, 0, 0});
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", {});
    return png;
}

TEST(PngFile, UndoesRowFilters)
{
    const std::vector<uint8_t> png = FilteredGreyPng();
    RgbaImage image;
    std::string error;
    ASSERT_TRUE(zqrtool::DecodePng(png.data(), png.size(), &image, &error)) << error;
    const uint8_t want[] = {10, 15, 20, 11, 17, 23};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(image.pixels[i * 4], want[i]) << i;
        EXPECT_EQ(image.pixels[i * 4 + 3], 255);
    }
}

TEST(PngFile, RefusesDamagedFiles)
{
    const std::vector<uint8_t> png = FilteredGreyPng();
    RgbaImage image;
    std::string error;
    // Cuts before the end of the image data (a missing IEND alone is forgiven).
    for (size_t cut = 0; cut < png.size() - 12; cut += 5)
        EXPECT_FALSE(zqrtool::DecodePng(png.data(), cut, &image, &error)) << cut;
    EXPECT_FALSE(error.empty());
}

}  // namespace
