#pragma once
// Conversions to 32-bit integers that are defined for every input: values beyond the
// 32-bit range are held at its ends and NaN becomes 0. Every double of the scene
// (positions, sizes, angles, alphas) becomes an integer through these.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

// Toward zero.
inline int32_t TruncToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

inline int32_t ClampToInt32(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A share of 0 to 1 (alpha, amount) as a byte: the integer part of share x 255, held to
// 0..255 (NaN: 0).
inline uint32_t ShareToByte(double share)
{
    return static_cast<uint32_t>(std::clamp(TruncToInt32(share * 255), 0, 255));
}
