/*
 * Checks the way from screen pixels to a JPEG file: 16-bit or 32-bit rows are turned into packed
 * RGB with the bottom row first, then compressed to disk. The conversion is tested by exact bytes,
 * the files by decoding them and comparing a few pixels within a tolerance. Failures must come
 * back as an empty buffer or 0, leaving no file behind.
 */
#include "engine/sound/JpegWriter.h"

#include "platform/Files.h"
#include "platform/headless/RecordingMessageBoxes.h"
#include "tests/support/JpegDecode.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using testing_support::DecodeJpeg;
using testing_support::Decoded;

// JPEG loses detail, so each channel may be off by 12. The text tells which pixel failed, as the
// reported position is the same for each caller.
void ExpectNear(const uint8_t* pixel, int r, int g, int b, const char* where)
{
    EXPECT_NEAR(pixel[0], r, 12) << where;
    EXPECT_NEAR(pixel[1], g, 12) << where;
    EXPECT_NEAR(pixel[2], b, 12) << where;
}

TEST(JpegWriterTest, FiveBitTable)
{
    EXPECT_EQ(Expand5BitColour(0), 0);
    // From 1 to 30 the checked values follow 8 * (v + 1): 1 gives 16, 15 gives 128, 30 gives 248.
    // The ends are set apart, 0 staying 0 and 31 giving 255 where the formula would give 256.
    EXPECT_EQ(Expand5BitColour(1), 16);
    EXPECT_EQ(Expand5BitColour(2), 24);
    EXPECT_EQ(Expand5BitColour(15), 128);
    EXPECT_EQ(Expand5BitColour(30), 248);
    EXPECT_EQ(Expand5BitColour(31), 255);

    struct Case {
        uint16_t word;
        uint8_t r, g, b;
    };
    // Red sits in bits 10 to 14, green in 5 to 9 and blue in 0 to 4. So 0x0421 holds a 1 in each
    // field and expands to 16, 16, 16.
    const Case cases[] = {{0x7FFF, 255, 255, 255}, {0x0421, 16, 16, 16}, {0x0842, 24, 24, 24},
                          {0x7C00, 255, 0, 0},     {0x03E0, 0, 255, 0},  {0x001F, 0, 0, 255}};
    for (const Case& c : cases) {
        // The word is stored low byte first. Two further bytes fill the row up to a multiple of
        // four, the row size that applies when the stride is given as 0.
        uint8_t bytes[4] = {static_cast<uint8_t>(c.word), static_cast<uint8_t>(c.word >> 8), 0, 0};
        ScreenPixels screen{bytes, 1, 1, 16, 0, false};
        std::vector<uint8_t> rgb = ScreenToRgb(screen);
        ASSERT_EQ(rgb.size(), 3u);
        EXPECT_EQ(rgb[0], c.r) << std::hex << c.word;
        EXPECT_EQ(rgb[1], c.g) << std::hex << c.word;
        EXPECT_EQ(rgb[2], c.b) << std::hex << c.word;
    }
}

TEST(JpegWriterTest, ScreenRowsBecomeBottomUpRgb)
{
    // Two rows of 32-bit pixels (blue, green, red, x), top row first.
    const uint8_t pixels[] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0};
    ScreenPixels topDown{pixels, 2, 2, 32, 0, false};
    // The stored second row comes out first, and each pixel turns from blue, green, red into red,
    // green, blue: 7, 8, 9 becomes 9, 8, 7.
    EXPECT_EQ(ScreenToRgb(topDown), (std::vector<uint8_t>{9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4}));
    ScreenPixels bottomUp{pixels, 2, 2, 32, 0, true};
    // Rows already stored bottom-up keep their order, so just the channels are swapped.
    EXPECT_EQ(ScreenToRgb(bottomUp), (std::vector<uint8_t>{3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}));
    ScreenPixels deep{pixels, 2, 2, 24, 0, false};
    EXPECT_TRUE(ScreenToRgb(deep).empty());
    // Two 32-bit pixels need 8 bytes a row, so a stride of 4 would make rows overlap and is
    // refused, like the 24-bit depth above.
    ScreenPixels narrowStride{pixels, 2, 2, 32, 4, false};
    EXPECT_TRUE(ScreenToRgb(narrowStride).empty());
}

// The back buffer's top half is red and its bottom half blue; the file must show red
// at the top, whichever way the rows were stored.
TEST(JpegWriterTest, WrittenFileDecodesTheRightWayUp)
{
    testing_support::TempFolder folder(true);
    // Takes the error box that the first save in each pass causes. It is passed to nobody, so it
    // has to exist before the calls that may fail.
    platform::RecordingMessageBoxes boxes;
    const int width = 32;
    const int height = 32;
    for (bool bottomUp : {false, true}) {
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
        for (int y = 0; y < height; ++y) {
            // With bottomUp set, the later rows in memory are the upper ones in the picture, so
            // the red half moves to y = 16 to 31. The picture itself is the same in both passes.
            bool red = (y < height / 2) != bottomUp;
            for (int x = 0; x < width; ++x) {
                uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
                p[0] = red ? 0 : 255; // blue
                p[1] = 0;
                p[2] = red ? 255 : 0; // red
            }
        }
        ScreenPixels screen{pixels.data(), width, height, 32, 0, bottomUp};
        ASSERT_EQ(SaveScreenAsJpeg("temp\\shot.jpg", 75, screen), 0) << "the folder does not exist yet";
        ASSERT_TRUE(platform::CreateDirectories(folder / "temp"));
        ASSERT_EQ(SaveScreenAsJpeg("temp\\shot.jpg", 75, screen), 1);
        Decoded image = DecodeJpeg(folder / "temp/shot.jpg");
        ASSERT_EQ(image.width, width);
        ASSERT_EQ(image.height, height);
        ExpectNear(&image.rgb[0], 255, 0, 0, "top left");
        // The last pixel starts at (31 * 32 + 31) * 3 = 3069 of 3072 bytes.
        ExpectNear(&image.rgb[(static_cast<size_t>(height - 1) * width + width - 1) * 3], 0, 0, 255,
                   "bottom right");
        // The file must go first, since a folder is removed only when empty. The next pass needs
        // the folder gone for its first save to fail.
        platform::RemoveFile(folder / "temp/shot.jpg");
        std::remove((folder / "temp").c_str());
    }
}

TEST(JpegWriterTest, SixteenBitScreenIsWritten)
{
    testing_support::TempFolder folder(true);
    // 3 x 2 pixels; each 16-bit row is padded to 8 bytes.
    std::vector<uint8_t> pixels(16, 0xFF);
    // Three pixels take 6 bytes and the last two of each row are padding. They are black, so
    // stepping by 6 instead of 8 would begin the second row on a black word.
    pixels[6] = pixels[7] = pixels[14] = pixels[15] = 0;
    ScreenPixels screen{pixels.data(), 3, 2, 16, 0, false};
    ASSERT_EQ(SaveScreenAsJpeg("white.jpg", 90, screen), 1);
    Decoded image = DecodeJpeg(folder / "white.jpg");
    ASSERT_EQ(image.width, 3);
    ExpectNear(&image.rgb[0], 255, 255, 255, "white");
}

TEST(JpegWriterTest, FailuresReturnZero)
{
    testing_support::TempFolder folder(true);
    platform::RecordingMessageBoxes boxes;
    std::vector<uint8_t> rgb(3 * 4, 128);

    EXPECT_EQ(WriteRgbToJpeg("a.jpg", nullptr, 2, 2, 75), 0);
    EXPECT_EQ(WriteRgbToJpeg("no\\such\\folder\\a.jpg", rgb.data(), 2, 2, 75), 0);
    // One box after two failures: the null pixels were refused silently, while the file that could
    // not be opened was reported.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "JpegFile :\nCan't open no\\such\\folder\\a.jpg\n");

    // Wider than the compressor allows: its error comes back as 0, the process goes on
    // and no partial file is left.
    std::vector<uint8_t> wide(static_cast<size_t>(70000) * 3, 7);
    EXPECT_EQ(WriteRgbToJpeg("wide.jpg", wide.data(), 70000, 1, 75), 0);
    EXPECT_FALSE(platform::PathExists(folder / "wide.jpg", false));
    // Still the one box from before: a compressor error is reported through the return value
    // alone.
    EXPECT_EQ(boxes.Boxes().size(), 1u);

    uint8_t pixel[4] = {0, 0, 0, 0};
    ScreenPixels eightBit{pixel, 1, 1, 8, 0, false};
    EXPECT_EQ(SaveScreenAsJpeg("deep.jpg", 75, eightBit), 0);
    EXPECT_FALSE(platform::PathExists(folder / "deep.jpg", false));
}

} // namespace
