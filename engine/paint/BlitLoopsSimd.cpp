// The unrotated loops' fast form: SIMD rows (BlitRows.h), eight pixels a step with AVX2
// where the processor has it, else four with SSE2; a scalar row elsewhere.

#include "engine/paint/BlitLoops.h"

#include <algorithm>
#include <vector>

#if defined(__x86_64__) && defined(__SSE2__)
// Guards each use of the SSE2 and AVX2 forms below; without it Supported answers Scalar and the
// plain loops do all the work.
#define ZABRIK_BLIT_X86 1
#include <immintrin.h>

// BlitLoopsAvx2.cpp
void RowAvx2(const RowParams& params, uint32_t* d, const uint32_t* s, int32_t n);
// Writes nothing for blocks with a negative base.
void PickBlocksAvx2(const uint32_t* row, const int32_t* base, const uint32_t* index, int32_t blocks, uint32_t* left,
                    uint32_t* right);
void AreaAvx2(const RowParams& params, const UnrotatedArea& area);
// Answers a count that may be less than n; the caller must make the remaining samples.
int32_t SampleSmoothLineAvx2(const SmoothLine& line, uint32_t* out, int32_t n);
int32_t WeighBilinearAvx2(const uint32_t* topLeft, const uint32_t* topRight, const uint32_t* bottomLeft,
                          const uint32_t* bottomRight, const uint32_t* a, const uint32_t* border, uint32_t b,
                          uint32_t* out, int32_t n);

namespace {

struct Sse {
    using V = __m128i;
    static constexpr int kLanes = 4;
    // Sixteen bytes give sixteen mask bits, so a full mask is 0xFFFF here and not -1.
    static constexpr int kAll = 0xFFFF;
    static V Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void Store(uint32_t* p, V v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static V Set1(uint32_t x) { return _mm_set1_epi32(int(x)); }
    static V Set16(int x) { return _mm_set1_epi16(short(x)); }
    static V Zero() { return _mm_setzero_si128(); }
    static V And(V a, V b) { return _mm_and_si128(a, b); }
    static V AndNot(V a, V b) { return _mm_andnot_si128(a, b); }  // ~a & b
    static V Or(V a, V b) { return _mm_or_si128(a, b); }
    static V Eq32(V a, V b) { return _mm_cmpeq_epi32(a, b); }
    // Greater-or-equal as a > b - 1 on signed lanes, as SSE2 has just the strict compare.
    static V Ge32(V a, V b) { return _mm_cmpgt_epi32(a, _mm_sub_epi32(b, _mm_set1_epi32(1))); }
    static V Srl32(V a, int n) { return _mm_srli_epi32(a, n); }
    static V Sll32(V a, int n) { return _mm_slli_epi32(a, n); }
    static V MaxU8(V a, V b) { return _mm_max_epu8(a, b); }
    static V SubsU8(V a, V b) { return _mm_subs_epu8(a, b); }
    static V Mul16(V a, V b) { return _mm_mullo_epi16(a, b); }
    static V Add16(V a, V b) { return _mm_add_epi16(a, b); }
    static V Sub16(V a, V b) { return _mm_sub_epi16(a, b); }
    static V Srl16(V a, int n) { return _mm_srli_epi16(a, n); }
    // SSE2 has no byte blend, so the mask is applied bit by bit; it must be all ones or all zeros
    // in each lane to choose whole pixels.
    static V Select(V mask, V a, V b) { return Or(And(mask, a), AndNot(mask, b)); }  // mask ? a : b
    static int Bits(V v) { return _mm_movemask_epi8(v); }
    static V UnpackLo8(V a) { return _mm_unpacklo_epi8(a, Zero()); }
    static V UnpackHi8(V a) { return _mm_unpackhi_epi8(a, Zero()); }
    static V UnpackLo32(V a) { return _mm_unpacklo_epi32(a, a); }
    static V UnpackHi32(V a) { return _mm_unpackhi_epi32(a, a); }
    static V Pack16(V lo, V hi) { return _mm_packus_epi16(lo, hi); }
};

}  // namespace

#include "engine/paint/BlitRows.h"

#endif

namespace {

// An upper bound on the level, not the level in use; the default leaves the choice to the
// processor.
SimdLevel gLimit = SimdLevel::Avx2;

// The best level this build and processor can run. The processor is asked once and the answer
// kept, as this is reached for every FastRow call.
SimdLevel Supported()
{
#ifdef ZABRIK_BLIT_X86
    static const SimdLevel level = __builtin_cpu_supports("avx2") ? SimdLevel::Avx2 : SimdLevel::Sse2;
    return level;
#else
    return SimdLevel::Scalar;
#endif
}

}  // namespace

// Can lower the level but not raise it past the processor: a limit of Avx2 on a machine without it
// still gives Sse2. It takes effect at the next call that asks for the level.
void LimitSimdLevel(SimdLevel level)
{
    gLimit = level;
}

SimdLevel ActiveSimdLevel()
{
    // Relies on the enumerators being ordered from Scalar through Sse2 to Avx2.
    return std::min(gLimit, Supported());
}

// The scalar form of one pixel. RowOf also calls it for a single pixel left at a row's end, so a
// change to an operation must be made in both places or that last pixel will differ.
void RowPixel(const RowParams& p, uint32_t& d, uint32_t s)
{
    constexpr uint32_t kAlphaMask = 0xFF000000;
    const uint32_t sa = AlphaOf(s);
    switch (p.op) {
    case RowOp::Copy:
        d = s;
        break;
    case RowOp::CopyKeyed:
        if (sa != 0)
            d = s;
        break;
    // The source serves just as a mask; its colour is ignored. A destination of 0x80102030 becomes
    // 0xFFEFDFCF.
    case RowOp::Invert:
        if (sa != 0)
            d = (~d & 0x00FFFFFF) | kAlphaMask;
        break;
    // Clear source pixels are not skipped here, unlike in AlphaOver. In the vector form a clear
    // source still mixes with weight 0, which takes a colour byte of 200 in a visible destination
    // to 200 x 255 >> 8 = 199.
    case RowOp::BlendAll:
        BlendPixel(&d, s, uint8_t(p.alphaByte));
        break;
    // The weight is alphaByte alone; the source's alpha decides just whether the pixel is drawn.
    case RowOp::OpaqueBlend:
        if (sa != 0)
            d = BlendColour(s, d, p.alphaByte) | kAlphaMask;
        break;
    // Mixes with the matte colour, so the old destination does not show through. With matteMin 0
    // even clear pixels are drawn.
    case RowOp::OpaqueMatte:
        if (sa >= p.matteMin)
            d = BlendColour(s, p.matte, p.alphaByte) | kAlphaMask;
        break;
    // The weight follows the source's alpha, scaled by alphaByte unless fullWeight is set: in the
    // vector form, alpha 128 with alphaByte 128 gives 128 x 128 >> 8 = 64.
    case RowOp::AlphaOver:
        if (sa != 0)
            AlphaOver(d, s, Weight(sa, p.fullWeight, p.alphaByte));
        break;
    case RowOp::AlphaMatte:
        if (sa >= p.matteMin)
            d = BlendColour(s, p.matte, Weight(sa, p.fullWeight, p.alphaByte)) | kAlphaMask;
        break;
    // Draws just where the destination is fully opaque, and keeps its alpha of 255; partly clear
    // destinations stay as they are.
    case RowOp::OntoOpaque:
        if (AlphaOf(d) == 255 && sa != 0)
            d = BlendColour(s, d, Weight(sa, p.fullWeight, p.alphaByte)) | (d & kAlphaMask);
        break;
    case RowOp::OntoOpaqueMatte:
        if (AlphaOf(d) == 255 && sa >= p.matteMin)
            d = BlendColour(s, p.matte, Weight(sa, p.fullWeight, p.alphaByte)) | (d & kAlphaMask);
        break;
    }
}

// Asks for the level on each call. All forms do nothing when n is 0.
void FastRow(const RowParams& params, uint32_t* d, const uint32_t* s, int32_t n)
{
#ifdef ZABRIK_BLIT_X86
    const SimdLevel level = ActiveSimdLevel();
    if (level == SimdLevel::Avx2) {
        RowAvx2(params, d, s, n);
        return;
    }
    if (level == SimdLevel::Sse2) {
        RowWith<Sse>(params, d, s, n);
        return;
    }
#endif
    for (int32_t i = 0; i < n; ++i)
        RowPixel(params, d[i], s[i]);
}

// Scaled areas are turned into plain rows in a buffer first, so the same row operations serve
// scaled and unscaled sources.
void FastUnrotated(const UnrotatedArea& area, const RowParams& params)
{
    if (area.scaled && area.scaled->bilinear) {
        std::vector<uint32_t> row(size_t(area.width));
        // Made once for the area and asked for its rows from top to bottom.
        BilinearRows rows(*area.scaled, area.srcX, area.width);
        for (int32_t j = 0; j < area.height; ++j) {
            rows.Row(area.srcY + j, row.data());
            FastRow(params, area.dest + int64_t(j) * area.destStride, row.data(), area.width);
        }
        return;
    }
    if (area.scaled) {
        // Each scaled row once into a buffer; rows that repeat the one before reuse it.
        const ScaledSource& s = *area.scaled;
        std::vector<uint32_t> row(size_t(area.width));
        // No source row has this number when y is not negative, so the first turn fills the
        // buffer.
        int64_t previous = -1;
        for (int32_t j = 0; j < area.height; ++j) {
            const int32_t y = area.srcY + j;
            // stepY has 10 fraction bits, and 512 rounds to the nearest row. With stepY = 512,
            // rows 0 to 3 map to 0, 1, 1 and 2, so row 2 reuses the buffer. This must pick the
            // same source row as ScaledRow does, or a stale row would be drawn.
            const int64_t sourceRow = std::min<int64_t>((y * s.stepY + 512) >> 10, s.sh - 1);
            if (sourceRow != previous)
                ScaledRow(s, y, area.srcX, area.width, row.data());
            previous = sourceRow;
            FastRow(params, area.dest + int64_t(j) * area.destStride, row.data(), area.width);
        }
        return;
    }
#ifdef ZABRIK_BLIT_X86
    // The level is chosen once here for the whole area.
    const SimdLevel level = ActiveSimdLevel();
    if (level == SimdLevel::Avx2) {
        AreaAvx2(params, area);
        return;
    }
    if (level == SimdLevel::Sse2) {
        AreaWith<Sse>(params, area);
        return;
    }
#endif
    for (int32_t j = 0; j < area.height; ++j)
        FastRow(params, area.dest + int64_t(j) * area.destStride, area.src + int64_t(j) * area.srcStride,
                area.width);
}

// Samples lie at fx + k x dx and fy + k x dy, in 16.16 coordinates relative to the region at sx,
// sy, and must fall inside it.
void SampleSmoothLine(const SmoothLine& line, uint32_t* out, int32_t n)
{
    int32_t done = 0;
#ifdef ZABRIK_BLIT_X86
    // Eight lanes of 32-bit coordinates: regions below 32768 pixels a side.
    if (ActiveSimdLevel() == SimdLevel::Avx2 && line.sw < 32768 && line.sh < 32768)
        done = SampleSmoothLineAvx2(line, out, n);
#endif
    const SpriteSurface surface{const_cast<uint32_t*>(line.pixels), int32_t(line.stride), line.sy + line.sh, 4,
                                kNoColour};
    // Resumes after the vector samples: with n = 20 and 16 done, at fx + 16 x dx.
    int64_t fx = line.fx + done * line.dx, fy = line.fy + done * line.dy;
    // The border test uses region coordinates while SampleBilinear gets surface ones, so the
    // region's origin is added in 16.16.
    const int64_t sx16 = int64_t(line.sx) * 65536, sy16 = int64_t(line.sy) * 65536;
    for (int32_t k = done; k < n; ++k, fx += line.dx, fy += line.dy) {
        const int64_t x = fx >> 16, y = fy >> 16;
        if (x == 0 || x == line.sw - 1 || y == 0 || y == line.sh - 1)
            out[k] = line.pixels[(line.sy + y) * line.stride + line.sx + x];
        else
            out[k] = SampleBilinear(surface, fx + sx16, fy + sy16);
    }
}

// False means that nothing was written and the caller has to pick the pixels itself. Even on true,
// blocks with a negative base are left unwritten.
bool PickBlocks(const uint32_t* row, const int32_t* base, const uint32_t* index, int32_t blocks, uint32_t* left,
                uint32_t* right)
{
#ifdef ZABRIK_BLIT_X86
    if (ActiveSimdLevel() == SimdLevel::Avx2) {
        PickBlocksAvx2(row, base, index, blocks, left, right);
        return true;
    }
#endif
    (void)row, (void)base, (void)index, (void)blocks, (void)left, (void)right;
    return false;
}

// The neighbours come already picked into four arrays, with a horizontal fraction for each pixel
// and one vertical fraction b for the whole row.
void WeighBilinear(const uint32_t* topLeft, const uint32_t* topRight, const uint32_t* bottomLeft,
                   const uint32_t* bottomRight, const uint32_t* a, const uint32_t* border, uint32_t b,
                   uint32_t* out, int32_t n)
{
    int32_t k = 0;
#ifdef ZABRIK_BLIT_X86
    if (ActiveSimdLevel() == SimdLevel::Avx2)
        k = WeighBilinearAvx2(topLeft, topRight, bottomLeft, bottomRight, a, border, b, out, n);
#endif
    // Takes the rest after the groups of eight, or the whole row when AVX2 is not in use.
    for (; k < n; ++k) {
        if (border[k]) {
            out[k] = topLeft[k];
            continue;
        }
        // SampleBilinear's arithmetic on the four picked pixels
        uint32_t block[4] = {topLeft[k], topRight[k], bottomLeft[k], bottomRight[k]};
        // A 2 x 2 surface of the four pixels. Shifting a by 8 makes a 16.16 coordinate with whole
        // part 0, as 192 becomes 0xC000, or 0.75. Fractions must stay below 256, or the sample
        // would start in the second column or row.
        const SpriteSurface quad{block, 2, 2, 4, kNoColour};
        out[k] = SampleBilinear(quad, int64_t(a[k]) << 8, int64_t(b) << 8);
    }
}
