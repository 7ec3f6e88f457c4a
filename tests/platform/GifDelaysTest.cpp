/*
 * Checks the GIF readers on images built in memory. One group expects the frame delays exactly as
 * stored and no reading past the end of shortened data. The other changes single bytes of a good
 * file and expects the layout check to notice. Offsets into the file follow the fixed sizes of the
 * GIF blocks.
 */
#include "platform/GifDelays.h"

#include "tests/support/TestImages.h"

#include <gtest/gtest.h>

namespace {

using namespace testing_support;

TEST(GifDelays, OneDelayPerFrameAsWritten)
{
    // The images are 30 by 20, hence 600 pixels per frame. 0 and 65535 are the ends of the 16-bit
    // delay field, and neither may be replaced or clamped.
    std::vector<GifFrame> frames = {{std::vector<uint8_t>(600, 1), 0, -1},
                                    {std::vector<uint8_t>(600, 2), 12, 3},
                                    {std::vector<uint8_t>(600, 0), 65535, -1}};
    const std::vector<uint8_t> gif = MakeGif(30, 20, {{1, 2, 3}}, frames);
    EXPECT_EQ(platform::ReadGifFrameDelays(gif.data(), gif.size()), (std::vector<uint32_t>{0, 12, 65535}));
}

TEST(GifDelays, EveryCutOfTheFileStaysInside)
{
    const std::vector<uint8_t> gif = MakeGif(4, 4, {{1, 2, 3}}, {{std::vector<uint8_t>(16, 0), 7, -1},
                                                                 {std::vector<uint8_t>(16, 1), 9, -1}});
    // The loop includes both the empty input and the complete file.
    for (size_t n = 0; n <= gif.size(); ++n) {
        std::vector<uint8_t> cut(gif.begin(), gif.begin() + n);  // exact size: ASan sees any overread
        std::vector<uint32_t> delays = platform::ReadGifFrameDelays(cut.data(), cut.size());
        EXPECT_LE(delays.size(), 2u);
    }
    EXPECT_TRUE(platform::ReadGifFrameDelays(nullptr, 0).empty());
    // With its closing zero this is 19 bytes, longer than the 13 byte GIF header, so the signature
    // and not the length causes the refusal.
    const uint8_t notGif[] = "PNG and more bytes";
    EXPECT_TRUE(platform::ReadGifFrameDelays(notGif, sizeof notGif).empty());
}

TEST(GifDelays, OnlyAWholeStructureInsideItsScreenIsWellFormed)
{
    const std::vector<uint8_t> good = MakeGif(4, 4, {{1, 2, 3}}, {{std::vector<uint8_t>(16, 0), 7, -1}});
    ASSERT_TRUE(platform::ReadGifLayout(good.data(), good.size()).wellFormed);
    // Header and global table 781 bytes, graphic control block 8, then the image descriptor.
    const size_t image = 13 + 768 + 8;
    // Confirms the computed offset before the cases below overwrite bytes relative to it.
    ASSERT_EQ(good[image], 0x2C);
    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
    };
    // After the 0x2C byte come left, top, width and height as 16-bit values and a flag byte, so
    // the LZW code size sits at offset 10. The frame fills the 4 by 4 screen, so moving it by 1
    // already reaches 5.
    const Case cases[] = {
        {"stray byte where a block introducer belongs", image, 0x01},
        {"frame moved right out of the screen", image + 1, 1},
        {"frame moved down out of the screen", image + 3, 1},
        {"frame wider than the screen", image + 5, 5},
        {"LZW code size 0", image + 10, 0},
        {"LZW code size 9", image + 10, 9},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> gif = good;
        gif[c.at] = c.value;
        EXPECT_FALSE(platform::ReadGifLayout(gif.data(), gif.size()).wellFormed) << c.what;
    }
    // The last byte is the trailer; without it the frames are complete but the file is not.
    std::vector<uint8_t> noTrailer(good.begin(), good.end() - 1);
    EXPECT_FALSE(platform::ReadGifLayout(noTrailer.data(), noTrailer.size()).wellFormed);
}

}  // namespace
