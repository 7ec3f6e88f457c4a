// A sample of mixed Chinese and Latin text in the three faces, drawn with the system's
// fonts and compared loosely with the PNG kept beside this file: the glyph pixels depend
// on the installed fonts, the layout does not. ZABRIK_UPDATE_FIXTURES=1 rewrites the PNG.

#include "engine/text/TextRenderer.h"
#include "platform/ImageDecoder.h"
#include "platform/GlyphRasterizer.h"
#include "platform/media/SystemMedia.h"
#include "tools/zqrtool/PngFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 420;
// One band per face, stacked from top to bottom, so that ink can be compared face by face.
constexpr int kBandHeight = 44;
constexpr const char* kFaces[] = {"宋体", "黑体", "幼圆"};
// Has to equal the number of entries in kFaces: the loops use it as the bound when they index that
// array.
constexpr int kFaceCount = 3;
constexpr int kHeight = kBandHeight * kFaceCount;

std::filesystem::path FixturePath()
{
    return std::filesystem::path(ZABRIK_TEXT_FIXTURES) / "text_sample.png";
}

std::vector<uint32_t> RenderSample()
{
    // Opaque white, so glyphs are blended over a background and ink can be measured as darkness.
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight, 0xFFFFFFFFu);
    TextRenderer renderer(platform::CreateFreeTypeGlyphRasterizer());
    for (int band = 0; band < kFaceCount; ++band) {
        FontInfo style{};
        // At most one byte less than the array is copied, and the zeroed style supplies the
        // terminator for a name that long.
        std::strncpy(style.faceName, kFaces[band], sizeof(style.faceName) - 1);
        // Equal bytes give the same grey whichever end red is on; only the tag with 255 depends on
        // the channel order.
        style.colour = 0x202020;
        style.size = 16;
        style.weight = 400;
        style.wrap = 1;
        style.opacity = 255;
        style.leftMargin = 6;
        // Set anew for each band, so nothing the tags of the previous text changed can carry over.
        renderer.SetFont(style);
        const std::string text =
            std::string(kFaces[band]) +
            "：中文与Latin混排 Zabrik 1234 <bold>粗体Bold</bold> <italic>斜体Italic</italic> "
            "<underline>下划线</underline> <size=22><color=255>大字Big</color></size>";
        // The bands' texts start at 4, 48 and 92. The whole picture is the target, so text too
        // tall for its band would run into the next one and not be clipped.
        renderer.RenderText(pixels.data(), kWidth, kHeight, 6, band * kBandHeight + 4, text);
    }
    return pixels;
}

bool SavePng(const std::vector<uint32_t>& pixels, const std::string& path)
{
    // The size comes from the constants, not the vector, so the pixels must number kWidth *
    // kHeight.
    const std::vector<uint8_t> png = zqrtool::EncodePng(zqrtool::ArgbToRgba(pixels.data(), kWidth, kHeight));
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(file);
}

// Darkness (255 - green) summed over a face's band.
long BandInk(const std::vector<uint32_t>& pixels, int band)
{
    long ink = 0;
    for (int y = band * kBandHeight; y < (band + 1) * kBandHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // White adds 0, a fully covered pixel of the grey text 255 - 32 = 223, and one of the
            // red text 255.
            ink += 255 - static_cast<long>((pixels[static_cast<size_t>(y) * kWidth + x] >> 8) & 0xFF);
        }
    }
    return ink;
}

TEST(TextSample, MixedChineseAndLatinInTheThreeFacesMatchesTheKeptSample)
{
    const std::vector<uint32_t> rendered = RenderSample();
    // Written before any comparison, so the new picture is there to look at when a later check
    // fails.
    const std::string written = ::testing::TempDir() + "text_sample.png";
    ASSERT_TRUE(SavePng(rendered, written)) << written;
    // Being set is enough, whatever the value. The copy happens before the kept file is read, so
    // an updating run compares the sample with itself.
    if (std::getenv("ZABRIK_UPDATE_FIXTURES")) {
        std::filesystem::copy_file(written, FixturePath(), std::filesystem::copy_options::overwrite_existing);
    }

    std::ifstream file(FixturePath(), std::ios::binary);
    ASSERT_TRUE(file) << FixturePath();
    // Stream buffer iterators take the bytes unchanged, without skipping white space. The extra
    // parentheses keep the line from being parsed as a function declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    platform::DecodedImage kept;
    ASSERT_TRUE(
        platform::SdlImageDecoderInstance().Decode(bytes.data(), bytes.size(), platform::ImageFormat::Png, kept));
    // Both sizes are asserted because BandInk indexes the kept pixels with the constants and would
    // read out of range in a smaller picture.
    ASSERT_EQ(kept.GetWidth(), kWidth);
    ASSERT_EQ(kept.GetHeight(), kHeight);
    const std::vector<uint32_t>& keptPixels = kept.GetFrame(0)->colours;

    for (int band = 0; band < kFaceCount; ++band) {
        const long now = BandInk(rendered, band);
        const long before = BandInk(keptPixels, band);
        // As much darkness as 800 black pixels. It catches a blank band, which would pass the next
        // check if the kept sample were blank as well.
        EXPECT_GT(now, 255L * 800) << "face " << band << " has too little ink";
        // A fifth either way: a kept value of 300000 accepts 240000 to 360000.
        EXPECT_NEAR(static_cast<double>(now), static_cast<double>(before), before * 0.2)
            << "face " << band << " differs from the kept sample; the new one is " << written;
    }
    // The big red text of the first band is red.
    bool red = false;
    for (int y = 0; y < kBandHeight && !red; ++y) {
        for (int x = 0; x < kWidth && !red; ++x) {
            const uint32_t p = rendered[static_cast<size_t>(y) * kWidth + x];
            // The grey text fails on red and the white ground on green. With the channels swapped
            // the text would be blue and fail too.
            red = ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 80;
        }
    }
    EXPECT_TRUE(red);
}

} // namespace
