// The unrotated loops' SIMD rows with AVX2: eight pixels a step. Only this file is
// compiled for AVX2, and only called when the processor has it.

#include "engine/paint/BlitLoops.h"

#if defined(__x86_64__) && defined(__SSE2__)
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace {

// Unpacks and packs work within each 128-bit half, which keeps pixels in order.
struct Avx {
    using V = __m256i;
    // RowOf uses this as the step width and as the size of its padded copies, so it must equal the
    // number of pixels Load reads and Store writes.
    static constexpr int kLanes = 8;
    // Bits gives one bit for each of 32 bytes, so a mask set in all lanes reads as 0xFFFFFFFF,
    // which is -1 as an int.
    static constexpr int kAll = -1;
    static V Load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void Store(uint32_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static V Set1(uint32_t x) { return _mm256_set1_epi32(int(x)); }
    static V Set16(int x) { return _mm256_set1_epi16(short(x)); }
    static V Zero() { return _mm256_setzero_si256(); }
    static V And(V a, V b) { return _mm256_and_si256(a, b); }
    static V AndNot(V a, V b) { return _mm256_andnot_si256(a, b); }  // ~a & b
    static V Or(V a, V b) { return _mm256_or_si256(a, b); }
    static V Eq32(V a, V b) { return _mm256_cmpeq_epi32(a, b); }
    // AVX2 compares signed lanes for greater-than but has no greater-or-equal, so this tests a > b
    // - 1. With b = 0 that is a > -1, true for any alpha from 0 to 255.
    static V Ge32(V a, V b) { return _mm256_cmpgt_epi32(a, _mm256_sub_epi32(b, _mm256_set1_epi32(1))); }
    static V Srl32(V a, int n) { return _mm256_srli_epi32(a, n); }
    static V Sll32(V a, int n) { return _mm256_slli_epi32(a, n); }
    static V MaxU8(V a, V b) { return _mm256_max_epu8(a, b); }
    static V SubsU8(V a, V b) { return _mm256_subs_epu8(a, b); }
    // Keeps the low 16 bits of each product, which is the whole product for two bytes: 255 x 255 =
    // 65025.
    static V Mul16(V a, V b) { return _mm256_mullo_epi16(a, b); }
    static V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
    static V Sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
    // The shift has to be logical: a blend sum such as 65025 has its top bit set, and an
    // arithmetic shift would carry that bit down as a sign.
    static V Srl16(V a, int n) { return _mm256_srli_epi16(a, n); }
    // The blend looks at the top bit of each byte, so masks must come from lane compares, which
    // set a pixel's four bytes alike.
    static V Select(V mask, V a, V b) { return _mm256_blendv_epi8(b, a, mask); }  // mask ? a : b
    static int Bits(V v) { return _mm256_movemask_epi8(v); }
    static V UnpackLo8(V a) { return _mm256_unpacklo_epi8(a, Zero()); }
    static V UnpackHi8(V a) { return _mm256_unpackhi_epi8(a, Zero()); }
    // Doubles each 32-bit lane, so a pixel's weight covers the four 16-bit channels that UnpackLo8
    // makes of the same pixel. Both take pixels 0, 1, 4 and 5; the Hi forms take 2, 3, 6 and 7.
    static V UnpackLo32(V a) { return _mm256_unpacklo_epi32(a, a); }
    static V UnpackHi32(V a) { return _mm256_unpackhi_epi32(a, a); }
    // Saturation does not alter a blend result here, as the inputs are already shifted down by 8
    // and reach at most 65025 >> 8 = 254.
    static V Pack16(V lo, V hi) { return _mm256_packus_epi16(lo, hi); }
};

}  // namespace

#include "engine/paint/BlitRows.h"

// The entry FastRow calls. RowWith is instantiated here so that its body is compiled inside the
// avx2 target region.
void RowAvx2(const RowParams& params, uint32_t* d, const uint32_t* s, int32_t n)
{
    RowWith<Avx>(params, d, s, n);
}

// Chooses the operation once for the area instead of once a row, and lets plain copies go through
// CopyRow. It reads area.src directly and does not look at area.scaled, so scaled areas must be
// handled before this.
void AreaAvx2(const RowParams& params, const UnrotatedArea& area)
{
    AreaWith<Avx>(params, area);
}

// Each block reads one window of eight source pixels at row + base[b] and picks eight left and
// eight right neighbours out of it. index holds 16 entries a block, left ones first: block 2 uses
// 32..39 and 40..47 and writes outputs 16..23. All eight pixels of a window must be readable, even
// those no index names.
void PickBlocksAvx2(const uint32_t* row, const int32_t* base, const uint32_t* index, int32_t blocks, uint32_t* left,
                    uint32_t* right)
{
    for (int32_t b = 0; b < blocks; ++b) {
        // A negative base marks a block that is not picked here; its 16 outputs keep what they
        // held, so the caller has to fill them.
        if (base[b] < 0)
            continue;
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + base[b]));
        const __m256i l = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(index + 16 * b));
        const __m256i r = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(index + 16 * b + 8));
        // This permute crosses the 128-bit halves, so an index may name any of the eight pixels.
        // Just its low three bits count, hence indices are relative to the window, not to the row.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(left + 8 * b), _mm256_permutevar8x32_epi32(pixels, l));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(right + 8 * b), _mm256_permutevar8x32_epi32(pixels, r));
    }
}

namespace {

// Alpha and green (or red and blue) of eight pixels times eight weights of 0..256, in
// 16-bit halves: at most 255 x 256, and four of them sum to at most 255 x 256.
inline __m256i BothHalves(__m256i w)
{
    // Needs the upper half of w clear. A weight of 64 becomes 0x00400040, so one 16-bit multiply
    // weighs two channels.
    return _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
}

// The shift by 8 puts alpha and green at the bottom of their 16-bit halves. The products stay
// unshifted, so their high bytes already lie where alpha and green belong.
inline __m256i WeighAg(__m256i p, __m256i w)
{
    return _mm256_mullo_epi16(_mm256_srli_epi32(_mm256_and_si256(p, _mm256_set1_epi32(int(0xFF00FF00))), 8),
                              BothHalves(w));
}

// Red and blue already sit at the bottom of their halves; the caller shifts their sum down by 8
// instead.
inline __m256i WeighRb(__m256i p, __m256i w)
{
    return _mm256_mullo_epi16(_mm256_and_si256(p, _mm256_set1_epi32(0x00FF00FF)), BothHalves(w));
}

// Eight bilinear samples from their four pixels and weights (SampleBilinear's arithmetic).
inline __m256i WeighEight(__m256i p00, __m256i p10, __m256i p01, __m256i p11, __m256i a, __m256i b)
{
    const __m256i agMask = _mm256_set1_epi32(int(0xFF00FF00));
    // a and b are fractions of 0..255, so the product fits 16 bits. For a = 128 and b = 64, w11 is
    // 32, w10 is 96, w01 is 32 and w00 is 96.
    const __m256i w11 = _mm256_srli_epi32(_mm256_mullo_epi16(a, b), 8);
    const __m256i w10 = _mm256_sub_epi32(a, w11), w01 = _mm256_sub_epi32(b, w11);
    // Taking w00 as the remainder makes the four weights add up to exactly 256 despite the
    // rounding in w11, so four equal pixels give back the same colour.
    const __m256i w00 = _mm256_sub_epi32(_mm256_sub_epi32(_mm256_sub_epi32(_mm256_set1_epi32(256), w01), w10), w11);
    const __m256i sumAg = _mm256_add_epi32(_mm256_add_epi32(WeighAg(p00, w00), WeighAg(p10, w10)),
                                           _mm256_add_epi32(WeighAg(p01, w01), WeighAg(p11, w11)));
    const __m256i sumRb = _mm256_add_epi32(_mm256_add_epi32(WeighRb(p00, w00), WeighRb(p10, w10)),
                                           _mm256_add_epi32(WeighRb(p01, w01), WeighRb(p11, w11)));
    // The high byte of each half is the sum divided by 256. Four pixels with red 200 sum to 51200,
    // or 0xC800, whose high byte is 200 again.
    return _mm256_or_si256(_mm256_and_si256(sumAg, agMask), _mm256_srli_epi32(_mm256_and_si256(sumRb, agMask), 8));
}

__m256i Load8(const uint32_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

}  // namespace

// Whole groups of eight of WeighBilinear; answers how many were made.
int32_t WeighBilinearAvx2(const uint32_t* topLeft, const uint32_t* topRight, const uint32_t* bottomLeft,
                          const uint32_t* bottomRight, const uint32_t* a, const uint32_t* border, uint32_t b,
                          uint32_t* out, int32_t n)
{
    const __m256i bv = _mm256_set1_epi32(int(b));
    int32_t k = 0;
    // With n = 19 this makes 16 pixels and leaves three to the caller; with n below 8 it makes
    // none.
    for (; k + 8 <= n; k += 8) {
        const __m256i p00 = Load8(topLeft + k);
        const __m256i sample = WeighEight(p00, Load8(topRight + k), Load8(bottomLeft + k), Load8(bottomRight + k),
                                          Load8(a + k), bv);
        // Border pixels take the top left pixel unmixed. A border entry must be 0 or all ones,
        // since the blend tests the top bit of every byte.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), _mm256_blendv_epi8(sample, p00, Load8(border + k)));
    }
    return k;
}

// Whole groups of eight samples of SampleSmoothLine; answers how many were made.
int32_t SampleSmoothLineAvx2(const SmoothLine& line, uint32_t* out, int32_t n)
{
    const int* base = reinterpret_cast<const int*>(line.pixels);
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // Lane i starts at fx + i x dx in 16.16 fixed point. The 32-bit lanes are why the caller keeps
    // regions below 32768 pixels a side.
    __m256i fx = _mm256_add_epi32(_mm256_set1_epi32(int32_t(line.fx)),
                                  _mm256_mullo_epi32(lane, _mm256_set1_epi32(int32_t(line.dx))));
    __m256i fy = _mm256_add_epi32(_mm256_set1_epi32(int32_t(line.fy)),
                                  _mm256_mullo_epi32(lane, _mm256_set1_epi32(int32_t(line.dy))));
    // One loop turn moves all lanes on by eight samples: a dx of 0x8000, half a pixel, gives a
    // step of four pixels.
    const __m256i stepX = _mm256_set1_epi32(int32_t(line.dx * 8)), stepY = _mm256_set1_epi32(int32_t(line.dy * 8));
    const __m256i zero = _mm256_setzero_si256(), one = _mm256_set1_epi32(1);
    const __m256i lastX = _mm256_set1_epi32(line.sw - 1), lastY = _mm256_set1_epi32(line.sh - 1);
    const __m256i sx = _mm256_set1_epi32(line.sx), sy = _mm256_set1_epi32(line.sy);
    const __m256i stride = _mm256_set1_epi32(int32_t(line.stride));
    const __m256i low8 = _mm256_set1_epi32(255), k256 = _mm256_set1_epi32(256);
    const __m256i agMask = _mm256_set1_epi32(int(0xFF00FF00));
    int32_t k = 0;
    for (; k + 8 <= n; k += 8) {
        const __m256i x = _mm256_srai_epi32(fx, 16), y = _mm256_srai_epi32(fy, 16);
        // On the region's outermost rows and columns a neighbour could lie outside it, so those
        // samples are not mixed. Coordinates are not clamped, so every sample must already fall
        // inside the region.
        const __m256i border = _mm256_or_si256(
            _mm256_or_si256(_mm256_cmpeq_epi32(x, zero), _mm256_cmpeq_epi32(x, lastX)),
            _mm256_or_si256(_mm256_cmpeq_epi32(y, zero), _mm256_cmpeq_epi32(y, lastY)));
        // border lanes read only their own pixel
        const __m256i idx = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_add_epi32(y, sy), stride), _mm256_add_epi32(x, sx));
        // Offsets to the neighbours, zeroed in border lanes, so that all four gathers there fetch
        // the same pixel.
        const __m256i right = _mm256_andnot_si256(border, one);
        const __m256i down = _mm256_andnot_si256(border, stride);
        const __m256i p00 = _mm256_i32gather_epi32(base, idx, 4);
        const __m256i p10 = _mm256_i32gather_epi32(base, _mm256_add_epi32(idx, right), 4);
        const __m256i below = _mm256_add_epi32(idx, down);
        const __m256i p01 = _mm256_i32gather_epi32(base, below, 4);
        const __m256i p11 = _mm256_i32gather_epi32(base, _mm256_add_epi32(below, right), 4);
        // The top eight bits of the fraction: fx = 0x1C000 is column 1 with a = 192.
        const __m256i a = _mm256_and_si256(_mm256_srli_epi32(fx, 8), low8);
        const __m256i b = _mm256_and_si256(_mm256_srli_epi32(fy, 8), low8);
        const __m256i w11 = _mm256_srli_epi32(_mm256_mullo_epi16(a, b), 8);
        const __m256i w10 = _mm256_sub_epi32(a, w11), w01 = _mm256_sub_epi32(b, w11);
        const __m256i w00 = _mm256_sub_epi32(_mm256_sub_epi32(_mm256_sub_epi32(k256, w01), w10), w11);
        const __m256i sumAg = _mm256_add_epi32(_mm256_add_epi32(WeighAg(p00, w00), WeighAg(p10, w10)),
                                               _mm256_add_epi32(WeighAg(p01, w01), WeighAg(p11, w11)));
        const __m256i sumRb = _mm256_add_epi32(_mm256_add_epi32(WeighRb(p00, w00), WeighRb(p10, w10)),
                                               _mm256_add_epi32(WeighRb(p01, w01), WeighRb(p11, w11)));
        const __m256i sample = _mm256_or_si256(_mm256_and_si256(sumAg, agMask),
                                               _mm256_srli_epi32(_mm256_and_si256(sumRb, agMask), 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), _mm256_blendv_epi8(sample, p00, border));
        fx = _mm256_add_epi32(fx, stepX);
        fy = _mm256_add_epi32(fy, stepY);
    }
    // A multiple of eight, from which the scalar loop in SampleSmoothLine goes on.
    return k;
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif
