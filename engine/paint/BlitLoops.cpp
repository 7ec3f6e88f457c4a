// Inner loops of the sprite blitter: the unrotated, nearest rotated and smooth rotated
// walks, each with the plain per-pixel form and a fast form that writes the same pixels:
// SIMD rows for the unrotated loops; for the rotated ones, exact column spans whose
// samples are gathered and then drawn by the same SIMD rows.

#include "engine/paint/BlitLoops.h"

#include "engine/core/NumericCast.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr uint32_t kAlphaMask = 0xFF000000;

const uint32_t* SourcePixels(const BlitJob& job)
{
    return reinterpret_cast<const uint32_t*>(job.source);
}

SpriteSurface SourceSurface(const BlitJob& job)
{
    return SpriteSurface{const_cast<uint32_t*>(SourcePixels(job)), job.sourceStride, job.sourceRows, 4,
                         kNoColour};
}

// ---- unrotated walk ----

template <class Op>
void WalkUnrotatedPlain(const BlitJob& job, Op op)
{
    UnrotatedArea area;
    if (!ClipUnrotated(job, area))
        return;
    for (int32_t j = 0; j < area.height; ++j)
        for (int32_t i = 0; i < area.width; ++i)
            op(area.dest[int64_t(j) * area.destStride + i], area.src[int64_t(j) * area.srcStride + i]);
}

template <class Op>
void RunUnrotated(const BlitJob& job, const RowParams& params, Op op)
{
    if (!SpriteFastPathsEnabled()) {
        WalkUnrotatedPlain(job, op);
        return;
    }
    UnrotatedArea area;
    if (ClipUnrotated(job, area))
        FastUnrotated(area, params);
}

// ---- rotated walks ----

int64_t FloorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if (a % b != 0 && ((a < 0) != (b < 0)))
        --q;
    return q;
}

int64_t CeilDiv(int64_t a, int64_t b)
{
    return -FloorDiv(-a, b);
}

// Narrows [first, last] to the columns j with lo <= base + j x step <= hi.
void Constrain(int64_t base, int64_t step, int64_t lo, int64_t hi, int64_t& first, int64_t& last)
{
    if (step == 0) {
        if (base < lo || base > hi)
            last = first - 1;
        return;
    }
    if (step > 0) {
        first = std::max(first, CeilDiv(lo - base, step));
        last = std::min(last, FloorDiv(hi - base, step));
    } else {
        first = std::max(first, CeilDiv(hi - base, step));
        last = std::min(last, FloorDiv(lo - base, step));
    }
}


// The plain walk of the 2r x 2r square at (job.x, job.y): at(u, v) gives the source position
// (srcX, srcY) and its sampling point; use(destination, point) draws when the position lies in
// the source rectangle and the destination pixel in the clip.
template <class At, class Use>
void WalkSquare(const BlitJob& job, int64_t r, At at, Use use)
{
    const SpriteRect& clip = job.clip;
    for (int64_t i = 0; i < 2 * r; ++i) {
        for (int64_t j = 0; j < 2 * r; ++j) {
            const auto p = at(j - r, r - i);
            const int64_t dx = job.x + j, dy = job.y + i;
            if (p.srcX < 0 || p.srcX >= job.sw || p.srcY < 0 || p.srcY >= job.sh)
                continue;
            if (dx < clip.left || dx >= clip.right || dy < clip.top || dy >= clip.bottom)
                continue;
            use(job.dest[dy * job.destStride + dx], p);
        }
    }
}

// The fast walk's rows: for each square row i inside the clip, span(i, v, first, last) with
// the columns [first, last] inside the clip; span narrows them to the source rectangle.
template <class Span>
void SquareRows(const BlitJob& job, int64_t r, Span span)
{
    const SpriteRect& clip = job.clip;
    const int64_t firstRow = std::max<int64_t>(0, int64_t(clip.top) - job.y);
    const int64_t lastRow = std::min<int64_t>(2 * r, int64_t(clip.bottom) - job.y);
    const int64_t firstColumn = std::max<int64_t>(0, int64_t(clip.left) - job.x);
    const int64_t lastColumn = std::min<int64_t>(2 * r, int64_t(clip.right) - job.x) - 1;
    for (int64_t i = firstRow; i < lastRow; ++i)
        span(i, r - i, firstColumn, lastColumn, job.dest + (job.y + i) * job.destStride + job.x);
}

// The longest span of a square row: its side, at most the clip's width.
size_t SpanCapacity(const BlitJob& job, int64_t r)
{
    return size_t(std::max<int64_t>(0, std::min<int64_t>(2 * r, int64_t(job.clip.right) - job.clip.left)));
}

struct SquarePoint {
    int64_t srcX, srcY;
    int64_t fx, fy;  // smooth walk: the 16.16 sampling point
};

// Nearest walk (10-bit): srcX = hw + ((u cos + v sin) >> 10), srcY = hh - ((v cos - u sin) >> 10).
template <class Op>
void WalkNearest(const BlitJob& job, const RowParams& params, Op op)
{
    int32_t cosine, sine;
    RotationFactors(job.angle, 1024, cosine, sine);
    const int64_t c = cosine, s = sine, sw = job.sw, sh = job.sh;
    const int64_t r = HalfDiagonal(job.sw, job.sh);
    const int64_t hw = (sw + 1) / 2, hh = (sh + 1) / 2;
    const uint32_t* src = SourcePixels(job) + int64_t(job.sy) * job.sourceStride + job.sx;
    const int64_t stride = job.sourceStride;

    if (!SpriteFastPathsEnabled()) {
        WalkSquare(
            job, r,
            [&](int64_t u, int64_t v) {
                return SquarePoint{hw + ((u * c + v * s) >> 10), hh - ((v * c - u * s) >> 10), 0, 0};
            },
            [&](uint32_t& d, const SquarePoint& p) { op(d, src[p.srcY * stride + p.srcX]); });
        return;
    }

    // Fast form: each row's columns that pass every test form one interval, found exactly;
    // the row's samples are gathered, then drawn by the row operation of unrotated sprites.
    std::vector<uint32_t> samples(SpanCapacity(job, r));
    const uint32_t* centre = src + hh * stride + hw;
    SquareRows(job, r, [&](int64_t, int64_t v, int64_t first, int64_t last, uint32_t* d) {
        const int64_t fx0 = -r * c + v * s;  // u x cos + v x sin at j = 0
        const int64_t gy0 = v * c + r * s;   // v x cos - u x sin at j = 0
        Constrain(fx0, c, -hw * 1024, (sw - hw) * 1024 - 1, first, last);
        Constrain(gy0, -s, (hh - sh + 1) * 1024, hh * 1024 + 1023, first, last);
        if (first > last)
            return;
        int64_t fx = fx0 + first * c, gy = gy0 - first * s;
        const int32_t n = int32_t(last - first + 1);
        for (int32_t k = 0; k < n; ++k, fx += c, gy -= s)
            samples[size_t(k)] = centre[-(gy >> 10) * stride + (fx >> 10)];
        FastRow(params, d + first, samples.data(), n);
    });
}

// Smooth walk (16.16): fx = cx + u cos + v sin, fy = cy - (v cos - u sin); bilinear inside,
// nearest on the source's border.
template <class Op>
void WalkSmooth(const BlitJob& job, const RowParams& params, Op op)
{
    int32_t cosine, sine;
    RotationFactors(job.angle, 65536, cosine, sine);
    const int64_t c = cosine, s = sine, sw = job.sw, sh = job.sh;
    const int64_t r = HalfDiagonal(job.sw, job.sh);
    const int64_t cx = (sw + 1) * 32768, cy = (sh + 1) * 32768;

    if (!SpriteFastPathsEnabled()) {
        const SpriteSurface surface = SourceSurface(job);
        const int64_t sx16 = int64_t(job.sx) * 65536, sy16 = int64_t(job.sy) * 65536;
        WalkSquare(
            job, r,
            [&](int64_t u, int64_t v) {
                const int64_t fx = cx + u * c + v * s, fy = cy - (v * c - u * s);
                return SquarePoint{fx >> 16, fy >> 16, fx, fy};
            },
            [&](uint32_t& d, const SquarePoint& p) {
                if (p.srcX == 0 || p.srcX == sw - 1 || p.srcY == 0 || p.srcY == sh - 1)
                    op(d, GetPixelClamped(surface, job.sx + p.srcX, job.sy + p.srcY));
                else
                    op(d, SampleBilinear(surface, p.fx + sx16, p.fy + sy16));
            });
        return;
    }

    std::vector<uint32_t> samples(SpanCapacity(job, r));
    SquareRows(job, r, [&](int64_t, int64_t v, int64_t first, int64_t last, uint32_t* d) {
        const int64_t fx0 = cx - r * c + v * s;
        const int64_t fy0 = cy - v * c - r * s;
        Constrain(fx0, c, 0, sw * 65536 - 1, first, last);
        Constrain(fy0, s, 0, sh * 65536 - 1, first, last);
        if (first > last)
            return;
        const int32_t n = int32_t(last - first + 1);
        const SmoothLine line{SourcePixels(job), job.sourceStride, job.sx, job.sy, job.sw, job.sh,
                              fx0 + first * c, fy0 + first * s, c, s};
        SampleSmoothLine(line, samples.data(), n);
        FastRow(params, d + first, samples.data(), n);
    });
}

// ---- the loops ----

uint32_t MatteMin32(const BlitJob& job)
{
    return uint32_t(job.matteThreshold) + 1;  // alpha > threshold
}

enum class Walk { Unrotated, Nearest };

template <class Op>
void Run(const BlitJob& job, Walk walk, const RowParams& params, Op op)
{
    if (walk == Walk::Nearest)
        WalkNearest(job, params, op);
    else
        RunUnrotated(job, params, op);
}

void OpaqueLoop(const BlitJob& job, Walk walk, uint32_t matteMin)
{
    if (job.alpha <= 0.0)
        return;
    const uint32_t w = uint32_t(job.alphaByte), m = job.mattePixel;
    if (job.alpha >= 1.0) {
        Run(job, walk, {RowOp::CopyKeyed, true, w, m, matteMin}, [](uint32_t& d, uint32_t s) {
            if (AlphaOf(s) != 0)
                d = s;
        });
    } else if (!job.matte) {
        Run(job, walk, {RowOp::OpaqueBlend, false, w, m, matteMin}, [w](uint32_t& d, uint32_t s) {
            if (AlphaOf(s) != 0)
                d = BlendColour(s, d, w) | kAlphaMask;
        });
    } else {
        Run(job, walk, {RowOp::OpaqueMatte, false, w, m, matteMin}, [w, m, matteMin](uint32_t& d, uint32_t s) {
            if (AlphaOf(s) >= matteMin)
                d = BlendColour(s, m, w) | kAlphaMask;
        });
    }
}

void AlphaLoop(const BlitJob& job, Walk walk, uint32_t matteMin)
{
    // Unrotated: global alpha 0 (or below) weighs by the source alpha; rotated: by 0.
    const bool full = walk == Walk::Unrotated ? (job.alpha >= 1.0 || job.alpha <= 0.0) : job.alpha >= 1.0;
    const uint32_t w = uint32_t(job.alphaByte), m = job.mattePixel;
    if (!job.matte) {
        if (walk == Walk::Unrotated && job.alpha == 0.0)
            return;
        Run(job, walk, {RowOp::AlphaOver, full, w, m, matteMin}, [full, w](uint32_t& d, uint32_t s) {
            const uint32_t sa = AlphaOf(s);
            if (sa != 0)
                AlphaOver(d, s, Weight(sa, full, w));
        });
    } else {
        Run(job, walk, {RowOp::AlphaMatte, full, w, m, matteMin}, [full, w, m, matteMin](uint32_t& d, uint32_t s) {
            const uint32_t sa = AlphaOf(s);
            if (sa >= matteMin)
                d = BlendColour(s, m, Weight(sa, full, w)) | kAlphaMask;
        });
    }
}

void OntoOpaqueLoop(const BlitJob& job, uint32_t matteMin)
{
    const bool full = job.alpha >= 1.0 || job.alpha <= 0.0;
    const uint32_t w = uint32_t(job.alphaByte), m = job.mattePixel;
    if (!job.matte) {
        if (job.alpha == 0.0)
            return;
        RunUnrotated(job, {RowOp::OntoOpaque, full, w, m, matteMin}, [full, w](uint32_t& d, uint32_t s) {
            const uint32_t sa = AlphaOf(s);
            if (AlphaOf(d) == 255 && sa != 0)
                d = BlendColour(s, d, Weight(sa, full, w)) | (d & kAlphaMask);
        });
    } else {
        RunUnrotated(job, {RowOp::OntoOpaqueMatte, full, w, m, matteMin},
                     [full, w, m, matteMin](uint32_t& d, uint32_t s) {
                         const uint32_t sa = AlphaOf(s);
                         if (AlphaOf(d) == 255 && sa >= matteMin)
                             d = BlendColour(s, m, Weight(sa, full, w)) | (d & kAlphaMask);
                     });
    }
}

void InvertLoop(const BlitJob& job)
{
    WalkNearest(job, {RowOp::Invert, true, 0, 0, 0}, [](uint32_t& d, uint32_t s) {
        if (AlphaOf(s) != 0)
            d = (~d & 0x00FFFFFF) | kAlphaMask;
    });
}

void SmoothLoop(const BlitJob& job)
{
    const uint8_t g = uint8_t(job.alphaByte);
    WalkSmooth(job, {RowOp::BlendAll, false, g, 0, 0}, [g](uint32_t& d, uint32_t s) { BlendPixel(&d, s, g); });
}

// The indexed source rectangle expanded to 32-bit samples through the palette: the
// colour-key index has alpha 0; 2-byte pixels take their alpha byte.
struct ExpandedSource {
    std::vector<uint32_t> pixels;
    BlitJob job;
};

ExpandedSource Expand(const BlitJob& job)
{
    ExpandedSource out;
    out.pixels.resize(size_t(job.sw) * size_t(job.sh));
    const size_t bpp = job.kind == BlitSourceKind::Indexed16 ? 2 : 1;
    for (int32_t y = 0; y < job.sh; ++y) {
        const uint8_t* row = job.source + (size_t(job.sy + y) * size_t(job.sourceStride) + size_t(job.sx)) * bpp;
        uint32_t* o = out.pixels.data() + size_t(y) * size_t(job.sw);
        if (bpp == 1) {
            for (int32_t x = 0; x < job.sw; ++x)
                o[x] = job.colours[row[x]];
        } else {
            for (int32_t x = 0; x < job.sw; ++x)
                o[x] = job.colours[row[2 * x]] & (uint32_t(row[2 * x + 1]) << 24 | 0x00FFFFFF);
        }
    }
    out.job = job;
    out.job.source = reinterpret_cast<const uint8_t*>(out.pixels.data());
    out.job.sourceStride = job.sw;
    out.job.sourceRows = job.sh;
    out.job.kind = BlitSourceKind::Bits32;
    out.job.sx = 0;
    out.job.sy = 0;
    return out;
}

uint32_t MatteMinIndexed16(const BlitJob& job)
{
    return std::max<uint32_t>(uint32_t(job.matteThreshold), 1);  // alpha >= threshold, never alpha 0
}

}  // namespace

void RotationFactors(double angle, int32_t scale, int32_t& cosine, int32_t& sine)
{
    if (angle == 0.0) {
        cosine = scale;
        sine = 0;
    } else if (angle == 90.0) {
        cosine = 0;
        sine = scale;
    } else if (angle == 180.0) {
        cosine = -scale;
        sine = 0;
    } else if (angle == 270.0) {
        cosine = 0;
        sine = -scale;
    } else {
        const double radians = angle * 3.14159 / 180.0;
        cosine = TruncToInt32(std::cos(radians) * scale);
        sine = TruncToInt32(std::sin(radians) * scale);
    }
}

int32_t HalfDiagonal(int32_t w, int32_t h)
{
    if (w <= 0 || h <= 0)
        return 0;
    const double hw = w / 2.0, hh = h / 2.0;
    return TruncToInt32(std::sqrt(hw * hw + hh * hh));
}

bool ClipUnrotated(const BlitJob& job, UnrotatedArea& area)
{
    int64_t x = job.x, y = job.y, sx = job.sx, sy = job.sy, sw = job.sw, sh = job.sh;
    const SpriteRect& c = job.clip;
    if (x < c.left) {
        sw -= c.left - x;
        sx += c.left - x;
        x = c.left;
    }
    if (x + sw >= c.right)
        sw = c.right - x;
    if (y < c.top) {
        sh -= c.top - y;
        sy += c.top - y;
        y = c.top;
    }
    if (y + sh >= c.bottom)
        sh = c.bottom - y;
    if (sw <= 0 || sh <= 0)
        return false;
    area.dest = job.dest + y * job.destStride + x;
    area.src = job.source ? SourcePixels(job) + sy * job.sourceStride + sx : nullptr;
    area.scaled = job.scaled;
    area.srcX = int32_t(sx);
    area.srcY = int32_t(sy);
    area.width = int32_t(sw);
    area.height = int32_t(sh);
    area.destStride = job.destStride;
    area.srcStride = job.sourceStride;
    return true;
}

void BlitOpaque(const BlitJob& job)
{
    OpaqueLoop(job, Walk::Unrotated, MatteMin32(job));
}

void BlitOpaqueRotated(const BlitJob& job)
{
    OpaqueLoop(job, Walk::Nearest, MatteMin32(job));
}

void BlitCopyRows(const BlitJob& job)
{
    UnrotatedArea area;
    if (!ClipUnrotated(job, area))
        return;
    if (SpriteFastPathsEnabled()) {
        FastUnrotated(area, {RowOp::Copy, true, 0, 0, 0});
        return;
    }
    for (int32_t j = 0; j < area.height; ++j)
        std::copy_n(area.src + int64_t(j) * area.srcStride, area.width, area.dest + int64_t(j) * area.destStride);
}

void BlitAlpha(const BlitJob& job)
{
    AlphaLoop(job, Walk::Unrotated, MatteMin32(job));
}

void BlitAlphaOntoOpaque(const BlitJob& job)
{
    OntoOpaqueLoop(job, MatteMin32(job));
}

void BlitAlphaRotated(const BlitJob& job)
{
    AlphaLoop(job, Walk::Nearest, MatteMin32(job));
}

void BlitSmoothRotated(const BlitJob& job)
{
    SmoothLoop(job);
}

void InvertRotated(const BlitJob& job)
{
    if (job.alpha == 0.0)
        return;
    InvertLoop(job);
}

// Indexed members: a 1-byte pixel counts as alpha 255, so its matte case has no threshold.
void BlitIndexed(const BlitJob& job)
{
    const ExpandedSource e = Expand(job);
    OpaqueLoop(e.job, Walk::Unrotated, 1);
}

void BlitIndexedRotated(const BlitJob& job)
{
    const ExpandedSource e = Expand(job);
    OpaqueLoop(e.job, Walk::Nearest, 1);
}

void BlitIndexedSmoothRotated(const BlitJob& job)
{
    SmoothLoop(Expand(job).job);
}

void BlitIndexedAlpha(const BlitJob& job)
{
    const ExpandedSource e = Expand(job);
    AlphaLoop(e.job, Walk::Unrotated, MatteMinIndexed16(job));
}

void BlitIndexedAlphaOntoOpaque(const BlitJob& job)
{
    const ExpandedSource e = Expand(job);
    OntoOpaqueLoop(e.job, MatteMinIndexed16(job));
}

void BlitIndexedAlphaRotated(const BlitJob& job)
{
    const ExpandedSource e = Expand(job);
    AlphaLoop(e.job, Walk::Nearest, MatteMinIndexed16(job));
}

void BlitIndexedAlphaSmoothRotated(const BlitJob& job)
{
    const ExpandedSource e = Expand(job);
    SmoothLoop(e.job);
}

void InvertIndexedRotated(const BlitJob& job)
{
    const ExpandedSource e = Expand(job);
    InvertLoop(e.job);
}
