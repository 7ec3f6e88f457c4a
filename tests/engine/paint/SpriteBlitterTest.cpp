/*
 * Draws small hand-made sprites onto 32-bit canvases in memory and compares the result with exact
 * pixels, stored CRCs and the blitter's own plain loops. TestImage and Canvas own the memory,
 * while the records and surfaces handed to the blitter only point into it, so both must outlive
 * the call. Placed builds a draw record and Draw passes a copy of it on to DrawSprite. The scene
 * tests turn a row of kScenes into a sprite over a fixed background, checksum the canvas, and then
 * repeat the drawing piece by piece. The final test switches fast paths and SIMD levels through
 * free functions, so it has to put those settings back before other tests run.
 */
#include "engine/paint/SpriteBlitter.h"

#include "engine/paint/BlitLoops.h"
#include "engine/core/EngineLog.h"
#include "platform/Clock.h"
#include "tests/support/TempFolder.h"
#include "tools/zqrtool/PngFile.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <climits>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// ---- fixtures ----

// An image record over storage the test owns.
struct TestImage {
    // The record points into these two vectors. Moving a TestImage keeps those pointers valid
    // because the buffers move along; copying leaves the copy's record aimed at the original's
    // buffers until it is pointed at its own.
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> palette;
    ImageRecord record{};

    // Each uint32_t is one pixel with alpha in the top byte. The pixels are copied as raw bytes in
    // the machine's own order, and the record's palette stays null.
    static TestImage Bits32(int w, int h, const std::vector<uint32_t>& px, uint32_t flags, int frames = 1)
    {
        TestImage t;
        t.pixels.resize(px.size() * 4);
        std::memcpy(t.pixels.data(), px.data(), t.pixels.size());
        t.Fill(w, h, flags, frames);
        return t;
    }

    // With withAlpha each pixel takes two bytes, index first and alpha second, so px needs twice
    // as many entries. The key flag is set in both forms; a caller that wants no key passes 256,
    // which no byte index can equal.
    static TestImage Indexed(int w, int h, const std::vector<uint8_t>& px, bool withAlpha, uint32_t key,
                             int frames = 1)
    {
        TestImage t;
        t.pixels = px;
        for (int i = 0; i < 256; ++i) {  // index i: red i, green 255 - i, blue i / 2
            t.palette.push_back(uint8_t(i));
            t.palette.push_back(uint8_t(255 - i));
            t.palette.push_back(uint8_t(i / 2));
        }
        // Fill comes after the pixel vector has its final contents, since it stores that vector's
        // address and size.
        t.Fill(w, h, IMAGE_FLAG_PALETTE | (withAlpha ? IMAGE_FLAG_ALPHA : 0) | IMAGE_FLAG_KEY, frames);
        t.record.palette = t.palette.data();
        t.record.paletteCount = 256;
        t.record.colourKey = key;
        return t;
    }

    // The height is that of one frame, while byteSize covers all frames. Width, height and frame
    // count are cut to 16 bits, so 90000 rows have to be given as 3 frames of 30000.
    void Fill(int w, int h, uint32_t flags, int frames)
    {
        record.width = uint16_t(w);
        record.height = uint16_t(h);
        record.pixels = pixels.data();
        record.byteSize = uint32_t(pixels.size());
        record.frameCount = uint16_t(frames);
        record.flags = flags;
        // One frame per row stacks the frames downwards: frame n starts at source row n x h.
        record.framesPerRow = 1;
    }
};

// The pixel value of palette entry i of TestImage::Indexed, alpha a.
uint32_t PaletteColour(int i, uint32_t a = 255)
{
    // Entry 10 with alpha 255 gives 0xFF0AF505: red 10, green 245, blue 5.
    return a << 24 | uint32_t(i) << 16 | uint32_t(255 - i) << 8 | uint32_t(i / 2);
}

// A row-by-row pixel buffer without padding. The default fill of 0 lets tests take a nonzero pixel
// as one that was drawn.
struct Canvas {
    int width;
    int height;
    std::vector<uint32_t> px;

    Canvas(int w, int h, uint32_t fill = 0) : width(w), height(h), px(size_t(w) * size_t(h), fill) {}
    // The surface borrows px, so it has to be taken again after px is replaced or resized; Draw
    // takes a new one on each call.
    SpriteSurface Surface() { return SpriteSurface{px.data(), width, height, 4, kNoColour}; }
    // No range check: x and y must lie on the canvas.
    uint32_t& At(int x, int y) { return px[size_t(y) * size_t(width) + size_t(x)]; }
};

// Position equals centre here, which leaves the clip rectangle unshifted. The half diagonal starts
// at 0 and is filled in by the blitter when it needs it.
SpriteDrawRecord Placed(int cx, int cy, int w, int h, double angle = 0.0, uint32_t flags = 0)
{
    SpriteDrawRecord r{};
    r.angle = angle;
    r.centreX = cx;
    r.centreY = cy;
    r.positionX = cx;
    r.positionY = cy;
    r.width = w;
    r.height = h;
    r.flags = flags;
    return r;
}

// The record is taken by value, so what DrawSprite writes into it is lost to the caller. Tests
// that look at the record afterwards call DrawSprite themselves.
void Draw(Canvas& c, SpriteDrawRecord r, const TestImage& img, double alpha = 1.0, uint32_t matte = kNoColour,
          int sourceY = 0, int sourceHeight = -1)
{
    // The default of -1 means one whole frame. A plain 0 could not serve as the marker because it
    // is a real, empty height.
    const int sh = sourceHeight < 0 ? img.record.height : sourceHeight;
    SpriteSurface s = c.Surface();
    DrawSprite(s, r, img.record, 0, sourceY, img.record.width, sh, alpha, matte);
}

// Channels are not masked: a value above 255 would spill into the channel above it. The scene
// formulas stay below that, for example 71 x 3 = 213 for the background's red.
uint32_t Pixel(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return a << 24 | r << 16 | g << 8 | b;
}

// ---- review pictures ----

// Each pixel is shown as a zoom x zoom block.
void WritePng(const std::string& path, int w, int h, const std::vector<uint32_t>& px, int zoom = 3)
{
    std::vector<uint32_t> shown(size_t(w * zoom) * size_t(h * zoom));
    for (int y = 0; y < h * zoom; ++y) {
        for (int x = 0; x < w * zoom; ++x) {
            const uint32_t p = px[size_t(y / zoom) * size_t(w) + size_t(x / zoom)];
            // shown over a grey checker by the pixel's alpha byte
            const uint32_t a = p >> 24, back = ((x / 6 + y / 6) % 2) ? 0x99 : 0x66;
            // The picture itself is fully opaque; the sprite's alpha only decides how much of the
            // checker shows. Alpha 0 gives plain 0x99 or 0x66 whatever colour the pixel holds, so
            // hidden colours do not appear here although the CRC counts them.
            uint32_t out = 0xFF000000u;
            for (int shift : {16, 8, 0})
                out |= ((((p >> shift) & 255) * a + back * (255 - a)) / 255) << shift;
            shown[size_t(y) * size_t(w * zoom) + size_t(x)] = out;
        }
    }
    const std::vector<uint8_t> png =
        zqrtool::EncodePng(zqrtool::ArgbToRgba(shown.data(), uint32_t(w * zoom), uint32_t(h * zoom)));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

// Runs over the pixels' bytes in memory, alpha included, so the stored values depend on the
// machine's byte order as well as on each pixel.
uint32_t Crc(const std::vector<uint32_t>& px)
{
    return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(px.data()), uInt(px.size() * 4)));
}

// ---- the fixed scene of the CRC table ----

constexpr int kSceneW = 72;
// The scene size, the background and the sprite formulas all feed the stored CRCs; changing one of
// them means new values in kScenes.
constexpr int kSceneH = 56;

// Background: bands of destination alpha 255, 0 and 140 under a colour gradient and a grid.
Canvas Background()
{
    Canvas c(kSceneW, kSceneH);
    for (int y = 0; y < kSceneH; ++y) {
        for (int x = 0; x < kSceneW; ++x) {
            // The 41-wide scenes cover columns 9 to 49 and so reach all three bands; this
            // exercises blending onto opaque, clear and half-clear pixels in one draw.
            const uint32_t a = x < 24 ? 255 : (x < 48 ? 0 : 140);
            const bool grid = (x % 8 == 0) || (y % 8 == 0);
            c.At(x, y) = grid ? Pixel(a, 40, 40, 40) : Pixel(a, uint32_t(x * 3), uint32_t(y * 4), 200);
        }
    }
    return c;
}

// A 29 x 23 sprite: a disc with soft edge, a transparent hole and hue bands.
constexpr int kSpriteW = 29;
// Odd sizes put the disc's centre on a real pixel, (14, 11), and make the (w + 1) / 2 rounding of
// the placement matter.
constexpr int kSpriteH = 23;

// The order of the tests counts: hole first, then everything beyond 12, then the soft ring between
// 9 and 12.
uint32_t SpriteAlpha(int x, int y)
{
    const double dx = x - 14.0, dy = y - 11.0, d = std::sqrt(dx * dx + dy * dy);
    if (d < 3.0)
        return 0;  // hole
    if (d > 12.0)
        return x < 4 ? 255 : 0;  // opaque strip on the left, clear corners elsewhere
    // At distance 10 the alpha is 175 and at 12 it is 15. Beyond about 12.19 the formula would go
    // negative, which must not be converted to unsigned; the return above for distances over 12
    // prevents that.
    return d > 9.0 ? uint32_t(255 - (d - 9.0) * 80) : 255;
}

std::vector<uint32_t> SpritePixels(bool withAlpha)
{
    std::vector<uint32_t> px;
    for (int y = 0; y < kSpriteH; ++y) {
        for (int x = 0; x < kSpriteW; ++x) {
            uint32_t a = SpriteAlpha(x, y);
            // The opaque and keyed kinds need hard edges, so any partial alpha becomes 255 and
            // only the hole and the clear corners stay 0.
            if (!withAlpha)
                a = a ? 255 : 0;
            // Clear pixels still carry a colour. The unkeyed copy writes it to the canvas, so a
            // loop that drops or alters it changes the CRC.
            px.push_back(Pixel(a, uint32_t(x * 8 + 20), y < 8 ? 230 : 60, uint32_t(y * 10)));
        }
    }
    return px;
}

// Indexed twin of the sprite: index from the position, key index 7 where the alpha is 0.
std::vector<uint8_t> SpriteIndexes(bool withAlpha)
{
    std::vector<uint8_t> px;
    for (int y = 0; y < kSpriteH; ++y) {
        for (int x = 0; x < kSpriteW; ++x) {
            const uint32_t a = SpriteAlpha(x, y);
            // The other indexes run from 40 to 40 + 28 x 6 + 3 x 3 = 217. They never reach 7 and
            // never overflow the byte, so the key marks exactly the clear pixels.
            px.push_back(a == 0 ? 7 : uint8_t(40 + x * 6 + (y / 6) * 3));
            if (withAlpha)
                px.push_back(uint8_t(a == 0 ? 255 : a));  // the key wins over a full alpha byte
        }
    }
    return px;
}

// One row of the golden table: how to draw the sprite and the checksum of the whole canvas
// afterwards, background included. The name only serves the failure messages.
struct SceneCase {
    const char* name;
    int kind;  // 0: 32-bit opaque, 1: 32-bit keyed, 2: 32-bit alpha, 3: indexed, 4: indexed with alpha
    double angle;
    uint32_t flags;
    double alpha;
    uint32_t matte;
    int w, h;  // destination size (0: the sprite's)
    uint32_t crc;
};

// Kinds 0 and 1 have identical pixels and differ only in the key flag, so a difference between
// their plain scenes comes from the handling of alpha 0. The default branch serves kind 4.
TestImage SceneImage(int kind)
{
    switch (kind) {
    case 0:
        return TestImage::Bits32(kSpriteW, kSpriteH, SpritePixels(false), 0);
    case 1:
        return TestImage::Bits32(kSpriteW, kSpriteH, SpritePixels(false), IMAGE_FLAG_KEY);
    case 2:
        return TestImage::Bits32(kSpriteW, kSpriteH, SpritePixels(true), IMAGE_FLAG_ALPHA | IMAGE_FLAG_KEY);
    case 3:
        return TestImage::Indexed(kSpriteW, kSpriteH, SpriteIndexes(false), false, 7);
    default:
        return TestImage::Indexed(kSpriteW, kSpriteH, SpriteIndexes(true), true, 7);
    }
}

// Starts from a new background and a new image on each call, so no scene depends on the one drawn
// before it.
Canvas RenderScene(const SceneCase& c)
{
    Canvas canvas = Background();
    const TestImage img = SceneImage(c.kind);
    // Centred left of the middle so the sprite crosses the three alpha bands and the left edge.
    SpriteDrawRecord r = Placed(30, 26, c.w ? c.w : kSpriteW, c.h ? c.h : kSpriteH, c.angle, c.flags);
    Draw(canvas, r, img, c.alpha, c.matte);
    return canvas;
}

constexpr uint32_t kWhiteMatte = 0x80FFFFFF;  // threshold 128 over white
constexpr uint32_t kRedMatte = 0x400000FF;    // threshold 64 over red

// clang-format off
const SceneCase kScenes[] = {
    {"BlitCopyRows",                  0,   0.0, 0,                      1.0, kNoColour,   0,  0, 0x0E203DC7u},
    {"BlitOpaque",                    1,   0.0, 0,                      1.0, kNoColour,   0,  0, 0xF695431Au},
    {"BlitOpaqueHalf",                1,   0.0, 0,                      0.5, kNoColour,   0,  0, 0x7E66CF3Eu},
    {"BlitOpaqueMatte",               1,   0.0, 0,                      0.5, kRedMatte,   0,  0, 0xEDCCDF3Au},
    {"BlitOpaqueRotated",             1,  30.0, 0,                      1.0, kNoColour,   0,  0, 0x27CA664Fu},
    {"BlitAlpha",                     2,   0.0, 0,                      1.0, kNoColour,   0,  0, 0x641B9F36u},
    {"BlitAlphaFaded",                2,   0.0, 0,                      0.6, kNoColour,   0,  0, 0xB329701Cu},
    {"BlitAlphaMatte",                2,   0.0, 0,                      1.0, kWhiteMatte, 0,  0, 0xF9BCD73Au},
    {"BlitAlphaOntoOpaque",           2,   0.0, OBJ_FLAG_ONTO_OPAQUE,   0.8, kNoColour,   0,  0, 0x6239409Fu},
    {"BlitAlphaRotated",              2,  30.0, 0,                      1.0, kNoColour,   0,  0, 0x861B9CEDu},
    {"BlitSmoothRotated",             2,  30.0, OBJ_FLAG_SMOOTH_ROTATE, 1.0, kNoColour,   0,  0, 0x83F7346Fu},
    {"InvertRotated",                 1, -20.0, OBJ_FLAG_INVERT,        1.0, kNoColour,   0,  0, 0x10B106C3u},
    {"ScaleNearest",                  2,   0.0, 0,                      1.0, kNoColour,  41, 31, 0xE3291F28u},
    {"ScaleBilinear",                 2,   0.0, OBJ_FLAG_SMOOTH_SCALE,  1.0, kNoColour,  41, 31, 0x8FCB9D2Bu},
    {"BlitIndexed",                   3,   0.0, 0,                      1.0, kNoColour,   0,  0, 0x773B9160u},
    {"BlitIndexedRotated",            3,  45.0, 0,                      0.7, kNoColour,   0,  0, 0x38439E67u},
    {"BlitIndexedSmoothRotated",      3,  45.0, OBJ_FLAG_SMOOTH_ROTATE, 1.0, kNoColour,   0,  0, 0xB87B1E76u},
    {"BlitIndexedAlpha",              4,   0.0, 0,                      1.0, kNoColour,   0,  0, 0xA1821A22u},
    {"BlitIndexedAlphaOntoOpaque",    4,   0.0, OBJ_FLAG_ONTO_OPAQUE,   1.0, kNoColour,   0,  0, 0x09A13410u},
    {"BlitIndexedAlphaRotated",       4, 120.0, 0,                      1.0, kWhiteMatte, 0,  0, 0x376664E6u},
    {"BlitIndexedAlphaSmoothRotated", 4, 120.0, OBJ_FLAG_SMOOTH_ROTATE, 1.0, kNoColour,   0,  0, 0xE37861E5u},
    {"InvertIndexedRotated",          4,   0.0, OBJ_FLAG_INVERT,        1.0, kNoColour,  35, 20, 0xACD33677u},
};
// clang-format on

}  // namespace

// ---- exact pixels ----

TEST(SpriteBlitterTest, UnturnedFiveByFiveCoversSevenToEleven)
{
    const TestImage img = TestImage::Bits32(5, 5, std::vector<uint32_t>(25, Pixel(255, 1, 2, 3)), 0);
    Canvas c(20, 20);
    SpriteDrawRecord r = Placed(10, 10, 5, 5);
    // Left and top are centre - (size + 1) / 2, here 10 - 3 = 7. Right and bottom are exclusive,
    // so 12 means that 11 is the last pixel.
    EXPECT_EQ(GetSpriteBounds(r), (SpriteRect{7, 7, 12, 12}));
    Draw(c, r, img);
    // The source has no zero pixel and the canvas starts at 0, so this checks both that the square
    // is full and that nothing lies outside it.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(c.At(x, y) != 0, x >= 7 && x <= 11 && y >= 7 && y <= 11) << x << "," << y;
}

TEST(SpriteBlitterTest, TurnedBoundsUseTheHalfDiagonalSquare)
{
    SpriteDrawRecord r = Placed(200, 100, 100, 50, 30.0);
    // Half of the diagonal of 100 x 50 is 55.9, cut to 55, and the square reaches that far from
    // the centre: 200 - 55 = 145 and 200 + 55 = 255. The angle itself does not enter the size.
    EXPECT_EQ(GetSpriteBounds(r), (SpriteRect{145, 45, 255, 155}));
    EXPECT_EQ(r.halfDiagonal, 55);
    r.halfDiagonal = 10;  // a known half diagonal is kept
    // The call before stored 55 in the record, and a stored value wins over the width and height.
    // A record that is resized after such a call therefore keeps its old square.
    EXPECT_EQ(GetSpriteBounds(r), (SpriteRect{190, 90, 210, 110}));
}

TEST(SpriteBlitterTest, NinetyDegreesTurnsCounterClockwise)
{
    // The red value is the pixel's own index, so a wrong read can be told from the number: (3, 3)
    // is 18 and (4, 3) is 19.
    std::vector<uint32_t> px;
    for (int i = 0; i < 25; ++i)
        px.push_back(Pixel(255, uint32_t(i), 0, 0));
    const TestImage img = TestImage::Bits32(5, 5, px, 0);
    Canvas c(20, 20);
    Draw(c, Placed(10, 10, 5, 5, 90.0), img);
    auto src = [&](int x, int y) { return px[size_t(y * 5 + x)]; };
    EXPECT_EQ(c.At(10, 10), src(3, 3));  // the centre pixel of an odd size is (w + 1) / 2
    EXPECT_EQ(c.At(11, 10), src(3, 4));  // right of the centre <- below the centre
    EXPECT_EQ(c.At(10, 9), src(4, 3));   // above the centre <- right of the centre
    EXPECT_EQ(c.At(9, 10), src(3, 2));   // left <- above
}

TEST(SpriteBlitterTest, HalfDegreeDrawsOpaqueUnturnedButAlphaTurned)
{
    std::vector<uint32_t> px;
    for (int i = 0; i < 24; ++i)
        px.push_back(Pixel(255, uint32_t(i * 9), 7, 7));
    const TestImage opaque = TestImage::Bits32(6, 4, px, 0);
    Canvas straight(16, 16), half(16, 16);
    Draw(straight, Placed(8, 8, 6, 4, 0.0), opaque);
    Draw(half, Placed(8, 8, 6, 4, 0.5), opaque);
    // For an image without flags half a degree must count as no turn, giving the same pixels as
    // angle 0.
    EXPECT_EQ(straight.px, half.px);

    const TestImage alpha = TestImage::Bits32(6, 4, px, IMAGE_FLAG_ALPHA);
    // Opaque black underneath makes the blended result depend on the source pixel alone.
    Canvas turned(16, 16, Pixel(255, 0, 0, 0));
    // The pixel read is number 21 with red 189. Drawn unturned, (9, 8) would read column 4, row 2,
    // with red 144, so the check tells the two paths apart. Weight 255 then gives 189 x 255 >> 8 =
    // 188.
    Draw(turned, Placed(8, 8, 6, 4, 0.5), alpha);
    // cos 1023, sin 8: right of the centre, (u, v) = (1, 0) reads source (3 + 0, 2 + 1)
    EXPECT_EQ(turned.At(9, 8), BlendColour(px[3 * 6 + 3], 0, 255) | 0xFF000000);
}

TEST(SpriteBlitterTest, NearestScalingMapsThreeColumnsToFive)
{
    const std::vector<uint32_t> px = {Pixel(255, 10, 0, 0), Pixel(255, 20, 0, 0), Pixel(255, 30, 0, 0)};
    const TestImage img = TestImage::Bits32(3, 1, px, 0);
    Canvas c(5, 1);
    // A 5 x 1 sprite centred on (3, 1) starts at (0, 0) and fills the canvas exactly.
    Draw(c, Placed(3, 1, 5, 1), img);
    // Column 1 already takes the second source pixel, unlike in the truncating indexed scaler
    // below. The two scalers have different rules and cannot share one expected list.
    EXPECT_EQ(c.px, (std::vector<uint32_t>{px[0], px[1], px[1], px[2], px[2]}));

    // The direct call must give the same five pixels as the drawing above, so the helper and
    // DrawSprite cannot drift apart in their rounding.
    auto resampled = ResampleImageRegion(img.pixels.data(), 3, 1, 0, 0, 3, 1, 5, 1);
    ASSERT_TRUE(resampled);
    const uint32_t* r = reinterpret_cast<const uint32_t*>(resampled.get());
    EXPECT_EQ(std::vector<uint32_t>(r, r + 5), c.px);
    // A destination without width yields an empty result, not an empty buffer, so callers have to
    // test it before reading.
    EXPECT_FALSE(ResampleImageRegion(img.pixels.data(), 3, 1, 0, 0, 3, 1, 0, 1));
    EXPECT_FALSE(ResampleImageRegion(img.pixels.data(), 3, 1, 1, 0, 3, 1, 5, 1));  // past the row

    // The indexed scaler steps sw x 1024 / dw: columns 0, 0, 1, 1, 2.
    const uint8_t idx[] = {4, 5, 6};
    // The step is 3 x 1024 / 5 = 614. The positions 0, 614, 1228, 1842 and 2456 shifted right by
    // 10 give the columns listed above.
    auto scaled = ScaleIndexedRegion(idx, 3, 1, 0, 0, 3, 1, 5, 1, 0);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(std::vector<uint8_t>(scaled.get(), scaled.get() + 5), (std::vector<uint8_t>{4, 4, 5, 5, 6}));
    EXPECT_FALSE(ScaleIndexedRegion(idx, 3, 1, 0, 0, 3, 1, 5, 0, 0));
    // Regions outside the array's rows or columns, and results over the pixel budget, are refused.
    EXPECT_FALSE(ScaleIndexedRegion(idx, 3, 1, 0, 0, 3, 2, 5, 1, 0));
    EXPECT_FALSE(ScaleIndexedRegion(idx, 3, 1, 0, 1, 3, 1, 5, 1, 0));
    EXPECT_FALSE(ScaleIndexedRegion(idx, 3, 1, 1, 0, 3, 1, 5, 1, 0));
    // 2 to the power of 30 pixels still fits a signed 32-bit product, so it is the budget that has
    // to refuse this one, not an overflow.
    EXPECT_FALSE(ScaleIndexedRegion(idx, 3, 1, 0, 0, 3, 1, 1 << 15, 1 << 15, 0));
    EXPECT_FALSE(ResampleImageRegion(img.pixels.data(), 3, 1, 0, 0, 3, 1, 1 << 14, 1 << 14));
}

TEST(SpriteBlitterTest, BlendsFollowTheEightBitArithmetic)
{
    struct Case {
        const char* what;
        uint32_t flags;
        uint32_t source;
        uint32_t dest;
        double alpha;
        uint32_t matte;
        uint32_t expected;
    };
    // Source and destination weights add up to 255 but the sum is divided by 256, so results round
    // down: 13980 >> 8 = 54.
    const uint32_t blended200 = (128 * 10 + 127 * 100) >> 8;  // per channel over 100
    // A global alpha of 0.5 becomes weight 127, so the first case is (127 x 200 + 128 x 100) >> 8
    // = 149. The same loss turns a full 255 into 255 x 255 >> 8 = 254, and the matte case into 126
    // x 255 >> 8 = 125. These values pin the rounding; a blend that divides by 255 would fail
    // them.
    const Case cases[] = {
        {"global 0.5 over blue 100", IMAGE_FLAG_KEY, Pixel(255, 0, 0, 200), Pixel(255, 0, 0, 100), 0.5, kNoColour,
         Pixel(255, 0, 0, 149)},
        {"alpha 128 over alpha 0 copies", IMAGE_FLAG_ALPHA, Pixel(128, 10, 20, 30), Pixel(0, 99, 99, 99), 1.0,
         kNoColour, Pixel(128, 10, 20, 30)},
        {"alpha 128 over alpha 200 blends", IMAGE_FLAG_ALPHA, Pixel(128, 10, 10, 10), Pixel(200, 100, 100, 100), 1.0,
         kNoColour, Pixel(200, blended200, blended200, blended200)},
        {"full alpha gives 254 of 255", IMAGE_FLAG_ALPHA, Pixel(255, 255, 1, 0), Pixel(255, 9, 9, 9), 1.0, kNoColour,
         Pixel(255, 254, 0, 0)},
        {"matte keeps alpha 128", IMAGE_FLAG_ALPHA, Pixel(128, 0, 0, 0), Pixel(7, 1, 2, 3), 1.0, kWhiteMatte,
         Pixel(7, 1, 2, 3)},
        {"matte flattens alpha 129 onto white", IMAGE_FLAG_ALPHA, Pixel(129, 0, 0, 0), Pixel(7, 1, 2, 3), 1.0,
         kWhiteMatte, Pixel(255, 125, 125, 125)},
        {"alpha 0.5 weighs the source alpha", IMAGE_FLAG_ALPHA, Pixel(200, 255, 255, 255), Pixel(255, 0, 0, 0), 0.5,
         kNoColour, Pixel(255, 98, 98, 98)},  // a = 200 x 127 >> 8 = 99
        {"alpha 0 draws nothing", IMAGE_FLAG_ALPHA, Pixel(200, 255, 255, 255), Pixel(255, 0, 0, 0), 0.0, kNoColour,
         Pixel(255, 0, 0, 0)},
        {"alpha above 1 is 1", IMAGE_FLAG_ALPHA, Pixel(128, 10, 20, 30), Pixel(0, 99, 99, 99), 3.0, kNoColour,
         Pixel(128, 10, 20, 30)},
        {"alpha below 0 is 0", IMAGE_FLAG_ALPHA, Pixel(128, 10, 20, 30), Pixel(0, 99, 99, 99), -0.5, kNoColour,
         Pixel(0, 99, 99, 99)},
        {"keyed pixel stays out", IMAGE_FLAG_KEY, Pixel(0, 10, 20, 30), Pixel(255, 1, 1, 1), 1.0, kNoColour,
         Pixel(255, 1, 1, 1)},
        {"unkeyed copy takes alpha 0 pixels too", 0, Pixel(0, 10, 20, 30), Pixel(255, 1, 1, 1), 1.0, kNoColour,
         Pixel(0, 10, 20, 30)},
    };
    for (const Case& k : cases) {
        const TestImage img = TestImage::Bits32(1, 1, {k.source}, k.flags);
        Canvas c(1, 1, k.dest);
        // A 1 x 1 sprite centred on (1, 1) lands on pixel (0, 0), because (1 + 1) / 2 is taken off
        // the centre.
        Draw(c, Placed(1, 1, 1, 1), img, k.alpha, k.matte);
        EXPECT_EQ(c.px[0], k.expected) << k.what;
    }
}

TEST(SpriteBlitterTest, OntoOpaqueTouchesOnlyOpaqueDestinationAndKeepsItsAlpha)
{
    const TestImage img = TestImage::Bits32(3, 1, std::vector<uint32_t>(3, Pixel(128, 200, 200, 200)),
                                            IMAGE_FLAG_ALPHA);
    Canvas c(3, 1);
    // Alpha 254 is the nearest miss: only exactly 255 counts as opaque under this flag.
    c.px = {Pixel(255, 0, 0, 0), Pixel(254, 0, 0, 0), Pixel(0, 0, 0, 0)};
    Draw(c, Placed(2, 1, 3, 1, 0.0, OBJ_FLAG_ONTO_OPAQUE), img);
    // 128 x 200 >> 8 = 100 in each channel, while the alpha stays 255 instead of taking the
    // source's 128.
    EXPECT_EQ(c.px, (std::vector<uint32_t>{Pixel(255, 100, 100, 100), Pixel(254, 0, 0, 0), Pixel(0, 0, 0, 0)}));
}

TEST(SpriteBlitterTest, InvertedKeyedSpriteOverWhiteIsBlack)
{
    const TestImage img = TestImage::Bits32(2, 1, {Pixel(255, 5, 5, 5), Pixel(0, 5, 5, 5)}, IMAGE_FLAG_KEY);
    Canvas c(4, 4, Pixel(255, 255, 255, 255));
    SpriteDrawRecord r = Placed(2, 2, 2, 1, 0.0, OBJ_FLAG_INVERT);
    // DrawSprite is called directly because the record is inspected below, and Draw would only
    // fill in a copy.
    SpriteSurface s = c.Surface();
    DrawSprite(s, r, img.record, 0, 0, 2, 1, 1.0, kNoColour);
    EXPECT_EQ(c.At(1, 1), Pixel(255, 0, 0, 0));        // opaque pixel: inverted
    EXPECT_EQ(c.At(2, 1), Pixel(255, 255, 255, 255));  // keyed pixel: untouched
    EXPECT_EQ(std::count(c.px.begin(), c.px.end(), Pixel(255, 0, 0, 0)), 1);
    // The diagonal of 2 x 1 is 2.24 and half of it is cut to 1.
    EXPECT_EQ(r.halfDiagonal, 1);                       // placed on its square even at angle 0
    Canvas faded(4, 4, Pixel(255, 255, 255, 255));
    Draw(faded, Placed(2, 2, 2, 1, 0.0, OBJ_FLAG_INVERT), img, 0.0);
    EXPECT_EQ(faded.At(1, 1), Pixel(255, 255, 255, 255));  // 32-bit invert needs a global alpha
}

TEST(SpriteBlitterTest, IndexedPixelsReadThePaletteAndTheKey)
{
    // 1-byte: key index 3 stays out; the others are written with alpha 255.
    const TestImage one = TestImage::Indexed(3, 1, {3, 10, 200}, false, 3);
    Canvas c(3, 1, Pixel(9, 9, 9, 9));
    // Width 3 centred on 2 starts at column 0, so canvas and source columns match one to one.
    Draw(c, Placed(2, 1, 3, 1), one);
    EXPECT_EQ(c.px, (std::vector<uint32_t>{Pixel(9, 9, 9, 9), PaletteColour(10), PaletteColour(200)}));

    // 2-byte: the key hides even a full alpha byte; alpha bytes blend like 32-bit alpha.
    const TestImage two = TestImage::Indexed(3, 1, {3, 255, 10, 255, 20, 0}, true, 3);
    // The three index and alpha pairs are (3, 255), (10, 255) and (20, 0): one hidden by the key,
    // one drawn, one clear.
    Canvas d(3, 1);
    Draw(d, Placed(2, 1, 3, 1), two);
    // The destination is clear, so index 10 arrives unchanged, without the loss that blending at
    // weight 255 brings.
    EXPECT_EQ(d.px, (std::vector<uint32_t>{0, PaletteColour(10), 0}));

    // Matte thresholds: 2-byte pixels pass at alpha = threshold, 32-bit ones only above it.
    const TestImage edge = TestImage::Indexed(1, 1, {10, 128}, true, 256);
    // Key 256 keeps the key out of play, so the threshold alone decides here.
    Canvas e(1, 1, Pixel(1, 1, 1, 1));
    Draw(e, Placed(1, 1, 1, 1), edge, 1.0, kWhiteMatte);
    // Alpha 128 meets threshold 128 and is flattened: red is (128 x 10 + 127 x 255) >> 8 = 131.
    // The 32-bit case with the same alpha and matte leaves its destination alone.
    EXPECT_EQ(e.px[0], BlendColour(PaletteColour(10), 0xFFFFFF, 128) | 0xFF000000);
    // Indexes past a short palette read black, never past the palette.
    TestImage shortPalette = TestImage::Indexed(2, 1, {1, 200}, false, 256);
    shortPalette.palette.resize(3 * 4);
    // The record is pointed at the palette again after the resize, and the count has to agree with
    // the 12 bytes, 3 for each of 4 entries. Index 1 is inside, index 200 is not.
    shortPalette.record.palette = shortPalette.palette.data();
    shortPalette.record.paletteCount = 4;
    Canvas g(2, 1);
    Draw(g, Placed(1, 1, 2, 1), shortPalette);
    EXPECT_EQ(g.px, (std::vector<uint32_t>{PaletteColour(1), 0xFF000000}));

    // 1-byte pixels have no threshold: even 0xFF.. is passed.
    Canvas f(3, 1, Pixel(1, 1, 1, 1));
    Draw(f, Placed(2, 1, 3, 1), one, 0.5, 0xFF000000);
    // The weight 127 is below the threshold 255 and the pixel is still drawn: red is 10 x 127 >> 8
    // = 4 over the black matte.
    EXPECT_EQ(f.px[1], BlendColour(PaletteColour(10), 0, 127) | 0xFF000000);
}

TEST(SpriteBlitterTest, StackedFramesAreAddressedByRowsCountedInThirtyTwoBits)
{
    // Three frames of 40 rows: frame 2 starts at row 80.
    std::vector<uint8_t> px;
    // Each frame is filled with its own number, so the colour drawn tells which frame was read.
    for (int f = 0; f < 3; ++f)
        px.insert(px.end(), 2 * 40, uint8_t(f + 1));
    const TestImage img = TestImage::Indexed(2, 40, px, false, 256, 3);
    Canvas c(2, 40);
    Draw(c, Placed(1, 20, 2, 40), img, 1.0, kNoColour, 80, 40);
    EXPECT_EQ(c.px, std::vector<uint32_t>(80, PaletteColour(3)));

    // 30000 rows x 3 frames passes 65535: the last frame is still reachable.
    std::vector<uint8_t> tall(90000, 1);
    // Only rows from 60000 on hold index 2, which marks the last frame.
    std::fill(tall.begin() + 60000, tall.end(), 2);
    const TestImage big = TestImage::Indexed(1, 30000, tall, false, 256, 3);
    Canvas b(1, 2);
    // Kept in 16 bits, row 89998 would wrap to 24462, inside the first frame, and draw index 1
    // instead of 2.
    Draw(b, Placed(1, 1, 1, 2), big, 1.0, kNoColour, 89998, 2);
    EXPECT_EQ(b.px, std::vector<uint32_t>(2, PaletteColour(2)));
}

TEST(SpriteBlitterTest, EmptyAndOutsideSourcesDrawNothing)
{
    const TestImage img = TestImage::Bits32(4, 4, std::vector<uint32_t>(16, Pixel(255, 1, 1, 1)), 0);
    const TestImage idx = TestImage::Indexed(4, 4, std::vector<uint8_t>(16, 1), false, 256);
    struct Case {
        const char* what;
        int sx, sy, sw, sh, dw, dh;
    };
    const Case cases[] = {
        {"zero destination width", 0, 0, 4, 4, 0, 4},  {"negative destination height", 0, 0, 4, 4, 4, -3},
        {"zero source width", 0, 0, 0, 4, 4, 4},       {"source right of the frame", 4, 0, 4, 4, 4, 4},
        {"source below the rows", 0, 4, 4, 4, 4, 4},   {"negative source x", -1, 0, 4, 4, 4, 4},
        {"negative source y", 0, -2, 4, 4, 4, 4},
    };
    for (const TestImage* image : {&img, &idx}) {
        for (const Case& k : cases) {
            // Both angles are needed because turned and unturned sprites are placed differently:
            // on the half diagonal square or on the plain rectangle.
            for (double angle : {0.0, 30.0}) {
                Canvas c(8, 8);
                SpriteDrawRecord r = Placed(4, 4, k.dw, k.dh, angle);
                SpriteSurface s = c.Surface();
                DrawSprite(s, r, image->record, k.sx, k.sy, k.sw, k.sh, 1.0, kNoColour);
                EXPECT_EQ(c.px, std::vector<uint32_t>(64, 0)) << k.what;
            }
        }
    }
    // Centres at the ends of the 32-bit range and oversized destinations: nothing drawn, no overflow.
    for (double angle : {0.0, 30.0}) {
        for (const SpriteDrawRecord& far :
             {Placed(INT32_MAX, INT32_MIN, 1 << 16, 16, angle), Placed(INT32_MIN, INT32_MAX, 4, 4, angle),
              Placed(4, 4, INT32_MAX, INT32_MAX, angle)}) {
            Canvas c(8, 8);
            // The loop variable is const and DrawSprite fills in the record, so it gets a copy.
            SpriteDrawRecord r = far;
            SpriteSurface s = c.Surface();
            DrawSprite(s, r, img.record, 0, 0, 4, 4, 1.0, kNoColour);
            EXPECT_EQ(c.px, std::vector<uint32_t>(64, 0)) << r.centreX << " " << r.width;
        }
    }
    SpriteDrawRecord huge = Placed(INT32_MAX, 0, INT32_MAX, INT32_MAX);
    // Centre plus half size would pass the top of the 32-bit range, so the right edge stops at
    // INT32_MAX. The bottom edge, 2 to the power of 30 less 1, fits and stays exact.
    EXPECT_EQ(GetSpriteBounds(huge), (SpriteRect{INT32_MAX - (INT32_MAX / 2 + 1), -(INT32_MAX / 2 + 1), INT32_MAX,
                                                 INT32_MAX / 2}));

    // Pixel memory shorter than the frame: only the rows that are there are read.
    TestImage shortImg = img;
    // The copied record still points at the first image's vector and has to be moved over to this
    // one's.
    shortImg.record.pixels = shortImg.pixels.data();
    // 4 pixels x 4 bytes x 2 rows: the record still claims height 4 but has memory for half of it.
    shortImg.record.byteSize = 4 * 4 * 2;
    Canvas c(4, 4);
    Draw(c, Placed(2, 2, 4, 2), shortImg, 1.0, kNoColour, 0, 4);
    // The draw asks for 4 source rows of which 2 exist. The count of 8 is the whole 4 x 2
    // destination, filled from those two rows.
    EXPECT_EQ(std::count(c.px.begin(), c.px.end(), Pixel(255, 1, 1, 1)), 8);
}

TEST(SpriteBlitterTest, IndexedImageWithoutPaletteIsLoggedAndSkipped)
{
    testing_support::TempFolder folder(true);
    TestImage img = TestImage::Indexed(2, 2, {1, 1, 1, 1}, false, 256);
    // The palette flag and the entry count stay set; only the pointer is missing. The draw has to
    // check the pointer before it looks up an index.
    img.record.palette = nullptr;
    Canvas c(4, 4);
    Draw(c, Placed(2, 2, 2, 2), img);
    EXPECT_EQ(c.px, std::vector<uint32_t>(16, 0));
    // The log file's name is made from the date, so the test asks for the current day to find the
    // file in its own folder.
    const platform::LocalTime now = platform::LocalNow();
    std::ifstream log(folder / EngineLogName(now.year, now.month, now.day), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("256color pic without rgbquad!"), std::string::npos);
}

TEST(SpriteBlitterTest, ClipRectangleMovesWithTheObjectAndStaysOnTheSurface)
{
    Canvas c(20, 20);
    SpriteDrawRecord r = Placed(10, 10, 20, 20, 0.0, OBJ_FLAG_CLIP);
    r.positionX = 12;
    r.positionY = 7;  // clip moves by (2, -3)
    r.clipLeft = 0;
    r.clipTop = 5;
    r.clipRight = 6;
    r.clipBottom = 30;
    // The edges become 0 + 2, 5 - 3, 6 + 2 and 30 - 3. The last one, 27, is cut to the surface
    // height of 20.
    EXPECT_EQ(ClipRectOf(c.Surface(), r), (SpriteRect{2, 2, 8, 20}));
    r.clipRight = -2;
    // The right edge moves to 0, left of the left edge at 2. An inverted rectangle comes back as
    // all zeros, so callers can test for empty in one way.
    EXPECT_EQ(ClipRectOf(c.Surface(), r), (SpriteRect{0, 0, 0, 0}));

    r.clipRight = 6;
    const TestImage img = TestImage::Bits32(20, 20, std::vector<uint32_t>(400, Pixel(255, 1, 1, 1)), IMAGE_FLAG_KEY);
    // The same clip has to hold for the unturned and the turned loops.
    for (double angle : {0.0, 45.0}) {
        Canvas d(20, 20);
        SpriteDrawRecord rr = r;
        rr.angle = angle;
        Draw(d, rr, img);
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                if (d.At(x, y) != 0) {
                    EXPECT_TRUE(x >= 2 && x < 8 && y >= 2) << angle << ": " << x << "," << y;
                }
            }
        }
    }
}

TEST(SpriteBlitterTest, HelpersClampSampleAndBlend)
{
    uint32_t px[4] = {Pixel(255, 0, 0, 0), Pixel(255, 200, 0, 0), Pixel(255, 0, 200, 0), Pixel(255, 0, 0, 200)};
    const SpriteSurface s{px, 2, 2, 4, kNoColour};
    EXPECT_EQ(GetPixelClamped(s, 1, 1), px[3]);
    // Reads off the surface take the nearest edge pixel's colour but lose its alpha, so an alpha
    // blend can fade out beyond the border.
    EXPECT_EQ(GetPixelClamped(s, 5, 0), px[1] & 0x00FFFFFF);  // clamped: alpha 0
    EXPECT_EQ(GetPixelClamped(s, -1, -1), px[0] & 0x00FFFFFF);
    // Coordinates carry 16 fraction bits: 131071 is just under 2.0, so it still falls in column 1.
    EXPECT_EQ(SampleNearestClamped(s, 65536 + 65535, 0), px[1]);
    EXPECT_EQ(SampleBilinear(s, 0, 0), px[0]);
    // Half way on both axes: each pixel weighs 64; 200 x 64 >> 8 = 50.
    EXPECT_EQ(SampleBilinear(s, 32768, 32768), Pixel(255, 50, 50, 50));

    uint32_t d = Pixel(0, 1, 2, 3);
    // The third argument scales the source alpha: 200 x 128 >> 8 = 100, which also becomes the
    // pixel's new alpha.
    BlendPixel(&d, Pixel(200, 10, 20, 30), 128);  // a = 100; clear destination takes the colour
    EXPECT_EQ(d, Pixel(100, 10, 20, 30));
    d = Pixel(50, 0, 0, 0);
    BlendPixel(&d, Pixel(255, 255, 255, 255), 255);  // a = 254
    // Each colour is 254 x 255 >> 8 = 253, and the alpha is the larger of 50 and 254.
    EXPECT_EQ(d, Pixel(254, 253, 253, 253));
}

// ---- one CRC per inner loop over a fixed background ----

TEST(SpriteBlitterTest, EveryInnerLoopDrawsItsGoldenScene)
{
    // ZABRIK_BLIT_REVIEW=<file.png> writes all scenes as one sheet, to look at once.
    const char* review = std::getenv("ZABRIK_BLIT_REVIEW");
    const int columns = 4, n = int(std::size(kScenes));
    // Each scene gets one extra pixel on each side, and the row count is rounded up: 22 scenes in
    // 4 columns need 6 rows, a sheet of 296 x 348.
    const int sheetW = columns * (kSceneW + 2), sheetH = ((n + columns - 1) / columns) * (kSceneH + 2);
    // Magenta separates the scenes and also marks the unused cells at the end of the sheet.
    std::vector<uint32_t> sheet(size_t(sheetW) * size_t(sheetH), Pixel(255, 255, 0, 255));
    bool failed = false;
    for (int k = 0; k < n; ++k) {
        const SceneCase& sc = kScenes[k];
        const Canvas canvas = RenderScene(sc);
        const uint32_t crc = Crc(canvas.px);
        // The message prints the computed value in the table's form, so an intended change in
        // drawing can be carried over to kScenes. EXPECT rather than ASSERT lets the remaining
        // scenes run and fill the sheet.
        EXPECT_EQ(crc, sc.crc) << sc.name << ": 0x" << std::hex << std::uppercase << crc;
        failed |= crc != sc.crc;
        const int ox = (k % columns) * (kSceneW + 2) + 1, oy = (k / columns) * (kSceneH + 2) + 1;
        for (int y = 0; y < kSceneH; ++y)
            for (int x = 0; x < kSceneW; ++x)
                sheet[size_t(oy + y) * size_t(sheetW) + size_t(ox + x)] = canvas.px[size_t(y * kSceneW + x)];
    }
    // With the variable set the sheet is written whether or not a scene failed; otherwise only a
    // failure leaves one, in the test's temporary folder.
    if (review)
        WritePng(review, sheetW, sheetH, sheet);
    else if (failed)
        WritePng(testing::TempDir() + "sprite_blitter_scenes.png", sheetW, sheetH, sheet);
}

TEST(SpriteBlitterTest, EveryGoldenSceneDrawnInPiecesGivesTheWholeScene)
{
    // Uneven pieces, crossing the sprite's edges, its centre and the alpha bands; each is
    // drawn on its own, as the paint module draws a dirty rectangle.
    const int xs[] = {0, 5, 23, 31, 49, kSceneW};
    // The step from 26 to 27 makes a piece one row high at the sprite's centre, the shortest run
    // of rows a loop can get.
    const int ys[] = {0, 11, 26, 27, kSceneH};
    for (const SceneCase& sc : kScenes) {
        const Canvas whole = RenderScene(sc);
        Canvas pieces = Background();
        const TestImage img = SceneImage(sc.kind);
        for (size_t i = 0; i + 1 < std::size(xs); ++i) {
            for (size_t j = 0; j + 1 < std::size(ys); ++j) {
                // Each piece places the whole sprite and only the limit differs, so scaling steps
                // and rotation stay tied to the sprite's own origin. Starting them from the
                // piece's corner would shift pixels at the seams.
                SpriteDrawRecord r = Placed(30, 26, sc.w ? sc.w : kSpriteW, sc.h ? sc.h : kSpriteH, sc.angle, sc.flags);
                // The limits are half-open and meet without overlap. A pixel covered by two of
                // them would be blended twice and come out different.
                DrawSpriteClipped(pieces.Surface(), SpriteRect{xs[i], ys[j], xs[i + 1], ys[j + 1]}, r, img.record, 0, 0,
                                  img.record.width, img.record.height, sc.alpha, sc.matte);
            }
        }
        // The checksum ties the pieces to the stored value and the comparison below ties them to a
        // drawing made now, so a failure of only the first points to an outdated table.
        EXPECT_EQ(Crc(pieces.px), sc.crc) << sc.name;
        EXPECT_EQ(pieces.px, whole.px) << sc.name;
    }
    // A limit outside the surface or empty touches nothing.
    Canvas untouched = Background();
    const TestImage img = SceneImage(2);
    // One limit ends at column 0, one has no width, and one starts at column 80, past the 72
    // columns of the scene.
    for (const SpriteRect& limit : {SpriteRect{-50, -50, 0, 80}, SpriteRect{10, 10, 10, 40}, SpriteRect{80, 0, 200, 56}}) {
        SpriteDrawRecord r = Placed(30, 26, kSpriteW, kSpriteH);
        DrawSpriteClipped(untouched.Surface(), limit, r, img.record, 0, 0, kSpriteW, kSpriteH, 1.0, kNoColour);
    }
    EXPECT_EQ(untouched.px, Background().px);
}

// ---- the fast forms give the plain loops' pixels ----

namespace {

// Turns the fast forms off for one scope. The destructor switches them on without regard to the
// earlier state, so these objects must not be nested.
struct FastPathsOff {
    FastPathsOff() { SetSpriteFastPaths(false); }
    ~FastPathsOff() { SetSpriteFastPaths(true); }
};

}  // namespace

TEST(SpriteBlitterTest, FastFormsMatchThePlainLoopsPixelForPixel)
{
    std::mt19937 rng(20261219);  // fixed: a failure can be replayed
    // How the distribution maps random bits to a range is up to the standard library, so the seed
    // repeats the same cases only with the same build.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Includes small angles around the no-turn limit, exact quarter turns, and a negative angle
    // next to ones close to a full circle.
    const double angles[] = {0.0, 0.5, -0.7, 30.0, 45.0, 90.0, 180.0, 270.0, 123.4, -60.0, 359.0};
    // 0.999 x 255 is 254.7, just short of full weight, and 1.5 has to be clamped; both test
    // shortcuts meant for an alpha of exactly 1.
    const double alphas[] = {1.0, 0.0, 0.3, 0.5, 0.999, 1.5};
    // The last two have the extreme thresholds 0 and 255.
    const uint32_t mattes[] = {kNoColour, kWhiteMatte, kRedMatte, 0x00123456, 0xFF654321};
    const uint32_t flagSets[] = {0, OBJ_FLAG_ONTO_OPAQUE, OBJ_FLAG_SMOOTH_ROTATE, OBJ_FLAG_INVERT,
                                 OBJ_FLAG_SMOOTH_SCALE, OBJ_FLAG_CLIP};
    const SimdLevel levels[] = {SimdLevel::Avx2, SimdLevel::Sse2, SimdLevel::Scalar};
    int drawn = 0;  // cases that changed the destination: the comparison is not vacuous
    for (int iteration = 0; iteration < 1500; ++iteration) {
        // The kinds are numbered as in SceneCase: up to 2 for 32-bit pixels, then 3 and 4 for
        // indexed ones.
        const int w = pick(1, 40), h = pick(1, 30), kind = pick(0, 4);
        TestImage img;
        if (kind <= 2) {
            std::vector<uint32_t> px(size_t(w * h));
            for (uint32_t& p : px) {
                const int a = pick(0, 5);  // mostly alpha 0 or 255, in runs too
                p = uint32_t(rng()) & 0x00FFFFFF;
                p |= uint32_t(a == 0 ? 0 : a <= 2 ? 255 : pick(1, 254)) << 24;
            }
            img = TestImage::Bits32(w, h, px, kind == 0 ? 0 : kind == 1 ? IMAGE_FLAG_KEY
                                                                         : IMAGE_FLAG_ALPHA | IMAGE_FLAG_KEY);
        } else {
            const bool two = kind == 4;
            std::vector<uint8_t> px(size_t(w * h) * (two ? 2 : 1));
            for (uint8_t& p : px)
                p = uint8_t(pick(0, 3) == 0 ? 5 : pick(0, 255));
            // Index 5 was made frequent above, so half of the images have many keyed pixels; the
            // others use 256 and have none.
            img = TestImage::Indexed(w, h, px, two, pick(0, 1) ? 5 : 256);
        }
        const int cw = pick(8, 70), ch = pick(8, 50);
        Canvas base(cw, ch);
        // A quarter of the background is clear and a quarter opaque, so the special treatment of
        // both is met often beside ordinary blending.
        for (uint32_t& p : base.px) {
            const int a = pick(0, 3);
            p = (uint32_t(rng()) & 0x00FFFFFF) | uint32_t(a == 0 ? 0 : a == 1 ? 255 : pick(0, 255)) << 24;
        }
        // The centre may lie up to 10 pixels off the canvas, which makes sprites cross its edges.
        // One width and one height in four are random and usually force scaling.
        SpriteDrawRecord r = Placed(pick(-10, cw + 10), pick(-10, ch + 10), pick(0, 3) ? w : pick(1, 60),
                                    pick(0, 3) ? h : pick(1, 45), angles[pick(0, int(std::size(angles)) - 1)],
                                    flagSets[pick(0, int(std::size(flagSets)) - 1)] |
                                        (pick(0, 3) == 0 ? OBJ_FLAG_CLIP : 0));
        // The corners may be negative and the rectangle may be empty. They are filled in for each
        // case but matter only when the clip flag is set.
        r.clipLeft = pick(-20, 40);
        r.clipTop = pick(-20, 30);
        r.clipRight = r.clipLeft + pick(0, 60);
        r.clipBottom = r.clipTop + pick(0, 50);
        const double alpha = alphas[pick(0, int(std::size(alphas)) - 1)];
        const uint32_t matte = mattes[pick(0, int(std::size(mattes)) - 1)];
        // A region that starts inside the image is smaller than w or h, so even a destination of
        // full size is scaled then. At least two thirds of each side remains, so it is never
        // empty.
        const int sx = pick(0, w / 3), sy = pick(0, h / 3);

        Canvas plain = base;
        {
            // The plain loops give the reference. The block ends before the SIMD runs so that the
            // destructor has switched the fast forms on again; otherwise the plain loops would be
            // compared with themselves.
            FastPathsOff off;
            // DrawSprite stores the half diagonal in the record, so each run starts from an
            // untouched copy of r.
            SpriteDrawRecord rr = r;
            SpriteSurface s = plain.Surface();
            DrawSprite(s, rr, img.record, sx, sy, w - sx, h - sy, alpha, matte);
        }
        drawn += plain.px != base.px;
        for (SimdLevel level : levels) {
            LimitSimdLevel(level);
            Canvas fast = base;
            SpriteDrawRecord rr = r;
            SpriteSurface s = fast.Surface();
            DrawSprite(s, rr, img.record, sx, sy, w - sx, h - sy, alpha, matte);
            // ASSERT stops at the first mismatch, and the message lists the inputs that choose the
            // loop, along with the iteration to stop at when replaying.
            ASSERT_EQ(fast.px, plain.px) << "iteration " << iteration << " kind " << kind << " angle " << r.angle
                                         << " flags " << r.flags << " alpha " << alpha << " matte " << matte
                                         << " simd " << int(level);
        }
        // The last level tried is Scalar, so the limit is raised again before the next iteration
        // and for the tests that follow.
        LimitSimdLevel(SimdLevel::Avx2);
    }
    // Many random cases draw nothing: alpha 0, an empty clip or a sprite off the canvas. At least
    // 601 of the 1500 must change a pixel, or the ranges above no longer test much.
    EXPECT_GT(drawn, 600);
}
