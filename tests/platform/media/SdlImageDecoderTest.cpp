/*
 * Checks the SDL image decoder with small files held in memory: what good files decode to, and
 * which broken, mislabelled or oversized ones are refused. Decode hands the bytes and the format
 * claimed for them to the decoder instance, and the tests read the DecodedImage it fills. GIF,
 * BMP, TGA, ICO, PCX and TIFF files come from the shared image builders, while PNG and JPEG are
 * first written by SDL_image through Saved. Several tests overwrite single header bytes of a built
 * file, so their offsets depend on the exact layout the builders produce.
 */
#include "platform/ImageDecoder.h"

#include "tests/support/TestImages.h"
#include "platform/media/SystemMedia.h"

#include <gtest/gtest.h>

namespace {

using namespace testing_support;
using platform::DecodedImage;
using platform::ImageFormat;

// The size passed on is the vector's, so a file cut with resize ends for the decoder exactly where
// the test cut it. The format is only the caller's claim: bytes of another kind must make the call
// return false.
bool Decode(const std::vector<uint8_t>& bytes, ImageFormat format, DecodedImage& out)
{
    return platform::SdlImageDecoderInstance().Decode(bytes.data(), bytes.size(), format, out);
}

TEST(SdlImageDecoder, GifFramesWithDelays)
{
    const std::vector<Rgb> palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    // A frame lists its palette indices row by row, then its delay and its transparent index, -1
    // meaning none. In the second frame the last pixel, colours[5], has index 1 and so must come
    // out green.
    std::vector<GifFrame> frames = {{{0, 1, 2, 0, 1, 2}, 0, -1}, {{2, 2, 2, 1, 1, 1}, 12, -1}};
    DecodedImage image;
    ASSERT_TRUE(Decode(MakeGif(3, 2, palette, frames), ImageFormat::Gif, image));
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    ASSERT_EQ(image.frames.size(), 2u);
    EXPECT_EQ(image.frames[0].delayHundredths, 0u);
    EXPECT_EQ(image.frames[1].delayHundredths, 12u);
    // Masking off the alpha byte leaves red in the high byte, so palette entry {255, 0, 0} reads
    // as 0xFF0000.
    EXPECT_EQ(image.frames[0].colours[0] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(image.frames[0].colours[1] & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(image.frames[1].colours[0] & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(image.frames[1].colours[5] & 0xFFFFFF, 0x00FF00u);
}

TEST(SdlImageDecoder, SingleFrameGifKeepsItsPaletteAndTransparentIndex)
{
    const std::vector<Rgb> palette = {{10, 20, 30}, {40, 50, 60}};
    DecodedImage image;
    ASSERT_TRUE(Decode(MakeGif(2, 2, palette, {{{0, 1, 1, 0}, 0, 1}}), ImageFormat::Gif, image));
    ASSERT_EQ(image.frames.size(), 1u);
    // At least two entries, not exactly two: the builder writes a full 256-entry colour table (768
    // bytes) whatever the number of colours it is given.
    ASSERT_GE(image.palette.size(), 2u);
    EXPECT_EQ(image.palette[1].red, 40);
    EXPECT_EQ(image.palette[1].blue, 60);
    EXPECT_TRUE(image.transparent);
    EXPECT_EQ(image.transIndex, 1);
    EXPECT_EQ(image.frames[0].indices, (std::vector<uint16_t>{0, 1, 1, 0}));
}

TEST(SdlImageDecoder, TrueColourFormats)
{
    const std::vector<uint32_t> rgb = {0x102030, 0x405060, 0x708090, 0xA0B0C0};
    const std::vector<uint32_t> argb = {0xFF102030, 0x80405060, 0x00708090, 0xFFA0B0C0};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        ImageFormat format;
        bool alpha;
        bool maskOnly;  // the library takes an icon's transparency from its mask alone
    } cases[] = {
        {"bmp", MakeBmp(2, 2, rgb), ImageFormat::Bmp, false, false},
        {"tga", MakeTga(2, 2, argb), ImageFormat::Tga, true, false},
        {"ico", MakeIco(2, 2, argb), ImageFormat::Ico, true, true},
    };
    for (const Case& c : cases) {
        DecodedImage image;
        ASSERT_TRUE(Decode(c.bytes, c.format, image)) << c.name;
        EXPECT_EQ(image.width, 2) << c.name;
        EXPECT_TRUE(image.palette.empty()) << c.name;
        EXPECT_EQ(image.alphaValid, c.alpha) << c.name;
        ASSERT_EQ(image.frames.size(), 1u);
        for (size_t i = 0; i < 4; ++i) {
            // Without alpha the pixel must come back opaque: 0x102030 becomes 0xFF102030. With
            // alpha the stored value is expected unchanged, so the TGA keeps 0x80405060.
            uint32_t want = c.alpha ? argb[i] : (rgb[i] | 0xFF000000u);
            // An icon's mask knows only shown or hidden. The half-transparent 0x80405060 therefore
            // turns into 0xFF405060, while 0x00708090 keeps its alpha of 0.
            if (c.maskOnly)
                want = (argb[i] >> 24) == 0 ? (argb[i] & 0xFFFFFF) : (argb[i] | 0xFF000000u);
            EXPECT_EQ(image.frames[0].colours[i], want) << c.name << " pixel " << i;
        }
    }
}

TEST(SdlImageDecoder, PalettePcxAndGreyTiff)
{
    DecodedImage pcx;
    ASSERT_TRUE(Decode(MakePcx(3, 1, {{1, 2, 3}, {200, 100, 50}}, {1, 0, 1}), ImageFormat::Pcx, pcx));
    ASSERT_EQ(pcx.frames.size(), 1u);
    // The first pixel has index 1, palette entry {200, 100, 50}, which is C8, 64 and 32 in hex;
    // the second has index 0.
    EXPECT_EQ(pcx.frames[0].colours[0] & 0xFFFFFF, 0xC86432u);
    EXPECT_EQ(pcx.frames[0].colours[1] & 0xFFFFFF, 0x010203u);

    DecodedImage tif;
    ASSERT_TRUE(Decode(MakeGreyTiff(2, 1, {0, 255}), ImageFormat::Tif, tif));
    EXPECT_EQ(tif.frames[0].colours[0] & 0xFFFFFF, 0u);
    EXPECT_EQ(tif.frames[0].colours[1] & 0xFFFFFF, 0xFFFFFFu);
}

TEST(SdlImageDecoder, UnsupportedAndBrokenInputFailCleanly)
{
    const std::vector<uint8_t> junk = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // The same twelve bytes are tried under each listed format, with a fresh image each time, so a
    // frame left behind by a failed decode would show.
    for (ImageFormat f : {ImageFormat::Wbmp, ImageFormat::Wmf, ImageFormat::Mng, ImageFormat::Png,
                          ImageFormat::Jpg, ImageFormat::Gif, ImageFormat::Bmp, ImageFormat::Tif}) {
        DecodedImage image;
        EXPECT_FALSE(Decode(junk, f, image)) << int(f);
        EXPECT_TRUE(image.frames.empty());
    }
    DecodedImage image;
    EXPECT_FALSE(platform::SdlImageDecoderInstance().Decode(nullptr, 0, ImageFormat::Png, image));
    // A GIF cut short after its header.
    std::vector<uint8_t> gif = MakeGif(4, 4, {{1, 1, 1}}, {{std::vector<uint8_t>(16, 0), 5, -1}});
    // Twenty bytes hold the 13 bytes of header and logical screen and only seven of the colour
    // table, so the data ends before any frame.
    gif.resize(20);
    EXPECT_FALSE(Decode(gif, ImageFormat::Gif, image));
}

TEST(SdlImageDecoder, GifsWhoseBlocksCannotBeFollowedAreRefused)
{
    // A stray byte stops the block walk after the logical screen, while the library would skip
    // it and decode a 65535 x 41462 frame behind it.
    const std::vector<uint8_t> strayByte = {
        0x31, 0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0xff, 0x00, 0x00, 0x00, 0x2c, 0x2c, 0x76, 0x32, 0x00, 0x2c,
        0x2c, 0xf6, 0x28, 0x06, 0xeb, 0x3d, 0xec, 0x06, 0x76, 0x34, 0x00, 0x2c, 0x41, 0x2c, 0xff, 0xff, 0xff,
        0xff, 0xf7, 0x06, 0x76, 0x32, 0x00, 0x2c, 0x2c, 0x7e, 0xd5, 0x28, 0x06, 0xeb, 0x3d, 0xec, 0x70, 0x00,
        0x25, 0xff};
    DecodedImage image;
    // The file handed over starts at the table's second byte; the first one does not belong to it.
    EXPECT_FALSE(Decode(std::vector<uint8_t>(strayByte.begin() + 1, strayByte.end()), ImageFormat::Gif, image));
    // A first frame larger than its screen with an LZW code size of 0.
    std::vector<uint8_t> gif = MakeGif(2, 2, {{1, 1, 1}}, {{{0, 1, 1, 0}, 0, -1}, {{1, 1, 1, 1}, 0, -1}});
    // The first image descriptor follows 13 bytes of header and screen, 768 of colour table and 8
    // of graphic control extension. From there, byte 5 is the low byte of the frame width and byte
    // 10, just after the descriptor, the LZW code size.
    const size_t descriptor = 13 + 768 + 8;
    gif[descriptor + 5] = 40;
    gif[descriptor + 10] = 0;
    EXPECT_FALSE(Decode(gif, ImageFormat::Gif, image));
    EXPECT_TRUE(image.frames.empty());
}

// The fuzzer's GIFs that the block walk followed but the library reads otherwise: one
// whose first frame's data goes on after its pixels (the library reads the rest as
// blocks and finds a frame 65413 pixels wide in it: 4 GB), and one whose code stream
// starts with no literal (the library frees an address it never allocated).
TEST(SdlImageDecoder, GifsTheLibraryWouldReadOtherwiseAreRefused)
{
    const std::vector<uint8_t> hidden = {
        0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff,
        0xff, 0xff, 0x21, 0xf9, 0x04, 0x00, 0x0a, 0x00, 0xf9, 0x04, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x2c, 0x00,
        0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x0a, 0x00, 0x2c, 0x00, 0x00,
        0x00, 0x00, 0x85, 0xff, 0xff, 0xff, 0x07, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};
    const std::vector<uint8_t> badFree = {
        0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x3a, 0x00, 0x01, 0x70, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00,
        0xff, 0xfd, 0xff, 0x21, 0xf9, 0x04, 0x2d, 0x0a, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00,
        0x01, 0x00, 0x8a, 0x00, 0x02, 0x02, 0x04, 0x48, 0xd6, 0x32, 0xfb, 0x00, 0x3b};
    for (const auto* gif : {&hidden, &badFree}) {
        DecodedImage image;
        EXPECT_FALSE(Decode(*gif, ImageFormat::Gif, image));
        EXPECT_TRUE(image.frames.empty());
    }
}

TEST(SdlImageDecoder, HugeDeclaredSizesAreRefusedBeforeDecoding)
{
    // A logical screen of 65535 x 65535 around a 1 x 1 frame.
    std::vector<uint8_t> gif = MakeGif(1, 1, {{1, 1, 1}}, {{{0}, 0, -1}});
    // Bytes 6 to 9 are the screen's width and height, two little-endian bytes each.
    gif[6] = gif[7] = gif[8] = gif[9] = 0xFF;
    DecodedImage image;
    EXPECT_FALSE(Decode(gif, ImageFormat::Gif, image));
    std::vector<uint8_t> tga = MakeTga(1, 1, {0xFF000000});
    // In a TGA header, bytes 12 to 15 hold width and height in the same way.
    tga[12] = tga[13] = tga[14] = tga[15] = 0xFF;
    EXPECT_FALSE(Decode(tga, ImageFormat::Tga, image));
    std::vector<uint8_t> bmp = MakeBmp(1, 1, {0});
    // Byte 21 is the top byte of the 32-bit width at offset 18, so a width of 1 becomes
    // 0x7F000001.
    bmp[21] = 0x7F;  // width 2^30 and more
    EXPECT_FALSE(Decode(bmp, ImageFormat::Bmp, image));
    // Within the limit the same files decode.
    EXPECT_TRUE(Decode(MakeTga(1, 1, {0xFF000000}), ImageFormat::Tga, image));
}

}  // namespace

#include <SDL.h>
#include <SDL_image.h>

namespace {

// The bytes of a surface saved by SDL_image's PNG or JPEG writer.
std::vector<uint8_t> Saved(SDL_Surface* surface, bool png)
{
    // The memory stream cannot grow, so 64 KB is the most a saved picture may take; an 8 x 8 one
    // needs far less.
    std::vector<uint8_t> bytes(1 << 16);
    SDL_RWops* rw = SDL_RWFromMem(bytes.data(), int(bytes.size()));
    // The 0 after rw tells the writer not to close the stream, whose position is still read below.
    const int result = png ? IMG_SavePNG_RW(surface, rw, 0) : IMG_SaveJPG_RW(surface, rw, 0, 95);
    // The position after writing is the file's length. A failed save gives an empty vector, which
    // the caller must check for.
    bytes.resize(result == 0 ? size_t(SDL_RWtell(rw)) : 0);
    SDL_RWclose(rw);
    return bytes;
}

TEST(SdlImageDecoder, PngWithAlphaAndJpeg)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    // Rows 0 to 3 become red with alpha 0x80, rows 4 to 7 opaque blue. A row is 8 x 4 = 32 bytes
    // without padding, so the pixels can be filled as one array.
    for (int i = 0; i < 64; ++i)
        static_cast<uint32_t*>(s->pixels)[i] = i < 32 ? 0x80FF0000u : 0xFF0000FFu;
    const std::vector<uint8_t> png = Saved(s, true);
    const std::vector<uint8_t> jpg = Saved(s, false);
    SDL_FreeSurface(s);
    ASSERT_FALSE(png.empty());
    ASSERT_FALSE(jpg.empty());

    DecodedImage image;
    ASSERT_TRUE(Decode(png, ImageFormat::Png, image));
    EXPECT_TRUE(image.AlphaIsValid());
    EXPECT_EQ(image.GetPixelColor(0, 0, 0), 0xFF0000u);
    EXPECT_EQ(image.AlphaGet(0, 0, 0), 0x80);
    EXPECT_EQ(image.GetPixelColor(0, 7, 7), 0x0000FFu);
    EXPECT_EQ(image.GetPixelColor(0, 8, 0), 0u);  // outside reads as zero

    ASSERT_TRUE(Decode(jpg, ImageFormat::Jpg, image));
    EXPECT_FALSE(image.AlphaIsValid());
    EXPECT_EQ(image.GetWidth(), 8);
    // JPEG is lossy, so the colour is only bounded. The red must also stay near full strength: had
    // the alpha of 0x80 darkened it, it would fall below 0xE0.
    const uint32_t top = image.GetPixelColor(0, 3, 0);
    EXPECT_GT(top >> 16, 0xE0u);        // mostly red
    EXPECT_LT(top & 0xFF, 0x30u);
    // A PNG is not read as a JPEG.
    EXPECT_FALSE(Decode(png, ImageFormat::Jpg, image));
}

}  // namespace
