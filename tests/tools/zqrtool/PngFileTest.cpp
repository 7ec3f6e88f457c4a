/*
 * Checks the conversions between RgbaImage, PNG bytes, engine pixel words and animated GIFs.
 * Pictures are made in the tests themselves, and results come back through DecodePicture's out
 * parameters. The refusals are told apart by their error text.
 */
#include "tools/zqrtool/PngFile.h"

#include "tests/support/TestImages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

using zqrtool::RgbaImage;

TEST(PngFile, RoundTripsRgba)
{
    RgbaImage image;
    image.width = 5;
    image.height = 3;
    // The fixed seed gives the same pixels on each run. Alpha is random too, so colours changed
    // under a low alpha would show up as a mismatch.
    std::mt19937 rng(11);
    for (int i = 0; i < 5 * 3 * 4; ++i)
        image.pixels.push_back(uint8_t(rng()));
    const std::vector<uint8_t> png = zqrtool::EncodePng(image);
    RgbaImage back;
    std::string error;
    int frames = 0;
    std::vector<uint32_t> delays;
    ASSERT_TRUE(zqrtool::DecodePicture(png.data(), png.size(), &back, &frames, &delays, &error)) << error;
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(back.width, 5u);
    EXPECT_EQ(back.height, 3u);
    EXPECT_EQ(back.pixels, image.pixels);
}

TEST(PngFile, EngineWordsBecomeRgbaBytes)
{
    // Each word holds alpha in its top byte, then red, green and blue: 0xFF102030 becomes the
    // bytes 10 20 30 FF.
    const uint32_t argb[] = {0xFF102030, 0x80A0B0C0, 0x00000000, 0x7F0000FF};
    const RgbaImage image = zqrtool::ArgbToRgba(argb, 2, 2);
    EXPECT_EQ(image.width, 2u);
    EXPECT_EQ(image.height, 2u);
    const std::vector<uint8_t> expected = {0x10, 0x20, 0x30, 0xFF, 0xA0, 0xB0, 0xC0, 0x80,
                                           0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x7F};
    EXPECT_EQ(image.pixels, expected);
}

TEST(PngFile, AnimationsBringTheirFramesAndDelays)
{
    // Two frames of 2 x 1 pixels: the first is red then blue, the second blue twice. GIF counts
    // delays in hundredths of a second, so 5 and 12 come back as 50 and 120 ms.
    const std::vector<testing_support::Rgb> palette = {{255, 0, 0}, {0, 0, 255}};
    const std::vector<uint8_t> gif = testing_support::MakeGif(
        2, 1, palette, {{{0, 1}, 5, -1}, {{1, 1}, 12, 0}});
    RgbaImage image;
    int frames = 0;
    std::vector<uint32_t> delays;
    std::string error;
    ASSERT_TRUE(zqrtool::DecodePicture(gif.data(), gif.size(), &image, &frames, &delays, &error)) << error;
    EXPECT_EQ(frames, 2);
    // Frames are stacked downwards in one image, so two frames of height 1 give height 2.
    EXPECT_EQ(image.height, 2u);
    EXPECT_EQ(delays, (std::vector<uint32_t>{50, 120}));
    EXPECT_EQ(image.pixels[0], 255);  // red
    // Byte 6 is 4 + 2, the blue channel of the second pixel in the first frame.
    EXPECT_EQ(image.pixels[6], 255);  // blue
}

TEST(PngFile, RefusesWhatIsNoPicture)
{
    const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    RgbaImage image;
    int frames = 0;
    std::vector<uint32_t> delays;
    std::string error;
    EXPECT_FALSE(zqrtool::DecodePicture(junk, sizeof junk, &image, &frames, &delays, &error));
    EXPECT_EQ(error, "not a picture the image decoder reads");

    // A picture whose header gives 3000 x 3000 pixels is over the decoder's limit: too
    // large, not "no picture".
    RgbaImage small;
    small.width = 2;
    small.height = 2;
    small.pixels.assign(16, 255);
    std::vector<uint8_t> png = zqrtool::EncodePng(small);
    // 3000 as a big-endian 32-bit number, 0x0bb8.
    const uint8_t side[4] = {0, 0, 0x0b, 0xb8};
    // A PNG has 8 signature bytes, then the IHDR chunk's length and type, so the width is at 16
    // and the height at 20. The chunk's CRC still belongs to the 2 x 2 picture, so the test also
    // needs the size to be reported rather than the checksum.
    std::memcpy(png.data() + 16, side, 4);
    std::memcpy(png.data() + 20, side, 4);
    EXPECT_FALSE(zqrtool::DecodePicture(png.data(), png.size(), &image, &frames, &delays, &error));
    EXPECT_EQ(error, "the picture is too large for the image decoder");
}

}  // namespace
