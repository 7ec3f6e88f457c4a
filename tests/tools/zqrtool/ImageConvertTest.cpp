/*
 * Converts small random pictures to image records and .pps files and back, and checks that the
 * pixels survive or that the conversion is refused. Picture makes the input; RgbaToImageRecord
 * cuts it into frames, EncodePps writes the file, and the way back goes through LoadPps or, for a
 * whole file with an error text, through PpsFileToRgba. A record that was filled must be freed by
 * the test.
 */
#include "tools/zqrtool/ImageConvert.h"

#include "engine/resources/PpsCodec.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using zqrtool::RgbaImage;

RgbaImage Picture(uint32_t w, uint32_t h, bool partialAlpha, std::mt19937& rng)
{
    RgbaImage p;
    p.width = w;
    p.height = h;
    for (uint32_t i = 0; i < w * h; ++i) {
        // The remainder gives 0 to 4, so the shade is one of 0, 50, 100, 150 and 200. So few
        // colours leave room in an indexed image.
        const uint8_t shade = uint8_t(rng() % 5 * 50);
        // Without partial alpha about one pixel in four is fully transparent and the rest are
        // opaque; with it the value can be anything from 0 to 255.
        const uint8_t alpha = partialAlpha ? uint8_t(rng()) : (rng() % 4 == 0 ? 0 : 255);
        p.pixels.insert(p.pixels.end(), {shade, uint8_t(255 - shade), 7, alpha});
    }
    return p;
}

// A keyed-out pixel's colour is not kept by an indexed image.
void ClearKeyedColours(RgbaImage& p)
{
    for (size_t i = 0; i < p.pixels.size(); i += 4)
        if (p.pixels[i + 3] == 0)
            p.pixels[i] = p.pixels[i + 1] = p.pixels[i + 2] = 0;
}

TEST(ImageConvert, PngPicturesSurviveThePpsFileByEveryMethod)
{
    // A fixed seed gives the same pictures on each run, so a failure can be repeated.
    std::mt19937 rng(99);
    for (bool indexed : {false, true}) {
        for (bool partial : {false, true}) {
            const RgbaImage picture = Picture(6, 8, partial, rng);
            zqrtool::ConvertOptions options;
            options.indexed = indexed;
            // The frames are stacked from top to bottom: 8 rows in 2 frames give the height of 4
            // expected below.
            options.frames = 2;
            options.delays = {80, 120};
            ImageRecord record{};
            std::string error;
            ASSERT_TRUE(zqrtool::RgbaToImageRecord(picture, options, &record, &error)) << error;
            EXPECT_EQ(record.height, 4);
            EXPECT_EQ(record.frameCount, 2);
            for (int method : {1, 3, 4, 5, 6}) {
                SCOPED_TRACE(testing::Message() << "indexed " << indexed << " partial " << partial << " method "
                                                << method);
                const std::vector<uint8_t> file = EncodePps(record, nullptr, method);
                ImageRecord back{};
                ASSERT_NE(LoadPps(file.data(), file.size(), &back), 0u);
                RgbaImage out;
                ASSERT_TRUE(zqrtool::ImageRecordToRgba(back, &out, &error)) << error;
                RgbaImage want = picture;
                // In this case transparent pixels may come back in another colour, so both sides
                // are blanked there first. The other three combinations must match byte for byte.
                if (indexed && !partial) {
                    ClearKeyedColours(want);
                    ClearKeyedColours(out);
                }
                EXPECT_EQ(out.pixels, want.pixels);
                EXPECT_EQ(back.delays[1], 120u);
                FreeImageRecord(&back);
            }
            FreeImageRecord(&record);
        }
    }
}

TEST(ImageConvert, PpsFilesThatDoNotDecodeWholeAreRefusedWithTheReason)
{
    std::mt19937 rng(3);
    RgbaImage picture = Picture(6, 8, true, rng);
    zqrtool::ConvertOptions options;
    options.frames = 2;
    ImageRecord record{};
    std::string error;
    ASSERT_TRUE(zqrtool::RgbaToImageRecord(picture, options, &record, &error)) << error;
    std::vector<uint8_t> file = EncodePps(record, nullptr, 6);
    FreeImageRecord(&record);
    RgbaImage out;
    ASSERT_TRUE(zqrtool::PpsFileToRgba(file, &out, &error)) << error;
    EXPECT_EQ(out.height, 8u);

    // Kept because the message has to name both the length the header gives and the length that is
    // left.
    const size_t whole = file.size();
    file.resize(whole - 10); // into the last frame's planes
    EXPECT_FALSE(zqrtool::PpsFileToRgba(file, &out, &error));
    EXPECT_EQ(error, "the file is cut short: its header gives " + std::to_string(whole) +
                         " bytes, the file has " + std::to_string(whole - 10));
    // Forty equal letters hold no valid header, so the refusal gives a different reason than for a
    // file cut short.
    file.assign(40, 'x');
    EXPECT_FALSE(zqrtool::PpsFileToRgba(file, &out, &error));
    EXPECT_EQ(error, "not a .pps image");
}

TEST(ImageConvert, RefusesWhatDoesNotFit)
{
    std::mt19937 rng(1);
    RgbaImage picture = Picture(3, 5, false, rng);
    zqrtool::ConvertOptions options;
    options.frames = 2;  // 5 rows are not two frames
    ImageRecord record{};
    std::string error;
    EXPECT_FALSE(zqrtool::RgbaToImageRecord(picture, options, &record, &error));
    picture = Picture(20, 20, false, rng);
    // Gives each pixel a colour of its own from its byte offset. Pixel 63 has offset 252 and gets
    // red 252, green 0; pixel 64 has offset 256 and gets red 0, green 1.
    for (size_t i = 0; i < picture.pixels.size(); i += 4) {
        picture.pixels[i] = uint8_t(i);
        picture.pixels[i + 1] = uint8_t(i >> 8);
    }
    options.frames = 1;
    options.indexed = true;  // 400 colours
    EXPECT_FALSE(zqrtool::RgbaToImageRecord(picture, options, &record, &error));
    // After a refusal the record has no pixels, so there is nothing to free.
    EXPECT_EQ(record.pixels, nullptr);
}

}  // namespace
