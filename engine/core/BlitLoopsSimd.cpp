// The unrotated loops' fast form: SIMD rows (BlitRows.h), eight pixels a step with AVX2
// where the processor has it, else four with SSE2; a scalar row elsewhere.

#include "engine/core/BlitLoops.h"

#include <algorithm>

#if defined(__x86_64__) && defined(__SSE2__)
#define ZABRIK_BLIT_X86 1
#include <immintrin.h>

// BlitLoopsAvx2.cpp
void RowsAvx2(const UnrotatedArea& area, const RowParams& params);

namespace {

// The vector operations RowsWith works through, on registers of four 32-bit pixels. Loads and
// stores take the unaligned forms, so a row may start at any pixel.
struct Sse {
    using V = __m128i;
    static constexpr int kLanes = 4;
    // What Bits answers when every lane of a mask is true: it gives one bit per byte, and a
    // register has sixteen.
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
    // SSE2 lacks a greater-or-equal compare, so a >= b is tested as a > b - 1. The compare is
    // signed: lanes with the top bit set count as negative.
    static V Ge32(V a, V b) { return _mm_cmpgt_epi32(a, _mm_sub_epi32(b, _mm_set1_epi32(1))); }
    static V Srl32(V a, int n) { return _mm_srli_epi32(a, n); }
    static V Sll32(V a, int n) { return _mm_slli_epi32(a, n); }
    static V MaxU8(V a, V b) { return _mm_max_epu8(a, b); }
    static V SubsU8(V a, V b) { return _mm_subs_epu8(a, b); }
    static V Mul16(V a, V b) { return _mm_mullo_epi16(a, b); }
    static V Add16(V a, V b) { return _mm_add_epi16(a, b); }
    static V Sub16(V a, V b) { return _mm_sub_epi16(a, b); }
    static V Srl16(V a, int n) { return _mm_srli_epi16(a, n); }
    static V Select(V mask, V a, V b) { return Or(And(mask, a), AndNot(mask, b)); }  // mask ? a : b
    static int Bits(V v) { return _mm_movemask_epi8(v); }
    // Widens bytes to 16-bit lanes by interleaving zeros, so that the product of two bytes, at
    // most 65025, still fits.
    static V UnpackLo8(V a) { return _mm_unpacklo_epi8(a, Zero()); }
    static V UnpackHi8(V a) { return _mm_unpackhi_epi8(a, Zero()); }
    static V UnpackLo32(V a) { return _mm_unpacklo_epi32(a, a); }
    static V UnpackHi32(V a) { return _mm_unpackhi_epi32(a, a); }
    // Reads the lanes as signed and saturates: 300 becomes 255, and 0x8000 or above becomes 0.
    // Products must be shifted down before packing.
    static V Pack16(V lo, V hi) { return _mm_packus_epi16(lo, hi); }
};

}  // namespace

#include "engine/core/BlitRows.h"

#endif

namespace {

// Starts at the highest level, so the processor alone decides until a lower limit is set.
SimdLevel gLimit = SimdLevel::Avx2;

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

void LimitSimdLevel(SimdLevel level)
{
    gLimit = level;
}

SimdLevel ActiveSimdLevel()
{
    // Needs the enumerators to stand in order from slowest to fastest. A limit above what the
    // processor has changes nothing.
    return std::min(gLimit, Supported());
}

void RowPixel(const RowParams& p, uint32_t& d, uint32_t s)
{
    constexpr uint32_t kAlphaMask = 0xFF000000;
    const uint32_t sa = AlphaOf(s);
    switch (p.op) {
    case RowOp::CopyKeyed:
        if (sa != 0)
            d = s;
        break;
    case RowOp::OpaqueBlend:
        // The source alpha only decides whether the pixel is drawn; the strength comes from
        // alphaByte alone, and the result is forced opaque.
        if (sa != 0)
            d = BlendColour(s, d, p.alphaByte) | kAlphaMask;
        break;
    case RowOp::OpaqueMatte:
        // The blend is against the fixed matte colour, so the old destination pixel is not read.
        if (sa >= p.matteMin)
            d = BlendColour(s, p.matte, p.alphaByte) | kAlphaMask;
        break;
    case RowOp::AlphaOver:
        if (sa != 0)
            AlphaOver(d, s, Weight(sa, p.fullWeight, p.alphaByte));
        break;
    case RowOp::AlphaMatte:
        if (sa >= p.matteMin)
            d = BlendColour(s, p.matte, Weight(sa, p.fullWeight, p.alphaByte)) | kAlphaMask;
        break;
    case RowOp::OntoOpaque:
        // Only destination pixels of alpha 255 change, and they keep that alpha; one of alpha 254
        // is left as it is.
        if (AlphaOf(d) == 255 && sa != 0)
            d = BlendColour(s, d, Weight(sa, p.fullWeight, p.alphaByte)) | (d & kAlphaMask);
        break;
    case RowOp::OntoOpaqueMatte:
        if (AlphaOf(d) == 255 && sa >= p.matteMin)
            d = BlendColour(s, p.matte, Weight(sa, p.fullWeight, p.alphaByte)) | (d & kAlphaMask);
        break;
    }
}

void FastUnrotated(const UnrotatedArea& area, const RowParams& params)
{
#ifdef ZABRIK_BLIT_X86
    const SimdLevel level = ActiveSimdLevel();
    if (level == SimdLevel::Avx2) {
        RowsAvx2(area, params);
        return;
    }
    if (level == SimdLevel::Sse2) {
        RowsWith<Sse>(area, params);
        return;
    }
#endif
    for (int32_t j = 0; j < area.height; ++j) {
        // The row offset is widened before the multiplication, since row times stride can pass 32
        // bits.
        uint32_t* d = area.dest + int64_t(j) * area.destStride;
        const uint32_t* s = area.src + int64_t(j) * area.srcStride;
        for (int32_t i = 0; i < area.width; ++i)
            RowPixel(params, d[i], s[i]);
    }
}
