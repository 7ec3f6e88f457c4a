#include "platform/media/SystemMedia.h"

#include "tests/support/TestImages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace testing_support;

// An icon file made a cursor file: type 2, the hot spot where the entry's planes and
// bit count stand.
std::vector<uint8_t> MakeCur(int width, int height, const std::vector<uint32_t>& argb, int hotX, int hotY)
{
    std::vector<uint8_t> file = MakeIco(width, height, argb);
    file[2] = 2;
    file[10] = static_cast<uint8_t>(hotX);
    file[11] = static_cast<uint8_t>(hotX >> 8);
    file[12] = static_cast<uint8_t>(hotY);
    file[13] = static_cast<uint8_t>(hotY >> 8);
    return file;
}

// Cursor files reach the image library only through the checked decoder: only the
// formats a cursor comes in, and a GIF only when its blocks can be followed.
TEST(SdlCursorHost, CursorFilesAreDecodedThroughTheCheckedDecoder)
{
    const std::vector<uint32_t> argb = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0};
    std::vector<uint8_t> badGif = MakeGif(2, 2, {{1, 1, 1}}, {{{0, 1, 1, 0}, 0, -1}, {{1, 1, 1, 1}, 0, -1}});
    const size_t descriptor = 13 + 768 + 8;
    badGif[descriptor + 5] = 40;  // the first frame larger than its screen
    badGif[descriptor + 10] = 0;  // and its LZW code size 0
    std::vector<uint8_t> tiff = MakeGreyTiff(2, 2, {1, 2, 3, 4});
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool loads;
        int hotX;
        int hotY;
    } cases[] = {
        {"cursor", MakeCur(2, 2, argb, 1, 1), true, 1, 1},
        {"cursor, hot spot outside", MakeCur(2, 2, argb, 2, 0), true, 0, 0},
        {"icon", MakeIco(2, 2, argb), true, 0, 0},
        {"bitmap", MakeBmp(2, 2, {0x102030, 0x405060, 0x708090, 0xA0B0C0}), true, 0, 0},
        {"gif", MakeGif(2, 2, {{1, 1, 1}}, {{{0, 0, 0, 0}, 0, -1}}), true, 0, 0},
        {"gif outside its screen", badGif, false, 0, 0},
        {"tiff", tiff, false, 0, 0},
        {"cursor header only", std::vector<uint8_t>{0, 0, 2, 0, 1, 0}, false, 0, 0},
        {"nothing", {}, false, 0, 0},
    };
    for (const Case& c : cases) {
        platform::CursorImage image;
        const std::vector<uint8_t> exact = c.bytes;  // exact size, so over-reads are caught
        ASSERT_EQ(platform::DecodeCursorFile(exact.data(), exact.size(), image), c.loads) << c.name;
        if (!c.loads)
            continue;
        EXPECT_EQ(image.width, 2) << c.name;
        EXPECT_EQ(image.argb.size(), 4u) << c.name;
        EXPECT_EQ(image.hotX, c.hotX) << c.name;
        EXPECT_EQ(image.hotY, c.hotY) << c.name;
    }
}

}  // namespace
