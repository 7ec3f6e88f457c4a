#pragma once
// The SIMD row bodies of the unrotated loops, written once over a vector type S (SSE2
// with four pixels, AVX2 with eight) and compiled by BlitLoopsSimd.cpp and
// BlitLoopsAvx2.cpp under their own instruction sets. Internal to those two files.
//
// The arithmetic is the plain loops': 8-bit weights, products of at most 255 x 255 in
// 16-bit lanes, shift by 8, so every pixel is the same.

#include "engine/paint/BlitLoops.h"

namespace {

// (s x w + o x (255 - w)) >> 8 on every byte; w holds one weight (0..255) in each 32-bit lane.
template <class S>
inline typename S::V BlendV(typename S::V s, typename S::V o, typename S::V w)
{
    using V = typename S::V;
    const V w2 = S::Or(w, S::Sll32(w, 16));  // the weight in both 16-bit halves of a lane
    const V wLo = S::UnpackLo32(w2), wHi = S::UnpackHi32(w2);
    const V k255 = S::Set16(255);
    const V lo = S::Srl16(
        S::Add16(S::Mul16(S::UnpackLo8(s), wLo), S::Mul16(S::UnpackLo8(o), S::Sub16(k255, wLo))), 8);
    const V hi = S::Srl16(
        S::Add16(S::Mul16(S::UnpackHi8(s), wHi), S::Mul16(S::UnpackHi8(o), S::Sub16(k255, wHi))), 8);
    return S::Pack16(lo, hi);
}

// The same with one weight for every pixel (w16 and inv16: w and 255 - w in every 16-bit lane).
template <class S>
inline typename S::V BlendConst(typename S::V s, typename S::V o, typename S::V w16, typename S::V inv16)
{
    using V = typename S::V;
    const V lo = S::Srl16(S::Add16(S::Mul16(S::UnpackLo8(s), w16), S::Mul16(S::UnpackLo8(o), inv16)), 8);
    const V hi = S::Srl16(S::Add16(S::Mul16(S::UnpackHi8(s), w16), S::Mul16(S::UnpackHi8(o), inv16)), 8);
    return S::Pack16(lo, hi);
}

template <class S, RowOp OP>
void RowOf(const RowParams& p, uint32_t* d, const uint32_t* s, int32_t n)
{
    using V = typename S::V;
    constexpr bool kMatte = OP == RowOp::OpaqueMatte || OP == RowOp::AlphaMatte || OP == RowOp::OntoOpaqueMatte;
    constexpr bool kSkipsClear = !kMatte && OP != RowOp::Copy && OP != RowOp::BlendAll;
    const V alphaMask = S::Set1(0xFF000000);
    const V colourMask = S::Set1(0x00FFFFFF);
    const V zero = S::Zero();
    const V opaqueStep = S::Set1(0x00010101);
    const V alphaByte = S::Set1(p.alphaByte);
    const V matte = S::Set1(p.matte);
    const V matteMin = S::Set1(p.matteMin);
    const V k255 = S::Set1(255);
    const V w16 = S::Set16(int(p.alphaByte)), inv16 = S::Set16(255 - int(p.alphaByte));
    const bool full = p.fullWeight;

    // One vector of pixels at dp and sp.
    auto step = [&](uint32_t* dp, const uint32_t* sp) {
        const V sv = S::Load(sp);
        if constexpr (OP == RowOp::Copy) {
            S::Store(dp, sv);
            return;
        }
        const V sa = S::Srl32(sv, 24);
        const V transparent = S::Eq32(sa, zero);
        if (kSkipsClear && S::Bits(transparent) == S::kAll)
            return;
        const V dv = S::Load(dp);
        V out;
        if constexpr (OP == RowOp::CopyKeyed) {
            out = S::Select(transparent, dv, sv);
        } else if constexpr (OP == RowOp::Invert) {
            out = S::Select(transparent, dv, S::Or(S::AndNot(dv, colourMask), alphaMask));
        } else if constexpr (OP == RowOp::OpaqueBlend) {
            out = S::Select(transparent, dv, S::Or(BlendConst<S>(sv, dv, w16, inv16), alphaMask));
        } else if constexpr (OP == RowOp::OpaqueMatte) {
            const V use = S::Ge32(sa, matteMin);
            if (S::Bits(use) == 0)
                return;
            out = S::Select(use, S::Or(BlendConst<S>(sv, matte, w16, inv16), alphaMask), dv);
        } else if constexpr (OP == RowOp::AlphaOver || OP == RowOp::BlendAll) {
            const V da = S::And(dv, alphaMask);
            const V destClear = S::Eq32(da, zero);
            if (OP == RowOp::AlphaOver && full && S::Bits(S::Eq32(sa, k255)) == S::kAll) {
                // weight 255 throughout: each colour byte becomes c - 1 (0 stays 0), alpha 255
                out = S::Select(destClear, sv, S::Or(S::SubsU8(sv, opaqueStep), alphaMask));
            } else {
                const V a = full ? sa : S::Srl32(S::Mul16(sa, alphaByte), 8);
                const V colour = S::Select(destClear, sv, BlendV<S>(sv, dv, a));
                out = S::Or(S::And(colour, colourMask), S::MaxU8(S::Sll32(a, 24), da));
                if constexpr (OP == RowOp::AlphaOver)
                    out = S::Select(transparent, dv, out);
            }
        } else if constexpr (OP == RowOp::AlphaMatte) {
            const V use = S::Ge32(sa, matteMin);
            if (S::Bits(use) == 0)
                return;
            const V a = full ? sa : S::Srl32(S::Mul16(sa, alphaByte), 8);
            out = S::Select(use, S::Or(BlendV<S>(sv, matte, a), alphaMask), dv);
        } else {
            const V destOpaque = S::Eq32(S::And(dv, alphaMask), alphaMask);
            V use;
            if constexpr (OP == RowOp::OntoOpaqueMatte)
                use = S::And(destOpaque, S::Ge32(sa, matteMin));
            else
                use = S::AndNot(transparent, destOpaque);
            if (S::Bits(use) == 0)
                return;
            const V a = full ? sa : S::Srl32(S::Mul16(sa, alphaByte), 8);
            const V other = OP == RowOp::OntoOpaqueMatte ? matte : dv;
            out = S::Select(use, S::Or(S::And(BlendV<S>(sv, other, a), colourMask), alphaMask), dv);
        }
        S::Store(dp, out);
    };
    int32_t i = 0;
    for (; i + S::kLanes <= n; i += S::kLanes)
        step(d + i, s + i);
    if (n - i >= 2) {
        // The rest through the same vector body, in copies padded with clear pixels.
        uint32_t dt[S::kLanes] = {}, st[S::kLanes] = {};
        const int32_t rest = n - i;
        __builtin_memcpy(dt, d + i, size_t(rest) * 4);
        __builtin_memcpy(st, s + i, size_t(rest) * 4);
        step(dt, st);
        __builtin_memcpy(d + i, dt, size_t(rest) * 4);
        return;
    }
    for (; i < n; ++i)
        RowPixel(p, d[i], s[i]);
}

// A row copied by whole vectors, four at a time, stored on vector boundaries of the
// destination after the first; a rest is copied by one more vector that ends at the row's
// end (overlapping pixels get the same values).
template <class S>
inline void CopyRow(uint32_t* d, const uint32_t* s, int32_t n)
{
    if (n < S::kLanes) {
        __builtin_memcpy(d, s, size_t(n) * 4);
        return;
    }
    // The first vector as it lies; from there on the stores start on vector boundaries.
    S::Store(d, S::Load(s));
    constexpr uintptr_t kBytes = uintptr_t(S::kLanes) * 4;
    int32_t i = int32_t(((kBytes - (reinterpret_cast<uintptr_t>(d) & (kBytes - 1))) & (kBytes - 1)) / 4);
    if (i == 0)
        i = S::kLanes;
    for (; i + 4 * S::kLanes <= n; i += 4 * S::kLanes) {
        const auto a = S::Load(s + i), b = S::Load(s + i + S::kLanes);
        const auto c = S::Load(s + i + 2 * S::kLanes), e = S::Load(s + i + 3 * S::kLanes);
        S::Store(d + i, a);
        S::Store(d + i + S::kLanes, b);
        S::Store(d + i + 2 * S::kLanes, c);
        S::Store(d + i + 3 * S::kLanes, e);
    }
    for (; i + S::kLanes <= n; i += S::kLanes)
        S::Store(d + i, S::Load(s + i));
    if (i < n)
        S::Store(d + n - S::kLanes, S::Load(s + n - S::kLanes));
}

template <class S, RowOp OP>
void AreaOf(const RowParams& p, const UnrotatedArea& area)
{
    if constexpr (OP == RowOp::Copy) {
        for (int32_t j = 0; j < area.height; ++j)
            CopyRow<S>(area.dest + int64_t(j) * area.destStride, area.src + int64_t(j) * area.srcStride, area.width);
        return;
    }
    for (int32_t j = 0; j < area.height; ++j)
        RowOf<S, OP>(p, area.dest + int64_t(j) * area.destStride, area.src + int64_t(j) * area.srcStride,
                     area.width);
}

// Every row of the area, the operation chosen once.
template <class S>
void AreaWith(const RowParams& p, const UnrotatedArea& area)
{
    switch (p.op) {
    case RowOp::Copy:
        return AreaOf<S, RowOp::Copy>(p, area);
    case RowOp::CopyKeyed:
        return AreaOf<S, RowOp::CopyKeyed>(p, area);
    case RowOp::Invert:
        return AreaOf<S, RowOp::Invert>(p, area);
    case RowOp::OpaqueBlend:
        return AreaOf<S, RowOp::OpaqueBlend>(p, area);
    case RowOp::OpaqueMatte:
        return AreaOf<S, RowOp::OpaqueMatte>(p, area);
    case RowOp::AlphaOver:
        return AreaOf<S, RowOp::AlphaOver>(p, area);
    case RowOp::BlendAll:
        return AreaOf<S, RowOp::BlendAll>(p, area);
    case RowOp::AlphaMatte:
        return AreaOf<S, RowOp::AlphaMatte>(p, area);
    case RowOp::OntoOpaque:
        return AreaOf<S, RowOp::OntoOpaque>(p, area);
    case RowOp::OntoOpaqueMatte:
        return AreaOf<S, RowOp::OntoOpaqueMatte>(p, area);
    }
}

template <class S>
void RowWith(const RowParams& p, uint32_t* d, const uint32_t* s, int32_t n)
{
    switch (p.op) {
    case RowOp::Copy:
        return RowOf<S, RowOp::Copy>(p, d, s, n);
    case RowOp::CopyKeyed:
        return RowOf<S, RowOp::CopyKeyed>(p, d, s, n);
    case RowOp::Invert:
        return RowOf<S, RowOp::Invert>(p, d, s, n);
    case RowOp::OpaqueBlend:
        return RowOf<S, RowOp::OpaqueBlend>(p, d, s, n);
    case RowOp::OpaqueMatte:
        return RowOf<S, RowOp::OpaqueMatte>(p, d, s, n);
    case RowOp::AlphaOver:
        return RowOf<S, RowOp::AlphaOver>(p, d, s, n);
    case RowOp::BlendAll:
        return RowOf<S, RowOp::BlendAll>(p, d, s, n);
    case RowOp::AlphaMatte:
        return RowOf<S, RowOp::AlphaMatte>(p, d, s, n);
    case RowOp::OntoOpaque:
        return RowOf<S, RowOp::OntoOpaque>(p, d, s, n);
    case RowOp::OntoOpaqueMatte:
        return RowOf<S, RowOp::OntoOpaqueMatte>(p, d, s, n);
    }
}

}  // namespace
