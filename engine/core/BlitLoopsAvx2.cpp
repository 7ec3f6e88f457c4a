// The unrotated loops' SIMD rows with AVX2: eight pixels a step. Only this file is
// compiled for AVX2, and only called when the processor has it.

#include "engine/core/BlitLoops.h"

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
    static constexpr int kLanes = 8;
    // The value of Bits when the top bit of all 32 bytes is set, as after a comparison that holds
    // in all eight lanes.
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
    // AVX2 has no greater-or-equal for integers, so this tests a > b - 1: 5 against 5 becomes 5 >
    // 4. The comparison is signed, and b must not be the smallest int, where b - 1 would wrap.
    static V Ge32(V a, V b) { return _mm256_cmpgt_epi32(a, _mm256_sub_epi32(b, _mm256_set1_epi32(1))); }
    static V Srl32(V a, int n) { return _mm256_srli_epi32(a, n); }
    static V Sll32(V a, int n) { return _mm256_slli_epi32(a, n); }
    static V MaxU8(V a, V b) { return _mm256_max_epu8(a, b); }
    // Stops at zero instead of wrapping: 10 - 20 gives 0.
    static V SubsU8(V a, V b) { return _mm256_subs_epu8(a, b); }
    // Keeps the low 16 bits. A product of two bytes fits, at most 65025, but must then be read as
    // unsigned, hence the logical shift in Srl16.
    static V Mul16(V a, V b) { return _mm256_mullo_epi16(a, b); }
    static V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
    static V Sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
    static V Srl16(V a, int n) { return _mm256_srli_epi16(a, n); }
    // The choice is made byte by byte from the top bit of each mask byte.
    static V Select(V mask, V a, V b) { return _mm256_blendv_epi8(b, a, mask); }  // mask ? a : b
    static int Bits(V v) { return _mm256_movemask_epi8(v); }
    // Takes pixels 0, 1, 4 and 5; UnpackHi8 takes 2, 3, 6 and 7. Pack16 joins the two back into 0
    // to 7.
    static V UnpackLo8(V a) { return _mm256_unpacklo_epi8(a, Zero()); }
    static V UnpackHi8(V a) { return _mm256_unpackhi_epi8(a, Zero()); }
    // Doubles lanes 0, 1, 4 and 5, matching the pixel order of UnpackLo8.
    static V UnpackLo32(V a) { return _mm256_unpacklo_epi32(a, a); }
    static V UnpackHi32(V a) { return _mm256_unpackhi_epi32(a, a); }
    static V Pack16(V lo, V hi) { return _mm256_packus_epi16(lo, hi); }
};

}  // namespace

#include "engine/core/BlitRows.h"

void RowsAvx2(const UnrotatedArea& area, const RowParams& params)
{
    RowsWith<Avx>(area, params);
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif
