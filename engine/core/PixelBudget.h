#pragma once
// The engine's pixel budget: the most pixel memory one image (all its frames), surface or
// scaled copy may take. Sizes that come from files, decoders or callers are checked
// against it before anything is allocated.

#include <cstdint>
#include <initializer_list>

constexpr uint64_t kMaxImageBytes = uint64_t{1} << 28; // 256 MiB: 64 Mi pixels of 32 bits

// True when width x height x bytesPerPixel x frames bytes fit the budget (without
// overflow for any values); an empty image always fits.
constexpr bool FitsPixelBudget(uint64_t width, uint64_t height, uint64_t bytesPerPixel, uint64_t frames = 1)
{
    if (width == 0 || height == 0 || bytesPerPixel == 0 || frames == 0)
        return true;
    uint64_t room = kMaxImageBytes;
    for (const uint64_t factor : {width, height, bytesPerPixel, frames}) {
        if (factor > room)
            return false;
        room /= factor;
    }
    return true;
}
