// The sprite blitter's entry point: source rectangle, scaling into a temporary buffer,
// destination rectangle and clip, then one inner loop (BlitLoops.cpp).

#include "engine/paint/SpriteBlitter.h"

#include "engine/core/EngineLog.h"
#include "engine/core/NumericCast.h"
#include "engine/core/PixelBudget.h"
#include "engine/paint/BlitLoops.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Chooses between row-at-a-time forms and plain pixel-by-pixel forms of the same scaling.
// ScaleNearest32, ScaleBilinear32 and DrawSpriteClipped read it on each call, so a change takes
// effect with the next sprite.
bool gFastPaths = true;

// Scaled areas beyond the pixel budget (of 32-bit pixels) are not drawn.
constexpr int64_t kMaxScaledPixels = int64_t(kMaxImageBytes / 4);

// Valid only for records with 4 bytes a pixel; indexed records must go through ScaleIndexedRegion
// instead.
const uint32_t* PixelsOf(const uint8_t* p)
{
    return reinterpret_cast<const uint32_t*>(p);
}

// Nearest scaling step in 10-bit fixed point: first and last pixels map to first and last.
int64_t NearestStep(int64_t from, int64_t to)
{
    // From 4 to 8 pixels the step is 3 * 1024 / 7 = 438, and the last pixel gives (7 * 438 + 512)
    // >> 10 = 3. With a single pixel on either side the step is 0, which also keeps to - 1 from
    // dividing by zero.
    return (from >= 2 && to >= 2) ? ((from - 1) * 1024) / (to - 1) : 0;
}

// Bilinear scaling step in 16.16.
int64_t BilinearStep(int64_t from, int64_t to)
{
    // The division rounds down, so the last position can fall just short of the last pixel: 4 to 8
    // gives 28086, and 7 * 28086 = 196602 is column 2 with a fraction of 255/256.
    return (from >= 2 && to >= 2) ? ((from - 1) * 65536) / (to - 1) : 0;
}

// The column map of nearest scaling: the array column of each scaled column.
std::vector<int32_t> NearestColumns(int64_t sx, int64_t sw, int64_t dw)
{
    // The entries already include sx, so callers index a whole array row with them and must not
    // add sx again. Adding 512 rounds to the nearest column, and the minimum keeps the result
    // inside the region.
    const int64_t stepX = NearestStep(sw, dw);
    std::vector<int32_t> columns(static_cast<size_t>(dw));
    for (int64_t x = 0; x < dw; ++x)
        columns[size_t(x)] = int32_t(sx + std::min((x * stepX + 512) >> 10, sw - 1));
    return columns;
}

// Nearest scaling of a 32-bit region (sx, sy, sw, sh) of an array of `stride` pixels a row
// into dw x dh pixels.
void ScaleNearest32(const uint32_t* src, int64_t stride, int64_t sx, int64_t sy, int64_t sw, int64_t sh,
                    uint32_t* out, int64_t dw, int64_t dh)
{
    const int64_t stepX = NearestStep(sw, dw), stepY = NearestStep(sh, dh);
    // Plain form, which computes each position afresh; it picks the same source pixels as the fast
    // form below.
    if (!gFastPaths) {
        for (int64_t y = 0; y < dh; ++y) {
            const int64_t iy = std::min((y * stepY + 512) >> 10, sh - 1);
            for (int64_t x = 0; x < dw; ++x) {
                const int64_t ix = std::min((x * stepX + 512) >> 10, sw - 1);
                out[y * dw + x] = src[(sy + iy) * stride + sx + ix];
            }
        }
        return;
    }
    // Fast form: the column map once; a row that maps to the same source row as the one
    // before is a copy of it.
    const std::vector<int32_t> columns = NearestColumns(sx, sw, dw);
    // No source row is -1, so the first row is always built; the copy below reads the row before
    // and would otherwise start outside the buffer.
    int64_t previous = -1;
    for (int64_t y = 0; y < dh; ++y) {
        const int64_t iy = std::min((y * stepY + 512) >> 10, sh - 1);
        uint32_t* o = out + y * dw;
        // Scaling 2 rows to 6 gives step 204 and source rows 0, 0, 0, 1, 1, 1, so only rows 0 and
        // 3 are built and the other four are copied.
        if (iy == previous) {
            std::memcpy(o, o - dw, size_t(dw) * 4);
            continue;
        }
        const uint32_t* row = src + (sy + iy) * stride;
        for (int64_t x = 0; x < dw; ++x)
            o[x] = row[columns[size_t(x)]];
        previous = iy;
    }
}

// Bilinear scaling of a 32-bit region in 16.16 fixed point; the region's border samples
// are the nearest pixels.
void ScaleBilinear32(const SpriteSurface& source, int64_t sx, int64_t sy, int64_t sw, int64_t sh, uint32_t* out,
                     int64_t dw, int64_t dh)
{
    const int64_t stepX = BilinearStep(sw, dw), stepY = BilinearStep(sh, dh);
    if (gFastPaths) {
        for (int64_t y = 0; y < dh; ++y) {
            // The row is sampled at the fixed height y * stepY while x advances by stepX from 0,
            // both relative to the region, whose corner is passed separately.
            const SmoothLine line{source.pixels, source.width, int32_t(sx), int32_t(sy), int32_t(sw), int32_t(sh),
                                  0, y * stepY, stepX, 0};
            SampleSmoothLine(line, out + y * dw, int32_t(dw));
        }
        return;
    }
    for (int64_t y = 0; y < dh; ++y) {
        const int64_t fy = y * stepY;
        const int64_t iy = std::clamp<int64_t>(fy >> 16, 0, sh - 1);
        for (int64_t x = 0; x < dw; ++x) {
            const int64_t fx = x * stepX;
            const int64_t ix = std::clamp<int64_t>(fx >> 16, 0, sw - 1);
            uint32_t p;
            // SampleBilinear reads the right and lower neighbours without a check, so the last
            // column and row must not reach it. The first column and row are taken unblended too.
            // Adding sx and sy in 16.16 turns region positions into array positions.
            if (ix == 0 || ix == sw - 1 || iy == 0 || iy == sh - 1)
                p = SampleNearestClamped(source, fx + sx * 65536, fy + sy * 65536);
            else
                p = SampleBilinear(source, fx + sx * 65536, fy + sy * 65536);
            out[y * dw + x] = p;
        }
    }
}

// The palette as pixel values (red, green, blue entries to the pixel's red, green, blue
// bytes), alpha 255; the colour-key index alpha 0. Entries past the palette are black.
void PaletteColours(const ImageRecord& image, uint32_t colours[256])
{
    // Palette entries are 3 bytes each: 0x11, 0x22, 0x33 becomes 0xFF112233. All 256 values are
    // filled, so every byte used as an index finds a defined colour even with a short palette.
    const uint32_t count = std::min<uint32_t>(image.paletteCount, 256);
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = 0xFF000000;
        if (i < count) {
            const uint8_t* e = image.palette + i * 3;
            c |= uint32_t(e[0]) << 16 | uint32_t(e[1]) << 8 | uint32_t(e[2]);
        }
        colours[i] = c;
    }
    // A colour key of 256 or more names no index, and then no entry becomes transparent. The key
    // entry keeps its colour and loses only its alpha.
    if (image.colourKey < 256)
        colours[image.colourKey] &= 0x00FFFFFF;
}

// Windows colour 0x00BBGGRR as a pixel value 0x00RRGGBB.
uint32_t ColourToPixel(uint32_t c)
{
    // 0x00332211 becomes 0x00112233. The top byte is dropped here; DrawSpriteClipped reads it
    // separately as the matte threshold.
    return (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

}  // namespace

// Works out once, for the destination columns x to x + n - 1, what is the same in every row: the
// left source column, the horizontal weight and the border mask. It then groups the columns in
// eights and notes which groups Pick may hand to PickBlocks.
BilinearRows::BilinearRows(const ScaledSource& source, int32_t x, int32_t n)
    : source_(source), n_(n), columns_(size_t(n)), weights_(size_t(n)), border_(size_t(n))
{
    for (int32_t k = 0; k < n; ++k) {
        const int64_t fx = int64_t(x + k) * source.stepX;
        const int64_t ix = std::clamp<int64_t>(fx >> 16, 0, source.sw - 1);
        columns_[size_t(k)] = int32_t(source.sx + ix);
        weights_[size_t(k)] = uint32_t(fx >> 8) & 255;
        // All ones marks a column on the region's left or right border. Pick then uses the left
        // pixel as its own right neighbour, so nothing beyond the region is read.
        border_[size_t(k)] = (ix == 0 || ix == source.sw - 1) ? ~0u : 0u;
    }
    const int32_t blocks = n / 8;
    // A base of -1 marks a block that must be picked pixel by pixel. Columns left over after the
    // last full eight belong to no block.
    blockBase_.assign(size_t(blocks), -1);
    blockIndex_.assign(size_t(blocks) * 16, 0);
    for (int32_t b = 0; b < blocks; ++b) {
        const int32_t base = columns_[size_t(b) * 8];
        // Eight pixels from the base must lie within the source row, otherwise a block read there
        // would run past its end.
        bool fits = int64_t(base) + 8 <= source.stride;
        for (int32_t k = 0; k < 8 && fits; ++k) {
            const int32_t c = columns_[size_t(b * 8 + k)];
            const int32_t right = border_[size_t(b * 8 + k)] ? c : c + 1;
            // Every left and right pixel must be within base to base + 7. Columns 10, 10, 11, 11,
            // 12, 12, 13, 13 reach 14 and fit; columns 10 to 17 need 18, which is 8 away, and do
            // not.
            fits = c >= base && right - base < 8;
            // Each block has 16 offsets from its base: first eight for the left pixels, then eight
            // for the right ones.
            blockIndex_[size_t(b) * 16 + size_t(k)] = uint32_t(c - base);
            blockIndex_[size_t(b) * 16 + 8 + size_t(k)] = uint32_t(right - base);
        }
        if (fits)
            blockBase_[size_t(b)] = base;
    }
}

// Returns the left and right pixels of one source row for all n columns, keeping the two rows
// picked last. The reference points into that store and is overwritten by later picks, so it must
// not be held beyond the current row.
const BilinearRows::Picked& BilinearRows::Pick(int64_t iy)
{
    for (const Picked& p : picked_)
        if (p.row == iy)
            return p;
    Picked& p = picked_[next_];
    // The slots alternate. When rows are asked for from top to bottom, going from source rows 5
    // and 6 to 6 and 7 finds 6 in the slot written last and puts 7 over 5. Row holds both
    // references at once and relies on this order.
    next_ ^= 1;
    p.row = iy;
    p.left.resize(size_t(n_));
    p.right.resize(size_t(n_));
    const uint32_t* row = source_.pixels + (source_.sy + iy) * source_.stride;
    const int32_t blocks = int32_t(blockBase_.size());
    const bool fast = PickBlocks(row, blockBase_.data(), blockIndex_.data(), blocks, p.left.data(), p.right.data());
    auto pick = [&](int32_t from, int32_t to) {
        for (int32_t k = from; k < to; ++k) {
            const int32_t c = columns_[size_t(k)];
            p.left[size_t(k)] = row[c];
            p.right[size_t(k)] = row[border_[size_t(k)] ? c : c + 1];
        }
    };
    // Picks the blocks marked -1, or every block when PickBlocks answered false; the tail of fewer
    // than eight columns follows.
    for (int32_t b = 0; b < blocks; ++b)
        if (!fast || blockBase_[size_t(b)] < 0)
            pick(b * 8, b * 8 + 8);
    pick(blocks * 8, n_);
    return p;
}

// Writes destination row y of the smoothly scaled region, n pixels from the x given to the
// constructor. Rows should be asked for with y not decreasing, so that Pick can reuse the previous
// lower row.
void BilinearRows::Row(int32_t y, uint32_t* out)
{
    const int64_t fy = int64_t(y) * source_.stepY;
    const int64_t iy = std::clamp<int64_t>(fy >> 16, 0, source_.sh - 1);
    // The region's first and last rows are copied unblended, like its border columns. This also
    // keeps Pick(iy + 1) below from reaching past the last row.
    if (iy == 0 || iy == source_.sh - 1) {
        const Picked& p = Pick(iy);
        std::copy(p.left.begin(), p.left.end(), out);
        return;
    }
    const Picked& top = Pick(iy);
    const Picked& bottom = Pick(iy + 1);
    WeighBilinear(top.left.data(), top.right.data(), bottom.left.data(), bottom.right.data(), weights_.data(),
                  border_.data(), uint32_t(fy >> 8) & 255, out, n_);
}

void ScaledRow(const ScaledSource& s, int32_t y, int32_t x, int32_t n, uint32_t* out)
{
    const int64_t iy = std::min<int64_t>((y * s.stepY + 512) >> 10, s.sh - 1);
    const uint32_t* row = s.pixels + (s.sy + iy) * s.stride;
    const int32_t* columns = s.columns.data() + x;
    for (int32_t k = 0; k < n; ++k)
        out[k] = row[columns[k]];
}

// With false, resized 32-bit sprites are scaled whole into a temporary buffer before they are
// drawn, instead of row by row inside the loop.
void SetSpriteFastPaths(bool enabled)
{
    gFastPaths = enabled;
}

bool SpriteFastPathsEnabled()
{
    return gFastPaths;
}

// For a turned sprite this also stores the half diagonal in the record and reuses it while it is
// at least 1. Code that changes the width or height must set it back below 1, or the old size
// stays in use.
SpriteRect GetSpriteBounds(SpriteDrawRecord& drawRecord)
{
    // in 64 bits, saturated to the 32-bit range
    auto edge = [](int64_t v) {
        return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    };
    const int64_t cx = drawRecord.centreX, cy = drawRecord.centreY;
    if (drawRecord.angle == 0.0) {
        // Odd sizes put the extra pixel on the left and top: width 5 at centre 10 covers 7 to 12,
        // width 4 covers 8 to 12, right edge excluded.
        const int64_t left = cx - (int64_t(drawRecord.width) + 1) / 2;
        const int64_t top = cy - (int64_t(drawRecord.height) + 1) / 2;
        return SpriteRect{edge(left), edge(top), edge(left + drawRecord.width), edge(top + drawRecord.height)};
    }
    if (drawRecord.halfDiagonal < 1)
        drawRecord.halfDiagonal = HalfDiagonal(drawRecord.width, drawRecord.height);
    // The square around the centre does not depend on the angle, so it is usually larger than the
    // area drawn.
    const int64_t h = drawRecord.halfDiagonal;
    return SpriteRect{edge(cx - h), edge(cy - h), edge(cx + h), edge(cy + h)};
}

SpriteRect ClipRectOf(const SpriteSurface& surface, const SpriteDrawRecord& drawRecord)
{
    // The clip edges are shifted by position minus centre: with position 100, centre 80 and
    // clipLeft -10, the left edge is 10. The sums are made in 64 bits and cut to the surface
    // before they are narrowed.
    const int64_t dx = int64_t(drawRecord.positionX) - drawRecord.centreX;
    const int64_t dy = int64_t(drawRecord.positionY) - drawRecord.centreY;
    const int64_t left = std::max<int64_t>(drawRecord.clipLeft + dx, 0);
    const int64_t top = std::max<int64_t>(drawRecord.clipTop + dy, 0);
    const int64_t right = std::min<int64_t>(drawRecord.clipRight + dx, surface.width);
    const int64_t bottom = std::min<int64_t>(drawRecord.clipBottom + dy, surface.height);
    // An empty result is always the all-zero rectangle, never one with swapped edges.
    if (left >= right || top >= bottom)
        return SpriteRect{0, 0, 0, 0};
    return SpriteRect{int32_t(left), int32_t(top), int32_t(right), int32_t(bottom)};
}

// Nearest scaling of a 32-bit region into a new buffer of newWidth * newHeight * 4 bytes that the
// caller owns. The stride counts pixels, not bytes. Null means a bad region, an empty size or a
// result beyond the pixel budget.
std::unique_ptr<uint8_t[]> ResampleImageRegion(const uint8_t* pixels, int stride, int rows, int x, int y, int width,
                                               int height, int newWidth, int newHeight)
{
    if (!pixels || newWidth <= 0 || newHeight <= 0 || width <= 0 || height <= 0 || x < 0 || y < 0 ||
        int64_t(x) + width > stride || int64_t(y) + height > rows)
        return nullptr;
    if (!FitsPixelBudget(uint64_t(newWidth), uint64_t(newHeight), 4))
        return nullptr;
    std::unique_ptr<uint8_t[]> out(new uint8_t[size_t(newWidth) * size_t(newHeight) * 4]);
    ScaleNearest32(PixelsOf(pixels), stride, x, y, width, height, reinterpret_cast<uint32_t*>(out.get()), newWidth,
                   newHeight);
    return out;
}

// Nearest scaling of palette indices, which cannot be blended since neighbouring numbers may be
// unrelated colours. Returns null under the same conditions as ResampleImageRegion.
std::unique_ptr<uint8_t[]> ScaleIndexedRegion(const uint8_t* pixels, int stride, int rows, int sx, int sy,
                                              int sw, int sh, int dw, int dh, uint32_t flags)
{
    if (!pixels || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0 || sx < 0 || sy < 0 ||
        int64_t(sx) + sw > stride || int64_t(sy) + sh > rows)
        return nullptr;
    // Two-byte pixels are copied as a pair, so both bytes stay together.
    const size_t bpp = (flags & IMAGE_FLAG_ALPHA) ? 2 : 1;
    if (!FitsPixelBudget(uint64_t(dw), uint64_t(dh), bpp))
        return nullptr;
    // Unlike NearestStep, this takes sw / dw and rounds down: 4 columns to 2 picks 0 and 2, where
    // NearestColumns picks 0 and 3.
    const int64_t stepX = (int64_t(sw) * 1024) / dw, stepY = (int64_t(sh) * 1024) / dh;
    std::unique_ptr<uint8_t[]> out(new uint8_t[size_t(dw) * size_t(dh) * bpp]);
    for (int64_t y = 0; y < dh; ++y) {
        const int64_t iy = std::min<int64_t>((y * stepY) >> 10, sh - 1);
        const uint8_t* row = pixels + size_t((sy + iy) * stride + sx) * bpp;
        uint8_t* o = out.get() + size_t(y * dw) * bpp;
        for (int64_t x = 0; x < dw; ++x) {
            const int64_t ix = std::min<int64_t>((x * stepX) >> 10, sw - 1);
            for (size_t b = 0; b < bpp; ++b)
                o[size_t(x) * bpp + b] = row[size_t(ix) * bpp + b];
        }
    }
    return out;
}

uint32_t GetPixelClamped(const SpriteSurface& source, int64_t x, int64_t y)
{
    const int64_t cx = std::clamp<int64_t>(x, 0, source.width - 1);
    const int64_t cy = std::clamp<int64_t>(y, 0, source.height - 1);
    const uint32_t p = source.pixels[cy * source.width + cx];
    // Outside the image the nearest edge pixel is returned with its colour but alpha 0. The source
    // must be at least 1 x 1 for the clamps to hold.
    return (cx != x || cy != y) ? (p & 0x00FFFFFF) : p;
}

uint32_t SampleNearestClamped(const SpriteSurface& source, int64_t x16, int64_t y16)
{
    // The shift rounds down, so -1 becomes column -1 and counts as outside; a division would give
    // column 0.
    return GetPixelClamped(source, x16 >> 16, y16 >> 16);
}

// Reads a 2 x 2 block with no bounds check: the caller must make sure that column x + 1 and row y
// + 1 exist.
uint32_t SampleBilinear(const SpriteSurface& source, int64_t x16, int64_t y16)
{
    const uint32_t* p = source.pixels + (y16 >> 16) * source.width + (x16 >> 16);
    const uint32_t p00 = p[0], p10 = p[1], p01 = p[source.width], p11 = p[source.width + 1];
    const uint32_t a = uint32_t(x16 >> 8) & 255, b = uint32_t(y16 >> 8) & 255;
    // The weights always add up to 256. For a = 128 and b = 64 they are w11 = 32, w10 = 96, w01 =
    // 32 and w00 = 96.
    const uint32_t w11 = (a * b) >> 8, w10 = a - w11, w01 = b - w11, w00 = 256 - w01 - w10 - w11;
    // Two channels are summed in one word, each in 16 bits. A sum is at most 255 * 256 = 65280, so
    // no channel carries into the next.
    const uint32_t ag = ((p00 & 0xFF00FF00) >> 8) * w00 + ((p10 & 0xFF00FF00) >> 8) * w10 +
                        ((p01 & 0xFF00FF00) >> 8) * w01 + ((p11 & 0xFF00FF00) >> 8) * w11;
    const uint32_t rb = (p00 & 0x00FF00FF) * w00 + (p10 & 0x00FF00FF) * w10 + (p01 & 0x00FF00FF) * w01 +
                        (p11 & 0x00FF00FF) * w11;
    return (ag & 0xFF00FF00) | ((rb & 0xFF00FF00) >> 8);
}

void BlendPixel(uint32_t* destination, uint32_t source, uint8_t g)
{
    // With both factors at 255 this gives 254, so a pixel blended here never becomes fully opaque
    // by its own alpha.
    const uint32_t a = (uint32_t(g) * (source >> 24)) >> 8;
    const uint32_t da = *destination >> 24;
    // An empty destination has no colour worth mixing, so it takes the source colour unchanged.
    // Otherwise the colours are blended and the larger alpha stays.
    if (da == 0)
        *destination = (source & 0x00FFFFFF) | a << 24;
    else
        *destination = BlendColour(source, *destination, a) | (a > da ? a : da) << 24;
}

void DrawSprite(const SpriteSurface& surface, SpriteDrawRecord& drawRecord, ImageRecord image, int sourceX,
                int sourceY, int sourceWidth, int sourceHeight, double globalAlpha, uint32_t matteColour)
{
    DrawSpriteClipped(surface, SpriteRect{0, 0, surface.width, surface.height}, drawRecord, image, sourceX, sourceY,
                      sourceWidth, sourceHeight, globalAlpha, matteColour);
}

// Draws nothing when input is unusable or too large. The job handed to the loops points at locals
// of this call (palette, scaled buffer, row scaler), so a loop must not keep it after returning.
void DrawSpriteClipped(const SpriteSurface& surface, const SpriteRect& limit, SpriteDrawRecord& drawRecord,
                       ImageRecord image, int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                       double globalAlpha, uint32_t matteColour)
{
    if (!surface.pixels || surface.width <= 0 || surface.height <= 0 || !image.pixels || image.width == 0)
        return;
    // NaN and infinite angles stop here, since the later comparisons with 0 would send them to the
    // turned loops.
    if (!std::isfinite(drawRecord.angle))
        return;

    // 1. The source rectangle inside the stacked pixel array, whose rows are counted in
    //    32 bits and cut to the pixel memory actually there.
    const bool indexed = IsIndexedImage(image);
    const bool twoBytes = indexed && (image.flags & IMAGE_FLAG_ALPHA);
    const int64_t bpp = indexed ? (twoBytes ? 2 : 1) : 4;
    // Frames lie one below the other, so sourceY may point into a later frame. With width 10, 4
    // bytes a pixel and 1000 bytes of memory, at most 25 rows count, whatever the height says.
    int64_t rows = image.frameCount >= 2 ? int64_t(image.height) * image.frameCount : int64_t(image.height);
    rows = std::min<int64_t>(rows, int64_t(image.byteSize) / (int64_t(image.width) * bpp));
    if (sourceX < 0 || sourceY < 0)
        return;
    // Only the source is cut here. The destination keeps its size, so a source cut short is
    // stretched over the whole of it.
    const int64_t sh = std::min<int64_t>(sourceHeight, rows - sourceY);
    const int64_t sw = std::min<int64_t>(sourceWidth, int64_t(image.width) - sourceX);
    if (sw <= 0 || sh <= 0 || drawRecord.width <= 0 || drawRecord.height <= 0)
        return;

    // 2. Indexed images need their palette.
    uint32_t colours[256];
    if (indexed) {
        if (!image.palette) {
            WriteEngineLog("256color pic without rgbquad!");
            return;
        }
        PaletteColours(image, colours);
    }

    // 4. Scaling into a temporary buffer when the destination size differs.
    BlitJob job{};
    job.source = image.pixels;
    job.sourceStride = image.width;
    job.sourceRows = int32_t(rows);
    job.kind = indexed ? (twoBytes ? BlitSourceKind::Indexed16 : BlitSourceKind::Indexed8) : BlitSourceKind::Bits32;
    // Filled only for indexed images; the 32-bit loops must not read it.
    job.colours = colours;
    job.sx = sourceX;
    job.sy = sourceY;
    job.sw = int32_t(sw);
    job.sh = int32_t(sh);
    std::unique_ptr<uint8_t[]> scaled;
    ScaledSource rowScaled;
    const int64_t dw = drawRecord.width, dh = drawRecord.height;
    // Unturned 32-bit sprites (as the loop choice below) scale row by row in the fast form.
    const bool unturnedLoop =
        !((drawRecord.flags & OBJ_FLAG_INVERT) && (image.flags & IMAGE_FLAG_KEY)) &&
        ((image.flags & IMAGE_FLAG_ALPHA) ? drawRecord.angle == 0.0 : std::trunc(drawRecord.angle) == 0.0);
    // Applies only when sizes differ, since an unscaled sprite needs no buffer. The check also
    // bounds the allocation further down.
    if ((dw != sw || dh != sh) && dw * dh > kMaxScaledPixels)
        return;
    if ((dw != sw || dh != sh) && !indexed && unturnedLoop && gFastPaths) {
        const bool bilinear = (drawRecord.flags & OBJ_FLAG_SMOOTH_SCALE) != 0;
        rowScaled.pixels = PixelsOf(image.pixels);
        rowScaled.stride = image.width;
        rowScaled.sx = sourceX;
        rowScaled.sy = sourceY;
        rowScaled.sw = int32_t(sw);
        rowScaled.sh = int32_t(sh);
        rowScaled.bilinear = bilinear;
        if (bilinear) {
            rowScaled.stepX = BilinearStep(sw, dw);
            rowScaled.stepY = BilinearStep(sh, dh);
        } else {
            rowScaled.stepX = NearestStep(sw, dw);
            rowScaled.stepY = NearestStep(sh, dh);
            rowScaled.columns = NearestColumns(sourceX, sw, dw);
        }
        job.scaled = &rowScaled;
        // The loop fetches its rows through job.scaled, so there is no whole source array. The
        // condition for this branch must stay in step with the loop choice at the end, or a turned
        // loop would be given a null source.
        job.source = nullptr;
    } else if (dw != sw || dh != sh) {
        // The smooth scaling flag has no effect on indexed images.
        if (indexed) {
            scaled = ScaleIndexedRegion(image.pixels, image.width, int(rows), sourceX, sourceY, int(sw), int(sh),
                                        int(dw), int(dh), image.flags);
        } else {
            scaled.reset(new uint8_t[size_t(dw * dh) * 4]);
            uint32_t* out = reinterpret_cast<uint32_t*>(scaled.get());
            if (drawRecord.flags & OBJ_FLAG_SMOOTH_SCALE) {
                // The whole pixel array is wrapped as a surface because the samplers work in array
                // positions, not region positions.
                const SpriteSurface whole{reinterpret_cast<uint32_t*>(image.pixels), image.width, int32_t(rows), 4,
                                          kNoColour};
                ScaleBilinear32(whole, sourceX, sourceY, sw, sh, out, dw, dh);
            } else {
                ScaleNearest32(PixelsOf(image.pixels), image.width, sourceX, sourceY, sw, sh, out, dw, dh);
            }
        }
        job.source = scaled.get();
    }
    // Holds for both ways of scaling: from here on the loops count in scaled pixels, even when the
    // rows are only made on demand.
    if (dw != sw || dh != sh) {
        // the scaled source is the rectangle (0, 0, width, height)
        job.sourceStride = int32_t(dw);
        job.sourceRows = int32_t(dh);
        job.sx = 0;
        job.sy = 0;
        job.sw = int32_t(dw);
        job.sh = int32_t(dh);
    }

    // 5. Clip rectangle.
    job.dest = surface.pixels;
    job.destStride = surface.width;
    job.clip = (drawRecord.flags & OBJ_FLAG_CLIP) ? ClipRectOf(surface, drawRecord)
                                                   : SpriteRect{0, 0, surface.width, surface.height};
    // The limit can only shrink the clip, so the result stays on the surface whatever the caller
    // passes. Clip 10 to 50 with limit 40 to 100 leaves 40 to 50.
    job.clip.left = std::max(job.clip.left, limit.left);
    job.clip.top = std::max(job.clip.top, limit.top);
    job.clip.right = std::min(job.clip.right, limit.right);
    job.clip.bottom = std::min(job.clip.bottom, limit.bottom);
    if (job.clip.left >= job.clip.right || job.clip.top >= job.clip.bottom)
        job.clip = SpriteRect{0, 0, 0, 0};

    // Global alpha clamped to 0..1 before it becomes a byte; the matte colour split.
    const double g = globalAlpha > 0.0 ? std::min(globalAlpha, 1.0) : 0.0;
    job.alpha = g;
    job.alphaByte = TruncToInt32(g * 255);
    job.matte = matteColour != kNoColour;
    // Filled in even without a matte colour; job.matte tells the loops whether it counts.
    job.mattePixel = ColourToPixel(matteColour);
    job.matteThreshold = int32_t(matteColour >> 24);
    job.angle = drawRecord.angle;

    // 3 and 6. Placement and the inner loop.
    GetSpriteBounds(drawRecord);  // fills in the half diagonal of a turned sprite
    const bool exactlyUnturned = drawRecord.angle == 0.0;
    // Truncation makes every angle between -1 and 1, both excluded, count as unturned. Images with
    // alpha need exactly 0 and are otherwise turned even by a fraction.
    const bool nearlyUnturned = std::trunc(drawRecord.angle) == 0.0;
    const bool smooth = (drawRecord.flags & OBJ_FLAG_SMOOTH_ROTATE) != 0;
    const bool alpha = (image.flags & IMAGE_FLAG_ALPHA) != 0;
    const bool keyed = (image.flags & IMAGE_FLAG_KEY) != 0;
    auto placeUnturned = [&] {
        // Must round like GetSpriteBounds, so that the sprite lands inside the bounds reported for
        // it.
        job.x = int64_t(drawRecord.centreX) - (int64_t(drawRecord.width) + 1) / 2;
        job.y = int64_t(drawRecord.centreY) - (int64_t(drawRecord.height) + 1) / 2;
    };
    auto placeSquare = [&] {
        if (drawRecord.halfDiagonal < 1)  // also for the invert loop at angle 0
            drawRecord.halfDiagonal = HalfDiagonal(drawRecord.width, drawRecord.height);
        // The turned loops start from the corner of the square around the centre, not from the
        // corner of the sprite.
        job.x = int64_t(drawRecord.centreX) - drawRecord.halfDiagonal;
        job.y = int64_t(drawRecord.centreY) - drawRecord.halfDiagonal;
    };

    // Tested first because inversion overrides every other choice. It needs a keyed image, and
    // uses the turned loop even at angle 0; without a key the flag is ignored.
    if ((drawRecord.flags & OBJ_FLAG_INVERT) && keyed) {
        placeSquare();
        indexed ? InvertIndexedRotated(job) : InvertRotated(job);
        return;
    }
    if (!indexed) {
        const bool unturned = alpha ? exactlyUnturned : nearlyUnturned;
        if (unturned) {
            placeUnturned();
            // Whole rows are copied only when no pixel needs a decision: no alpha, no key and full
            // global alpha.
            if (alpha)
                (drawRecord.flags & OBJ_FLAG_ONTO_OPAQUE) ? BlitAlphaOntoOpaque(job) : BlitAlpha(job);
            else if (keyed || g < 1.0)
                BlitOpaque(job);
            else
                BlitCopyRows(job);
            return;
        }
        placeSquare();
        // For 32-bit images one smooth loop serves pictures with and without alpha; only the
        // unsmoothed turn has a loop for each.
        if (smooth)
            BlitSmoothRotated(job);
        else
            alpha ? BlitAlphaRotated(job) : BlitOpaqueRotated(job);
        return;
    }
    if (twoBytes) {
        if (exactlyUnturned) {
            placeUnturned();
            (drawRecord.flags & OBJ_FLAG_ONTO_OPAQUE) ? BlitIndexedAlphaOntoOpaque(job) : BlitIndexedAlpha(job);
            return;
        }
        // Reached for any angle other than 0, however small, unlike the one-byte case below, which
        // tolerates a fraction.
        placeSquare();
        smooth ? BlitIndexedAlphaSmoothRotated(job) : BlitIndexedAlphaRotated(job);
        return;
    }
    if (nearlyUnturned) {
        placeUnturned();
        BlitIndexed(job);
        return;
    }
    placeSquare();
    smooth ? BlitIndexedSmoothRotated(job) : BlitIndexedRotated(job);
}
